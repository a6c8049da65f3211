// The editor's lazy binding against a call straight into the linked engine: after its first call
// a bound export costs one load and test of its entry and an indirect call.
#include <benchmark/benchmark.h>

#include "engine/binding.h"
#include "vornix.h"

static void BM_DirectCall(benchmark::State &state) {
    for (auto _ : state) benchmark::DoNotOptimize(::VORNIX_engine_is_engine_empty());
}
BENCHMARK(BM_DirectCall);

static void BM_BoundCall(benchmark::State &state) {
    braxel::vornix::VORNIX_engine_is_engine_empty();  // binds
    for (auto _ : state) benchmark::DoNotOptimize(braxel::vornix::VORNIX_engine_is_engine_empty());
}
BENCHMARK(BM_BoundCall);

BENCHMARK_MAIN();
