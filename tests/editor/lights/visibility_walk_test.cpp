// A random walk over hiding and showing, light creation and deletion, selections, Undo and Redo,
// held against a model: the hidden state after each command, and its history. After every step
// each node's image agrees with its engine flag and the state is the model's. The walk only takes
// commands whose Undo gives back the state before them (hiding what is shown, showing what is
// hidden, deleting a shown light), so the model is a list of states.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "editor/lights/lights_fixture.h"
#include "groups/group_tree.h"

namespace braxel::test {
namespace {

struct State {
    std::map<std::uint32_t, bool> groups, cameras, lights;  // hidden, by entity; lights: the live ones
    bool operator==(const State &) const = default;
};

class VisibilityWalkTest : public LightsTest, public ::testing::WithParamInterface<unsigned> {
protected:
    VisibilityWalkTest() : LightsTest(1000) {}
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            std::uint32_t top = group("Top" + std::to_string(i));
            groups.push_back(top);
            for (int j = 0; j < 2; ++j) {
                std::uint32_t child = group("C" + std::to_string(i) + std::to_string(j), top);
                groups.push_back(child);
                groups.push_back(group("G" + std::to_string(i) + std::to_string(j), child));
            }
        }
        cameras = {cam("Front"), cam("Back")};
        light("Sun");
        light("Lamp");
        refill();
        gtree().Populate();
    }
    GroupTree &gtree() { return *ctx.part<GroupTree>(); }

    std::vector<std::uint32_t> live_lights() { return lights->Lights(); }

    // The state the trees show, each mark checked against its engine flag.
    State observe() {
        State s;
        for (std::uint32_t g : groups) {
            bool hidden = gtree().IsGrpHidden(g);
            EXPECT_EQ(hidden, engine::group_is_disabled(g) == 1) << "group " << g;
            s.groups[g] = hidden;
        }
        for (std::uint32_t c : cameras) {
            bool hidden = tree->IsCamHidden(c);
            EXPECT_EQ(hidden, engine::group_is_disabled(markers.CameraGrps.GetCamGrp(c)) == 1) << "camera " << c;
            s.cameras[c] = hidden;
        }
        for (std::uint32_t l = engine::light_first(); l; l = engine::light_next(l)) {
            bool live = engine::light_save_flag(l) == 1;
            EXPECT_EQ(live, lights->HasNode(l)) << "light " << l;
            if (!live) continue;
            bool hidden = lights->IsLightHidden(l);
            EXPECT_EQ(hidden, !light_marker_enabled(l)) << "light " << l;
            s.lights[l] = hidden;
        }
        return s;
    }

    bool hidden_group(std::uint32_t g) { return gtree().IsGrpHidden(g); }
    // The group, its ancestors below the root and everything inside it are shown.
    bool branch_shown(std::uint32_t g) {
        for (std::uint32_t f = g; f && f != root; f = engine::group_father(f))
            if (hidden_group(f)) return false;
        for (std::uint32_t other : groups)
            if (engine::group_included_in(other, g) == 1 && hidden_group(other)) return false;
        return true;
    }

    std::vector<std::uint32_t> groups, cameras;
};

TEST_P(VisibilityWalkTest, MarksFlagsAndHistoryFollowTheModel) {
    std::mt19937 rng(GetParam());
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(std::uniform_int_distribution<std::size_t>(0, n - 1)(rng)); };
    std::vector<State> model{observe()};
    std::size_t at = 0;  // the model's state now
    auto commit = [&](const std::string &what) {
        model.resize(at + 1);
        model.push_back(observe());
        ++at;
        SCOPED_TRACE(what);
    };
    for (int step = 0; step < 160; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const std::vector<std::uint32_t> ls = live_lights();
        switch (pick(10)) {
        case 0: {  // select something: nothing, a group, a camera, a light
            int kind = static_cast<int>(pick(4));
            sel().CurrentSelection.Reset();
            if (kind == 0) {
                sel().CurrSelEntityType = 0;
            } else if (kind == 1) {
                sel().CurrSelEntityType = 1, sel().CurrSelEntityHandle = groups[pick(groups.size())];
            } else if (kind == 2) {
                sel().CurrSelEntityType = 2, sel().CurrSelEntityHandle = cameras[pick(cameras.size())];
            } else if (!ls.empty()) {
                sel().CurrSelEntityType = 4, sel().CurrSelEntityHandle = ls[pick(ls.size())];
            }
            break;
        }
        case 1: {  // Hide Selected of a shown entity
            const SelectionState &s = doc.selection();
            bool shown = (s.CurrSelEntityType == 1 && !hidden_group(s.CurrSelEntityHandle)) ||
                         (s.CurrSelEntityType == 2 && !tree->IsCamHidden(s.CurrSelEntityHandle)) ||
                         (s.CurrSelEntityType == 4 && lights->HasNode(s.CurrSelEntityHandle) &&
                          !lights->IsLightHidden(s.CurrSelEntityHandle));
            if (!shown) break;
            ASSERT_TRUE(run("mnuHideSelected"));
            commit("hide selected");
            break;
        }
        case 2: {  // Hide UnSelected with a group whose branch is shown
            const SelectionState &s = doc.selection();
            if (s.CurrSelEntityType != 1 || !branch_shown(s.CurrSelEntityHandle)) break;
            ASSERT_TRUE(run("mnuHideUnSelected"));
            commit("hide unselected");
            break;
        }
        case 3:
            ASSERT_TRUE(run("mnuUnhideAll"));
            commit("unhide all");
            break;
        case 4: {  // the light menu on a light's node
            if (ls.empty()) break;
            std::uint32_t l = ls[pick(ls.size())];
            lights->nodes().select(light_key(l));
            ASSERT_TRUE(run(lights->IsLightHidden(l) ? "mnuLightMenuUnhide" : "mnuLightMenuHide"));
            commit("light menu");
            break;
        }
        case 5:
            ASSERT_TRUE(run(pick(2) ? "mnuLightMenuHideAll" : "mnuLightMenuShowAll"));
            commit("light root");
            break;
        case 6: {  // the group menu on a group's node
            std::uint32_t g = groups[pick(groups.size())];
            gtree().nodes().select(group_key(g));
            ASSERT_TRUE(run(hidden_group(g) ? "mnuGroupMenuUnhide" : "mnuGroupMenuHide"));
            commit("group menu");
            break;
        }
        case 7:
            if (pick(2) || ls.empty()) {
                lmenu->CreateLight(static_cast<int>(pick(2)));
                commit("new light");
            } else {
                std::uint32_t l = ls[pick(ls.size())];
                if (lights->IsLightHidden(l)) break;
                sel().CurrSelEntityType = 4, sel().CurrSelEntityHandle = l;
                lmenu->mnuLightMenuDelete_Click();
                commit("delete light");
            }
            break;
        case 8:
            if (at == 0) break;
            undo_step();
            --at;
            break;
        default:
            if (at + 1 >= model.size()) break;
            redo_step();
            ++at;
            break;
        }
        ASSERT_EQ(errors_reported(), 0);
        ASSERT_TRUE(observe() == model[at]);
    }
    EXPECT_GT(model.size(), 40u) << "the walk took commands";
}

INSTANTIATE_TEST_SUITE_P(Seeds, VisibilityWalkTest, ::testing::Values(1u, 7u, 42u));

}  // namespace
}  // namespace braxel::test
