// Saving a 100 000-polygon world through the editor (temporary folder beside the target, fsync of
// every file and folder, renames into place) against the engine's save of the same world alone.
// And a lit level of 2 400 textured polygons, each with a light map of its own: its first save
// (every picture written) against writing the same pictures' bytes with one sync, and a save
// after one that changed nothing against the save of the same level without its light maps.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "editor/support/fake_view.h"
#include "editor/support/fake_viewports_view.h"
#include "engine/world_engine.h"
#include "files/world_files.h"
#include "host/document_events.h"
#include "markers/scene_markers.h"
#include "undo/undo_stack.h"
#include "viewports/viewports.h"
#include "world/world_life.h"

#include "bench_folder.h"
#include "support/bmp8_file.h"

namespace {

constexpr int kPolygons = 100000;

// The main module, placing the modules part0 to part<modules - 1> once each, each `rise` above
// the one before.
std::string main_module(int modules, int rise) {
    std::string text = "BEGIN_MODULE: MAIN\n";
    char line[200];
    for (int m = 0; m < modules; ++m) {
        std::snprintf(line, sizeof line,
                      "\tOBJECT:\n\t\tMODULE_NAME: part%d\n\t\tMATRIX:\n\t\t\t1 0 0 0\n\t\t\t0 1 0 0\n"
                      "\t\t\t0 0 1 0\n\t\t\t0 0 %d 1\n\tEND_OBJECT:\n",
                      m, m * rise);
        text += line;
    }
    return text + "END_MODULE: MAIN\n";
}

// Triangles in modules of 250, each module placed once in the main module.
std::string triangle_world(int count) {
    std::string text = "BEGIN_DESIGN:\n";
    char line[200];
    const int modules = (count + 249) / 250;
    for (int m = 0; m < modules; ++m) {
        std::snprintf(line, sizeof line, "BEGIN_MODULE: part%d\n", m);
        text += line;
        for (int i = 0; i < 250 && m * 250 + i < count; ++i) {
            std::snprintf(line, sizeof line,
                          "\tPOLYGON: t%d\n\t\tCOLOR: %d 90 40\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n"
                          "\t\tROTATED: NO\n\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 3\n",
                          i, i % 256);
            text += line;
            for (int k = 0; k < 3; ++k) {
                std::snprintf(line, sizeof line, "\t\t\t%d %d %d 0 0 100\n", i + (k == 1), k == 2, m);
                text += line;
            }
        }
        std::snprintf(line, sizeof line, "END_MODULE: part%d\n", m);
        text += line;
    }
    return text + main_module(modules, 1) + "END_DESIGN:\n";
}

struct StackView : braxel::UndoStackView {
    void set_undo_visible(bool) override {}
    void set_redo_visible(bool) override {}
    void SetCaption() override {}
};

// The editor's world commands without widgets.
struct Editor {
    braxel::test::FakeView view;
    braxel::ShellWorldState world;
    braxel::StatusServices status{view, world};
    braxel::NoFilesUi ui;
    StackView menus;
    braxel::ActionUndoRedo_Stack undo{20, menus};
    braxel::test::FakeViewportsView viewports_view{64, 48};  // small: a load repaints them once
    braxel::Viewports views{viewports_view, world};
    braxel::SceneMarkers markers{views};
    braxel::DocumentEvents events;
    braxel::WorldLife life{world, views, markers, view, status, undo, events};
    braxel::WorldFiles files{world, status, view, undo, life, ui};
};

std::string write_world(const bench_folder &folder) {
    const std::string path = folder.path() + "/big.wld";
    std::ofstream(path, std::ios::binary) << triangle_world(kPolygons);
    return path;
}

void BM_EngineSaveAlone(benchmark::State &state) {
    bench_folder folder;
    Editor editor;
    if (!editor.life.LoadWorld(write_world(folder))) std::abort();
    const std::string out = folder.path() + "/engine.wld";
    for (auto _ : state)
        if (braxel::engine::save(out, editor.world.RootGroup, braxel::kWorldSaveFlags) != 0) std::abort();
    state.counters["polygons/s"] = benchmark::Counter(double(kPolygons) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_EditorSave(benchmark::State &state) {
    bench_folder folder;
    Editor editor;
    if (!editor.life.LoadWorld(write_world(folder))) std::abort();
    const std::string out = folder.path() + "/editor.wld";
    for (auto _ : state)
        if (!editor.files.VornixEngineSave(out, editor.world.RootGroup, braxel::kWorldSaveFlags)) std::abort();
    state.counters["polygons/s"] = benchmark::Counter(double(kPolygons) * state.iterations(), benchmark::Counter::kIsRate);
}

// ---- a lit level ----

constexpr int kLitPolygons = 2400;
constexpr int kLitRow = 60;  // polygons along x

// Four 64 x 64 textures in the bitmaps folder, and 2 400 quads of 10 x 10 facing up under a light,
// each showing one of them, in modules of 100 placed in the main module.
std::string write_lit_level(const std::string &folder) {
    std::filesystem::create_directories(folder + "/bitmaps");
    for (int t = 0; t < 4; ++t)
        vxtest::write_bmp8(folder + "/bitmaps/tex" + std::to_string(t) + ".bmp", 64, 64,
                           {40 + 50 * t, 90 + 30 * t, 200 - 40 * t, 250 - 20 * t}, [t](int x, int y) { return (x * (t + 3) + y) % 4; });
    std::string text = "BEGIN_DESIGN:\n\nATMOSPHERE: 150 170 200 FOG: 0.0020  LIGHT: 2\n\n"
                       "LIGHT: lamp\n\tLOCATION: 300 200 150\n\tDIRECTION: 0 0 -1\n\tCOLOR: 255 220 160\n"
                       "\tAMBIENT: 0.25 0.75 0.125 1\n\tRAYTRACING: NO\n\tDISTANCE: 900\n\tTARGET: GROUP NULL\n"
                       "\tAUTO: YES LIGHT_ADD\n\tTYPE: LIGHT_DEFAULT_POINTED_LIGHT\nEND_LIGHT: lamp\n\n";
    char line[256];
    const int modules = kLitPolygons / 100;
    for (int m = 0; m < modules; ++m) {
        std::snprintf(line, sizeof line, "BEGIN_MODULE: part%d\n", m);
        text += line;
        for (int i = m * 100; i < (m + 1) * 100; ++i) {
            const double x = 10.0 * (i % kLitRow), y = 10.0 * (i / kLitRow);
            std::snprintf(line, sizeof line,
                          "\tPOLYGON: q%d\n\t\tCOLOR: 128 128 128\n\t\tBITMAP: tex%d\n\t\tTRANSPARENT: -1\n"
                          "\t\tROTATED: NO\n\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 4\n",
                          i, i % 4);
            text += line;
            const double corners[4][4] = {{x, y, 0, 63}, {x, y + 10, 0, 0}, {x + 10, y + 10, 63, 0}, {x + 10, y, 63, 63}};
            for (const auto &c : corners) {
                std::snprintf(line, sizeof line, "\t\t\t%g %g 0 %g %g 100\n", c[0], c[1], c[2], c[3]);
                text += line;
            }
        }
        std::snprintf(line, sizeof line, "END_MODULE: part%d\n", m);
        text += line;
    }
    text += main_module(modules, 0) + "END_DESIGN:\n";
    const std::string path = folder + "/lit.wld";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The lit level opened in the editor, its light maps computed (or not) and saved once.
struct LitLevel {
    bench_folder folder;
    Editor editor;
    std::string path;
    explicit LitLevel(bool light_maps) {
        path = write_lit_level(folder.path() + "/level");
        if (!editor.life.LoadWorld(path)) std::abort();
        if (light_maps) {
            // Each polygon's light map made as the engine makes one: a picture read from a scratch
            // file, which goes again, and put on as the second bitmap. (The engine's own making
            // looks for a free name from the first at every map, which takes minutes at this size.)
            const std::string scratch = folder.path() + "/scratch";
            std::filesystem::create_directories(scratch);
            int made = 0;
            for (braxel::engine::handle p = braxel::engine::group_first_polygon(editor.world.RootGroup); p;
                 p = braxel::engine::group_next_polygon(editor.world.RootGroup, p), ++made) {
                const std::string picture = scratch + "/LIGHTMAP_" + std::to_string(made) + ".bmp";
                vxtest::write_bmp8(picture, 32, 32, {80 + made % 100, 120, 160 + made % 90, 250},
                                   [made](int x, int y) { return (x * 7 + y * 3 + made) % 4; });
                const braxel::engine::handle map = braxel::engine::bitmap_load(picture, -1);
                if (!map || braxel::engine::polygon_set_second_bitmap(p, map) != 0) std::abort();
                std::filesystem::remove(picture);
            }
            if (made != kLitPolygons) std::abort();
        }
    }
    void save(const std::string &to) {
        if (!editor.files.VornixEngineSave(to, editor.world.RootGroup, braxel::kWorldSaveFlags)) std::abort();
    }
};

// A save after one that changed nothing (the selection aside, which a save does not see).
void BM_LitSaveAgain(benchmark::State &state) {
    LitLevel level(state.range(0) != 0);
    level.save(level.path);
    for (auto _ : state) level.save(level.path);
    state.counters["pictures"] = double(std::distance(std::filesystem::directory_iterator(level.folder.path() + "/level/bitmaps"),
                                                      std::filesystem::directory_iterator{}));
}

// The first save of the lit level: into a new folder each time, every picture written.
void BM_LitSaveFirst(benchmark::State &state) {
    LitLevel level(true);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string into = level.folder.path() + "/first" + std::to_string(++n);
        std::filesystem::create_directories(into);
        state.ResumeTiming();
        level.save(into + "/lit.wld");
        state.PauseTiming();
        std::filesystem::remove_all(into);
        state.ResumeTiming();
    }
}

// The anchor of the first save: the bytes of the pictures that save wrote, written as new files
// into a new folder, then one sync of the file system.
void BM_WritePicturesOneSync(benchmark::State &state) {
    LitLevel level(true);
    const std::string saved = level.folder.path() + "/saved";
    std::filesystem::create_directories(saved);
    level.save(saved + "/lit.wld");
    std::map<std::string, std::string> pictures;
    for (const auto &e : std::filesystem::directory_iterator(saved + "/bitmaps")) {
        std::ifstream in(e.path(), std::ios::binary);
        pictures[e.path().filename().string()].assign(std::istreambuf_iterator<char>(in), {});
    }
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string into = level.folder.path() + "/bytes" + std::to_string(++n);
        std::filesystem::create_directories(into);
        state.ResumeTiming();
        for (const auto &[name, bytes] : pictures) {
            const int fd = ::open((into + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::close(fd) != 0)
                std::abort();
        }
        const int folder = ::open(into.c_str(), O_RDONLY | O_DIRECTORY);
        if (folder < 0 || ::syncfs(folder) != 0) std::abort();
        ::close(folder);
        state.PauseTiming();
        std::filesystem::remove_all(into);
        state.ResumeTiming();
    }
    state.counters["pictures"] = double(pictures.size());
}

}  // namespace

BENCHMARK(BM_LitSaveAgain)->ArgName("light_maps")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LitSaveFirst)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WritePicturesOneSync)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EngineSaveAlone)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_EditorSave)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_MAIN();
