#pragma once
// Pushes whatever the last iteration left in the processor's caches back out to memory, with the
// timing paused: a benchmark that repeats a command over a world small enough to stay in the
// last-level cache otherwise measures a warm cache that a designer's one run over a freshly
// loaded world never has. The buffer is written, not only read, so the lines it displaces are
// gone even from caches that keep clean lines.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

inline void bench_evict_caches(benchmark::State &state) {
    // Well above any last-level cache this runs on.
    constexpr std::size_t kBytes = std::size_t(256) << 20;
    state.PauseTiming();
    static std::vector<std::uint64_t> buffer(kBytes / sizeof(std::uint64_t), 1);
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < buffer.size(); i += 8) sum += buffer[i]++;
    benchmark::DoNotOptimize(sum);
    state.ResumeTiming();
}
