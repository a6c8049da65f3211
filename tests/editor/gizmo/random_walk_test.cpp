// A model-based random walk over gizmo drags, dialog sessions, recorded selection changes, Undo,
// Redo and saves on a history of seven records, with the editor's selection, caption and world
// files wired as the main window wires them. The model keeps the world as it must be at every
// position of the history and at the last save. After every step the world must equal the model's
// state for the cursor, a forward step must leave everything outside its target alone, nothing may
// become NaN or show a box, and the unsaved-changes flag and the caption's star must follow the
// history's rule; while the flag is down the world must equal the saved one. At the end the last
// saved file, opened again, must hold the saved world. A failing seed prints its steps.
#include "drag_fixture.h"

#include <map>
#include <random>
#include <sstream>

#include "files/files_ui.h"
#include "files/world_files.h"
#include "gizmo/transform_launch.h"
#include "gizmo/transform_parameters.h"
#include "geometry/painters.h"
#include "overlays/overlays_install.h"
#include "selection/selection_commands.h"
#include "selection/selection_records.h"
#include "host/workspace_tabs.h"
#include "undo/undo_commands.h"

namespace braxel {
namespace {

using maths::Vec3;

class RandomWalkTest : public test::GizmoDragTest, public ::testing::WithParamInterface<unsigned> {
protected:
    RandomWalkTest() : GizmoDragTest(7) {
        cmds.set_events(&events);
        // The main window's refreshes, so that a call on a handle of the wrong kind shows its box.
        tw.InitializeSelGrpBndBox = [this](std::uint32_t g) { group_box.Initialize(g); };
        tabs.BuildWeldedPointsList = [this](std::uint32_t g) { cmds.BuildWeldedPointsList(g); };
        world.SaveRequired = [this] { return history.SaveRequired(); };
        sel.Tabs = track_tabs = &tabs;
        tabs.cmbTrackPoint_InitialSetup();
        // What a save writes: the scene camera as a loaded world's cameras are, the track, the light.
        engine::camera_set_save_flag(camera, 1);
        engine::track_set_save_flag(track, 1);
        world.CurrentWorldFile = dir.file("walk.wld");
        shell.SetCaption();
    }

    // The commands' repaint draws the gizmo, which reads the selection again.
    struct Host : UndoCommandHost {
        Host(StatusServices &s, std::function<void()> r) : status(s), repaint(std::move(r)) {}
        void SetMousePtrToHourGlass(bool) override {}
        void UpdateCameras() override { repaint(); }
        void SetCaption() override { status.SetCaption(); }
        StatusServices &status;
        std::function<void()> repaint;
    };

    // The parts of the world a target may change, as ranges of the state: each group's points
    // and its rotate reference point, the camera's and the light's locations and directions, the
    // track's points.
    enum Part { kRed, kGreen, kBlue, kCamera, kLight, kTrack, kParts };
    using Ranges = std::array<std::pair<std::size_t, std::size_t>, kParts>;

    struct Entities {
        std::uint32_t groups[3], camera, light, track;
    };
    Entities entities() const { return {{red, green, blue}, camera, light, track}; }

    // The state of the entities, and where each part lies in it.
    std::vector<double> state_of(const Entities &e, Ranges *ranges = nullptr) {
        std::vector<double> all;
        auto add = [&](const Vec3 &p) { all.insert(all.end(), p.begin(), p.end()); };
        auto mark = [&](Part part, std::size_t from) {
            if (ranges) (*ranges)[part] = {from, all.size()};
        };
        for (int g = 0; g < 3; ++g) {
            std::size_t from = all.size();
            for (std::uint32_t p : points_of(e.groups[g])) add(xyz(p));
            Vec3 ref{};
            engine::group_rotate_reference_point(e.groups[g], ref.data());
            add(ref);
            mark(static_cast<Part>(g), from);
        }
        Vec3 d{};
        std::size_t from = all.size();
        add(camera_at(e.camera));
        engine::camera_direction(e.camera, d.data());
        add(d);
        mark(kCamera, from);
        from = all.size();
        add(light_at(e.light));
        engine::light_direction(e.light, d.data());
        add(d);
        mark(kLight, from);
        from = all.size();
        for (int i = 0; i < engine::track_num_points(e.track); ++i) {
            Vec3 p{};
            engine::track_point(e.track, i, p.data());
            add(p);
        }
        mark(kTrack, from);
        return all;
    }
    std::vector<double> now() { return state_of(entities()); }

    // The polygons of the three groups by name, with their points in order.
    struct Face {
        std::uint32_t handle;
        std::vector<Vec3> points;
    };
    std::map<std::string, Face> faces_of(const Entities &e) {
        std::map<std::string, Face> all;
        for (std::uint32_t g : e.groups)
            for (std::uint32_t p : polygons_of(g)) {
                Face &f = all[engine::entity_name(p)];
                f.handle = p;
                for (std::uint32_t pt = engine::polygon_first_point(p); pt; pt = engine::point_next(pt)) f.points.push_back(xyz(pt));
            }
        return all;
    }

    // The history's rule for the unsaved-changes flag, kept beside the real one.
    struct FlagModel {
        int curr = 1, count = 0, change = 0, marker = 0, size = 7;
        void push() {
            bool dropped = change < 0;
            if (curr < 1) curr = 1;
            if (curr > 1) count -= curr - 1;
            curr = 1;
            if (count + 1 > size) count -= 1;
            count += 1;
            marker += 1;
            change += 1;
            if (marker > size || dropped) change = kFarChangeCount;
        }
        bool undo() {
            if (curr < 1) curr = 1;
            if (curr > count) return false;
            curr += 1;
            change -= 1;
            return true;
        }
        bool redo() {
            curr -= 1;
            if (curr < 1) return false;
            change += 1;
            return true;
        }
        void save() {
            change = 0;
            marker = curr;
        }
    };

    // The Undo command as the main window runs it: refused while a button is down on a viewport.
    void undo_command() {
        if (!views.DragUnderway()) mnuUndo_Click(history, host);
    }

    // The transforms read the selection and the workspace's modes where they are; the track's
    // centres are measured before a drag or a dialog.
    void read_selection() {
        UpdateTrackCenter(sel);
        ComputeSelTrackPtsAvgCenter(sel);
    }

    // The parts the selection may change.
    std::vector<int> targets() const {
        std::vector<int> parts;
        auto add = [&](int type, std::uint32_t h) {
            if (type == kEntityGroup) parts.push_back(h == red ? kRed : h == green ? kGreen : kBlue);
            if (type == kEntityCamera) parts.push_back(kCamera);
            if (type == kEntityLight) parts.push_back(kLight);
            if (type == kEntityTrack) parts.push_back(kTrack);
        };
        add(sel.CurrSelEntityType, sel.CurrSelEntityHandle);
        if (sel.CurrSelEntityType == kEntityMultiple) {
            for (std::uint32_t g : sel.CurrentSelection.Grps) add(kEntityGroup, g);
            if (!sel.CurrentSelection.Cams.empty()) add(kEntityCamera, camera);
            if (!sel.CurrentSelection.Lights.empty()) add(kEntityLight, light);
        }
        return parts;
    }

    // A change of selected entity as the Select tool makes it: the pair, the follow-up, the record.
    void change_entity(int type, std::uint32_t handle, const MemberList &several = {}) {
        selection.PrevSelEntityType = selection.CurrSelEntityType;
        selection.PrevSelEntityHandle = selection.CurrSelEntityHandle;
        selection.CopyCurrToPrevSelection();
        if (type == kEntityMultiple) {
            selection.CurrentSelection.Reset();
            for (std::uint32_t c : several.Cams) selection.CurrentSelection.AddCamHandles(c);
            for (std::uint32_t g : several.Grps) selection.CurrentSelection.AddGrpHandles(g);
            for (std::uint32_t l : several.Lights) selection.CurrentSelection.AddLightHandles(l);
            for (std::uint32_t t : several.Tracks) selection.CurrentSelection.AddTrackHandles(t);
        }
        selection.CurrSelEntityType = type;
        selection.CurrSelEntityHandle = handle;
        if (type == kEntityMultiple) cmds.ComputeSelObjsAvgCenter();
        cmds.ThingsToDoOnSelectedEntityChange();
        cmds.PushEntityRecord();
    }

    // Up to `most` distinct entries of a list.
    template <class T>
    static std::vector<T> pick(std::mt19937 &rng, const std::vector<T> &from, int most) {
        std::vector<T> chosen;
        int n = std::uniform_int_distribution<int>(1, most)(rng);
        for (int i = 0; i < n; ++i) {
            T c = from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
            if (std::find(chosen.begin(), chosen.end(), c) == chosen.end()) chosen.push_back(c);
        }
        return chosen;
    }

    // A selection step: a recorded change of selected entity (with the workspace's mode set for
    // it), a recorded point or polygon selection of the selected group, or track points chosen.
    std::string select_step(std::mt19937 &rng) {
        int kind = std::uniform_int_distribution<int>(0, 9)(rng);
        bool group = selection.CurrSelEntityType == kEntityGroup;
        if (kind >= 6 && group) {
            std::uint32_t g = selection.CurrSelEntityHandle;
            tabs.SelectTab(1);
            tabs.ChooseObj(message(4));
            if (kind < 8) {
                tabs.ChooseEditGeom(message(6));
                UndoRecord record = history.Records.make(kSelectPtsCode);
                auto *action = record->object_as<ActionSelectPts>();
                action->SetOldSelPts(selection.SelPtsArray, selection.NumOfSelPts());
                selection.SelPtsArray.assign(pick(rng, points_of(g), 6));
                cmds.UpdateSelPtsPolArray();
                cmds.ComputeSelPtsAvgCenter();
                action->SetNewSelPts(selection.SelPtsArray, selection.NumOfSelPts());
                history.Push(record);
                return "points";
            }
            tabs.ChooseEditGeom(message(10));
            UndoRecord record = history.Records.make(kSelectPolsCode);
            auto *action = record->object_as<ActionSelectPols>();
            action->SetOldSelPols(selection.SelPolsArray, selection.NumOfSelPols());
            selection.SelPolsArray.assign(pick(rng, polygons_of(g), 3));
            cmds.UpdateSelPolsRelatedPtsArray();
            cmds.ComputeSelPolsAvgCenter();
            action->SetNewSelPols(selection.SelPolsArray, selection.NumOfSelPols());
            history.Push(record);
            return "polygons";
        }
        if (kind >= 6 && selection.CurrSelEntityType == kEntityTrack) {
            tabs.SelectTab(2);
            bool points = kind < 8;
            tabs.ChooseTrackPoint(points ? message(6) : kTrackItemText);
            sel.SelTrackPts = points ? pick(rng, std::vector<int>{0, 1, 2, 3, 4}, 4) : std::vector<int>{};
            return points ? "track points" : "whole track";
        }
        switch (kind % 6) {
        case 0: {
            std::uint32_t g = std::vector<std::uint32_t>{red, green, blue}[std::uniform_int_distribution<std::size_t>(0, 2)(rng)];
            change_entity(kEntityGroup, g);
            tabs.SelectTab(std::uniform_int_distribution<int>(0, 1)(rng));
            return "group " + engine::entity_name(g);
        }
        case 1: change_entity(kEntityMultiple, 0, {{camera}, {green, blue}, {light}, {track}}); return "several";
        case 2: change_entity(kEntityCamera, camera); return "camera";
        case 3: change_entity(kEntityLight, light); return "light";
        case 4:
            change_entity(kEntityTrack, track);
            tabs.SelectTab(2);
            return "track";
        default: change_entity(kEntityNone, 0); return "nothing";
        }
    }

    // A dialog session of 1 to 3 commits. Scale factors are negative and 0 too; on each axis at
    // most one 0, and the product of the others stays within 1/8 and 8.
    std::string dialog_step(std::mt19937 &rng) {
        int mode = std::uniform_int_distribution<int>(0, 2)(rng);
        // Only for a selection the Placement band's buttons open the dialog for.
        if (transform_for_release(2, mode + 1, sel.CurrSelEntityType, ButtonBox{0, 0, 10, 10}, 5, 5) < 0)
            return "no dialog " + std::to_string(mode);
        tool = mode + 1;
        form.TransformType = mode;
        form.Form_Load();
        int commits = std::uniform_int_distribution<int>(1, 3)(rng);
        bool zero[3] = {false, false, false};
        std::ostringstream s;
        s << "dialog mode " << mode << ":";
        for (int c = 0; c < commits; ++c) {
            int axis = std::uniform_int_distribution<int>(0, 2)(rng);
            std::string value;
            if (mode == 0) {
                value = dialog_number(std::uniform_real_distribution<double>(-300, 300)(rng));
            } else if (mode == 1) {
                value = dialog_number(std::uniform_int_distribution<int>(-400, 400)(rng));
            } else {
                static const char *factors[] = {"2", "0.5", "-1", "-2", "1.5", "0.8", "-0.5", "0"};
                value = factors[std::uniform_int_distribution<int>(0, zero[axis] ? 6 : 7)(rng)];
                if (value == "0") zero[axis] = true;
            }
            s << " " << axis << "=" << value;
            form.Box_Change(mode, 0, axis, value);
            form.Box_Commit(mode, 0, axis);
        }
        form.Form_Unload();
        return s.str();
    }

    StatusServices &shell = test::ViewportsTest::status;  // the drag fixture's `status` is a panel text
    Host host{shell, [this] { read_selection(); }};
    ActionUndoRedo_Stack &history = undo;  // the document's, of seven records
    NullWorkspaceTabsView tabs_view;
    WorkspaceTabs tabs{tabs_view, world};
    BoundingBox group_box;
    SelectionCommands cmds{selection, views, markers, tabs, history, shell, group_box};
    std::vector<Subscription> outline = box_follows_selection(group_box, world, events);
    NoFilesUi no_dialogs;
    WorldFiles files{world, shell, view, history, *worlds, no_dialogs};
    TransformParameters form{tw};
};

TEST_P(RandomWalkTest, TheWorldFollowsTheModelOfItsHistory) {
    const double tolerance = 1e-7 * views.Env.WorldSize;
    std::mt19937 rng(GetParam());
    std::ostringstream steps;
    auto fail = [&](const std::string &what) { ADD_FAILURE() << what << "\n" << steps.str(); };
    // The model: the world at each position of the history, newest first; position 0 is the state
    // after the newest record, the cursor counts undone records. The saved world beside it.
    Ranges ranges{};
    std::vector<std::vector<double>> states{state_of(entities(), &ranges)};
    std::vector<double> saved;
    std::map<std::string, Face> saved_faces;
    std::size_t cursor = 0;
    FlagModel flags;
    int pushes = 0, walked_back = 0, saves = 0, selections = 0;
    bool failed = false;
    for (int step = 0; step < 1500 && !failed; ++step) {
        std::vector<double> before = now();
        UndoRecord top = history.at(1);
        int choice = std::uniform_int_distribution<int>(0, 99)(rng);
        bool forward = choice < 68;
        std::vector<int> allowed;
        steps << step << ": ";
        if (choice < 42) {
            // A drag: any tool and axis; some switch the tool or press Undo midway.
            read_selection();
            allowed = targets();
            tool = std::uniform_int_distribution<int>(1, 3)(rng);
            int axis = std::uniform_int_distribution<int>(0, 1)(rng);
            std::vector<int> path{0};
            int n = std::uniform_int_distribution<int>(0, 5)(rng);
            for (int i = 0; i < n; ++i) path.push_back(std::uniform_int_distribution<int>(-12, 12)(rng));
            int twist = std::uniform_int_distribution<int>(0, 5)(rng);
            steps << "drag tool " << tool << " axis " << axis << " twist " << twist << "\n";
            drag(axis, path, [&](int i) {
                if (i != 1) return;
                if (twist == 0) tool = tool % 3 + 1;
                if (twist == 1) undo_command();
            });
        } else if (choice < 52) {
            read_selection();
            allowed = targets();
            steps << dialog_step(rng) << "\n";
        } else if (choice < 68) {
            steps << "select " << select_step(rng) << "\n";
            ++selections;
        } else if (choice < 84) {
            steps << "undo\n";
            undo_command();
            if (flags.undo()) {
                ++cursor;
                ++walked_back;
            }
        } else if (choice < 97) {
            steps << "redo\n";
            mnuRedo_Click(history, host);
            if (flags.redo()) --cursor;
        } else {
            steps << "save\n";
            files.mnuSave_Click();
            flags.save();
            saved = now();
            saved_faces = faces_of(entities());
            ++saves;
        }

        std::vector<double> after = now();
        // A forward step pushed a record (at most one), or changed nothing.
        if (forward && history.at(1) != top) {
            ++pushes;
            states.erase(states.begin(), states.begin() + static_cast<long>(cursor));
            cursor = 0;
            states.insert(states.begin(), after);
            if (states.size() > 8) states.pop_back();
            flags.push();
            for (int p = 0; p < kParts && !failed; ++p) {
                if (std::find(allowed.begin(), allowed.end(), p) != allowed.end()) continue;
                for (std::size_t i = ranges[static_cast<std::size_t>(p)].first; i < ranges[static_cast<std::size_t>(p)].second; ++i)
                    if (std::fabs(after[i] - before[i]) > tolerance) {
                        fail("part " + std::to_string(p) + " moved");
                        failed = true;
                        break;
                    }
            }
        }
        auto differs = [&](const std::vector<double> &expected, const char *what) {
            for (std::size_t i = 0; i < after.size(); ++i)
                if (!std::isfinite(after[i]) || std::fabs(after[i] - expected[i]) > tolerance) {
                    std::ostringstream m;
                    static const char *names[] = {"red", "green", "blue", "camera", "light", "track"};
                    for (int p = 0; p < kParts; ++p)
                        if (i >= ranges[static_cast<std::size_t>(p)].first && i < ranges[static_cast<std::size_t>(p)].second)
                            m << names[p] << " value " << i - ranges[static_cast<std::size_t>(p)].first << " of "
                              << ranges[static_cast<std::size_t>(p)].second - ranges[static_cast<std::size_t>(p)].first << ": ";
                    m << after[i] << ", " << what << " says " << expected[i];
                    fail(m.str());
                    return true;
                }
            return false;
        };
        if (!failed) failed = differs(states[cursor], "the model");
        if (!failed && history.SaveRequired() != (flags.change != 0)) {
            fail("unsaved flag " + std::to_string(history.SaveRequired()));
            failed = true;
        }
        bool star = view.caption.size() >= 2 && view.caption.compare(view.caption.size() - 2, 2, "*]") == 0;
        if (!failed && star != (flags.change != 0)) {
            fail("caption " + view.caption);
            failed = true;
        }
        // Back at the saved position the world is the saved one.
        if (!failed && flags.change == 0 && !saved.empty()) failed = differs(saved, "the last save");
        if (!failed && !boxes->boxes().empty()) {
            fail("a box: " + boxes->boxes().front().text);
            failed = true;
        }
    }
    ASSERT_FALSE(failed);
    // The walk went somewhere: many records made, walked back and saved.
    EXPECT_GT(pushes, 400);
    EXPECT_GT(walked_back, 100);
    EXPECT_GT(selections, 150);
    EXPECT_GT(saves, 10);

    // The last saved file holds the saved world: its camera (written with six significant
    // digits), its light, its track and the points of its polygons. A polygon comes back with
    // its points from the fourth on projected onto the plane of the first three when they lie
    // further than a thousandth from it, as every polygon that is read is completed; reference
    // points are not kept in the file.
    constexpr double kOnPlane = 0.001;
    ASSERT_FALSE(saved.empty());
    history.Reset();
    ASSERT_TRUE(worlds->LoadWorld(world.CurrentWorldFile));
    auto named = [](std::uint32_t (*first)(), std::uint32_t (*next)(std::uint32_t), const std::string &name) {
        for (std::uint32_t h = first(); h; h = next(h))
            if (engine::entity_name(h) == name) return h;
        return std::uint32_t{0};
    };
    Entities reopened{{engine::group_by_name("red"), engine::group_by_name("green"), engine::group_by_name("blue")},
                      named(engine::camera_first, engine::camera_next, "scene"),
                      named(engine::light_first, engine::light_next, "lamp"),
                      named(engine::track_first, engine::track_next, "path")};
    ASSERT_NE(reopened.camera, 0u);
    ASSERT_NE(reopened.light, 0u);
    ASSERT_NE(reopened.track, 0u);
    std::vector<double> file = state_of(reopened);
    ASSERT_EQ(file.size(), saved.size());
    for (int p = kCamera; p < kParts; ++p) {
        auto [from, to] = ranges[static_cast<std::size_t>(p)];
        double slack = p == kCamera ? 1e-5 : 0;
        for (std::size_t i = from; i < to; ++i)
            ASSERT_NEAR(file[i], saved[i], tolerance + slack * std::fabs(saved[i])) << "part " << p << " value " << i - from;
    }
    std::map<std::string, Face> faces = faces_of(reopened);
    ASSERT_EQ(faces.size(), saved_faces.size());
    for (const auto &[name, face] : saved_faces) {
        SCOPED_TRACE(name);
        ASSERT_EQ(faces.count(name), 1u);
        const Face &back = faces[name];
        ASSERT_EQ(back.points.size(), face.points.size());
        // The plane through the first three points.
        const std::vector<Vec3> &q = face.points;
        Vec3 u{}, v{}, n{};
        maths::sub_vector(q[1], q[0], u);
        maths::sub_vector(q[2], q[0], v);
        n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        double plane[4] = {n[0] / len, n[1] / len, n[2] / len, 0};
        plane[3] = -(plane[0] * q[0][0] + plane[1] * q[0][1] + plane[2] * q[0][2]);
        for (std::size_t k = 0; k < face.points.size(); ++k) {
            Vec3 expected = face.points[k];
            double off = plane[0] * expected[0] + plane[1] * expected[1] + plane[2] * expected[2] + plane[3];
            if (k >= 3 && std::fabs(off) > kOnPlane)
                for (std::size_t c = 0; c < 3; ++c) expected[c] -= off * plane[c];
            for (std::size_t c = 0; c < 3; ++c) ASSERT_NEAR(back.points[k][c], expected[c], tolerance) << "point " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomWalkTest, ::testing::Values(11u, 2024u, 777u, 31337u));

}  // namespace
}  // namespace braxel
