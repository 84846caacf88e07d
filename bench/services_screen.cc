// Host processor time and emulated time of the screen operations where the snow guard waits
// for the retrace on every cell: a full-screen box drawn by the fixed group, and one reel step.

#include <benchmark/benchmark.h>

#include "pc/machine.h"
#include "services/service_library.h"

namespace {

void FullScreenBox(benchmark::State& state) {
  pc::MachineConfig config;
  config.adapter = static_cast<pc::Adapter>(state.range(0));
  pc::Machine machine(config);
  doralu::ServiceLibrary lib(machine);
  uint64_t emulatedUs = 0;
  for (auto _ : state) {
    uint64_t start = machine.nowUs();
    lib.DrawFilledBox(0x70, doralu::BOX_DOUBLE, 0x1F, 0, 1, 1, 25, 80);
    emulatedUs += machine.nowUs() - start;
  }
  state.counters["emulated_us"] =
      benchmark::Counter(static_cast<double>(emulatedUs), benchmark::Counter::kAvgIterations);
}

void ReelStep(benchmark::State& state) {
  pc::MachineConfig config;
  config.adapter = static_cast<pc::Adapter>(state.range(0));
  pc::Machine machine(config);
  doralu::ServiceLibrary lib(machine);
  uint64_t emulatedUs = 0;
  for (auto _ : state) {
    uint64_t start = machine.nowUs();
    lib.ScrollArea(0, 10, 13, 3, 4, 1, 1, ' ', 0x07);
    emulatedUs += machine.nowUs() - start;
  }
  state.counters["emulated_us"] =
      benchmark::Counter(static_cast<double>(emulatedUs), benchmark::Counter::kAvgIterations);
}

}  // namespace

// Arguments: the adapter (0 monochrome, 2 CGA, 6 VGA).
BENCHMARK(FullScreenBox)->Arg(0)->Arg(2)->Arg(6);
BENCHMARK(ReelStep)->Arg(0)->Arg(2)->Arg(6);
BENCHMARK_MAIN();
