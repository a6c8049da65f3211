// One recomputation of each deformer on a group of 100 000 quads (a 250 x 400 grid of 1 unit with
// a relief), row by row: the copy, the deformation pass and the revalidation. The bend is a quarter
// turn along X; the displace samples a 256 x 256 picture over the 200 000 triangles of the
// triangulated copy (welded sets, sampling, writes). The anchor, in the same run, is one walk of
// the copy being deformed that reads every point and writes it back unchanged through the engine's
// calls. Goals on the deformation pass alone: the bend within 3 times its anchor, the displace
// within 4 times its own (the triangulated copy's walk); the copy and the revalidation have none.
// The copies made are set aside, not deleted: three of each are made.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <cstdlib>
#include <cstdint>
#include <vector>

#include "bench_folder.h"
#include "deform/bend_dialog.h"
#include "deform/displace_dialog.h"
#include "engine/entity_calls.h"
#include "engine/world_calls.h"
#include "viewports/entity_helpers.h"
#include "vornix.h"

namespace {

using namespace braxel;

std::size_t count(std::uint32_t group) {
    std::size_t n = 0;
    for (std::uint32_t p = engine::group_first_polygon(group); p; p = engine::group_next_polygon(group, p))
        for (std::uint32_t pt = engine::polygon_first_point(p); pt; pt = engine::point_next(pt)) ++n;
    return n;
}

struct World {
    World() {
        // Loaded from a world file written first: the engine's add of single polygons checks the
        // whole world each time.
        std::string file = std::filesystem::current_path().string() + "/relief.wld";
        std::FILE *f = std::fopen(file.c_str(), "w");
        if (!f) std::abort();
        std::fprintf(f, "BEGIN_DESIGN:\nBEGIN_MODULE: relief\n");
        auto z = [](double x, double y) { return 4 * std::sin(x / 9) * std::cos(y / 13); };
        for (int i = 0; i < 250; ++i)
            for (int j = 0; j < 400; ++j) {
                std::fprintf(f, "\tPOLYGON: q%d_%d\n\t\tCOLOR: 0 128 255\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n"
                                "\t\tROTATED: NO\n\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 4\n", i, j);
                const double c[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
                for (const auto &k : c) {
                    double x = i + k[0], y = j + k[1];
                    std::fprintf(f, "\t\t\t%.17g %.17g %.17g %g %g 100\n", x, y, z(x, y), k[0], k[1]);
                }
            }
        std::fprintf(f, "END_MODULE: relief\nBEGIN_MODULE: MAIN\n\tOBJECT:\n\t\tMODULE_NAME: relief\n\t\tMATRIX:\n"
                        "\t\t\t1 0 0 0\n\t\t\t0 1 0 0\n\t\t\t0 0 1 0\n\t\t\t0 0 0 1\n\tEND_OBJECT:\n"
                        "END_MODULE: MAIN\nEND_DESIGN:\n");
        if (std::fclose(f) != 0) std::abort();
        VORNIX_engine_load_world(file.c_str(), "", "", 4);
        std::uint32_t root = VORNIX_group_create("the_world");
        source = VORNIX_group_get_using_name("relief");
        VORNIX_group_set_father_group(source, root);
        pixels.resize(256 * 256);
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>((i * 7 + i / 256) & 255);
        sampler.W = sampler.H = 256;
        sampler.M = pixels.data();
        for (int i = 0; i < 256; ++i) sampler.brightness.push_back(i / 255.0);
        quads = engine::group_duplicate_tree(source);
        triangles = engine::group_copy_made_of_triangles(source);
        if (count(quads) != 400000 || count(triangles) != 600000) std::abort();
    }
    std::uint32_t source = 0, quads = 0, triangles = 0;
    std::vector<unsigned char> pixels;
    DisplaceSampler sampler;
};

World &world() {
    static bench_folder folder;
    static World w;
    return w;
}

// A copy taken out of the way: detached and disabled. Deleting it would cost more than the rows
// measured (the engine takes each polygon out of its world list by a walk of that list).
void set_aside(std::uint32_t group) {
    engine::group_set_father(group, 0);
    engine::group_disable(group, 1);
}

// Every point of the group read and written back unchanged.
void walk(std::uint32_t group) {
    for (std::uint32_t p = engine::group_first_polygon(group); p; p = engine::group_next_polygon(group, p))
        for (std::uint32_t pt = engine::polygon_first_point(p); pt; pt = engine::point_next(pt)) {
            double xyz[3];
            engine::point_xyz(pt, xyz);
            engine::point_set_xyz(pt, xyz);
        }
}

void BM_AnchorWalkQuads(benchmark::State &st) {
    World &w = world();
    for (auto _ : st) walk(w.quads);
}

void BM_AnchorWalkTriangles(benchmark::State &st) {
    World &w = world();
    for (auto _ : st) walk(w.triangles);
}

void BM_BendCopy(benchmark::State &st) {
    World &w = world();
    for (auto _ : st) {
        std::uint32_t c = engine::group_duplicate_tree(w.source);
        st.PauseTiming();
        set_aside(c);
        st.ResumeTiming();
    }
}

void BM_BendPass(benchmark::State &st) {
    World &w = world();
    for (auto _ : st) {
        st.PauseTiming();
        std::uint32_t c = engine::group_duplicate_tree(w.source);
        st.ResumeTiming();
        BendPass(c, 0, 90, 0);
        st.PauseTiming();
        set_aside(c);
        st.ResumeTiming();
    }
}

void BM_BendRevalidation(benchmark::State &st) {
    World &w = world();
    BendPass(w.quads, 0, 90, 0);
    for (auto _ : st) ValidateGroupPolygons(w.quads);
}

void BM_DisplaceCopy(benchmark::State &st) {
    World &w = world();
    for (auto _ : st) {
        std::uint32_t c = engine::group_copy_made_of_triangles(w.source);
        st.PauseTiming();
        set_aside(c);
        st.ResumeTiming();
    }
}

void BM_DisplacePass(benchmark::State &st) {
    World &w = world();
    for (auto _ : st) {
        st.PauseTiming();
        std::uint32_t c = engine::group_copy_made_of_triangles(w.source);
        st.ResumeTiming();
        DisplacePass(c, w.sampler, 2, 10);
        st.PauseTiming();
        set_aside(c);
        st.ResumeTiming();
    }
}

void BM_DisplaceRevalidation(benchmark::State &st) {
    World &w = world();
    DisplacePass(w.triangles, w.sampler, 2, 10);
    for (auto _ : st) ValidateGroupPolygons(w.triangles);
}

}  // namespace

BENCHMARK(BM_AnchorWalkQuads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BendCopy)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BendPass)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BendRevalidation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnchorWalkTriangles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplaceCopy)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplacePass)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplaceRevalidation)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
