// Host processor time and emulated time of the screen operations where the snow guard waits
// for the retrace on every cell: a full-screen box drawn by the fixed group, and one reel step.

#include <benchmark/benchmark.h>

#include "pc/machine.h"
#include "services/service_library.h"

namespace {

// Runs one screen operation per iteration on the adapter the benchmark's argument names and
// reports the emulated time it takes on average.
template <typename Operation>
void MeasureOperation(benchmark::State& state, Operation operation) {
  pc::MachineConfig config;
  config.adapter = static_cast<pc::Adapter>(state.range(0));
  pc::Machine machine(config);
  doralu::ServiceLibrary lib(machine);
  uint64_t emulatedUs = 0;
  for (auto _ : state) {
    uint64_t start = machine.nowUs();
    operation(lib);
    emulatedUs += machine.nowUs() - start;
  }
  state.counters["emulated_us"] =
      benchmark::Counter(static_cast<double>(emulatedUs), benchmark::Counter::kAvgIterations);
}

void FullScreenBox(benchmark::State& state) {
  MeasureOperation(state, [](doralu::ServiceLibrary& lib) {
    lib.DrawFilledBox(0x70, doralu::kBoxDouble, 0x1F, 0, 1, 1, 25, 80);
  });
}

void ReelStep(benchmark::State& state) {
  MeasureOperation(
      state, [](doralu::ServiceLibrary& lib) { lib.ScrollArea(0, 10, 13, 3, 4, 1, 1, ' ', 0x07); });
}

}  // namespace

// Arguments: the adapter (0 monochrome, 2 CGA, 6 VGA).
BENCHMARK(FullScreenBox)->Arg(0)->Arg(2)->Arg(6);
BENCHMARK(ReelStep)->Arg(0)->Arg(2)->Arg(6);
BENCHMARK_MAIN();
