// What the frame work's priority costs each frame: the kernel's count of
// ready threads, read after every frame's work while the switching goes on.
#include <benchmark/benchmark.h>

#include "kit/machine_load.h"

namespace {

void BM_ProcessorsAllTaken(benchmark::State& state) {
    const kit::LoadProbe all_taken = kit::processors_all_taken_probe();
    for (auto _ : state) {
        benchmark::DoNotOptimize(all_taken());
    }
}

}  // namespace

BENCHMARK(BM_ProcessorsAllTaken)->Unit(benchmark::kMicrosecond);
