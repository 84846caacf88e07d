// Host processor time the open Setup menu costs on a live clock. The menu polls the keyboard
// and the mouse without waiting; each empty poll is an idle point where the host may sleep, so
// an open menu with nobody at the keys should use almost no processor time.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "pc/host.h"
#include "pc/machine.h"
#include "services/service_library.h"
#include "setup_menu/setup_menu.h"
#include "state/built_in_data.h"
#include "state/color_scheme.h"
#include "state/game_state.h"
#include "state/screen.h"

namespace {

// Sleeps at every idle point until the emulated clock's next change, at most 10 ms, as a live
// front end does while no input arrives; switches the machine off after `wall`.
class SleepingHost : public pc::Host {
 public:
  explicit SleepingHost(std::chrono::milliseconds wall)
      : end_(std::chrono::steady_clock::now() + wall) {}
  void Idle(pc::Machine& machine, const pc::IdleRequest& request) override {
    ++idlePoints;
    if (std::chrono::steady_clock::now() >= end_) throw pc::PowerOff{0};
    const uint64_t now = machine.nowUs();
    uint64_t sleepUs = 10'000;
    if (request.wakeAtUs != pc::kNever && request.wakeAtUs > now) {
      sleepUs = std::min<uint64_t>(sleepUs, request.wakeAtUs - now);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(sleepUs));
  }
  void PlayTone(const pc::Tone&) override {}
  long idlePoints = 0;

 private:
  std::chrono::steady_clock::time_point end_;
};

void BM_OpenMenuIdle(benchmark::State& state) {
  const bool mouse = state.range(0) != 0;
  for (auto _ : state) {
    pc::MachineConfig config;
    config.clock = pc::ClockMode::Live;
    config.mousePresent = mouse;
    pc::Machine machine(config);
    SleepingHost host(std::chrono::milliseconds(1000));
    machine.SetHost(&host);
    doralu::ServiceLibrary lib(machine);
    doralu::Game game(lib);
    bool present = false;
    lib.MouseReset(present);
    game.DisplayClass = static_cast<int16_t>(lib.ProbeDisplayClass());
    doralu::SetWindowScheme(game, game.DisplayClass);
    game.colorScheme.window.mouseFlag = present ? -1 : 0;
    doralu::InitScreenMode(game);
    doralu::SetScreenScheme(game, game.DisplayClass, 256);
    doralu::ReadBuiltInData(game);
    doralu::PrepareColorMarks(game);

    const std::clock_t cpuStart = std::clock();
    const auto wallStart = std::chrono::steady_clock::now();
    try {
      doralu::OpenSetupMenu(game);
    } catch (const pc::PowerOff&) {
    }
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    state.counters["host_cpu_percent"] = 100.0 * cpu / wall;
    state.counters["idle_points_per_s"] = static_cast<double>(host.idlePoints) / wall;
  }
}
BENCHMARK(BM_OpenMenuIdle)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
