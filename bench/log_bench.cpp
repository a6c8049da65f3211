// Reports per second: each report reaches both log files before report_error returns.
#include <benchmark/benchmark.h>

#include "bench_scratch.h"
#include "core/log/report.h"

namespace {

void BM_ReportError(benchmark::State &state) {
    bench_scratch logs;
    report_error(1, "first report opens the logs\n");
    for (auto _ : state) report_error(1, "VORNIX_bench_thing: a typical line of about sixty characters\n");
    state.SetItemsProcessed(state.iterations());
}
// Wall time: the cost is mostly waiting for the disk, which CPU time does not see.
BENCHMARK(BM_ReportError)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
