// A model-based random walk over gizmo drags, dialog sessions, selection changes, Undo, Redo and
// saves on a history of seven records. The model keeps the world as it must be at every position
// of the history; after every step the world must equal the model's state for the cursor, a
// forward step must leave everything outside its target alone, nothing may become NaN, and the
// unsaved-changes flag must follow the history's rule. A failing seed prints its steps.
#include "drag_fixture.h"

#include <random>
#include <sstream>

#include "gizmo/transform_parameters.h"
#include "undo/undo_commands.h"

namespace braxel {
namespace {

using maths::Vec3;

class RandomWalkTest : public test::GizmoDragTest {
protected:
    RandomWalkTest() {
        tw.UndoStack = &history;
        red_points = points_of(red);
        red_faces = polygons_of(red);
    }

    struct Host : UndoCommandHost {
        void SetMousePtrToHourGlass(bool) override {}
        void UpdateCameras() override {}
        void SetCaption() override {}
    } host;

    // The parts of the world a target may change, as ranges of the snapshot.
    enum Part { kRed, kGreen, kBlue, kCamera, kLight, kTrack, kParts };
    std::array<std::pair<std::size_t, std::size_t>, kParts> parts() {
        std::array<std::pair<std::size_t, std::size_t>, kParts> r{};
        std::size_t at = 0;
        std::uint32_t groups[3] = {red, green, blue};
        for (int g = 0; g < 3; ++g) {
            std::size_t n = 3 * points_of(groups[g]).size();
            r[static_cast<std::size_t>(g)] = {at, at + n};
            at += n;
        }
        // The camera's and the light's locations, then their directions.
        r[kCamera] = {at, at + 6};
        r[kLight] = {at + 6, at + 12};
        r[kTrack] = {at + 12, at + 12 + 3 * static_cast<std::size_t>(engine::track_num_points(track))};
        return r;
    }

    // Chooses a target; returns the parts it may change and its name.
    std::pair<std::vector<int>, std::string> choose_target(std::mt19937 &rng) {
        sel = EditState{};
        int kind = std::uniform_int_distribution<int>(0, 7)(rng);
        auto pick = [&](const std::vector<std::uint32_t> &from, int most) {
            std::vector<std::uint32_t> chosen;
            int n = std::uniform_int_distribution<int>(1, most)(rng);
            for (int i = 0; i < n; ++i) {
                std::uint32_t c = from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
                if (std::find(chosen.begin(), chosen.end(), c) == chosen.end()) chosen.push_back(c);
            }
            return chosen;
        };
        switch (kind) {
        case 0: {
            std::uint32_t g = std::uniform_int_distribution<int>(0, 1)(rng) ? green : blue;
            select(kEntityGroup, g);
            return {{g == green ? kGreen : kBlue}, "group"};
        }
        case 1:
            select_several({{camera}, {green, blue}, {light}, {track}});
            return {{kGreen, kBlue, kCamera, kLight}, "several"};
        case 2: select(kEntityCamera, camera); return {{kCamera}, "camera"};
        case 3: select(kEntityLight, light); return {{kLight}, "light"};
        case 4: edit_points(red, pick(red_points, 6)); return {{kRed}, "points"};
        case 5: edit_polygons(red, pick(red_faces, 3)); return {{kRed}, "polygons"};
        case 6: edit_track(false); return {{kTrack}, "track"};
        default: {
            std::vector<int> chosen;
            for (int i = 0; i < 5; ++i)
                if (std::uniform_int_distribution<int>(0, 1)(rng)) chosen.push_back(i);
            if (chosen.empty()) chosen.push_back(2);
            edit_track(true, chosen);
            return {{kTrack}, "track points"};
        }
        }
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

    // The Undo command as the main window runs it: refused while a drag holds its record.
    void undo_command() {
        if (!gizmo.Dragging) mnuUndo_Click(history, host);
    }

    std::vector<std::uint32_t> red_points, red_faces;
    ActionUndoRedo_Stack history{7, menus};
    TransformParameters form{tw};
};

TEST_F(RandomWalkTest, TheWorldFollowsTheModelOfItsHistory) {
    const double tolerance = 1e-7 * views.Env.WorldSize;
    for (unsigned seed : {11u, 2024u, 777u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        std::ostringstream steps;
        // The model: the world at each position of the history, newest first; position 0 is the
        // state after the newest record, the cursor counts undone records.
        std::vector<std::vector<double>> states{snapshot()};
        std::size_t cursor = 0;
        FlagModel flags;
        history.Reset();
        history.CurrIndex = 1;
        history.ChangeCount = 0;
        history.SaveMarker = 0;
        bool failed = false;
        int pushes = 0, walked_back = 0;
        for (int step = 0; step < 3000 && !failed; ++step) {
            std::vector<double> before = snapshot();
            UndoRecord top = history.at(1);
            int choice = std::uniform_int_distribution<int>(0, 9)(rng);
            std::vector<int> allowed;
            if (choice <= 4) {
                // A drag: any tool and axis; some switch the tool or press Undo midway.
                auto [changes, name] = choose_target(rng);
                allowed = changes;
                tool = std::uniform_int_distribution<int>(1, 3)(rng);
                int axis = std::uniform_int_distribution<int>(0, 1)(rng);
                std::vector<int> path{0};
                int n = std::uniform_int_distribution<int>(0, 5)(rng);
                for (int i = 0; i < n; ++i) path.push_back(std::uniform_int_distribution<int>(-12, 12)(rng));
                int twist = std::uniform_int_distribution<int>(0, 5)(rng);
                steps << step << ": drag " << name << " tool " << tool << " axis " << axis << " twist " << twist << "\n";
                drag(axis, path, [&](int i) {
                    if (i != 1) return;
                    if (twist == 0) tool = tool % 3 + 1;
                    if (twist == 1) undo_command();
                });
            } else if (choice == 5) {
                auto [changes, name] = choose_target(rng);
                allowed = changes;
                int mode = std::uniform_int_distribution<int>(0, 2)(rng);
                steps << step << ": dialog " << name << " mode " << mode << "\n";
                tool = mode + 1;
                form.TransformType = mode;
                form.Form_Load();
                int commits = std::uniform_int_distribution<int>(1, 3)(rng);
                for (int c = 0; c < commits; ++c) {
                    int axis = std::uniform_int_distribution<int>(0, 2)(rng);
                    if (mode == 0) {
                        double v = std::uniform_real_distribution<double>(-300, 300)(rng);
                        form.Box_Change(0, 0, axis, dialog_number(v));
                        form.Box_Commit(0, 0, axis);
                    } else if (mode == 1) {
                        form.Box_Change(1, 0, axis, dialog_number(std::uniform_int_distribution<int>(-400, 400)(rng)));
                        form.Box_Commit(1, 0, axis);
                    } else {
                        // Factors negative too; each axis' product stays within 1e-3 to 1e3.
                        static const char *factors[] = {"2", "0.5", "-1", "-2", "1.5", "0.8", "-0.5"};
                        form.Box_Change(2, 0, axis, factors[std::uniform_int_distribution<int>(0, 6)(rng)]);
                        form.Box_Commit(2, 0, axis);
                    }
                }
                form.Form_Unload();
            } else if (choice == 6) {
                steps << step << ": select\n";
                choose_target(rng);
            } else if (choice == 7) {
                steps << step << ": undo\n";
                undo_command();
                if (flags.undo()) {
                    ++cursor;
                    ++walked_back;
                }
            } else if (choice == 8) {
                steps << step << ": redo\n";
                mnuRedo_Click(history, host);
                if (flags.redo()) --cursor;
            } else {
                steps << step << ": save\n";
                history.SetSaveMarker();
                flags.save();
            }

            std::vector<double> now = snapshot();
            // A forward step pushed a record (at most one), or changed nothing.
            if (choice <= 5) {
                bool recorded = history.at(1) != top;
                if (recorded) {
                    ++pushes;
                    states.erase(states.begin(), states.begin() + static_cast<long>(cursor));
                    cursor = 0;
                    states.insert(states.begin(), now);
                    if (states.size() > 8) states.pop_back();
                    flags.push();
                    // Nothing outside the target moved.
                    auto ranges = parts();
                    for (int p = 0; p < kParts; ++p) {
                        if (std::find(allowed.begin(), allowed.end(), p) != allowed.end()) continue;
                        for (std::size_t i = ranges[static_cast<std::size_t>(p)].first; i < ranges[static_cast<std::size_t>(p)].second; ++i)
                            if (std::fabs(now[i] - before[i]) > tolerance) {
                                ADD_FAILURE() << "part " << p << " moved\n" << steps.str();
                                failed = true;
                                break;
                            }
                    }
                }
            }
            const std::vector<double> &expected = states[cursor];
            for (std::size_t i = 0; i < now.size() && !failed; ++i) {
                if (!std::isfinite(now[i]) || std::fabs(now[i] - expected[i]) > tolerance) {
                    ADD_FAILURE() << "value " << i << " is " << now[i] << ", the model says " << expected[i] << "\n"
                                  << steps.str();
                    failed = true;
                }
            }
            if (!failed && history.SaveRequired() != (flags.change != 0)) {
                ADD_FAILURE() << "unsaved flag " << history.SaveRequired() << "\n" << steps.str();
                failed = true;
            }
        }
        // The walk went somewhere: many records made and many walked back.
        EXPECT_GT(pushes, 800);
        EXPECT_GT(walked_back, 150);
    }
}

}  // namespace
}  // namespace braxel
