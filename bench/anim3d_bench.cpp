// The 3D animation frame update, run once per drawn animated object and frame: 100 objects of an
// MD2 model of 200 triangles, stepped through their sequence in mode 0 (the floor frame, nothing to
// do while it stays) and interpolating. The counter "polygons_per_second" counts moved triangles.
// Light maps: texels times lights per second on a 100 x 100 square lit by 1, 4 and 16 lights.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/support/md2_maker.h"
#include "bench_scratch.h"
#include "core/frame/handle_table.h"
#include "life/engine_life.h"
#include "core/memory/alloc.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "formats/anim3d/anim3d.h"
#include "render/lightmap/lightmap.h"
#include "vornix.h"
#include "vxplatform/clock.h"

namespace {

// Two separate benchmarks, each of which loads its own world, prepares its objects or lights
// outside the timed loop, and calls engine_shutdown after it. One feeds a generated model through
// a file into the engine and steps its objects by a fake clock; the other lights a single polygon
// repeatedly. Their rates come from totals worked out from iterations or returned map sizes.
constexpr int triangles = 200, frames = 20, objects = 100;

std::vector<unsigned char> model_bytes() {
    vxtest::md2_spec s;
    for (int v = 0; v < 3 * triangles; ++v) s.st.push_back({static_cast<std::int16_t>(v % 64), static_cast<std::int16_t>(v % 32)});
    for (int t = 0; t < triangles; ++t) {
        // Triangles share no vertices: triangle t takes 3t to 3t + 2 for both positions and
        // texture coordinates, so the last one, 199, ends at 599, the last entry of each list.
        const auto a = static_cast<std::uint16_t>(3 * t);
        s.triangles.push_back({a, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 2), a,
                               static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 2)});
    }
    for (int f = 0; f < frames; ++f) {
        vxtest::md2_frame_spec frame;
        frame.name = "walk" + std::to_string(f + 1);
        frame.scale = {0.1f, 0.1f, 0.1f};
        // The frame number enters the first and third coordinates, so neighbouring frames differ:
        // vertex 0 goes from (0, 0, 0) in frame 0 to (3, 0, 1) in frame 1.
        for (int v = 0; v < 3 * triangles; ++v)
            frame.vertices.push_back({static_cast<std::uint8_t>((v * 7 + f * 3) % 256),
                                      static_cast<std::uint8_t>((v * 13 + (v % 3) * 40) % 256),
                                      static_cast<std::uint8_t>((v * 5 + f) % 256)});
        s.frames.push_back(frame);
    }
    return vxtest::make_md2(s);
}

void BM_FrameUpdate(benchmark::State &state) {
    vxp::fake_clock clock;
    bench_scratch scratch;
    VORNIX_engine_load_world(nullptr, nullptr, nullptr, 0);
    const std::string path = scratch.path() + "/walker.md2";
    const std::vector<unsigned char> bytes = model_bytes();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    const vornix_handle a = anim3d_load_md2_file(path.c_str(), nullptr)->handle;
    std::vector<dynamic_object *> all;
    for (int i = 0; i < objects; ++i) {
        const vornix_handle o = VORNIX_object_create(("walker" + std::to_string(i)).c_str());
        VORNIX_object_set_3D_animation(o, a);
        VORNIX_object_set_3D_animation_interpolation_mode(o, static_cast<int>(state.range(0)));
        all.push_back(lookup<dynamic_object>(o));
    }
    for (auto _ : state) {
        clock.advance(16);
        for (dynamic_object *o : all) {
            // Cleared before every call, so each update starts from the same flag value whatever
            // the previous one left there.
            o->frame_3d_up_to_date = 0;
            dynamic_update_3D_animation_frame(o);
        }
    }
    // Each iteration counts 100 x 200 = 20 000 triangles, whether or not the frame changed.
    state.counters["polygons_per_second"] =
        benchmark::Counter(double(state.iterations()) * objects * triangles, benchmark::Counter::kIsRate);
    engine_shutdown();
}
BENCHMARK(BM_FrameUpdate)->Arg(0)->Arg(1)->ArgName("interpolate")->Unit(benchmark::kMicrosecond);

void BM_LightMapTexels(benchmark::State &state) {
    bench_scratch scratch;
    VORNIX_engine_load_world(nullptr, "", "", 4);
    polygon *p = init_poly();
    // In this order the square faces +z, towards the lamps at height 20.
    const double corners[4][3] = {{0, 0, 0}, {0, 100, 0}, {100, 100, 0}, {100, 0, 0}};
    for (const auto &c : corners) {
        const double values[8] = {c[0], c[1], c[2], 0, 0, 8.5, 0, 0};
        polygon_add_point(p, values);
    }
    polygon_calculate_values(p);
    // The normals come from the polygon's plane, so this has to follow polygon_calculate_values.
    for (point *q = p->points; q; q = q->next) point_set_normal(q, p->plane);
    const int lights = static_cast<int>(state.range(0));
    for (int i = 0; i < lights; ++i) {
        // Sixteen lamps run from x = 10 to x = 85, all above the square.
        const double at[3] = {10.0 + 5 * i, 50, 20};
        VORNIX_light_create(("lamp" + std::to_string(i)).c_str(), at);
    }
    long long texels = 0;
    for (auto _ : state) {
        unsigned char *pixels = nullptr;
        int w = 0, h = 0;
        polygon_create_lightmap_rgb24(p, 64, 1, 0, LIGHTMAP_SET_SECOND_BITMAP, 0, &pixels, &w, &h);
        texels += static_cast<long long>(w) * h;
        // The buffer is new in each iteration, so it is freed inside the loop, and that cost is
        // timed too.
        j_free(pixels);
    }
    // A 64 x 64 map under 16 lights would count as 65 536, so the rate stays level if the cost
    // grows in proportion to the lights.
    state.counters["texel_lights_per_second"] = benchmark::Counter(double(texels) * lights, benchmark::Counter::kIsRate);
    free_polygon(p);
    engine_shutdown();
}
BENCHMARK(BM_LightMapTexels)->Arg(1)->Arg(4)->Arg(16)->ArgName("lights")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
