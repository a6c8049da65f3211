// A random walk over the cameras part's commands with a history of three records, checking after
// every step that the tree, the save flags, the markers and the records agree, and at the end that
// a saved world holds exactly the entities whose save flag is 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>

#include "editor/cameras/cameras_fixture.h"
#include "files/world_files.h"
#include "groups/delete_records.h"

namespace braxel::test {
namespace {

// Runs 150 random commands per seed against one fixture and compares separate views of the same
// entities after each. The test body picks a command and a node, then check() walks the engine's
// own lists and holds each entity against the tree, its marker and the handles held() reads out of
// the history. After the walk saved_names() is taken on both sides of a save and load, so the two
// multisets must match.
class CamWalkTest : public CamerasTest, public ::testing::WithParamInterface<unsigned> {
protected:
    CamWalkTest() : CamerasTest(3) {}

    std::vector<std::string> child_keys() {
        std::vector<std::string> out;
        for (const char *r : {"CAMERA", "TRACK", "BACKGROUND"})
            for (const std::string &k : children(r)) out.push_back(k);
        return out;
    }
    // The handles the history holds deleted: deletions in force, creations undone.
    std::set<std::uint32_t> held() {
        std::set<std::uint32_t> out;
        // Records are numbered from 1 to count(), and an empty one is skipped.
        for (std::int32_t i = 1; i <= history().count(); ++i) {
            UndoRecord r = history().at(i);
            if (!r) continue;
            // Undone has opposite meanings here: a deletion holds its entity until it is undone, a
            // creation only once it is undone.
            if (auto *d = dynamic_cast<ActionDelete *>(r->object()); d && !d->Undone) out.insert(d->Entity.handle);
            if (auto *c = dynamic_cast<ActionCreate *>(r->object()); c && c->Undone) out.insert(c->Entity.handle);
        }
        return out;
    }
    void check(const std::string &step) {
        SCOPED_TRACE(step);
        for (const std::string &k : child_keys()) {
            int type = tree->TypeOfNode(k);
            std::uint32_t h = tree->HandleOfKey(k);
            bool alive = type == 2 ? engine::is_camera(h) : type == 3 ? engine::is_track(h) : engine::is_background(h);
            // ASSERT leaves only check(), so the walk itself has to look for a fatal failure
            // afterwards.
            ASSERT_TRUE(alive) << k;
        }
        std::set<std::uint32_t> holds = held();
        for (std::uint32_t c = engine::camera_first(); c; c = engine::camera_next(c)) {
            if (!markers.CameraGrps.GetCamGrp(c)) continue;  // the viewports' own cameras
            bool saved = engine::camera_save_flag(c) == 1;
            EXPECT_EQ(saved, tree->HasNode(2, c)) << c;
            // One way only: a camera hidden through the tree is still saved and keeps its node, so
            // its marker is not tested.
            if (saved && !tree->CamHidden(c)) { EXPECT_TRUE(marker_enabled(c)) << c; }
            if (!saved) {
                EXPECT_FALSE(marker_enabled(c)) << c;
                // A refill can give a viewport's camera a marker too; its flag may be 0 without
                // any deletion, so no record is expected for it.
                if (!viewport_camera(c)) { EXPECT_TRUE(holds.count(c)) << "a deleted camera no record holds: " << c; }
            }
        }
        for (std::uint32_t t = engine::track_first(); t; t = engine::track_next(t)) {
            bool saved = engine::track_save_flag(t) == 1;
            EXPECT_EQ(saved, tree->HasNode(3, t)) << t;
            if (!saved) { EXPECT_TRUE(holds.count(t)) << "a deleted track no record holds: " << t; }
        }
        // For backgrounds only flag and node are compared; neither a marker nor a holding record
        // is asked for.
        for (std::uint32_t b = engine::background_first(); b; b = engine::background_next(b))
            EXPECT_EQ(engine::background_save_flag(b) == 1, tree->HasNode(5, b)) << b;
        EXPECT_EQ(boxes->boxes().size(), 0u);
        EXPECT_EQ(errors_reported(), 0);
    }
    bool viewport_camera(std::uint32_t c) {
        for (const NavCamera &v : views.ViewportCams)
            if (v.lngSceneCamera == c) return true;
        return false;
    }
    // The names a load gives back: a load makes camera and track names unique with "_2", "_3"...,
    // and keeps one background of each name.
    static std::string base(const std::string &name) {
        // Only the last all-digit suffix goes: "N3_2" gives "N3", "N3_2_4" gives "N3_2", while
        // "N3_" and "N3_a" stay whole.
        std::size_t cut = name.rfind('_');
        if (cut == std::string::npos || cut + 1 == name.size()) return name;
        for (std::size_t i = cut + 1; i < name.size(); ++i)
            if (name[i] < '0' || name[i] > '9') return name;
        return name.substr(0, cut);
    }
    std::multiset<std::string> saved_names() {
        // Cameras and tracks are counted with repeats, since renames often give several the same
        // name; backgrounds pass through a set first and keep their names uncut. The prefixes keep
        // equal names of different kinds apart.
        std::multiset<std::string> out;
        std::set<std::string> backgrounds;
        for (std::uint32_t c = engine::camera_first(); c; c = engine::camera_next(c))
            if (engine::camera_save_flag(c) == 1 && !viewport_camera(c)) out.insert("c:" + base(engine::entity_name(c)));
        for (std::uint32_t t = engine::track_first(); t; t = engine::track_next(t))
            if (engine::track_save_flag(t) == 1) out.insert("t:" + base(engine::entity_name(t)));
        for (std::uint32_t b = engine::background_first(); b; b = engine::background_next(b))
            if (engine::background_save_flag(b) == 1) backgrounds.insert("b:" + engine::entity_name(b));
        out.insert(backgrounds.begin(), backgrounds.end());
        return out;
    }
};

TEST_P(CamWalkTest, TreeFlagsMarkersAndRecordsAgreeAfterEveryStep) {
    std::mt19937 rng(GetParam());
    // n must not be 0, hence the fallback to a root when the tree has no child nodes.
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    cam("First");
    track("Loop");
    background("Sky");
    refill();
    check("start");
    for (int step = 0; step < 150; ++step) {
        std::vector<std::string> keys = child_keys();
        std::string any = keys.empty() ? std::string("CAMERA") : keys[pick(keys.size())];
        int op = static_cast<int>(pick(10));
        std::string what = std::to_string(step) + " op " + std::to_string(op) + " on " + any;
        switch (op) {
        case 0: {
            // CAMERA stands twice, so two of three creations are cameras. TRACK is left out
            // because New there opens a dialog instead of making a track.
            const char *roots[] = {"CAMERA", "BACKGROUND", "CAMERA"};
            const char *r = roots[pick(3)];
            chooser.answers = {bitmap()};
            click(r);
            menu->mnuCamTrkBkMenuNew_Click();
            // A camera creation leaves the bitmap answer unused; cleared, it cannot reach a later
            // step.
            chooser.answers.clear();
            break;
        }
        case 1:
            tree->nodes().select(any);
            menu->mnuCamTrkBkMenuDelete_Click();
            break;
        case 2:
            tree->nodes().select(any);
            // One edit in four types only blanks; the rest draw from N0 to N4, so duplicate names
            // soon appear.
            tree->AfterLabelEdit(pick(4) == 0 ? "  " : "N" + std::to_string(pick(5)));
            break;
        // One click in three uses the right button, which must select nothing.
        case 3: click(any, pick(3) == 0 ? 2 : 1); break;
        case 4:
            frame_view->values[CamField::LocX] = static_cast<double>(pick(100));
            // Gives -1, 0 or 1; the cast comes before the subtraction because an unsigned 0 minus
            // 1 would wrap. The handlers run whatever is selected.
            frame_view->values[CamField::DirY] = static_cast<double>(pick(3)) - 1;
            frame->LocationChanged();
            frame->DirectionChanged();
            bkg_view->texts[BkgField::Dist] = std::to_string(pick(1000));
            bkg->KeyPress(BkgField::Dist, 13);
            break;
        case 5:
            tree->nodes().select(any);
            frame->mnuCamTrkBkMenuSaveCurrent_Click();
            break;
        case 6: refill(); break;
        case 7: undo_step(); break;
        case 8: redo_step(); break;
        default: push_other(); break;
        }
        check(what);
        if (HasFatalFailure()) return;
    }
    // Saved and loaded again: exactly the entities whose save flag was 1.
    std::multiset<std::string> expected = saved_names();
    std::filesystem::create_directories(TEST_OUTPUT_DIR);
    // The seed in the name keeps the four instances from writing over each other's file.
    std::string file = std::string(TEST_OUTPUT_DIR) + "/cameras_walk_" + std::to_string(GetParam()) + ".wld";
    ASSERT_EQ(engine::save(file, root, kWorldSaveFlags), 0) << engine::last_error();
    ASSERT_TRUE(worlds->LoadWorld(file));
    EXPECT_EQ(saved_names(), expected);
}

// Fixed seeds make a failure repeatable: mt19937 yields the same sequence everywhere, and pick()
// takes a plain remainder rather than a library distribution, whose results may differ.
INSTANTIATE_TEST_SUITE_P(Seeds, CamWalkTest, ::testing::Values(1u, 7u, 39u, 2026u));

}  // namespace
}  // namespace braxel::test
