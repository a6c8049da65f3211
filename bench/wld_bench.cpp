// Loading and saving text world files: polygons per second and bytes per second, against the
// anchors of converting the file's numbers alone with std::from_chars (loads) and of printing them
// alone with fprintf (saves).
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/bsp/walk.h"
#include "core/colour/brightness.h"
#include "core/groups/group.h"
#include "core/polygons/point.h"
#include "core/polygons/polygon.h"
#include "life/engine_life.h"
#include "life/world_load.h"
#include "life/world_dispatch.h"
#include "core/log/log_files.h"
#include "core/log/report.h"
#include "core/log/report_internal.h"
#include "core/memory/large_buffer.h"
#include "core/world/world_reset.h"
#include "core/world/world_state.h"
#include "formats/wld/wld_reader.h"
#include "vornix.h"

#include "bench_scratch.h"

namespace {

// A world of `count` polygons (4 to 8 points, second bitmaps) in groups of 100, each group a
// module placed once in the main module.
std::string generated_world(int count) {
    std::string text = "BEGIN_DESIGN:\n";
    const int groups = (count + 99) / 100;
    char line[256];
    for (int g = 0; g < groups; ++g) {
        std::snprintf(line, sizeof line, "BEGIN_MODULE: g%d\n", g);
        text += line;
        for (int i = 0; i < 100 && g * 100 + i < count; ++i) {
            const int n = 4 + (g * 100 + i) % 5;
            std::snprintf(line, sizeof line,
                          "\tPOLYGON: p%d\n\t\tCOLOR: 10 20 30\n\t\tBITMAP: wall%d.bmp SECOND light.bmp\n"
                          "\t\tTRANSPARENT: -1  DISABLE_BLENDING\n\t\tROTATED: NO\n\t\tLIGHT_DIMINUTION: 0\n"
                          "\t\tNUM_OF_POINTS: %d\n",
                          i, i % 7, n);
            text += line;
            for (int k = 0; k < n; ++k) {
                const double a = 2 * M_PI * k / n;
                const double x = std::cos(a) + i, y = std::sin(a), z = 0.5 * i;
                std::snprintf(line, sizeof line,
                              "\t\t\t% .16lG\t% .16lG\t% .16lG\t% .16lG\t% .16lG\t 100\tRGB: 1 2 3 ALPHA: 0  FOG: 0 "
                              "UV2: % .16lG\t% .16lG\n",
                              x, y, z, x, y, x * 0.5, y * 0.5);
                text += line;
            }
        }
        std::snprintf(line, sizeof line, "END_MODULE: g%d\n", g);
        text += line;
    }
    text += "BEGIN_MODULE: MAIN\n";
    for (int g = 0; g < groups; ++g) {
        std::snprintf(line, sizeof line,
                      "\tOBJECT:\n\t\tMODULE_NAME: g%d\n\t\tMATRIX:\n\t\t\t1 0 0 0\n\t\t\t0 1 0 0\n\t\t\t0 0 1 0\n"
                      "\t\t\t0 %d 0 1\n\tEND_OBJECT:\n",
                      g, 10 * g);
        text += line;
    }
    text += "END_MODULE: MAIN\nEND_DESIGN:\n";
    return text;
}

void write(const std::string &path, const std::string &text) { std::ofstream(path, std::ios::binary) << text; }

void set_rate_counters(benchmark::State &state, int count, std::size_t bytes) {
    state.counters["polygons/s"] = benchmark::Counter(static_cast<double>(count) * state.iterations(),
                                                      benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}

void load_or_abort(const bench_scratch &folder) {
    if (VORNIX_engine_load_world("w.wld", folder.path().c_str(), "bitmaps", 0x4 | 0x10000) != 0) std::abort();
}

// A load as the user sees it. The first load of a session (first = 1) finds no previous world to
// close, and the engine's record pools and file buffer on pages the kernel has not handed out yet
// (the shutdown before each load, not timed, gives them back). A steady load (first = 0) replaces
// a world loaded before in the same session: its time includes closing that world.
void BM_WldLoad(benchmark::State &state) {
    bench_scratch folder;
    report_switch = 0;
    const int count = static_cast<int>(state.range(0));
    const bool first = state.range(1) != 0;
    const std::string text = generated_world(count);
    write(folder.path() + "/w.wld", text);
    if (!first) load_or_abort(folder);
    for (auto _ : state) {
        if (first) {
            state.PauseTiming();
            engine_shutdown();
            state.ResumeTiming();
        }
        load_or_abort(folder);
    }
    engine_shutdown();
    set_rate_counters(state, count, text.size());
}

// The reader alone: the file made into records as a steady load reads it (the record pools and
// the file buffer kept from a read before), without the digest. The records are freed untimed.
void BM_WldRead(benchmark::State &state) {
    bench_scratch folder;
    report_switch = 0;
    const int count = static_cast<int>(state.range(0));
    const std::string text = generated_world(count);
    write(folder.path() + "/w.wld", text);
    engine_init_once();
    auto read = [&] {
        if (engine_read_world_design_wld_format(folder.path().c_str(), "w.wld") != 0) std::abort();
    };
    auto clear = [] {
        engine_close_world(0);
        reset_world_block(1, 5, 6, 5, 1);
        apply_load_flags(LOAD_EDITOR_MODE | LOAD_NO_BITMAPS);
    };
    clear();
    read();
    for (auto _ : state) {
        state.PauseTiming();
        clear();
        state.ResumeTiming();
        read();
    }
    engine_shutdown();
    set_rate_counters(state, count, text.size());
}

void BM_WldSave(benchmark::State &state) {
    bench_scratch folder;
    report_switch = 0;
    const int count = static_cast<int>(state.range(0));
    write(folder.path() + "/w.wld", generated_world(count));
    if (VORNIX_engine_load_world("w.wld", folder.path().c_str(), "bitmaps", 0x4 | 0x10000) != 0) std::abort();
    group *root = group_find_using_name(world_lists.groups, "the_world");
    const std::string out = folder.path() + "/out.wld";
    for (auto _ : state) {
        if (engine_save(out.c_str(), root, 0x1000) != 0) std::abort();
    }
    const auto size = std::filesystem::file_size(out);
    // Kept on request, so that the bytes written by two builds can be compared.
    if (const char *keep = std::getenv("BENCH_WLD_KEEP"))
        std::filesystem::copy_file(out, std::string(keep) + "." + std::to_string(count),
                                   std::filesystem::copy_options::overwrite_existing);
    engine_shutdown();
    set_rate_counters(state, count, size);
}

// The numbers of every point line of a generated world as the save writes them: coordinates,
// bitmap coordinates, brightness, second bitmap coordinates; eight a point.
std::vector<double> point_line_numbers(const bench_scratch &folder, int count) {
    write(folder.path() + "/w.wld", generated_world(count));
    load_or_abort(folder);
    std::vector<double> numbers;
    for (const polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p))
        for (const point *q = p->points; q; q = q->next)
            numbers.insert(numbers.end(), {q->x, q->y, q->z, q->u, q->v,
                                           convert_palette_index_to_light_intensity(q->brightness, 8), q->u2, q->v2});
    engine_shutdown();
    return numbers;
}

// The save's anchor: those numbers printed with fprintf's "% .16lG" into a file of the same
// folder, and nothing else: no names, no integers, no line ends made CR LF, no sync.
void BM_FprintfSaveAnchor(benchmark::State &state) {
    bench_scratch folder;
    report_switch = 0;
    const int count = static_cast<int>(state.range(0));
    const std::vector<double> numbers = point_line_numbers(folder, count);
    const std::string out = folder.path() + "/anchor.wld";
    for (auto _ : state) {
        std::FILE *file = std::fopen(out.c_str(), "wb");
        if (!file) std::abort();
        for (std::size_t i = 0; i < numbers.size(); i += 8)
            std::fprintf(file, "\t\t\t% .16lG\t% .16lG\t% .16lG\t% .16lG\t% .16lG\t% .16lG\tUV2: % .16lG\t% .16lG\n",
                         numbers[i], numbers[i + 1], numbers[i + 2], numbers[i + 3], numbers[i + 4], numbers[i + 5],
                         numbers[i + 6], numbers[i + 7]);
        if (std::fclose(file) != 0) std::abort();
    }
    set_rate_counters(state, count, std::filesystem::file_size(out));
}

// A stricter anchor for the same numbers: std::to_chars at sixteen digits into a buffer written
// with fwrite (its text is not printf's: small letters, no blank for the sign).
void BM_ToCharsSaveAnchor(benchmark::State &state) {
    bench_scratch folder;
    report_switch = 0;
    const int count = static_cast<int>(state.range(0));
    const std::vector<double> numbers = point_line_numbers(folder, count);
    const std::string out = folder.path() + "/anchor.wld";
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        std::FILE *file = std::fopen(out.c_str(), "wb");
        if (!file) std::abort();
        char *end = buffer.data();
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            if (end + 64 > buffer.data() + buffer.size()) {
                std::fwrite(buffer.data(), 1, static_cast<std::size_t>(end - buffer.data()), file);
                end = buffer.data();
            }
            end = std::to_chars(end, end + 32, numbers[i], std::chars_format::general, 16).ptr;
            *end++ = i % 8 == 7 ? '\n' : '\t';
        }
        std::fwrite(buffer.data(), 1, static_cast<std::size_t>(end - buffer.data()), file);
        if (std::fclose(file) != 0) std::abort();
    }
    set_rate_counters(state, count, std::filesystem::file_size(out));
}

// The anchor: every number of the text converted with std::from_chars, nothing else.
double sum_numbers(const char *p, const char *end) {
    double sum = 0;
    while (p < end) {
        while (p < end && !((*p >= '0' && *p <= '9') || *p == '-' || *p == '.')) ++p;
        double v;
        const auto r = std::from_chars(p, end, v);
        if (r.ec == std::errc()) {
            sum += v;
            p = r.ptr;
        } else {
            ++p;
        }
    }
    return sum;
}

// The anchor over a text already in memory.
void BM_FromCharsAnchor(benchmark::State &state) {
    const int count = static_cast<int>(state.range(0));
    const std::string text = generated_world(count);
    for (auto _ : state) benchmark::DoNotOptimize(sum_numbers(text.data(), text.data() + text.size()));
    set_rate_counters(state, count, text.size());
}

// The anchor measured as the loads are: the file read first, into a buffer of its own for each
// iteration (fresh pages, as a first load) or into one buffer kept across iterations (as a steady
// load with its pools kept).
void BM_FromCharsFileAnchor(benchmark::State &state) {
    bench_scratch folder;
    const int count = static_cast<int>(state.range(0));
    const bool fresh = state.range(1) != 0;
    const std::string text = generated_world(count);
    const std::string path = folder.path() + "/w.wld";
    write(path, text);
    // The same kind of memory as the loader's file buffer.
    large_buffer kept;
    if (!kept.allocate(text.size())) std::abort();
    for (auto _ : state) {
        large_buffer own;
        if (fresh && !own.allocate(text.size())) std::abort();
        char *buffer = fresh ? own.data() : kept.data();
        std::FILE *file = std::fopen(path.c_str(), "rb");
        if (!file || std::fread(buffer, 1, text.size(), file) != text.size()) std::abort();
        std::fclose(file);
        benchmark::DoNotOptimize(sum_numbers(buffer, buffer + text.size()));
    }
    set_rate_counters(state, count, text.size());
}

BENCHMARK(BM_WldLoad)
    ->ArgsProduct({{10000, 100000}, {1, 0}})
    ->ArgNames({"polygons", "first"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_WldRead)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WldSave)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_FprintfSaveAnchor)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ToCharsSaveAnchor)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_FromCharsAnchor)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FromCharsFileAnchor)
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->ArgNames({"polygons", "fresh"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
