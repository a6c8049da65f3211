// Handle checks per second with 10 million live handles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "core/frame/checks.h"
#include "core/frame/handle_table.h"

namespace {

// Times three handle table operations: a check, a bare find, and an issue followed by a release.
// The first two walk one shared shuffled list, filled before their timed loops start; the third
// makes and frees its own handle.
struct live_handle {
    vornix_handle id;
    int kind;
};

// Ten million live points and polygons, visited in random order so the table is not read in order.
std::vector<live_handle> &live_handles() {
    // Filled on the first call only; without the static, each run of a benchmark function would
    // issue ten million more handles.
    static std::vector<live_handle> ids = [] {
        std::vector<live_handle> v;
        v.reserve(10'000'000);
        static int dummy;
        for (int i = 0; i < 10'000'000; ++i) {
            const int kind = i % 2 ? VORNIX_KIND_POLYGON : VORNIX_KIND_POINT;
            v.push_back({handle_table::issue(&dummy, kind), kind});
        }
        // The fixed seed repeats the same visiting order from run to run.
        std::shuffle(v.begin(), v.end(), std::mt19937(42));
        return v;
    }();
    return ids;
}

void BM_CheckLiveHandle(benchmark::State &state) {
    const auto &ids = live_handles();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(check_handle(ids[i].id, "bench", ids[i].kind));
        // Wraps to the first handle, since the iteration count may exceed the list's size.
        if (++i == ids.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["live_handles"] = static_cast<double>(handle_table::live_count());
}
BENCHMARK(BM_CheckLiveHandle);

void BM_FindRecord(benchmark::State &state) {
    const auto &ids = live_handles();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(handle_table::find(ids[i].id, ids[i].kind));
        if (++i == ids.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindRecord);

// Doesn't call live_handles(), so the table holds the ten million only if an earlier benchmark in
// this process issued them.
void BM_IssueAndRelease(benchmark::State &state) {
    static int dummy;
    for (auto _ : state) {
        vornix_handle h = handle_table::issue(&dummy, VORNIX_KIND_POINT);
        handle_table::release(h);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IssueAndRelease);

}  // namespace

BENCHMARK_MAIN();
