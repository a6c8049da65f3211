// One frame of the renderer benchmark's floor (10 000 textured unit squares at 640 x 480) four ways:
// the software renderer, plain OpenGL on Mesa's software device (the reference, no engine in the
// way), and the engine's card path on that device, polygon by polygon and in turbo mode. The GL
// device runs one thread and the process one CPU. It prints milliseconds per frame of each.
#include <benchmark/benchmark.h>

#include "bench_one_cpu.h"
#include <sched.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/camera/camera.h"
#include "life/engine_life.h"
#include "core/world/world_state.h"
#include "render/rendering_manager.h"
#include "services/card/card3d.h"
#include "support/bitmap_maker.h"
#include "support/floor_scene.h"
#include "bench_floor.h"
#include "vornix.h"
#include "vxplatform/offscreen_gl.h"
#include "vxplatform/windows.h"

namespace {

constexpr int W = 640, H = 480, side = 100;

struct scene_record {
    vxp::window_id window = 0;
    camera *cam = nullptr;
    std::vector<vxtest::gl_vertex> triangles;
    std::vector<std::uint16_t> texels, reference;
    double ms[4] = {};
};
scene_record scene;

void build_world() {
    vxbench::floor_world world = vxbench::build_floor_world(W, H, side);
    scene.window = world.window;
    scene.cam = world.cam;
    scene.triangles = std::move(world.triangles);
    scene.texels = std::move(world.texels);
    rendering_manager.window = scene.window;
}

template <typename F>
void timed(benchmark::State &state, double &ms, F frame) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) frame();
    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
         static_cast<double>(state.iterations());
}

void BM_SoftwareFrame(benchmark::State &state) {
    timed(state, scene.ms[0], [] { render_frame(scene.window, scene.cam); });
}
BENCHMARK(BM_SoftwareFrame)->Unit(benchmark::kMillisecond);

// The GL context is the process's only one: the reference has it first, then the card.
void BM_LlvmpipeReference(benchmark::State &state) {
    std::string why;
    vxtest::gl_scene gl;
    if (!vxp::gl_open(W, H, &why) || !gl.build(scene.triangles, scene.texels, 256, 256, &why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    scene.reference.assign(static_cast<std::size_t>(W) * H, 0);
    timed(state, scene.ms[1], [&] {
        gl.draw(scene.cam, static_cast<std::uint16_t>(render_settings.background_pixel));
        vxp::gl_read_565(scene.reference.data(), W);
    });
    vxp::gl_close();
}
BENCHMARK(BM_LlvmpipeReference)->Unit(benchmark::kMillisecond);

void card_frames(benchmark::State &state, int turbo, double &ms) {
    VORNIX_3D_card_allow_software_emulation(1);
    VORNIX_3D_card_set_bilinear_filtering(0);
    if (VORNIX_3D_card_use(1) != 0) {
        state.SkipWithError("the card did not start");
        return;
    }
    VORNIX_engine_set_turbo_mode(turbo);
    render_frame(scene.window, scene.cam);
    timed(state, ms, [] { render_frame(scene.window, scene.cam); });
    VORNIX_engine_set_turbo_mode(0);
    VORNIX_3D_card_use(0);
}

void BM_CardPerPolygon(benchmark::State &state) { card_frames(state, 0, scene.ms[2]); }
BENCHMARK(BM_CardPerPolygon)->Unit(benchmark::kMillisecond);

void BM_CardTurbo(benchmark::State &state) { card_frames(state, 1, scene.ms[3]); }
BENCHMARK(BM_CardTurbo)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    bench_pin_to_one_cpu_for_gl();
    if (!std::getenv("VORNIX_CARD_LIBRARY")) setenv("VORNIX_CARD_LIBRARY", VX_CARD_LIBRARY, 1);
    build_world();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("ms/frame: software %.3f, llvmpipe reference %.3f, card per polygon %.3f, card turbo %.3f\n",
                scene.ms[0], scene.ms[1], scene.ms[2], scene.ms[3]);
    card3d_shutdown();
    engine_shutdown();
    return 0;
}
