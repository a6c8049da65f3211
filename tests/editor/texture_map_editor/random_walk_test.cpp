// A model-based random walk through the texture-coordinate editor: bands (any keys, Selected Only
// toggled), drags of Move, Rotate and Scale (some changing the tool mid-drag), Mirror, Zoom
// Extent, pan, zoom, main-window polygon selections, Undo, Redo and Save. The model keeps every
// texture coordinate and both lists for each history position; after every step they match the
// engine's and the editor's, and the last save, opened again, holds the coordinates it saved. A
// failing seed prints its steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <sstream>
#include <tuple>

#include "files/world_files.h"
#include "geometry/maths.h"
#include "texture_map_fixture.h"
#include "undo/undo_stack.h"

namespace braxel::test {
namespace {

// The owner counts in the comparison, so a list matches the editor's when the same points come in
// the same order, each under the same polygon.
struct Entry {
    std::uint32_t point, owner;
    bool operator==(const Entry &) const = default;
};
using List = std::vector<Entry>;
using Coords = std::map<std::uint32_t, std::array<double, 2>>;

// What Undo and Redo of one record do to the model.
struct ModelRecord {
    // Holds texture coordinates from just before and just after the change; undo_redo reads them
    // when selection is false.
    Coords before, after;        // a coordinate record
    bool selection = false;      // a point-selection record
    // Which list a selection record restores: 0 for part, 1 for sel_pts. It is fixed when the band
    // is made, so a later toggle of Selected Only doesn't redirect the undo.
    int type = 1;
    List old_list, new_list;
};

// The model changes first in each step, then the editor gets the same input through its mouse, key
// and button handlers. Predictions read the view's current size and pan, so they must be worked
// out before the editor is driven.
class TextureWalkTest : public TextureMapTest {
protected:
    TextureWalkTest() {
        // A nested group with a quad of a second bitmap, and a hidden one, below T.
        std::string second = pictures.file("Second.bmp");
        // The bitmap has to be on disk before bitmap_load is given its name.
        write_test_bmp(second, 32, 32);
        std::uint32_t other = engine::bitmap_load(second.c_str(), -1);
        N = group("N", T);
        n0 = square(N, 40, 100, 10);
        engine::polygon_set_bitmap_fill(n0, other);
        H = group("H", T);
        square(H, 60, 100, 10);
        engine::group_disable(H, 1);
        double uv[2] = {0.25, 0.75};
        // Successive corners get u = 0.25, 0.35, 0.45, 0.55 at the same v = 0.75, so a band can
        // part them by u but not by v.
        for (std::uint32_t pt : points_of(n0)) engine::point_set_bitmap_xy(pt, n0, uv), uv[0] += 0.1;
        open_on_T();
        // Read after opening, so the model starts from the coordinates the engine holds then. The
        // list includes the nested group's polygon, and its order is the order in which bands add
        // points.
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
    // Texture coordinate to view pixel. The line that finds cu in coords_drag is the inverse, so
    // the two must change together.
    double px(double u) const { return editor->ImgWidth * u + (static_cast<double>(editor->ImgLeft) + editor->PanOffsetX); }
    double py(double v) const { return editor->ImgHeight * v + (static_cast<double>(editor->ImgTop) + editor->PanOffsetY); }
    // The list that drags and Mirror work on. It is chosen at each call, and callers may keep the
    // reference only while selected_only stays as it is.
    List &active() { return selected_only ? part : sel_pts; }
    static List list_of(const TexturePointList &l) {
        List out;
        for (std::size_t i = 0; i < l.points().size(); ++i) out.push_back({l.points()[i], l.owners()[i]});
        return out;
    }
    // Looks at the point alone and ignores the owner, unlike the comparison of two entries.
    bool has(const List &l, std::uint32_t pt) const {
        return std::any_of(l.begin(), l.end(), [pt](const Entry &e) { return e.point == pt; });
    }
    // Rebuilt in the order of sel_pols and of each polygon's points, not in the order in which the
    // points were selected. The owner is the selected polygon in which the point was found.
    void derive_part() {
        part.clear();
        for (std::uint32_t p : sel_pols)
            for (std::uint32_t pt : points_of(p))
                if (has(sel_pts, pt)) part.push_back({pt, p});
    }
    // A new record first cuts off everything that could be redone: with 20 records and the cursor
    // at 18, two go and one comes, leaving 19. With the cursor at 20 the list reaches 21 and the
    // oldest is dropped. The cursor ends behind the last record, so there is nothing to redo.
    void push(ModelRecord r) {
        history_model.resize(static_cast<std::size_t>(cursor_model));
        history_model.push_back(std::move(r));
        if (history_model.size() > 20) history_model.erase(history_model.begin());
        cursor_model = static_cast<int>(history_model.size());
    }
    // Runs the change between two readings of the model, so the caller must not have touched
    // coords beforehand.
    ModelRecord coords_record(const std::function<void()> &change) {
        ModelRecord r;
        std::vector<std::uint32_t> recorded;
        // Under Selected Only the record covers every point of the selected polygons, including
        // those the change leaves alone; these get equal values before and after.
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
        // Corners fall from -30 to 229 across and -30 to 129 down, so bands can start outside the
        // view and run in any direction. The random numbers are drawn in a fixed order; one more
        // or one fewer changes every later step of the walk.
        int x0 = static_cast<int>(rng() % 260) - 30, y0 = static_cast<int>(rng() % 160) - 30;
        int x1 = static_cast<int>(rng() % 260) - 30, y1 = static_cast<int>(rng() % 160) - 30;
        bool ctrl = rng() % 3 == 0, shift = rng() % 3 == 0;
        steps << "band " << x0 << "," << y0 << " " << x1 << "," << y1 << (ctrl ? " ctrl" : "") << (shift ? " shift" : "") << "\n";
        ModelRecord r;
        r.selection = true;
        r.type = selected_only ? 0 : 1;
        // Copied before the lists change, since this is what an undo puts back.
        r.old_list = active();
        // The corners are sorted, as a band may be drawn right to left or upwards. Its edges
        // belong to it.
        const double l = std::min(x0, x1), rr = std::max(x0, x1), t = std::min(y0, y1), b = std::max(y0, y1);
        auto inside = [&](std::uint32_t pt) {
            double x = px(coords[pt][0]), y = py(coords[pt][1]);
            return l <= x && x <= rr && t <= y && y <= b;
        };
        // Ctrl wins when both keys are down. It adds from all shown polygons, even under Selected
        // Only, and skips points already listed, so the existing order stays.
        if (ctrl) {
            for (std::uint32_t p : shown_pols)
                for (std::uint32_t pt : points_of(p))
                    if (inside(pt) && !has(sel_pts, pt)) sel_pts.push_back({pt, p});
        } else if (shift) {
            std::erase_if(sel_pts, [&](const Entry &e) { return inside(e.point); });
        } else {
            sel_pts.clear();
            // A fresh band under Selected Only looks in the selected polygons alone, in their
            // shuffled order.
            for (std::uint32_t p : selected_only ? sel_pols : shown_pols)
                for (std::uint32_t pt : points_of(p))
                    if (inside(pt)) sel_pts.push_back({pt, p});
        }
        // Needed after every kind of band, also with Selected Only off, because expect_model
        // compares both lists each time.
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
        // A copy of the entry, with its place taken from the model. Any listed point will do, as
        // the press needs some point to take hold of.
        const Entry grab = active()[rng() % active().size()];
        const int mode = std::array{kTexMove, kTexRotate, kTexScale}[rng() % 3];
        const int axis = static_cast<int>(rng() % 4);  // none, X, Y, both
        const bool switch_tool = rng() % 4 == 0;
        const int count = 1 + static_cast<int>(rng() % 3);
        const double gx = px(coords[grab.point][0]), gy = py(coords[grab.point][1]);
        // Repeated turns and scalings can carry points far away. The limit keeps the rounding to
        // int in range, and whole pixels up to a million are exact in the floats given to the
        // mouse handlers.
        if (std::fabs(gx) > 1e6 || std::fabs(gy) > 1e6) return;
        const int x0 = static_cast<int>(std::lround(gx)), y0 = static_cast<int>(std::lround(gy));
        // The press must find an active point: the first within reach is as good as the grabbed one.
        steps << (mode == kTexMove ? "move" : mode == kTexRotate ? "rotate" : "scale") << " from " << x0 << "," << y0 << " axis " << axis
              << (switch_tool ? " switching" : "") << "\n";
        // Each entry is the distance from the previous mouse position, -20 to 20 pixels each way,
        // not a position of its own.
        std::vector<std::array<int, 2>> path;
        for (int i = 0; i < count; ++i)
            path.push_back({static_cast<int>(rng() % 41) - 20, static_cast<int>(rng() % 41) - 20});
        // The centre for Rotate and Scale is the rounded pixel, not the point itself: a point at
        // pixel 10.4 is pressed at 10, so the centre lies 0.4 / ImgWidth to its left in u.
        const double cu = (x0 - static_cast<double>(editor->ImgLeft) - editor->PanOffsetX) / editor->ImgWidth;
        const double cv = (y0 - static_cast<double>(editor->ImgTop) - editor->PanOffsetY) / editor->ImgHeight;
        const bool u_only = axis == 1, v_only = axis == 2;  // X keeps v, Y keeps u; both: neither moves
        // Axis 0 keeps nothing, 1 keeps v, 2 keeps u and 3 keeps both, so a Move or Scale with
        // both keys down leaves the coordinates alone but still makes a record.
        const bool keep_u = axis >= 2, keep_v = axis == 1 || axis == 3;
        (void)u_only, (void)v_only;
        // The whole drag is one record however many mouse moves it has, so one undo takes all of
        // them back. Each move works on the result of the one before.
        ModelRecord r = coords_record([&] {
            for (const auto &d : path)
                for (const Entry &e : active()) {
                    auto &c = coords[e.point];
                    if (mode == kTexMove) {
                        // Pixels become texture units through the shown size of the image: 16
                        // pixels over a width of 128 are 0.125.
                        if (!keep_u) c[0] += d[0] / static_cast<double>(editor->ImgWidth);
                        if (!keep_v) c[1] += d[1] / static_cast<double>(editor->ImgHeight);
                    } else if (mode == kTexRotate) {
                        // A turn of as many degrees as the step's rows, about the pressed place,
                        // whatever axis keys are down.
                        maths::Vec2 out{0, 0};
                        // The turn is made in texture units, not in pixels, and the centre stays
                        // the pressed place for the whole drag.
                        maths::RotatePoint2D({c[0], c[1]}, {cu, cv}, d[1], out);
                        c = {out[0], out[1]};
                    } else {
                        // The rows alone set the factor: 20 down gives 1.1, 20 up gives 0.9.
                        // Factors multiply from move to move, so 20 down and then 20 up ends at
                        // 0.99, not at 1.
                        const double s = std::fabs(1 + 0.005 * d[1]);
                        if (!keep_u) c[0] = cu + s * (c[0] - cu);
                        if (!keep_v) c[1] = cv + s * (c[1] - cv);
                    }
                }
        });
        push(r);
        if (mode == kTexRotate) ++rotations;
        std::vector<int> keys;
        if (axis == 1 || axis == 3) keys.push_back('X');
        if (axis == 2 || axis == 3) keys.push_back('Y');
        editor->SetToolMode(mode);
        // A move with no button down lets the editor find the point under the pointer before the
        // press; the check below would fail without it.
        editor->PicMain_MouseMove(0, static_cast<float>(x0), static_cast<float>(y0));
        ASSERT_TRUE(editor->SelPtUnderMouse) << steps.str();
        with_keys(keys, [&] {
            vxp::set_key_down(1, true);
            editor->PicMain_MouseDown(1, static_cast<float>(x0), static_cast<float>(y0));
            int x = x0, y = y0;
            for (std::size_t i = 0; i < path.size(); ++i) {
                // The tool key goes down after the press and before the first move. The model
                // ignores it, so the drag has to finish with the tool it began with.
                if (switch_tool && i == 0) with_keys({'P'}, [&] { editor->Form_KeyDown(); });
                // The handlers take positions, so the distances are summed from the pressed place.
                x += path[i][0], y += path[i][1];
                editor->PicMain_MouseMove(1, static_cast<float>(x), static_cast<float>(y));
            }
            vxp::set_key_down(1, false);
            editor->PicMain_MouseUp(1, static_cast<float>(x), static_cast<float>(y));
        });
    }

    void mirror(std::mt19937 &rng) {
        // Used as bits: 1 mirrors u, 2 mirrors v, 3 both.
        const int axis = 1 + static_cast<int>(rng() % 3);
        steps << "mirror " << axis << "\n";
        // The starting values lie beyond any coordinate expected here, so the first point replaces
        // all four. With no active point the centre comes out as 0 and is not used.
        double min_u = 1e108, min_v = 1e108, max_u = -1e108, max_v = -1e108;
        for (const Entry &e : active()) {
            const auto &c = coords[e.point];
            max_u = std::max(max_u, c[0]), min_u = std::min(min_u, c[0]);
            max_v = std::max(max_v, c[1]), min_v = std::min(min_v, c[1]);
        }
        const double cu = min_u + (max_u - min_u) / 2, cv = min_v + (max_v - min_v) / 2;
        // Pushed even when no point is active, so Mirror is expected to take a place in the
        // history then too.
        push(coords_record([&] {
            for (const Entry &e : active()) {
                auto &c = coords[e.point];
                const double du = c[0] - cu, dv = c[1] - cv;
                // With u at 0.2 and 0.6 the centre is 0.4, and the two values change places.
                if (axis & 1) c[0] = cu - du;
                if (axis & 2) c[1] = cv - dv;
            }
        }));
        std::vector<int> keys;
        if (axis & 1) keys.push_back('X');
        if (axis & 2) keys.push_back('Y');
        with_keys(keys, [&] { editor->tbrBottom_ButtonClick("Mirror"); });
    }

    // Changes neither the model nor its history, so the check after the step shows that zooming
    // and panning leave coordinates and lists alone. Later bands and drags then meet another scale
    // and offset.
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
        // With three shown polygons this keeps 0 to 3 of them, so an empty selection occurs too.
        pols.resize(rng() % (pols.size() + 1));
        steps << "polygons " << pols.size() << "\n";
        sel_pols = pols;
        sel().SelPolsArray.assign(pols);
        select->PolygonsReselected();
        // Both lists are emptied without a record. An undo after this goes back to the last band
        // or coordinate change and puts its old list or coordinates in place.
        sel_pts.clear();
        part.clear();
    }

    void undo_redo(std::mt19937 &rng) {
        if (rng() % 2) {
            // At either end of the history the step does nothing, and the editor is not called.
            if (cursor_model == 0) return;
            steps << "undo\n";
            ModelRecord &r = history_model[static_cast<std::size_t>(--cursor_model)];
            // One list is restored and the other stays as it is, so after an undo part need not be
            // what derive_part would give.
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

    // A point's place in the world that a save and a load keep: its group's name, the place of
    // its polygon's first point, its place in the polygon.
    using Place = std::tuple<std::string, double, double, std::size_t>;
    // Finds points by place because their numbers need not survive a load. The keys compare
    // doubles exactly, so the first point's x and y must come back unchanged, and two polygons of
    // one group must not start at the same x and y.
    std::map<Place, std::uint32_t> places(const std::vector<std::string> &group_names) {
        std::map<Place, std::uint32_t> out;
        for (const std::string &name : group_names) {
            const std::uint32_t g = engine::group_by_name(name);
            for (std::uint32_t p : polygons_of(g)) {
                // A group's polygons include those of its sub-groups; without this N's would be
                // entered under T as well.
                if (engine::polygon_group(p) != g) continue;
                std::vector<std::uint32_t> pts = points_of(p);
                double first[3] = {0, 0, 0};
                engine::point_xyz(pts.front(), first);
                for (std::size_t at = 0; at < pts.size(); ++at) out[{name, first[0], first[1], at}] = pts[at];
            }
        }
        return out;
    }
    // What a read gives a point from the fourth on: the coordinate of the flat map through the
    // polygon's first three points (every polygon read is completed so).
    std::array<double, 2> completed(const std::array<std::array<double, 3>, 3> &xyz, const std::array<std::array<double, 2>, 3> &uv,
                                    const std::array<double, 3> &at) {
        // at = p0 + a (p1 - p0) + b (p2 - p0), solved in the plane z = const by x, y.
        const double e1x = xyz[1][0] - xyz[0][0], e1y = xyz[1][1] - xyz[0][1];
        const double e2x = xyz[2][0] - xyz[0][0], e2y = xyz[2][1] - xyz[0][1];
        // Zero when the first three points lie on one line, so the polygon must have a real corner
        // there. For a square (0,0), (10,0), (10,10) and its fourth corner (0,10), det is 100, a
        // is -1 and b is 1, which gives uv0 - uv1 + uv2.
        const double dx = at[0] - xyz[0][0], dy = at[1] - xyz[0][1], det = e1x * e2y - e1y * e2x;
        const double a = (dx * e2y - dy * e2x) / det, b = (e1x * dy - e1y * dx) / det;
        return {uv[0][0] + a * (uv[1][0] - uv[0][0]) + b * (uv[2][0] - uv[0][0]),
                uv[0][1] + a * (uv[1][1] - uv[0][1]) + b * (uv[2][1] - uv[0][1])};
    }

    void save() {
        steps << "save\n";
        saved.clear();
        // Takes the model's coordinates, not the engine's, and replaces those of the previous
        // save, as the file does. Points of the hidden H are left out.
        for (const auto &[place, pt] : places({"T", "N"})) saved[place] = coords.at(pt);
        ASSERT_EQ(engine::save(saved_file, 0, kWorldSaveFlags), 0) << steps.str();
    }

    void expect_model() {
        for (const auto &[pt, c] : coords) {
            std::array<double, 2> got = uv_of(pt);
            ASSERT_TRUE(std::isfinite(got[0]) && std::isfinite(got[1])) << steps.str();
            // The tolerance is absolute. Near 1 it spans thousands of steps of a double, but above
            // 8192 neighbouring doubles lie further apart than 1e-12, so the values must be equal
            // there. The model's arithmetic therefore has to follow the editor's closely.
            ASSERT_NEAR(got[0], c[0], 1e-12) << steps.str();
            ASSERT_NEAR(got[1], c[1], 1e-12) << steps.str();
        }
        ASSERT_EQ(list_of(editor->TexSelPts), sel_pts) << steps.str();
        ASSERT_EQ(list_of(editor->TexSelPtsPartOfSelPols), part) << steps.str();
    }

    std::map<Place, std::array<double, 2>> saved;
    std::string saved_file = pictures.file("walk.wld");
    std::uint32_t N = 0, H = 0, n0 = 0;
    std::vector<std::uint32_t> shown_pols, sel_pols;
    Coords coords;
    std::map<std::uint32_t, std::uint32_t> owner;
    List sel_pts, part;
    bool selected_only = false;
    // Records before cursor_model are in effect: the one at cursor_model - 1 is undone next, the
    // one at cursor_model is redone next.
    std::vector<ModelRecord> history_model;
    int cursor_model = 0, rotations = 0;
    std::ostringstream steps;
};

TEST_F(TextureWalkTest, TheModelAndTheEditorAgreeAfterEveryStep) {
    ASSERT_EQ(shown_pols.size(), 3u) << "T's two squares and N's, not the hidden H's";
    // World, lists, view and history carry over from one seed to the next; just the log starts
    // afresh. A later seed run on its own therefore starts from another state and may not repeat a
    // failure.
    for (unsigned seed : {11u, 2024u, 77777u}) {
        std::mt19937 rng(seed);
        steps.str("");
        steps << "seed " << seed << "\n";
        for (int step = 0; step < 200; ++step) {
            // Bands, drags and undo or redo each take 2 of 11 draws. Polygon selection and saving
            // pass a second draw of one in three, about 1 step in 33, or some 18 saves over the
            // 600 steps.
            switch (rng() % 11) {
            case 0: case 1: band(rng); break;
            case 2: case 3: coords_drag(rng); break;
            case 4: mirror(rng); break;
            case 5: view_step(rng); break;
            case 6: if (rng() % 3 == 0) select_polygons(rng); break;
            case 7: case 8: undo_redo(rng); break;
            case 9: if (rng() % 3 == 0) save(); break;
            case 10:
                // Neither list changes here, so the editor must keep both across the toggle.
                selected_only = !selected_only;
                steps << "selected only " << selected_only << "\n";
                editor->tbrBottom_ButtonClick("Selected Only", selected_only);
                break;
            }
            // A failed ASSERT leaves just the helper it stands in, so the walk has to stop itself
            // here.
            if (HasFatalFailure()) return;
            expect_model();
            if (HasFatalFailure()) return;
        }
    }
    EXPECT_EQ(engine_boxes(), 0);
    EXPECT_GT(rotations, 10) << "the walks turned points";

    // The last save, opened again, holds every texture coordinate it saved (a polygon's points from
    // the fourth on as the engine completes a polygon it reads, a polygon moved by whole repeats).
    ASSERT_FALSE(saved.empty()) << "the walks saved nothing";
    doc.events().world_opening.publish();
    ASSERT_NE(engine::load_world(saved_file.c_str(), "", pictures.path().c_str(), 4), -1);
    std::map<Place, std::uint32_t> reopened = places({"T", "N"});
    // Equal sizes, together with each saved place being found below, mean that no point was lost
    // or added.
    ASSERT_EQ(reopened.size(), saved.size());
    for (const auto &[place, c] : saved) {
        const auto &[name, x, y, at] = place;
        ASSERT_TRUE(reopened.count(place)) << name << " " << x << "," << y << " " << at;
        std::array<double, 2> want = c;
        if (at >= 3) {
            std::array<std::array<double, 3>, 3> xyz{};
            std::array<std::array<double, 2>, 3> uv{};
            for (std::size_t k = 0; k < 3; ++k) {
                // Places sort by position last, so points 0 to 2 of this polygon have already
                // passed the check above and the lookups insert nothing.
                engine::point_xyz(reopened[{name, x, y, k}], xyz[k].data());
                uv[k] = saved[{name, x, y, k}];
            }
            std::array<double, 3> here{};
            engine::point_xyz(reopened[place], here.data());
            want = completed(xyz, uv, here);
        }
        // A read may move a polygon's coordinates by whole texture repeats, the same for its points.
        const std::array<double, 2> first = uv_of(reopened[{name, x, y, 0}]), saved_first = saved[{name, x, y, 0}];
        // If the first point was saved at u = 2.3 and read as 0.3, the shift is -2, and another
        // point saved at 2.8 is expected at 0.8. A shift that is not whole shows up as an error,
        // already at the first point.
        want[0] += std::round(first[0] - saved_first[0]);
        want[1] += std::round(first[1] - saved_first[1]);
        const std::array<double, 2> got = uv_of(reopened[place]);
        EXPECT_NEAR(got[0], want[0], 1e-9) << name << " polygon at " << x << "," << y << " point " << at;
        EXPECT_NEAR(got[1], want[1], 1e-9) << name << " polygon at " << x << "," << y << " point " << at;
    }
}

}  // namespace
}  // namespace braxel::test
