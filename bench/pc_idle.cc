// Host processor time of a program that polls the BIOS tick count for 5 emulated seconds on a
// live clock. Each unchanged reading is an idle point where the machine (or a host) sleeps until
// the next tick, so the poll should cost almost nothing. Also the same poll with the machine
// reading a port in its loop, as a retrace guard does: each access costs 1 us of period time,
// which the live clock sleeps off.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "pc/host.h"
#include "pc/machine.h"

namespace {

// A live front end with nothing to show: sleeps until the polled source changes.
class SleepingHost : public pc::Host {
 public:
  void Idle(pc::Machine& machine, const pc::IdleRequest& request) override {
    ++idlePoints;
    uint64_t now = machine.nowUs();
    if (request.wakeAtUs != pc::kNever && request.wakeAtUs > now)
      std::this_thread::sleep_for(std::chrono::microseconds(request.wakeAtUs - now));
  }
  void PlayTone(const pc::Tone&) override {}
  long idlePoints = 0;
};

void PollTicks(benchmark::State& state, bool withHost, bool readPort) {
  for (auto _ : state) {
    pc::MachineConfig config;
    config.clock = pc::ClockMode::Live;
    pc::Machine machine(config);
    SleepingHost host;
    if (withHost) machine.SetHost(&host);
    const std::clock_t cpuStart = std::clock();
    const auto wallStart = std::chrono::steady_clock::now();
    long polls = 0;
    while (machine.nowUs() < 5'000'000) {
      if (readPort)
        benchmark::DoNotOptimize(machine.In(0x3DA));
      else
        benchmark::DoNotOptimize(machine.Peek(0x40, 0x6C));
      ++polls;
    }
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    state.counters["host_cpu_s"] = cpu;
    state.counters["host_cpu_percent"] = 100.0 * cpu / wall;
    state.counters["wall_s"] = wall;
    state.counters["polls"] = static_cast<double>(polls);
  }
}

void BM_TickPollNoHost(benchmark::State& state) {
  PollTicks(state, false, false);
}
void BM_TickPollSleepingHost(benchmark::State& state) {
  PollTicks(state, true, false);
}
void BM_StatusPortPoll(benchmark::State& state) {
  PollTicks(state, true, true);
}

BENCHMARK(BM_TickPollNoHost)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TickPollSleepingHost)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StatusPortPoll)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
