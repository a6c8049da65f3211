// A model-based random walk through the texture-coordinate editor: bands (any keys, Selected Only
// toggled), drags of Move and Scale (some changing the tool mid-drag), Mirror, Zoom Extent, pan,
// zoom, main-window polygon selections, Undo and Redo. The model keeps every texture coordinate
// and both lists for each history position; after every step they match the engine's and the
// editor's. A failing seed prints its steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <sstream>

#include "texture_map_fixture.h"
#include "undo/undo_stack.h"

namespace braxel::test {
namespace {

struct Entry {
    std::uint32_t point, owner;
    bool operator==(const Entry &) const = default;
};
using List = std::vector<Entry>;
using Coords = std::map<std::uint32_t, std::array<double, 2>>;

// What Undo and Redo of one record do to the model.
struct ModelRecord {
    Coords before, after;        // a coordinate record
    bool selection = false;      // a point-selection record
    int type = 1;
    List old_list, new_list;
};

class TextureWalkTest : public TextureMapTest {
protected:
    TextureWalkTest() {
        // A nested group with a quad of a second bitmap, and a hidden one, below T.
        std::string second = pictures.file("Second.bmp");
        write_test_bmp(second, 32, 32);
        std::uint32_t other = engine::bitmap_load(second.c_str(), -1);
        N = group("N", T);
        n0 = square(N, 40, 100, 10);
        engine::polygon_set_bitmap_fill(n0, other);
        H = group("H", T);
        square(H, 60, 100, 10);
        engine::group_disable(H, 1);
        double uv[2] = {0.25, 0.75};
        for (std::uint32_t pt : points_of(n0)) engine::point_set_bitmap_xy(pt, n0, uv), uv[0] += 0.1;
        open_on_T();
        for (std::uint32_t p : polygons_of(T)) {
            shown_pols.push_back(p);
            for (std::uint32_t pt : points_of(p)) coords[pt] = uv_of(pt), owner[pt] = p;
        }
    }

    std::array<double, 2> uv_of(std::uint32_t pt) {
        double out[2] = {0, 0};
        engine::point_bitmap_xy(pt, out);
        return {out[0], out[1]};
    }
    double px(double u) const { return editor->ImgWidth * u + (static_cast<double>(editor->ImgLeft) + editor->PanOffsetX); }
    double py(double v) const { return editor->ImgHeight * v + (static_cast<double>(editor->ImgTop) + editor->PanOffsetY); }
    List &active() { return selected_only ? part : sel_pts; }
    static List list_of(const TexturePointList &l) {
        List out;
        for (std::size_t i = 0; i < l.points().size(); ++i) out.push_back({l.points()[i], l.owners()[i]});
        return out;
    }
    bool has(const List &l, std::uint32_t pt) const {
        return std::any_of(l.begin(), l.end(), [pt](const Entry &e) { return e.point == pt; });
    }
    void derive_part() {
        part.clear();
        for (std::uint32_t p : sel_pols)
            for (std::uint32_t pt : points_of(p))
                if (has(sel_pts, pt)) part.push_back({pt, p});
    }
    void push(ModelRecord r) {
        history_model.resize(static_cast<std::size_t>(cursor_model));
        history_model.push_back(std::move(r));
        if (history_model.size() > 20) history_model.erase(history_model.begin());
        cursor_model = static_cast<int>(history_model.size());
    }
    ModelRecord coords_record(const std::function<void()> &change) {
        ModelRecord r;
        std::vector<std::uint32_t> recorded;
        if (selected_only) {
            for (std::uint32_t p : sel_pols)
                for (std::uint32_t pt : points_of(p)) recorded.push_back(pt);
        } else {
            for (const Entry &e : sel_pts) recorded.push_back(e.point);
        }
        for (std::uint32_t pt : recorded) r.before[pt] = coords[pt];
        change();
        for (std::uint32_t pt : recorded) r.after[pt] = coords[pt];
        return r;
    }

    // --- The steps ---------------------------------------------------------------------------------
    void band(std::mt19937 &rng) {
        int x0 = static_cast<int>(rng() % 260) - 30, y0 = static_cast<int>(rng() % 160) - 30;
        int x1 = static_cast<int>(rng() % 260) - 30, y1 = static_cast<int>(rng() % 160) - 30;
        bool ctrl = rng() % 3 == 0, shift = rng() % 3 == 0;
        steps << "band " << x0 << "," << y0 << " " << x1 << "," << y1 << (ctrl ? " ctrl" : "") << (shift ? " shift" : "") << "\n";
        ModelRecord r;
        r.selection = true;
        r.type = selected_only ? 0 : 1;
        r.old_list = active();
        const double l = std::min(x0, x1), rr = std::max(x0, x1), t = std::min(y0, y1), b = std::max(y0, y1);
        auto inside = [&](std::uint32_t pt) {
            double x = px(coords[pt][0]), y = py(coords[pt][1]);
            return l <= x && x <= rr && t <= y && y <= b;
        };
        if (ctrl) {
            for (std::uint32_t p : shown_pols)
                for (std::uint32_t pt : points_of(p))
                    if (inside(pt) && !has(sel_pts, pt)) sel_pts.push_back({pt, p});
        } else if (shift) {
            std::erase_if(sel_pts, [&](const Entry &e) { return inside(e.point); });
        } else {
            sel_pts.clear();
            for (std::uint32_t p : selected_only ? sel_pols : shown_pols)
                for (std::uint32_t pt : points_of(p))
                    if (inside(pt)) sel_pts.push_back({pt, p});
        }
        derive_part();
        r.new_list = active();
        push(r);
        std::vector<int> keys;
        if (ctrl) keys.push_back(vxp::key_control);
        if (shift) keys.push_back(vxp::key_shift);
        editor->SetToolMode(kTexSelect);
        with_keys(keys, [&] { drag(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1), static_cast<float>(y1), 2); });
    }

    void coords_drag(std::mt19937 &rng) {
        if (active().empty()) return;
        const Entry grab = active()[rng() % active().size()];
        const int mode = rng() % 2 ? kTexMove : kTexScale;
        const int axis = static_cast<int>(rng() % 4);  // none, X, Y, both
        const bool switch_tool = rng() % 4 == 0;
        const int count = 1 + static_cast<int>(rng() % 3);
        const double gx = px(coords[grab.point][0]), gy = py(coords[grab.point][1]);
        if (std::fabs(gx) > 1e6 || std::fabs(gy) > 1e6) return;
        const int x0 = static_cast<int>(std::lround(gx)), y0 = static_cast<int>(std::lround(gy));
        // The press must find an active point: the first within reach is as good as the grabbed one.
        steps << (mode == kTexMove ? "move" : "scale") << " from " << x0 << "," << y0 << " axis " << axis
              << (switch_tool ? " switching" : "") << "\n";
        std::vector<std::array<int, 2>> path;
        for (int i = 0; i < count; ++i)
            path.push_back({static_cast<int>(rng() % 41) - 20, static_cast<int>(rng() % 41) - 20});
        const double cu = (x0 - static_cast<double>(editor->ImgLeft) - editor->PanOffsetX) / editor->ImgWidth;
        const double cv = (y0 - static_cast<double>(editor->ImgTop) - editor->PanOffsetY) / editor->ImgHeight;
        const bool u_only = axis == 1, v_only = axis == 2;  // X keeps v, Y keeps u; both: neither moves
        const bool keep_u = axis >= 2, keep_v = axis == 1 || axis == 3;
        (void)u_only, (void)v_only;
        ModelRecord r = coords_record([&] {
            for (const auto &d : path)
                for (const Entry &e : active()) {
                    auto &c = coords[e.point];
                    if (mode == kTexMove) {
                        if (!keep_u) c[0] += d[0] / static_cast<double>(editor->ImgWidth);
                        if (!keep_v) c[1] += d[1] / static_cast<double>(editor->ImgHeight);
                    } else {
                        const double s = std::fabs(1 + 0.005 * d[1]);
                        if (!keep_u) c[0] = cu + s * (c[0] - cu);
                        if (!keep_v) c[1] = cv + s * (c[1] - cv);
                    }
                }
        });
        push(r);
        std::vector<int> keys;
        if (axis == 1 || axis == 3) keys.push_back('X');
        if (axis == 2 || axis == 3) keys.push_back('Y');
        editor->SetToolMode(mode);
        editor->PicMain_MouseMove(0, static_cast<float>(x0), static_cast<float>(y0));
        ASSERT_TRUE(editor->SelPtUnderMouse) << steps.str();
        with_keys(keys, [&] {
            vxp::set_key_down(1, true);
            editor->PicMain_MouseDown(1, static_cast<float>(x0), static_cast<float>(y0));
            int x = x0, y = y0;
            for (std::size_t i = 0; i < path.size(); ++i) {
                if (switch_tool && i == 0) with_keys({'P'}, [&] { editor->Form_KeyDown(); });
                x += path[i][0], y += path[i][1];
                editor->PicMain_MouseMove(1, static_cast<float>(x), static_cast<float>(y));
            }
            vxp::set_key_down(1, false);
            editor->PicMain_MouseUp(1, static_cast<float>(x), static_cast<float>(y));
        });
    }

    void mirror(std::mt19937 &rng) {
        const int axis = 1 + static_cast<int>(rng() % 3);
        steps << "mirror " << axis << "\n";
        double min_u = 1e108, min_v = 1e108, max_u = -1e108, max_v = -1e108;
        for (const Entry &e : active()) {
            const auto &c = coords[e.point];
            max_u = std::max(max_u, c[0]), min_u = std::min(min_u, c[0]);
            max_v = std::max(max_v, c[1]), min_v = std::min(min_v, c[1]);
        }
        const double cu = min_u + (max_u - min_u) / 2, cv = min_v + (max_v - min_v) / 2;
        push(coords_record([&] {
            for (const Entry &e : active()) {
                auto &c = coords[e.point];
                const double du = c[0] - cu, dv = c[1] - cv;
                if (axis & 1) c[0] = cu - du;
                if (axis & 2) c[1] = cv - dv;
            }
        }));
        std::vector<int> keys;
        if (axis & 1) keys.push_back('X');
        if (axis & 2) keys.push_back('Y');
        with_keys(keys, [&] { editor->tbrBottom_ButtonClick("Mirror"); });
    }

    void view_step(std::mt19937 &rng) {
        switch (rng() % 3) {
        case 0:
            steps << "zoom extent\n";
            editor->ZoomExtent();
            break;
        case 1: {
            int dy = static_cast<int>(rng() % 81) - 40;
            steps << "zoom " << dy << "\n";
            editor->SetToolMode(kTexZoom);
            drag(100, 50, 100, static_cast<float>(50 + dy));
            break;
        }
        default: {
            int dx = static_cast<int>(rng() % 81) - 40, dy = static_cast<int>(rng() % 81) - 40;
            steps << "pan " << dx << "," << dy << "\n";
            editor->SetToolMode(kTexPan);
            drag(100, 50, static_cast<float>(100 + dx), static_cast<float>(50 + dy));
            break;
        }
        }
    }

    void select_polygons(std::mt19937 &rng) {
        std::vector<std::uint32_t> pols = shown_pols;
        std::shuffle(pols.begin(), pols.end(), rng);
        pols.resize(rng() % (pols.size() + 1));
        steps << "polygons " << pols.size() << "\n";
        sel_pols = pols;
        sel().SelPolsArray.assign(pols);
        select->PolygonsReselected();
        sel_pts.clear();
        part.clear();
    }

    void undo_redo(std::mt19937 &rng) {
        if (rng() % 2) {
            if (cursor_model == 0) return;
            steps << "undo\n";
            ModelRecord &r = history_model[static_cast<std::size_t>(--cursor_model)];
            if (r.selection) (r.type == 0 ? part : sel_pts) = r.old_list;
            else for (auto &[pt, c] : r.before) coords[pt] = c;
            undo_last();
        } else {
            if (cursor_model == static_cast<int>(history_model.size())) return;
            steps << "redo\n";
            ModelRecord &r = history_model[static_cast<std::size_t>(cursor_model++)];
            if (r.selection) (r.type == 0 ? part : sel_pts) = r.new_list;
            else for (auto &[pt, c] : r.after) coords[pt] = c;
            redo_last();
        }
    }

    void expect_model() {
        for (const auto &[pt, c] : coords) {
            std::array<double, 2> got = uv_of(pt);
            ASSERT_TRUE(std::isfinite(got[0]) && std::isfinite(got[1])) << steps.str();
            ASSERT_NEAR(got[0], c[0], 1e-12) << steps.str();
            ASSERT_NEAR(got[1], c[1], 1e-12) << steps.str();
        }
        ASSERT_EQ(list_of(editor->TexSelPts), sel_pts) << steps.str();
        ASSERT_EQ(list_of(editor->TexSelPtsPartOfSelPols), part) << steps.str();
    }

    std::uint32_t N = 0, H = 0, n0 = 0;
    std::vector<std::uint32_t> shown_pols, sel_pols;
    Coords coords;
    std::map<std::uint32_t, std::uint32_t> owner;
    List sel_pts, part;
    bool selected_only = false;
    std::vector<ModelRecord> history_model;
    int cursor_model = 0;
    std::ostringstream steps;
};

TEST_F(TextureWalkTest, TheModelAndTheEditorAgreeAfterEveryStep) {
    ASSERT_EQ(shown_pols.size(), 3u) << "T's two squares and N's, not the hidden H's";
    for (unsigned seed : {11u, 2024u, 77777u}) {
        std::mt19937 rng(seed);
        steps.str("");
        steps << "seed " << seed << "\n";
        for (int step = 0; step < 200; ++step) {
            switch (rng() % 10) {
            case 0: case 1: band(rng); break;
            case 2: case 3: coords_drag(rng); break;
            case 4: mirror(rng); break;
            case 5: view_step(rng); break;
            case 6: if (rng() % 3 == 0) select_polygons(rng); break;
            case 7: case 8: undo_redo(rng); break;
            default:
                selected_only = !selected_only;
                steps << "selected only " << selected_only << "\n";
                editor->tbrBottom_ButtonClick("Selected Only", selected_only);
                break;
            }
            if (HasFatalFailure()) return;
            expect_model();
            if (HasFatalFailure()) return;
        }
    }
    EXPECT_EQ(engine_boxes(), 0);
}

}  // namespace
}  // namespace braxel::test
