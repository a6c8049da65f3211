// The texture-coordinate editor on groups of 10 000, 30 000 and 100 000 quads whose coordinates
// spread over the bitmap: a repaint of the view (every outline and corner; and with the marks of
// 100 000 selected points, the repaint a step ends with), a Move step over
// 100 000 active points (no viewports), and Fresh, Ctrl and Shift bands over all the points with
// 100 000 selected. The anchors, in the same run: reading every point's coordinate through the
// binding (for the repaint and the bands), and reading and writing the active points' coordinates
// (for the step). Run pinned to one CPU (taskset -c 0) to compare the times with the anchors'.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <vxplatform/gdi.h>
#include <vxplatform/keys.h>
#include <vxplatform/windows.h>

#include "bench_viewports.h"
#include "host/command_registry.h"
#include "host/drawing_pens.h"
#include "host/editor_document.h"
#include "locale/locale_resources.h"
#include "textures/texture_map_editor.h"
#include "textures/texture_map_editor_view.h"
#include "textures/texture_map_records.h"
#include "undo/undo_stack.h"

namespace {

using namespace braxel;

constexpr int kSizes[] = {10000, 30000, 100000};
constexpr std::size_t kActive = 100000;

struct View : TextureMapEditorView {
    std::uint32_t window = 0;
    std::uint32_t picture_window() override { return window; }
    void set_caption(const std::string &) override {}
    void set_button_tip(const std::string &, const std::string &) override {}
    void set_texture_list(const std::vector<std::string> &, int) override {}
    void set_texture_tip(const std::string &) override {}
    void press_tool_button(int) override {}
    void set_picture_cursor(const std::string &) override {}
    void picture_drawn() override {}
    void draw_band(int, int, int, int, int, int, int) override {}
    void show_window() override {}
    void restore_window() override {}
    void close_window() override {}
    int client_height() override { return 300; }
};

// A world file of groups of unit quads on a grid, their coordinates spread over 0 to 1.
bool write_quad_field(const std::string &file) {
    std::FILE *f = std::fopen(file.c_str(), "w");
    if (!f) return false;
    std::fprintf(f, "BEGIN_DESIGN:\n");
    for (int n : kSizes) {
        int columns = 1;
        while (columns * columns < n) ++columns;
        std::fprintf(f, "BEGIN_MODULE: quads%d\n", n);
        for (int i = 0; i < n; ++i) {
            const int cx = i % columns, cy = i / columns;
            const double x = cx * 10.0, y = cy * 10.0, u = static_cast<double>(cx) / columns,
                         v = static_cast<double>(cy) / columns, s = 0.8 / columns;
            std::fprintf(f, "\tPOLYGON: q%d\n\t\tCOLOR: 0 128 255\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n\t\tROTATED: NO\n"
                            "\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 4\n", i);
            std::fprintf(f, "\t\t\t%g %g 0 %.9g %.9g 100\n\t\t\t%g %g 0 %.9g %.9g 100\n\t\t\t%g %g 0 %.9g %.9g 100\n"
                            "\t\t\t%g %g 0 %.9g %.9g 100\n",
                         x, y, u, v, x, y + 10, u, v + s, x + 10, y + 10, u + s, v + s, x + 10, y, u + s, v);
        }
        std::fprintf(f, "END_MODULE: quads%d\n", n);
    }
    std::fprintf(f, "BEGIN_MODULE: MAIN\n");
    for (int n : kSizes)
        std::fprintf(f, "\tOBJECT:\n\t\tMODULE_NAME: quads%d\n\t\tMATRIX:\n\t\t\t1 0 0 0\n\t\t\t0 1 0 0\n\t\t\t0 0 1 0\n"
                        "\t\t\t0 0 0 1\n\tEND_OBJECT:\n", n);
    std::fprintf(f, "END_MODULE: MAIN\nEND_DESIGN:\n");
    return std::fclose(f) == 0;
}

struct World {
    World() {
        SetUserLCID(409);
        std::string file = std::filesystem::current_path().string() + "/quads.wld";
        if (!write_quad_field(file)) std::abort();
        VORNIX_engine_load_world(file.c_str(), "", "", 4);
        vornix_handle root = VORNIX_group_create("the_world");
        for (int n : kSizes) {
            vornix_handle g = VORNIX_group_get_using_name(("quads" + std::to_string(n)).c_str());
            VORNIX_group_set_father_group(g, root);
            groups[n] = g;
        }
        doc.world().RootGroup = root;
        doc.world().WorldLoaded = true;
        doc.make_undo_stack(3, menus);
        pens.pens[kPenWhite1] = vxp::create_pen(vxp::make_colour(255, 255, 255), 1);
        pens.pens[kPenRed1] = vxp::create_pen(vxp::make_colour(255, 0, 0), 1);
        vxp::window_desc d;
        d.width = 400;
        d.height = 300;
        view.window = vxp::register_host_window(d);
        editor = std::make_unique<TextureMapEditor>(doc, pens, commands, &view);
        register_texture_map_records(doc.undo().Records, *editor);
    }
    // The editor open on the group of n quads, with its first points selected.
    void open(int n, std::size_t selected) {
        editor->Close();
        doc.undo().Reset();
        SelectionState &s = doc.edit_selection();
        s.CurrSelEntityType = kEntityGroup;
        s.CurrSelEntityHandle = groups.at(n);
        editor->Show();
        editor->Form_Resize();
        points.clear();
        owners.clear();
        vornix_handle g = groups.at(n);
        for (vornix_handle p = VORNIX_group_get_first_polygon(g); p; p = VORNIX_group_get_next_polygon(g, p))
            for (vornix_handle pt = VORNIX_polygon_get_first_point(p); pt; pt = VORNIX_point_get_next_point(pt))
                if (points.size() < selected) points.push_back(pt), owners.push_back(p);
        editor->SetSelPts_And_OwnerPols(points, owners);
    }
    EditorDocument doc;
    NoMenus menus;
    DrawPenTable pens;
    CommandRegistry commands;
    View view;
    std::unique_ptr<TextureMapEditor> editor;
    std::map<int, vornix_handle> groups;
    std::vector<std::uint32_t> points, owners;
};

World &world() {
    static Scratch scratch;
    static World w;
    return w;
}

void BM_AnchorReadEveryCoordinate(benchmark::State &st) {
    World &w = world();
    vornix_handle g = w.groups.at(static_cast<int>(st.range(0)));
    double sum = 0;
    for (auto _ : st) {
        for_each_group_point(g, [&](vornix_handle pt) {
            double uv[2];
            VORNIX_point_get_bitmap_xy(pt, uv);
            sum += uv[0];
        });
        benchmark::DoNotOptimize(sum);
    }
}

void BM_AnchorReadWriteActive(benchmark::State &st) {
    World &w = world();
    w.open(static_cast<int>(st.range(0)), kActive);
    for (auto _ : st)
        for (std::size_t i = 0; i < w.points.size(); ++i) {
            double uv[2];
            VORNIX_point_get_bitmap_xy(w.points[i], uv);
            VORNIX_point_set_bitmap_xy(w.points[i], w.owners[i], uv);
        }
    st.counters["active"] = static_cast<double>(w.points.size());
}

void BM_Repaint(benchmark::State &st) {
    World &w = world();
    w.open(static_cast<int>(st.range(0)), 0);
    for (auto _ : st) w.editor->PicMain_Paint();
}

// The repaint a Move step ends with: the same view with its 100 000 marks.
void BM_RepaintSelected(benchmark::State &st) {
    World &w = world();
    w.open(static_cast<int>(st.range(0)), kActive);
    for (auto _ : st) w.editor->PicMain_Paint();
}

void BM_MoveStep(benchmark::State &st) {
    World &w = world();
    w.open(static_cast<int>(st.range(0)), kActive);
    int sign = 1;
    for (auto _ : st) {
        w.editor->MoveDistX = sign;  // back and forth: the coordinates stay where they were
        w.editor->MoveDistY = -sign;
        sign = -sign;
        w.editor->MoveCoords();
        w.editor->PaintAfterStep();
    }
    if (sign < 0) {  // an odd number of steps: one more puts the coordinates back
        w.editor->MoveDistX = -1;
        w.editor->MoveDistY = 1;
        w.editor->MoveCoords();
    }
    st.counters["active"] = static_cast<double>(w.editor->TexSelPts.count());
}

void band(benchmark::State &st, int key) {
    World &w = world();
    w.open(static_cast<int>(st.range(0)), kActive);
    TextureMapEditor &e = *w.editor;
    // A band over the whole image.
    e.MouseDownX = e.ImgLeft - 5;
    e.MouseDownY = e.ImgTop - 5;
    e.MouseUpX = e.ImgLeft + e.ImgWidth + 5;
    e.MouseUpY = e.ImgTop + e.ImgHeight + 5;
    if (key) vxp::set_key_down(key, true);
    for (auto _ : st) {
        st.PauseTiming();
        e.SetSelPts_And_OwnerPols(w.points, w.owners);
        st.ResumeTiming();
        e.SelectPts();
    }
    if (key) vxp::set_key_down(key, false);
    st.counters["selected_after"] = e.TexSelPts.count();
}

void BM_FreshBand(benchmark::State &st) { band(st, 0); }
void BM_CtrlBand(benchmark::State &st) { band(st, vxp::key_control); }
void BM_ShiftBand(benchmark::State &st) { band(st, vxp::key_shift); }

#define SIZES ->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_AnchorReadEveryCoordinate) SIZES;
BENCHMARK(BM_AnchorReadWriteActive) SIZES;
BENCHMARK(BM_Repaint) SIZES;
BENCHMARK(BM_RepaintSelected) SIZES;
BENCHMARK(BM_MoveStep) SIZES;
BENCHMARK(BM_FreshBand) SIZES;
BENCHMARK(BM_CtrlBand) SIZES;
BENCHMARK(BM_ShiftBand) SIZES;

}  // namespace

BENCHMARK_MAIN();
