// A model-based walk through the polygon constructions and the history: random recorded polygon
// selections, extrude presses with runs of changes, bevels, cut lines across the Top view, welds of
// the selected polygons' points, Flip, Delete, Undo, Redo and the save marker, on a history of 7.
// The model keeps a picture of every polygon per history position (group, disabled flag, name,
// positions, fill); after every step the world equals the picture at the cursor, and exactly the
// polygons the records may destroy are gone: side polygons and cut pieces when their record is
// dropped undone, deleted polygons when their record falls off the history in force.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <set>

#include "editor/mesh/mesh_fixture.h"
#include "editor/mesh/weld_record_world.h"
#include "mesh/cut_tool.h"
#include "mesh/extrude.h"
#include "mesh/weld_points.h"
#include "selection/selection_records.h"
#include "undo/undo_commands.h"
#include "viewports/nav_camera.h"

namespace braxel::test {
namespace {

// Runs a random sequence of edits and keeps its own account of what each should leave behind. An
// edit runs inside command(), which collects the polygons it made and, if the newest record
// changed, passes them to recorded() to extend the account; Undo and Redo just move cursor_.
// check() then compares the engine with the entry at cursor_. The helpers share entries_, cursor_,
// all_, seen_ and dead_, so each seed must build its grid, register it through new_polygons(),
// reset the history and store the base entry in that order before its first step.
constexpr int kHistory = 7;
constexpr int kSteps = 1500;

struct PolygonPicture {
    std::uint32_t group;
    int disabled;
    std::string name;
    // Kept in the order points_of() gives and compared index by index, so a reversed point order
    // counts as a difference.
    std::vector<std::array<double, 3>> positions;
    std::uint32_t bitmap;
    int red, green, blue;
};
using WorldPicture = std::map<std::uint32_t, PolygonPicture>;

// One position of the history. Entry 0 is the state before the oldest record still held, so its
// two lists are not read; entry k from 1 up is the state after the k-th of those records.
struct Entry {
    WorldPicture after;
    std::vector<std::uint32_t> added;    // die when the record is dropped undone
    std::vector<std::uint32_t> deleted;  // die when the record falls off in force
};

class ConstructionWalkTest : public MeshTest {
protected:
    ConstructionWalkTest() : MeshTest(kHistory), weld_world(sel(), history().Records) {}

    // The Undo and Redo menu handlers require a host; the walk has no window, so its callbacks do
    // nothing.
    struct Host : UndoCommandHost {
        void SetMousePtrToHourGlass(bool) override {}
        void UpdateCameras() override {}
        void SetCaption() override {}
    } host;
    WeldRecordWorld weld_world;

    WorldPicture picture() {
        WorldPicture out;
        // The polygons in a group: those taken out (by a delete, a cut or an Undo) are not drawn.
        for (std::uint32_t p : all_) {
            // all_ also holds handles of destroyed polygons, so is_polygon has to be asked first;
            // the group is read just for those that still exist.
            if (engine::is_polygon(p) != 1 || engine::polygon_group(p) == 0) continue;
            PolygonPicture pic{engine::polygon_group(p), engine::polygon_is_disabled(p), engine::entity_name(p), {},
                               engine::polygon_bitmap(p), 0, 0, 0};
            engine::polygon_color(p, pic.red, pic.green, pic.blue);
            for (std::uint32_t pt : points_of(p)) {
                std::array<double, 3> xyz{};
                engine::point_xyz(pt, xyz.data());
                pic.positions.push_back(xyz);
            }
            out[p] = pic;
        }
        return out;
    }

    // The polygons of the group not met before (what a step made).
    std::vector<std::uint32_t> new_polygons() {
        std::vector<std::uint32_t> fresh;
        // A polygon that a Redo puts back is already in seen_ and is not reported again. This
        // relies on the engine not giving a destroyed polygon's number to a new one.
        for (std::uint32_t p : polygons_of(G))
            if (seen_.insert(p).second) {
                fresh.push_back(p);
                all_.push_back(p);
            }
        return fresh;
    }

    // Call it after the edit has run, since picture() reads the engine as it is now. With cursor_
    // at 3 and six entries, the added polygons of entries 4 and 5 die, the list shrinks to four,
    // the new entry becomes number 4 and cursor_ follows it.
    void recorded(std::vector<std::uint32_t> added, std::vector<std::uint32_t> deleted) {
        // The records above the cursor go undone: their added polygons die.
        for (std::size_t k = static_cast<std::size_t>(cursor_ + 1); k < entries_.size(); ++k)
            for (std::uint32_t p : entries_[k].added) dead_.insert(p);
        entries_.resize(static_cast<std::size_t>(cursor_ + 1));
        entries_.push_back({picture(), std::move(added), std::move(deleted)});
        ++cursor_;
        // The base entry and 7 records make 8 entries, so the ninth pushes the oldest record out.
        if (static_cast<int>(entries_.size()) > kHistory + 1) {
            // The oldest record is entry 1, because entry 0 is the base. Its deletion can no
            // longer be undone, so its deleted polygons die, while those it added stay. Erasing
            // entry 0 turns entry 1 into the new base, and the cursor moves from 8 to 7.
            for (std::uint32_t p : entries_[1].deleted) dead_.insert(p);
            entries_.erase(entries_.begin());
            --cursor_;
        }
        // check() expects each polygon in a picture to exist, so a dead one must not stay in any
        // entry.
        for (Entry &e : entries_)
            for (std::uint32_t p : dead_) e.after.erase(p);
    }

    // Runs a step and notes it when it pushed a record (a new newest one).
    template <class F>
    void command(F &&f, bool deletes = false) {
        // The newest record is compared rather than the count, which stays the same when a full
        // history takes another record.
        UndoRecord newest = history().count() ? history().at(1) : nullptr;
        // Copied before the step runs, because a delete changes the selection and these are the
        // polygons it takes out.
        std::vector<std::uint32_t> pols = doc.selection().SelPolsArray.items();
        f();
        std::vector<std::uint32_t> fresh = new_polygons();
        if (history().count() && history().at(1) != newest) {
            ++made_[history().at(1)->ActionType];
            // A cut also takes polygons out, but it runs with deletes false: its originals are
            // expected to live on even after the record falls off.
            recorded(fresh, deletes ? pols : std::vector<std::uint32_t>{});
            pushed_ = true;
        } else {
            EXPECT_TRUE(fresh.empty()) << "polygons made without a record";
        }
    }

    void select_some(std::mt19937 &rng) {
        const SelectionState &s = doc.selection();
        // Up to six polygons of the group, so the constructions keep the world small.
        std::vector<std::uint32_t> in_group = polygons_of(G), chosen;
        // From 0 to 6 draws. A repeated draw is dropped and not replaced, so fewer may be chosen;
        // an empty choice is recorded too.
        int wanted = static_cast<int>(rng() % 7);
        for (int k = 0; k < wanted && !in_group.empty(); ++k) {
            std::uint32_t p = in_group[rng() % in_group.size()];
            if (std::find(chosen.begin(), chosen.end(), p) == chosen.end()) chosen.push_back(p);
        }
        command([&] {
            UndoRecord record = history().Records.make(kSelectPolsCode);
            auto *action = record->object_as<ActionSelectPols>();
            // The old selection must go into the record before assign() replaces it, and the new
            // one after. The derived points and centre are recomputed because assign() is given
            // the polygons alone.
            action->SetOldSelPols(s.SelPolsArray, s.NumOfSelPols());
            sel().SelPolsArray.assign(chosen);
            select->UpdateSelPolsRelatedPtsArray();
            select->ComputeSelPolsAvgCenter();
            action->SetNewSelPols(s.SelPolsArray, s.NumOfSelPols());
            history().Push(record);
            panel->FollowSelection();
        });
    }

    // Gives the first difference found as text, or an empty string when the two agree.
    std::string difference(const WorldPicture &now, const WorldPicture &want) const {
        // With equal sizes, finding each wanted polygon in the current picture is enough: no extra
        // one can hide.
        if (now.size() != want.size()) return "polygons " + std::to_string(now.size()) + " vs " + std::to_string(want.size());
        for (const auto &[p, w] : want) {
            auto it = now.find(p);
            if (it == now.end()) return "polygon " + std::to_string(p) + " gone";
            const PolygonPicture &n = it->second;
            std::string at = "polygon " + std::to_string(p) + ": ";
            if (n.group != w.group) return at + "group";
            if (n.disabled != w.disabled) return at + "disabled";
            if (n.name != w.name) return at + "name " + n.name + " vs " + w.name;
            if (n.bitmap != w.bitmap || n.red != w.red || n.green != w.green || n.blue != w.blue) return at + "fill";
            if (n.positions.size() != w.positions.size()) return at + "point count";
            // The tolerance follows the side of a grid square, since repeated moves and scalings
            // back and forth leave rounding errors in proportion to the coordinates.
            for (std::size_t k = 0; k < n.positions.size(); ++k)
                for (std::size_t c = 0; c < 3; ++c)
                    if (std::fabs(n.positions[k][c] - w.positions[k][c]) > 1e-7 * size_)
                        return at + "point " + std::to_string(k) + " axis " + std::to_string(c) + ": " +
                               std::to_string(n.positions[k][c]) + " vs " + std::to_string(w.positions[k][c]);
        }
        return {};
    }

    void check(const char *step, int i) {
        std::string d = difference(picture(), entries_[static_cast<std::size_t>(cursor_)].after);
        std::string t;
        for (const std::string &x : trail_) t += x + " ";
        ASSERT_EQ(d, "") << step << " at step " << i << ", cursor " << cursor_ << ": " << t << "\n" << log_text();
        // Covers polygons that are undone or deleted but still kept for their record, so one
        // destroyed too early fails here as well as one left alive too long.
        for (std::uint32_t p : all_)
            ASSERT_EQ(engine::is_polygon(p), dead_.count(p) ? 0 : 1) << "polygon " << p << " at step " << i << ": " << t;
    }

    std::uint32_t G = 0;
    double size_ = 1;
    std::vector<std::uint32_t> all_;
    std::set<std::uint32_t> seen_, dead_;
    std::vector<std::string> trail_;
    bool pushed_ = false;
    std::vector<Entry> entries_;
    // Index in entries_ of the state in force; at 0 there is nothing to undo.
    int cursor_ = 0;
    std::map<int, int> made_;  // records pushed, by code
};

TEST_F(ConstructionWalkTest, WorldFollowsTheHistoryCursor) {
    ExtrudeBevelSpinners &spins = *commands->ExtBvl;
    CutTool &cut = *commands->Cut;
    cut.ButtonPressed = true;
    int steps = 0;
    for (unsigned seed : {11u, 12u, 13u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        G = group("walk" + std::to_string(seed));
        all_.clear();
        seen_.clear();
        dead_.clear();
        // A grid of 5 x 4 quads that the Top view shows about 200 pixels wide.
        views.PicBoxFocused = 0;
        engine::camera_set_current(views.ViewportCams[0].lngSceneCamera, vv.viewport_window(0));
        int a[2], b[2];
        // Projects two points 1000 units apart to learn the units per pixel. If they land 250
        // pixels apart, a pixel is 4 units, size_ is 160 and five columns span 200 pixels. The
        // floor of 1 avoids dividing by zero when both fall on one pixel.
        double o[3] = {0, 0, 0}, x[3] = {1000, 0, 0};
        engine::point_3d_to_2d(o, a);
        engine::point_3d_to_2d(x, b);
        double per_pixel = 1000.0 / std::max(1.0, std::hypot(b[0] - a[0], b[1] - a[1]));
        size_ = 40 * per_pixel;
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 4; ++j) {
                std::uint32_t q = square(G, (i - 2.5) * size_, (j - 2) * size_, size_);
                engine::polygon_set_color_fill(q, 40 * i, 50 * j, 200);
            }
        // Registers the grid so that its polygons are not credited to the first step and picture()
        // can see them.
        new_polygons();
        select_group(G);
        edit_mode(message(10));
        history().Reset();
        entries_.assign(1, {picture(), {}, {}});
        cursor_ = 0;
        for (int i = 0; i < kSteps; ++i, ++steps) {
            // Twelve equal chances: select has two (0 and 11), undo two (7 and 8) and each other
            // step one.
            int what = static_cast<int>(rng() % 12);
            const char *name = "";
            if (doc.selection().CurrSelEntityType != kEntityGroup) {
                select_group(G);
                edit_mode(message(10));
            }
            switch (what) {
            case 0: name = "select"; select_some(rng); break;
            case 1: {
                name = "extrude";
                const double values[] = {-2, -1, -0.5, 0, 0.5, 1, 2, 3};
                int changes = static_cast<int>(rng() % 4);
                // The whole gesture is one command, because the side polygons appear at the press
                // and must be credited to the record that the gesture leaves.
                command([&] {
                    spins.MouseDown(0);
                    for (int k = 0; k < changes; ++k) spins.Changed(0, values[rng() % 8] * size_ / 4);
                    spins.MouseUp(0);
                });
                break;
            }
            case 2: {
                name = "bevel";
                const double values[] = {0, 0.5, 0.8, 0.99, 1.01, 1.2, 1.5};
                int changes = static_cast<int>(rng() % 4);
                command([&] {
                    spins.MouseDown(1);
                    for (int k = 0; k < changes; ++k) spins.Changed(1, values[rng() % 7]);
                    spins.MouseUp(1);
                });
                break;
            }
            case 3: {
                name = "cut";
                // Gives 60 to 259, less 40 for y. Separate declarations fix the order of the
                // draws, so a seed repeats the same walk; as call arguments their order would be
                // unspecified.
                auto at = [&] { return static_cast<float>(60 + rng() % 200); };
                float x0 = at(), y0 = at() - 40, x1 = at(), y1 = at() - 40;
                command([&] {
                    views.picWindow_MouseDown(0, kLeftButton, 0, x0, y0);
                    views.picWindow_MouseMove(0, kLeftButton, 0, x1, y1);
                    views.picWindow_MouseUp(0, kLeftButton, 0, x1, y1);
                });
                break;
            }
            case 4: name = "flip"; command([&] { commands->cmdFlipPol_Click(); }); break;
            case 5: name = "delete"; command([&] { commands->cmdDeletePol_Click(); }, true); break;
            case 6: {
                name = "weld";
                std::vector<std::uint32_t> pts;
                // The points are gathered from the selected polygons before the switch to the
                // point sub-mode. The point selection is then assigned without a record, so the
                // weld is the one edit the model notes.
                for (std::uint32_t p : doc.selection().SelPolsArray.items())
                    for (std::uint32_t pt : points_of(p)) pts.push_back(pt);
                edit_mode(message(6));
                sel().SelPtsArray.assign(pts);
                select->UpdateSelPtsPolArray();
                select->ComputeSelPtsAvgCenter();
                command([&] { commands->Weld->cmdWeld_Click(std::to_string(size_ / 3)); });
                edit_mode(message(10));
                break;
            }
            case 7:
            case 8: name = "undo"; break;
            case 9: name = "redo"; break;
            // Adds no entry and leaves cursor_ alone: the marker must not change the world.
            case 10: name = "save"; history().SetSaveMarker(); break;
            default: name = "select"; select_some(rng); break;
            }
            if (what == 7 || what == 8) {
                if (cursor_ > 0) {
                    mnuUndo_Click(history(), host);
                    --cursor_;
                }
            } else if (what == 9) {
                if (cursor_ + 1 < static_cast<int>(entries_.size())) {
                    mnuRedo_Click(history(), host);
                    ++cursor_;
                }
            }
            trail_.push_back(std::string(name) + (pushed_ ? "+" : ""));
            pushed_ = false;
            if (trail_.size() > 14) trail_.erase(trail_.begin());
            check(name, i);
            // A failed ASSERT inside check() leaves just that function, so the loop has to stop
            // itself.
            if (HasFatalFailure()) return;
        }
        EXPECT_EQ(log_text().find("Unexpected error"), std::string::npos) << log_text();
    }
    EXPECT_EQ(steps, 3 * kSteps);
    // Every construction was recorded many times, and some of their polygons died with them.
    for (ActionCode code : {kActionExtrude, kActionBevel, kActionCutPols, kActionWeldSelPts, kActionDeleteGrpPols})
        EXPECT_GT(made_[code], 10) << code;
    // dead_ is emptied when a seed starts, so this looks at the last seed, while made_ adds up
    // over all three.
    EXPECT_GT(dead_.size(), 0u);
}

}  // namespace
}  // namespace braxel::test
