// Saving a 100 000-polygon world through the editor (temporary folder beside the target, fsync of
// every file and folder, renames into place) against the engine's save of the same world alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "editor/support/fake_view.h"
#include "editor/support/fake_viewports_view.h"
#include "engine/world_engine.h"
#include "files/file_steps.h"
#include "files/world_files.h"
#include "host/document_events.h"
#include "markers/scene_markers.h"
#include "undo/undo_stack.h"
#include "viewports/viewports.h"
#include "world/world_life.h"

#include "bench_folder.h"

namespace {

constexpr int kPolygons = 100000;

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
    text += "BEGIN_MODULE: MAIN\n";
    for (int m = 0; m < modules; ++m) {
        std::snprintf(line, sizeof line,
                      "\tOBJECT:\n\t\tMODULE_NAME: part%d\n\t\tMATRIX:\n\t\t\t1 0 0 0\n\t\t\t0 1 0 0\n"
                      "\t\t\t0 0 1 0\n\t\t\t0 0 %d 1\n\tEND_OBJECT:\n",
                      m, m);
        text += line;
    }
    return text + "END_MODULE: MAIN\nEND_DESIGN:\n";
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
    braxel::WorldFiles files{world, status, view, undo, life, ui, braxel::posix_file_steps()};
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

}  // namespace

BENCHMARK(BM_EngineSaveAlone)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_EditorSave)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_MAIN();
