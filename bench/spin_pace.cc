// The pace of a spin: how long one spin of the reels lasts in emulated time (what a player
// sees on the period PC) and in live time, and how much of it the slow-down of the last
// sixteen steps takes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "pc/host.h"
#include "pc/machine.h"
#include "program/reels.h"
#include "services/service_library.h"
#include "state/game_state.h"

namespace {

// Lets emulated time pass: simulated runs jump to the next moment anything can change, live
// runs sleep until then.
class PaceHost : public pc::Host {
 public:
  explicit PaceHost(bool live) : live_(live) {}
  void Idle(pc::Machine& machine, const pc::IdleRequest& request) override {
    const uint64_t now = machine.nowUs();
    const uint64_t wait = request.wakeAtUs == pc::kNever || request.wakeAtUs <= now
                              ? 1000
                              : std::min<uint64_t>(request.wakeAtUs - now, 100'000);
    if (live_) {
      std::this_thread::sleep_for(std::chrono::microseconds(wait));
    } else {
      machine.Spend(wait);
    }
  }
  void PlayTone(const pc::Tone&) override {}

 private:
  bool live_;
};

void SetUpGame(doralu::Game& game) {
  game.DisplayClass = 7;
  game.CurrentSetup = {"On", "Red", "Gold", "Gold", "Num", "Down", "One", "One", "50", ""};
  for (int r = 1; r <= 3; ++r) {
    for (int cell = 1; cell <= doralu::kReelCells; ++cell) {
      game.ReelStrip[r][cell] = static_cast<int16_t>(cell % 3 == 2 ? '0' + cell / 3 : ' ');
    }
  }
  for (int i = 0; i < doralu::kDelayTableSize; ++i) game.DelayTable[i] = i;
  game.reelPos = {0, 5, 5, 5};
  game.spinStep = 1;
  game.colorScheme.screen.backgroundAttr = 0x70;
  game.colorScheme.screen.handleAttr = 0x7F;
}

void Spins(benchmark::State& state, pc::ClockMode mode, int reelDelay) {
  pc::MachineConfig config;
  config.clock = mode;
  config.mousePresent = false;
  PaceHost host(mode == pc::ClockMode::Live);
  pc::Machine machine(config);
  machine.SetHost(&host);
  doralu::ServiceLibrary lib(machine);
  doralu::Game game(lib);
  SetUpGame(game);
  lib.SelectTextMode();
  uint64_t emulatedUs = 0;
  int spins = 0;
  for (auto _ : state) {
    const uint64_t start = machine.nowUs();
    game.reelDelay = static_cast<int16_t>(reelDelay);
    doralu::SpinReels(game);
    emulatedUs += machine.nowUs() - start;
    ++spins;
  }
  state.counters["emulated_s_per_spin"] =
      static_cast<double>(emulatedUs) / 1e6 / std::max(spins, 1);
}

// The emulated time the slow-down takes over the last sixteen steps of a spin of lastStep.
void SlowDownTime(benchmark::State& state) {
  const int lastStep = static_cast<int>(state.range(0));
  pc::MachineConfig config;
  config.mousePresent = false;
  PaceHost host(false);
  pc::Machine machine(config);
  machine.SetHost(&host);
  doralu::ServiceLibrary lib(machine);
  doralu::Game game(lib);
  uint64_t emulatedUs = 0;
  int runs = 0;
  for (auto _ : state) {
    game.slowdownLoops = 0;
    game.slowdownIncrement = 0;
    const uint64_t start = machine.nowUs();
    for (int step = lastStep - 15; step <= lastStep; ++step) {
      game.spinStep = static_cast<int16_t>(step);
      doralu::SlowDown(game, lastStep);
    }
    emulatedUs += machine.nowUs() - start;
    ++runs;
  }
  state.counters["emulated_s_last16"] = static_cast<double>(emulatedUs) / 1e6 / std::max(runs, 1);
}

}  // namespace

BENCHMARK_CAPTURE(Spins, simulated, pc::ClockMode::Simulated, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Spins, simulated_delay_10000, pc::ClockMode::Simulated, 10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Spins, live, pc::ClockMode::Live, 0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(SlowDownTime)->Arg(90)->Arg(180);

BENCHMARK_MAIN();
