// The four viewports repainting a large world: 100 000 flat quads in 100 groups, a scene camera
// and a light with their markers, four 512 x 384 viewports in the default views. UpdateCameras
// (the editor's repaint of all four, marker scaling included) against the engine alone (four
// renders and copies), for colour-filled and for textured quads. Run pinned to one CPU
// (taskset -c 0) to read frames per second.
//
//   bench_viewports                  both rows, through Google Benchmark
//   bench_viewports --frames=N       N repaints of the colour-filled world only (for callgrind:
//                                    --toggle-collect on the repaint gives instructions per frame)
//   bench_viewports --pictures=FILE  writes the four viewports' pictures of both worlds to FILE:
//                                    compare two builds with cmp, a change made for speed must
//                                    leave every pixel as it was
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <vxplatform/gdi.h>
#include <vxplatform/windows.h>

#include "bench_viewports.h"
#include "engine/binding_control.h"
#include "host/status_services.h"
#include "markers/scene_markers.h"
#include "viewports/viewports.h"
#include "vornix.h"

namespace {

using namespace braxel;

struct World {
    explicit World(bool textured) {
        VORNIX_engine_load_world(nullptr, nullptr, nullptr, 4);
        state.RootGroup = VORNIX_group_create("the_world");
        vornix_handle bitmap = 0;
        if (textured) {
            // A copy in the scratch folder: the engine keeps side files beside what it reads.
            std::filesystem::copy_file(VX_FIXTURES_DIR "/pictures/colour24.bmp", "colour24.bmp",
                                       std::filesystem::copy_options::overwrite_existing);
            bitmap = VORNIX_bitmap_load("colour24.bmp", -1);
        }
        const double h = 4;
        for (int g = 0; g < 100; ++g) {
            vornix_handle group = VORNIX_group_create(("g" + std::to_string(g)).c_str());
            VORNIX_group_set_father_group(group, state.RootGroup);
            for (int q = 0; q < 1000; ++q) {
                vornix_handle p = add_flat_quad(group, g * 1000 + q, h);
                if (bitmap) VORNIX_polygon_set_bitmap_fill(p, bitmap);
                VORNIX_engine_add_polygon(p);
            }
        }
        state.WorldLoaded = true;
        views = std::make_unique<Viewports>(view, state);
        markers = std::make_unique<SceneMarkers>(*views);
        static const int viewport_of[4] = {0, 2, 3, 1};
        for (int n = 0; n < 4; ++n)
            views->ViewportCams[static_cast<std::size_t>(viewport_of[n])].lngSceneCamera =
                VORNIX_camera_create(("camera" + std::to_string(n)).c_str());
        views->Env.WorldSize = 3160;
        vornix_handle scene = VORNIX_camera_create("scene");
        const double at[3] = {600, 400, 300};
        VORNIX_camera_set_location1(scene, at);
        markers->CameraGrps.Add(scene);
        const double lamp_at[3] = {-500, 200, 400};
        markers->LightGrps.Add(VORNIX_light_create("lamp", lamp_at), 0);
        views->ResetCameras();
    }
    BenchView view;
    ShellWorldState state;
    std::unique_ptr<Viewports> views;
    std::unique_ptr<SceneMarkers> markers;
};

Scratch &scratch() {
    static Scratch s;
    return s;
}

World &world(bool textured) {
    scratch();
    static std::unique_ptr<World> current;
    static bool current_textured = false;
    if (!current || current_textured != textured) {
        current.reset();
        current = std::make_unique<World>(textured);
        current_textured = textured;
    }
    return *current;
}

void BM_UpdateCameras(benchmark::State &state) {
    World &w = world(state.range(0) != 0);
    for (auto _ : state) w.views->UpdateCameras();
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                             benchmark::Counter::kIsRate);
}
BENCHMARK(BM_UpdateCameras)->ArgName("textured")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The engine's share: the four renders and copies the repaint makes, nothing of the editor.
void BM_EngineAlone(benchmark::State &state) {
    World &w = world(state.range(0) != 0);
    for (auto _ : state) {
        for (int i : {0, 1, 3, 2}) {
            vornix_handle cam = w.views->ViewportCams[static_cast<std::size_t>(i)].lngSceneCamera;
            std::uint32_t win = w.view.windows[static_cast<std::size_t>(i)];
            VORNIX_camera_set_current(cam, win);
            benchmark::DoNotOptimize(VORNIX_engine_render_on_dc(win, cam));
            VORNIX_engine_copy_image_from_dc_to_screen();
        }
    }
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                             benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EngineAlone)->ArgName("textured")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The four windows' pictures, one after the other, with a checksum line per picture.
int write_pictures(const char *path) {
    std::FILE *out = std::fopen(path, "wb");
    if (!out) {
        std::printf("cannot write %s\n", path);
        return 1;
    }
    for (bool textured : {false, true}) {
        World &w = world(textured);
        w.views->UpdateCameras();
        for (int i = 0; i < 4; ++i) {
            vxp::picture_view view;
            if (!vxp::get_window_picture(w.view.windows[static_cast<std::size_t>(i)], view)) {
                std::printf("viewport %d has no picture\n", i);
                std::fclose(out);
                return 1;
            }
            std::uint32_t sum = 2166136261u;
            for (int y = 0; y < view.height; ++y) {
                const auto *row = static_cast<const unsigned char *>(view.pixels) +
                                  static_cast<std::size_t>(y) * static_cast<std::size_t>(view.stride_bytes);
                for (int x = 0; x < 2 * view.width; ++x) sum = (sum ^ row[x]) * 16777619u;
                std::fwrite(row, 2, static_cast<std::size_t>(view.width), out);
            }
            std::printf("%s viewport %d: %08x\n", textured ? "textured" : "colour", i, sum);
        }
    }
    return std::fclose(out) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc > 1 && std::strncmp(argv[1], "--frames=", 9) == 0) {
        World &w = world(false);
        const int frames = std::atoi(argv[1] + 9);
        for (int i = 0; i < frames; ++i) w.views->UpdateCameras();
        std::printf("%d repaints\n", frames);
        return 0;
    }
    if (argc > 1 && std::strncmp(argv[1], "--pictures=", 11) == 0) return write_pictures(argv[1] + 11);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
