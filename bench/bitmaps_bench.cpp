// Loading a 1024 x 1024 JPEG bitmap into the bitmaps table: the first load (decode, conversion to the
// paletted image, cache written), a load from the cache, and the mipmap chain. The plain JPEG decode
// of the same picture is measured beside them as the anchor: a cached load should take a tenth of it
// or less.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/files/file_helpers.h"
#include "life/engine_life.h"
#include "core/memory/alloc.h"
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "formats/bmp/winbmp.h"
#include "bench_picture.h"
#include "formats/jpeg/jpeg_convert.h"
#include "vornix.h"

namespace {

using bench_picture::side;
constexpr auto make_picture = bench_picture::make;

// A private folder (made the current folder, so the engine's logs go there too) holding pic.jpg.
struct bench_folder {
    std::string path;
    std::string jpeg_bytes;
    bench_folder() {
        char pattern[] = "/tmp/vornix-bitmaps-bench-XXXXXX";
        path = ::mkdtemp(pattern);
        if (::chdir(path.c_str()) != 0) std::abort();
        unsigned char *image = make_picture();
        unsigned long size = 0;
        unsigned char *jpeg = jpeg_encode_winbmp(image, &size);
        jpeg_bytes.assign(reinterpret_cast<char *>(jpeg), size);
        save_memory_to_file(file("pic.jpg").c_str(), jpeg, size);
        j_free(jpeg);
        j_free(image);
        VORNIX_engine_load_world(nullptr, "", "", 4);
    }
    ~bench_folder() {
        VORNIX_engine_close();
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string file(const char *name) const { return path + "/" + name; }
    void forget_side_files() const {
        std::remove(file("pic.bmp_swap").c_str());
        std::remove(file("pic.bmp").c_str());
    }
};

bench_folder &folder() {
    static bench_folder f;
    return f;
}

bitmap_texture *load_picture() {
    return bitmap_texture_create(&shared_tables.bitmaps, folder().file("pic").c_str(), -1);
}

void BM_JpegDecodeAnchor(benchmark::State &state) {
    const std::string &jpeg = folder().jpeg_bytes;
    for (auto _ : state) {
        unsigned char *read =
            jpeg_decode_to_winbmp(reinterpret_cast<const unsigned char *>(jpeg.data()), jpeg.size());
        benchmark::DoNotOptimize(read);
        j_free(read);
    }
}
BENCHMARK(BM_JpegDecodeAnchor)->Unit(benchmark::kMillisecond);

void BM_FirstLoad(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        bitmap_texture_delete_all(&shared_tables.bitmaps);
        folder().forget_side_files();
        state.ResumeTiming();
        bitmap_texture *t = load_picture();
        if (!t) state.SkipWithError("the picture did not load");
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_FirstLoad)->Unit(benchmark::kMillisecond);

void BM_CachedLoad(benchmark::State &state) {
    bitmap_texture_delete_all(&shared_tables.bitmaps);
    folder().forget_side_files();
    load_picture();  // writes the cache
    for (auto _ : state) {
        state.PauseTiming();
        bitmap_texture_delete_all(&shared_tables.bitmaps);
        state.ResumeTiming();
        bitmap_texture *t = load_picture();
        if (!t) state.SkipWithError("the picture did not load");
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_CachedLoad)->Unit(benchmark::kMillisecond);

void BM_MipmapChain(benchmark::State &state) {
    bitmap_texture_delete_all(&shared_tables.bitmaps);
    bitmap_texture *t = load_picture();
    if (!t) {
        state.SkipWithError("the picture did not load");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(bitmap_texture_create_mipmap_levels(t));
}
BENCHMARK(BM_MipmapChain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
