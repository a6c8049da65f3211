// A model-based walk through the mesh commands and the history: random recorded polygon
// selections, Flip, both Deletes, Detach (named and cancelled), Rotated, light diminution, filter
// glass, Planar Map with each option, Undo, Redo and the save marker, on a history of 7. The model keeps a picture
// of every polygon per history position; after every step the world equals the picture at the
// cursor, and a delete that falls off the history destroys exactly its polygons.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <random>
#include <set>

#include "editor/mesh/mesh_fixture.h"
#include "selection/selection_records.h"
#include "undo/undo_commands.h"

namespace braxel::test {
namespace {

// Drives the mesh commands with seeded random steps and compares the engine's polygons with a
// model after each one. The model is a list of entries, one per history position, where entry 0 is
// the state before the oldest record, so there is at most one entry more than this limit. A push
// goes through recorded(), which first cuts the entries that could still be redone; Undo and Redo
// only move the cursor. History and model must change together: a push noted twice or not at all
// shifts the later comparisons by one entry.
constexpr int kHistory = 7;

// Holds copies of what the engine returned, so a later edit can't alter a stored picture. The two
// vectors run in step: values[k] belongs to the point points[k].
struct PolygonPicture {
    std::uint32_t group;
    int disabled;
    std::string name;
    std::vector<std::uint32_t> points;
    std::vector<std::array<double, 5>> values;  // x, y, z, u, v
    int rotated;
    double diminution;
    int glass;
    bool operator==(const PolygonPicture &) const = default;
};
using WorldPicture = std::map<std::uint32_t, PolygonPicture>;

// The list belongs to the record that led to this state. It stays empty for records that aren't
// deletes and for the start state.
struct Entry {
    WorldPicture after;
    std::vector<std::uint32_t> deleted;  // polygons a delete record holds
};

class HistoryWalkTest : public MeshTest {
protected:
    // The program's history gets the same limit the model uses; with two different limits,
    // recorded() would expect the oldest record to drop out at the wrong push.
    HistoryWalkTest() : MeshTest(kHistory) {}

    // Undo and Redo need a host for their side effects on the window. The walk compares polygons
    // only, so the hooks do nothing.
    struct Host : UndoCommandHost {
        void SetMousePtrToHourGlass(bool) override {}
        void UpdateCameras() override {}
        void SetCaption() override {}
    } host;

    // Reads straight from the engine, not through the panel. Destroyed polygons are left out,
    // while those a delete record still holds stay in, so a polygon destroyed too early or too
    // late shows up as a different map size.
    WorldPicture picture() {
        WorldPicture out;
        for (std::uint32_t p : all_) {
            if (engine::is_polygon(p) != 1) continue;
            PolygonPicture pic{engine::polygon_group(p), engine::polygon_is_disabled(p), engine::entity_name(p), {}, {},
                               engine::polygon_is_rotated(p), engine::polygon_light_diminution(p),
                               engine::polygon_translucent(p) & 0xFF};
            for (std::uint32_t pt : points_of(p)) {
                double xyz[3], uv[2];
                engine::point_xyz(pt, xyz);
                engine::point_bitmap_xy(pt, uv);
                pic.points.push_back(pt);
                pic.values.push_back({xyz[0], xyz[1], xyz[2], uv[0], uv[1]});
            }
            out[p] = pic;
        }
        return out;
    }

    // Call it after the push, since the picture is taken from the world as it is now. With a full
    // history the cursor goes from 7 to 8 and the entries from 8 to 9; dropping the oldest brings
    // them back to 7 and 8.
    void recorded(std::vector<std::uint32_t> deleted = {}) {
        // A push after an Undo discards what could be redone: with 8 entries and the cursor at 4,
        // five entries stay and the new one becomes number 5.
        entries_.resize(static_cast<std::size_t>(cursor_ + 1));
        entries_.push_back({picture(), std::move(deleted)});
        ++cursor_;
        if (static_cast<int>(entries_.size()) > kHistory + 1) {
            // The oldest record falls off: a delete in force destroys its polygons.
            for (std::uint32_t p : entries_[1].deleted) {
                EXPECT_EQ(engine::is_polygon(p), 0) << "destroyed with its record";
                ++destroyed_;
                // Pictures taken while the record still held the polygon list it, so it must leave
                // them all, or the next comparison would report a missing polygon.
                for (Entry &e : entries_) e.after.erase(p);
            }
            // The state after the lost record becomes the new start state, the furthest back that
            // Undo can now reach. The cursor moves down with it.
            entries_.erase(entries_.begin());
            --cursor_;
        }
    }

    // Selects roughly a third of the group's polygons, possibly none, and pushes the selection
    // record by hand. The selection isn't part of a picture, so the world must look the same
    // before and after, yet the record takes up one of the seven places.
    void select_some(std::mt19937 &rng) {
        const SelectionState &s = doc.selection();
        std::uint32_t g = s.CurrSelEntityHandle;
        std::vector<std::uint32_t> pols = polygons_of(g), chosen;
        for (std::uint32_t p : pols)
            if (rng() % 3 == 0) chosen.push_back(p);
        UndoRecord record = history().Records.make(kSelectPolsCode);
        auto *action = record->object_as<ActionSelectPols>();
        // The old selection has to be stored before the assignment below replaces it.
        action->SetOldSelPols(s.SelPolsArray, s.NumOfSelPols());
        sel().SelPolsArray.assign(chosen);
        // The points and the centre are derived from the polygon selection, so they are refreshed
        // after it changes and before the record is pushed.
        select->UpdateSelPolsRelatedPtsArray();
        select->ComputeSelPolsAvgCenter();
        action->SetNewSelPols(s.SelPolsArray, s.NumOfSelPols());
        history().Push(record);
        panel->FollowSelection();
        recorded();
        pushed_ = true;
    }

    // Runs a command and notes a step when it pushed one (a new newest record).
    template <class F>
    void command(F &&f, bool deletes = false) {
        // The newest record is compared, not the count: on a full history a push drops the oldest
        // record and the count stays at 7.
        UndoRecord newest = history().count() ? history().at(1) : nullptr;
        // Copied before the command runs, because a delete leaves the selection empty. In point
        // mode the polygons to be deleted come from the selected points instead.
        std::vector<std::uint32_t> pols = doc.selection().SelPolsArray.items();
        if (tabs->point_mode()) pols = doc.selection().SelPtsPolArray.items();
        f();
        if (history().count() && history().at(1) != newest) {
            recorded(deletes ? pols : std::vector<std::uint32_t>{});
            pushed_ = true;
        }
    }

    // The first difference between the world and the picture, in words (empty: none).
    static std::string difference(const WorldPicture &now, const WorldPicture &want) {
        // With equal sizes, finding each wanted polygon below is enough to prove that both maps
        // hold the same polygons.
        if (now.size() != want.size()) return "polygons " + std::to_string(now.size()) + " vs " + std::to_string(want.size());
        for (const auto &[p, w] : want) {
            auto it = now.find(p);
            if (it == now.end()) return "polygon " + std::to_string(p) + " gone";
            const PolygonPicture &n = it->second;
            std::string at = "polygon " + std::to_string(p) + ": ";
            if (n.group != w.group) return at + "group " + std::to_string(n.group) + " vs " + std::to_string(w.group);
            if (n.disabled != w.disabled) return at + "disabled";
            if (n.name != w.name) return at + "name " + n.name + " vs " + w.name;
            if (n.points != w.points) return at + "point order";
            // Positions exactly; bitmap coordinates to 1e-9 (the engine's check of a polygon, which
            // the deletes run, rounds them).
            bool same = n.values.size() == w.values.size();
            for (std::size_t k = 0; same && k < n.values.size(); ++k)
                for (std::size_t c = 0; c < 5; ++c)
                    same = same && (c < 3 ? n.values[k][c] == w.values[k][c] : std::fabs(n.values[k][c] - w.values[k][c]) < 1e-9);
            if (!same) {
                std::string v = at + "positions or coordinates:";
                // The index in brackets is point, then value: 0 to 2 are the position, 3 and 4 the
                // bitmap coordinates. This list compares exactly, so it can also name coordinates
                // that differ by less than the tolerance.
                for (std::size_t k = 0; k < n.values.size() && k < w.values.size(); ++k)
                    for (std::size_t c = 0; c < 5; ++c)
                        if (n.values[k][c] != w.values[k][c])
                            v += " [" + std::to_string(k) + "." + std::to_string(c) + "] " + std::to_string(n.values[k][c]) + " vs " + std::to_string(w.values[k][c]);
                return v;
            }
            if (n.rotated != w.rotated) return at + "rotated";
            if (n.diminution != w.diminution) return at + "diminution";
            if (n.glass != w.glass) return at + "glass";
        }
        return {};
    }
    // A failed ASSERT leaves only this method, so the caller has to ask for a fatal failure itself
    // to stop the walk.
    void check(const char *step, int i) {
        std::string d = difference(picture(), entries_[static_cast<std::size_t>(cursor_)].after);
        std::string t;
        for (const std::string &x : trail_) t += x + " ";
        ASSERT_EQ(d, "") << step << " at step " << i << ", cursor " << cursor_ << " of " << entries_.size() << ": " << t << "\n" << log_text();
    }

    // Handles of the polygons made for the current seed, including those destroyed since;
    // picture() sorts them out.
    std::vector<std::uint32_t> all_;
    std::vector<std::string> trail_;
    bool pushed_ = false;
    int destroyed_ = 0;
    std::vector<Entry> entries_;
    int cursor_ = 0;
};

// Runs three independent walks of 1500 steps. A fixed seed repeats the same walk, so a reported
// step number can be reached again.
TEST_F(HistoryWalkTest, WorldFollowsTheHistoryCursor) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        std::uint32_t g = group("walk" + std::to_string(seed));
        all_.clear();
        // Tilted shapes, so no mapping option sees one edge-on (the engine corrects the bitmap
        // coordinates of a polygon mapped onto a line at its next check).
        auto at = [seed](double x, double y) { return Pt{x, y, 0.5 * x + 0.3 * y + seed}; };
        // Six squares of side 10 in a row. The height follows from the position: for seed 1 the
        // corner (10, 10) lies at 5 + 3 + 1 = 9.
        for (int i = 0; i < 6; ++i) {
            double x = 10.0 * i;
            all_.push_back(polygon(g, {at(x, 0), at(x, 10), at(x + 10, 10), at(x + 10, 0)}));
        }
        for (int i = 0; i < 4; ++i) all_.push_back(polygon(g, {at(10.0 * i, 20), at(10.0 * i + 10, 20), at(10.0 * i, 30)}));
        select_group(g);
        edit_mode(message(10));
        // Clears the records left by the setup and the previous seed, so that the empty history
        // matches a cursor of 0 and a single entry.
        history().Reset();
        entries_.assign(1, {picture(), {}});
        cursor_ = 0;
        for (int i = 0; i < 1500; ++i) {
            // Nine of the thirteen values run an edit, two undo, one redoes and one saves.
            int what = static_cast<int>(rng() % 13);
            const char *name = "";
            // A step can leave something other than a group selected; the polygon commands need a
            // group in the polygon sub-mode again.
            if (doc.selection().CurrSelEntityType != kEntityGroup) {
                select_group(g);
                edit_mode(message(10));
            }
            switch (what) {
            case 0: name = "select"; select_some(rng); break;
            case 1: name = "flip"; command([&] { commands->cmdFlipPol_Click(); }); break;
            case 2: name = "delete"; command([&] { commands->cmdDeletePol_Click(); }, true); break;
            case 3: {
                name = "point delete";
                edit_mode(message(6));
                // The array counts from 1, so this takes the first selected polygon. With none
                // selected the point list is empty and the delete runs on nothing.
                sel().SelPtsArray.assign(doc.selection().SelPolsArray.count() ? points_of(doc.selection().SelPolsArray[1])
                                                                               : std::vector<std::uint32_t>{});
                select->UpdateSelPtsPolArray();
                command([&] { commands->cmdEditPtDelete_Click(); }, true);
                edit_mode(message(10));
                break;
            }
            case 4:
                name = "detach";
                // Replaces the whole list, so an answer left over from a Detach that didn't ask
                // can't reach a later one.
                asker.answers = {rng() % 3 == 0 ? std::string() : "part " + std::to_string(i)};
                command([&] { commands->cmdDetachPols_Click(); });
                break;
            case 5: name = "rotated"; command([&] { panel->chkPolRotated_Click(static_cast<int>(rng() % 2)); }); break;
            case 6: name = "diminution"; command([&] { panel->spnLightDimu_ChangedStatic(static_cast<double>(rng() % 5) * 10); }); break;
            case 7: name = "filter"; command([&] { panel->cmbPolFilter_Click(static_cast<int>(rng() % 9)); }); break;
            case 8: {
                name = "planar map";
                int option = static_cast<int>(rng() % 4);
                command([&] {
                    commands->opnNormal_Click(option);
                    commands->cmdPlanarMap_Click();
                });
                break;
            }
            case 9:
            case 10:
                name = "undo";
                break;
            case 12:
                name = "save";
                history().SetSaveMarker();
                break;
            default: name = "redo"; break;
            }
            std::string extra;
            if (what == 9 || what == 10) {
                // Undo is called only if the model has a step to go back to; otherwise the step
                // does nothing and the world is still compared.
                if (cursor_ > 0) {
                    // Read before the Undo, which moves the current index on to another record.
                    if (UndoRecord r = history().at(history().CurrIndex)) extra = "#" + std::to_string(r->ActionType);
                    mnuUndo_Click(history(), host);
                    --cursor_;
                }
            } else if (what == 11) {
                if (cursor_ + 1 < static_cast<int>(entries_.size())) {
                    mnuRedo_Click(history(), host);
                    ++cursor_;
                }
            }
            trail_.push_back(std::string(name) + (pushed_ ? "+" : "") + extra);
            pushed_ = false;
            if (trail_.size() > 14) trail_.erase(trail_.begin());
            check(name, i);
            if (HasFatalFailure()) return;
        }
        EXPECT_EQ(log_text().find("Unexpected error"), std::string::npos) << log_text();
        EXPECT_GT(destroyed_, 0) << "some delete fell off the history";
    }
}

}  // namespace
}  // namespace braxel::test
