// One frame of a textured floor of 10 000 unit squares (100 x 100 on z = 0, a 256 x 256 bitmap at
// shading level 8, no fog) at 640 x 480 from (110, 50, 30) looking at (50, 50, 0): the software
// renderer (VORNIX_engine_render_on_dc, editor-mode world) against the same triangles drawn with
// OpenGL on Mesa's software device (static buffer, 5-6-5 texture, nearest texels, depth test;
// clear, draw, read back). The process is pinned to one CPU and the GL device to one thread.
//
// A last row draws the floor in viewer mode, read from a binary file that holds no tree, so its
// load builds the BSP tree.
//
// It prints both times per frame and their ratio, and fails when the two pictures agree on fewer
// than 90 % of the pixels (a renderer that draws less must not look fast).
//
//   bench_render                  both, through Google Benchmark
//   bench_render --frames=N       N software frames only (for callgrind: --toggle-collect on
//                                 engine_render_frame gives exact instruction counts per frame)
//   bench_render --pictures=FILE  writes the software pictures of the scene under a set of settings
//                                 (z-buffer modes, perspective modes, fog, wire frame, rolled and
//                                 near cameras) to FILE: compare two builds with cmp, a change made
//                                 for speed must leave every pixel as it was
#include <benchmark/benchmark.h>

#include "bench_one_cpu.h"
#include <sched.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bench_scratch.h"
#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/camera/camera.h"
#include "life/engine_life.h"
#include "life/world_dispatch.h"
#include "core/world/world_state.h"
#include "render/rendering_manager.h"
#include "support/bitmap_maker.h"
#include "support/floor_scene.h"
#include "bench_floor.h"
#include "vornix.h"
#include "vxplatform/gdi.h"
#include "vxplatform/offscreen_gl.h"
#include "vxplatform/windows.h"

namespace {

constexpr int W = 640, H = 480, side = 100;

struct scene_record {
    vxp::window_id window = 0;
    camera *cam = nullptr;
    std::vector<vxtest::gl_vertex> triangles;
    std::vector<std::uint16_t> texels;
    vxtest::gl_scene gl;
    bool gl_ready = false;
    std::vector<std::uint16_t> software, reference;
    double software_ms = 0, gl_ms = 0;
};
scene_record scene;

void build_world() {
    vxbench::floor_world world = vxbench::build_floor_world(W, H, side);
    scene.window = world.window;
    scene.cam = world.cam;
    scene.triangles = std::move(world.triangles);
    scene.texels = std::move(world.texels);
}

void software_frame() {
    const std::uint32_t dc = VORNIX_engine_render_on_dc(scene.window, scene.cam->handle);
    benchmark::DoNotOptimize(dc);
}

void read_software_picture() {
    vxp::picture_view view;
    scene.software.assign(static_cast<std::size_t>(W) * H, 0);
    if (!vxp::get_dc_picture(rendering_manager.memory_dc, view)) return;
    for (int y = 0; y < H && y < view.height; ++y)
        std::memcpy(scene.software.data() + static_cast<std::size_t>(y) * W,
                    static_cast<const char *>(view.pixels) + static_cast<std::size_t>(y) * view.stride_bytes, 2 * W);
}

void gl_frame() {
    scene.gl.draw(scene.cam, static_cast<std::uint16_t>(render_settings.background_pixel));
    vxp::gl_read_565(scene.reference.data(), W);
}

void BM_SoftwareFrame(benchmark::State &state) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) software_frame();
    scene.software_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                        static_cast<double>(state.iterations());
    state.counters["polygons drawn"] = render_settings.polygons_drawn;
}
BENCHMARK(BM_SoftwareFrame)->Unit(benchmark::kMillisecond);

void BM_LlvmpipeFrame(benchmark::State &state) {
    if (!scene.gl_ready) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) gl_frame();
    scene.gl_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                  static_cast<double>(state.iterations());
}
BENCHMARK(BM_LlvmpipeFrame)->Unit(benchmark::kMillisecond);

// The same floor in viewer mode: the editor's world saved as a binary file, which holds no tree,
// and read back in viewer mode, so that the load builds the BSP tree (its time is a counter); then
// frames drawn through the tree. Runs last: it replaces the editor-mode world.
void BM_ViewerModeFrame(benchmark::State &state) {
    bench_scratch folder;
    if (engine_save("floor.VORNIX", nullptr, 0x1000 | 0x8) != 0) {
        state.SkipWithError("the floor could not be saved");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    if (VORNIX_engine_load_world("floor.VORNIX", folder.path().c_str(), "bitmaps", 0) != 0 || !world_lists.cameras) {
        state.SkipWithError("the floor could not be read in viewer mode");
        return;
    }
    const double load_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const std::uint32_t cam = world_lists.cameras->handle;
    for (auto _ : state) benchmark::DoNotOptimize(VORNIX_engine_render_on_dc(scene.window, cam));
    state.counters["load with BSP construction (ms)"] = load_ms;
    state.counters["BSP nodes"] = bsp_count_nodes(world_lists.main_module->bsp_root);
    state.counters["polygons drawn"] = render_settings.polygons_drawn;
    state.SetLabel("viewer mode");
}
BENCHMARK(BM_ViewerModeFrame)->Unit(benchmark::kMillisecond);
// Every combination of the renderer settings that choose a span routine, seen from the bench's
// camera, a rolled one (sloped spans, perspective steps) and one close above the floor (long spans,
// clipping at the near plane). One line per picture on standard output with its checksum.
int write_pictures(const char *path) {
    std::FILE *out = std::fopen(path, "wb");
    if (!out) {
        std::printf("cannot write %s\n", path);
        return 1;
    }
    struct view {
        double at[3], look[3], bank;
    };
    const view views[] = {{{110, 50, 30}, {50, 50, 0}, 0}, {{-5, -8, 6}, {40, 30, 0}, 27}, {{20.3, 20.7, 3.1}, {30, 24, 0}, -8}};
    int picture = 0;
    for (const view &v : views) {
        VORNIX_camera_set_location(scene.cam->handle, v.at[0], v.at[1], v.at[2]);
        VORNIX_camera_set_direction(scene.cam->handle, v.look[0] - v.at[0], v.look[1] - v.at[1], v.look[2] - v.at[2]);
        VORNIX_camera_set_bank(scene.cam->handle, v.bank);
        for (int zmode = 0; zmode < 3; ++zmode)
            for (int perspective = 1; perspective <= 3; ++perspective)
                for (int fog = 0; fog < 2; ++fog)
                    for (int wire = 0; wire < 2; ++wire) {
                        render_settings.zbuffer_mode = zmode;
                        render_settings.perspective_mode = perspective;
                        render_settings.wire_frame = wire;
                        VORNIX_engine_set_atmospheric_effect_intensity(fog ? 2.0 : 0.0);
                        software_frame();
                        read_software_picture();
                        std::uint32_t sum = 2166136261u;
                        for (std::uint16_t p : scene.software) sum = (sum ^ p) * 16777619u;
                        std::printf("picture %2d: z %d, perspective %d, fog %d, wire %d: %08x\n", picture++, zmode,
                                    perspective, fog, wire, sum);
                        std::fwrite(scene.software.data(), 2, scene.software.size(), out);
                    }
    }
    const bool written = std::fclose(out) == 0;
    engine_shutdown();
    return written ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
    bench_pin_to_one_cpu_for_gl();
    build_world();

    if (argc > 1 && std::strncmp(argv[1], "--frames=", 9) == 0) {
        const int frames = std::atoi(argv[1] + 9);
        for (int i = 0; i < frames; ++i) software_frame();
        std::printf("%d software frames, %d polygons drawn in the last\n", frames, render_settings.polygons_drawn);
        engine_shutdown();
        return 0;
    }

    if (argc > 1 && std::strncmp(argv[1], "--pictures=", 11) == 0) return write_pictures(argv[1] + 11);

    std::string why;
    scene.reference.assign(static_cast<std::size_t>(W) * H, 0);
    if (vxp::gl_open(W, H, &why) && scene.gl.build(scene.triangles, scene.texels, 256, 256, &why)) {
        scene.gl_ready = true;
        std::printf("OpenGL: %s\n", vxp::gl_renderer_name().c_str());
    } else {
        std::printf("OpenGL not available: %s\n", why.c_str());
    }
    int status = 0;
    software_frame();
    read_software_picture();
    if (scene.gl_ready) {
        gl_frame();
        const double share = vxtest::agreeing_share(scene.software.data(), scene.reference.data(), W * H);
        std::printf("pixels agreeing with OpenGL: %.2f %%\n", 100 * share);
        if (share < 0.90) {
            std::printf("FAILED: fewer than 90 %% of the pixels agree\n");
            status = 1;
        }
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (scene.gl_ready && scene.gl_ms > 0)
        std::printf("software %.3f ms/frame, llvmpipe %.3f ms/frame, ratio %.3f (goal: at most 0.5)\n",
                    scene.software_ms, scene.gl_ms, scene.software_ms / scene.gl_ms);
    vxp::gl_close();
    engine_shutdown();
    return status;
}
