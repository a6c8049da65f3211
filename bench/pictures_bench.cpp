// Decoding throughput of the picture readers on a 1024 x 1024 picture.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/memory/alloc.h"
#include "formats/bmp/winbmp.h"
#include "bench_picture.h"
#include "formats/jpeg/jpeg_convert.h"

namespace {

using bench_picture::side;
constexpr auto make_picture = bench_picture::make;

void BM_BmpDecode(benchmark::State &state) {
    unsigned char *image = make_picture();
    // This length serves twice: as the limit given to the loader and as the bytes counted per
    // round below.
    auto size = static_cast<std::size_t>(winbmp_get_file_size(image));
    for (auto _ : state) {
        unsigned char *read = winbmp_load_from_memory(image, size, "bench");
        benchmark::DoNotOptimize(read);
        // Freed inside the timed loop, so the release is part of the measured time; otherwise each
        // round would leave a decoded picture behind.
        j_free(read);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    j_free(image);
}
BENCHMARK(BM_BmpDecode)->Unit(benchmark::kMillisecond);

void BM_JpegDecode(benchmark::State &state) {
    unsigned char *image = make_picture();
    unsigned long size = 0;
    // Encoded once before the loop, so only decoding is timed.
    unsigned char *jpeg = jpeg_encode_winbmp(image, &size);
    for (auto _ : state) {
        unsigned char *read = jpeg_decode_to_winbmp(jpeg, size);
        benchmark::DoNotOptimize(read);
        j_free(read);
    }
    // Items are pixels, 1024 * 1024 = 1048576 a round; starting from the 64-bit iteration count
    // keeps the product from overflowing an int at 2048 rounds.
    state.SetItemsProcessed(state.iterations() * side * side);
    j_free(jpeg);
    j_free(image);
}
BENCHMARK(BM_JpegDecode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
