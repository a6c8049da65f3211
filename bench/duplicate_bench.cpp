// Duplicate of a terrain: a 100 x 100 plane displaced into hills, as the displace dialog leaves it
// (20 000 triangles whose points stand on a shared grid, so every inner place is welded), one
// group under the root, selected alone. The row is the editor's Duplicate with one copy and an
// offset, from Ok to the undo record on the history (the copy, its node in the group tree, the
// selection's follow-up, the status bar and the repaint of the four views). The anchor, in the
// same run, is what the engine does of it alone: the copy of the tree, its father set to the root
// and its move by the offset. Goal: the row within 10 times its anchor. Each copy is taken out
// untimed after it was timed (the row's by its Undo, the anchor's for good), so that every
// iteration meets the same world.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_editor_rig.h"
#include "deform/deform_install.h"
#include "deform/duplicate_dialog.h"
#include "engine/world_calls.h"
#include "gizmo/gizmo_install.h"
#include "groups/delete_records.h"
#include "grid/viewport_grids.h"
#include "host/drawing_pens.h"
#include "selection/selection_commands.h"
#include "tools/tool_modes.h"
#include "vornix.h"

namespace {

using namespace braxel;

constexpr int kSide = 100;  // cells a side, two triangles a cell

// The terrain's world file, written for the engine to load in one go.
std::string write_terrain() {
    std::string file = std::filesystem::current_path().string() + "/terrain.wld";
    std::FILE *f = std::fopen(file.c_str(), "w");
    if (!f) std::abort();
    auto z = [](int i, int j) { return 40 * std::sin(i / 7.0) * std::cos(j / 11.0); };
    std::fprintf(f, "BEGIN_DESIGN:\nBEGIN_MODULE: terrain\n");
    int n = 0;
    auto corner = [&](int i, int j) { std::fprintf(f, "\t\t\t%d %d %.17g %g %g 100\n", i * 10, j * 10, z(i, j), i / 100.0, j / 100.0); };
    for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j)
            for (int half = 0; half < 2; ++half) {
                std::fprintf(f, "\tPOLYGON: t%d\n\t\tCOLOR: 90 160 60\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n"
                                "\t\tROTATED: NO\n\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 3\n", n++);
                if (half == 0) {
                    corner(i, j);
                    corner(i, j + 1);
                    corner(i + 1, j);
                } else {
                    corner(i + 1, j);
                    corner(i, j + 1);
                    corner(i + 1, j + 1);
                }
            }
    std::fprintf(f, "END_MODULE: terrain\nBEGIN_MODULE: MAIN\n\tOBJECT:\n\t\tMODULE_NAME: terrain\n\t\tMATRIX:\n"
                    "\t\t\t1 0 0 0\n\t\t\t0 1 0 0\n\t\t\t0 0 1 0\n\t\t\t0 0 0 1\n\tEND_OBJECT:\nEND_MODULE: MAIN\nEND_DESIGN:\n");
    if (std::fclose(f) != 0) std::abort();
    return file;
}

struct Buttons : ToolsView {
    void set_placement_button(int, bool) override {}
    bool placement_button_pressed(int) const override { return false; }
    void refresh_placement_band() override {}
    void set_viewport_cursor(int, const std::string &) override {}
};

struct Rig : EditorRig {
    Rig() {
        ctx.provide(tool_modes);
        ctx.provide(pens);
        install_gizmo(ctx);
        deform = install_deform(ctx);
        if (!deform) std::abort();
        deform->Duplicate->close = [] {};
        life = std::make_unique<WorldLife>(doc.world(), views, markers, view, status, doc.undo(), doc.events());
        if (!life->LoadWorld(write_terrain())) std::abort();
        terrain = VORNIX_group_get_using_name("terrain");
        if (!terrain || engine::number_of_polygons(terrain) != 2 * kSide * kSide) std::abort();
        engine::group_set_father(terrain, doc.world().RootGroup);
    }
    void select_terrain() {
        SelectionState &s = doc.edit_selection();
        s.SetPrevSelEntityToCurrSelEntity();
        s.CurrSelEntityType = kEntityGroup;
        s.CurrSelEntityHandle = terrain;
        ctx.part<SelectionCommands>()->ThingsToDoOnSelectedEntityChange();
    }

    Buttons buttons;
    ViewportGrids grids{views};
    DrawPenTable pens;
    ToolModes tool_modes{buttons, views.Env.ToolMode, views.PicBoxFocused, grids};
    Deform *deform = nullptr;
    std::uint32_t terrain = 0;
};

Rig &rig() {
    static Rig r;
    return r;
}

const double kOffset[3] = {1000, 0, 0};

void BM_EngineDuplicate(benchmark::State &st) {
    Rig &r = rig();
    const std::uint32_t root = r.doc.world().RootGroup;
    int polygons = 0;
    for (auto _ : st) {
        const std::uint32_t c = engine::group_duplicate_tree(r.terrain);
        engine::group_set_father(c, root);
        engine::group_move(c, kOffset, 0);
        st.PauseTiming();
        polygons = engine::number_of_polygons(c);
        engine::group_delete_members(c);
        st.ResumeTiming();
    }
    st.counters["polygons"] = polygons;
}
BENCHMARK(BM_EngineDuplicate)->Unit(benchmark::kMillisecond);

void BM_EditorDuplicate(benchmark::State &st) {
    Rig &r = rig();
    DuplicateDialog &d = *r.deform->Duplicate;
    ActionUndoRedo_Stack &history = r.doc.undo();
    int polygons = 0;
    for (auto _ : st) {
        st.PauseTiming();
        r.select_terrain();
        d.Form_Load();
        for (int k = 0; k < 3; ++k) d.txtOffset_Change(k, std::to_string(static_cast<int>(kOffset[k])));
        st.ResumeTiming();
        d.cmdOk_Click();
        st.PauseTiming();
        const std::uint32_t copy = r.doc.edit_selection().CurrSelEntityHandle;
        if (copy == r.terrain) std::abort();
        polygons = engine::number_of_polygons(copy);
        UndoRecord record = history.Pop();
        if (!record || !record->object_as<ActionCreate>()) std::abort();
        record->object()->Undo();
        record.reset();
        history.Reset();  // the undone copy goes for good
        st.ResumeTiming();
    }
    st.counters["polygons"] = polygons;
}
BENCHMARK(BM_EditorDuplicate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
