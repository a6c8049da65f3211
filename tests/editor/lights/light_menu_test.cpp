// The lights menu: the items offered, New and Create > Light, Delete with its records.
#include <gtest/gtest.h>

#include "editor/lights/lights_fixture.h"
#include "groups/group_deletes.h"

namespace braxel::test {
namespace {

// Checks that the lights menu keeps the tree, the engine's light flags, the markers, the selection
// and the history in step. Every test starts with one saved light, "Sun", already in the tree.
// Commands act on the selected node, so each test selects first, then runs a menu handler or
// command, and reads the result back from the engine and the tree. Undo and redo are then stepped
// to see that the same state returns.
class LightMenuTest : public LightsTest {
protected:
    void SetUp() override {
        l1 = light("Sun");
        refill();
    }
    // New, Delete, Hide, Unhide, Hide All, Show All.
    std::string shown_for(const std::string &key) {
        lights->nodes().select(key);
        lmenu->mnuLightMenu_HideObsoleteItems();
        std::string out;
        // The order of this list fixes the digit positions: "100011" means New, Hide All and Show
        // All are visible and the other three are not.
        for (const char *item : {"New", "Delete", "Hide", "Unhide", "HideAll", "ShowAll"})
            out += lmenu_view->item_visible(std::string("mnuLightMenu") + item) ? "1" : "0";
        return out;
    }
    std::uint32_t l1 = 0;
};

TEST_F(LightMenuTest, ItemsFollowTheSelectedNode) {
    EXPECT_EQ(shown_for(kLightRootKey), "100011");
    EXPECT_EQ(shown_for(light_key(l1)), "011000");
    vis->HideUnhideLight(l1, true);
    // Hiding the light swaps Hide for Unhide, so only the third and fourth digits change.
    EXPECT_EQ(shown_for(light_key(l1)), "010100");
    // A handle with no node in the tree throws instead of reading as shown.
    EXPECT_THROW(lights->IsLightHidden(l1 + 1000), RunError);
}

TEST_F(LightMenuTest, NewMakesTheFirstFreeNameSelectedAndRecorded) {
    std::int32_t records = history().count();
    lights->nodes().select(kLightRootKey);
    lmenu->mnuLightMenuNew_Click();
    std::uint32_t made = engine::light_by_name("Light01");
    ASSERT_NE(made, 0u);
    // The pair is the selected kind and handle; 4 is the kind for lights.
    EXPECT_EQ(pair(), std::make_pair(4, made));
    EXPECT_EQ(engine::light_type(made), 58);
    EXPECT_EQ(engine::light_save_flag(made), 1);
    EXPECT_EQ(engine::light_target(made), root);
    double at[3];
    engine::light_location(made, at);
    EXPECT_EQ(at[0], 0);
    EXPECT_EQ(at[2], 0);
    EXPECT_EQ(light_children().back(), light_key(made));
    EXPECT_EQ(lights->nodes().selected(), light_key(made));
    EXPECT_TRUE(light_marker_enabled(made));
    EXPECT_EQ(history().count(), records + 1);
    // Create > Light > Directional: the next name, type 59, the lights tab.
    ASSERT_TRUE(run("mnuDirectional"));
    std::uint32_t dir = engine::light_by_name("Light02");
    ASSERT_NE(dir, 0u);
    EXPECT_EQ(engine::light_type(dir), 59);
    // Undo takes the new light out and gives back the selection before; redo brings it again.
    undo_step();
    // Undo drops the node and clears the save flag, but the engine keeps the light, so the same
    // handle serves the redo below.
    EXPECT_FALSE(lights->HasNode(dir));
    EXPECT_EQ(engine::light_save_flag(dir), 0);
    EXPECT_FALSE(light_marker_enabled(dir));
    EXPECT_EQ(pair(), std::make_pair(4, made));
    redo_step();
    EXPECT_TRUE(lights->HasNode(dir));
    EXPECT_EQ(pair(), std::make_pair(4, dir));
    // Light01 and Light02 exist already, so filling 03 to 99 uses up the two-digit names and the
    // next free one grows to three digits.
    for (int i = 3; i <= 99; ++i) light("Light" + ZeroPadNumber(i, 2));
    EXPECT_EQ(lmenu->GetNewLightName(), "Light100");
}

TEST_F(LightMenuTest, DeleteRecordsOnceSelectsTheRootAndKeepsTheName) {
    click_light(light_key(l1));
    std::int32_t records = history().count();
    lmenu->mnuLightMenuDelete_Click();
    EXPECT_EQ(history().count(), records + 1);
    EXPECT_EQ(pair().first, 0);
    EXPECT_EQ(lights->nodes().selected(), kLightRootKey);
    EXPECT_FALSE(lights->HasNode(l1));
    EXPECT_EQ(engine::light_save_flag(l1), 0);
    EXPECT_EQ(engine::light_is_disabled(l1), 1);
    EXPECT_FALSE(light_marker_enabled(l1));
    // The deleted light still holds its name.
    engine::light_set_name(l1, "Light01");
    EXPECT_EQ(lmenu->GetNewLightName(), "Light02");
    undo_step();
    EXPECT_TRUE(lights->HasNode(l1));
    EXPECT_EQ(engine::light_save_flag(l1), 1);
    EXPECT_EQ(engine::light_is_disabled(l1), 0);
    EXPECT_TRUE(light_marker_enabled(l1));
    EXPECT_EQ(pair(), std::make_pair(4, l1));
    redo_step();
    EXPECT_FALSE(lights->HasNode(l1));
    EXPECT_EQ(pair().first, 0);
}

TEST_F(LightMenuTest, UndeleteGivesBackTheOnOffStateAndTheDeleteCommandReachesLights) {
    // Switched off before the delete, so an undo that simply enabled the light would fail the
    // check below.
    engine::light_disable(l1, 1);
    click_light(light_key(l1));
    ASSERT_TRUE(ctx.part<GroupDeletes>() != nullptr);
    ctx.part<GroupDeletes>()->DeleteSelected();
    EXPECT_FALSE(lights->HasNode(l1));
    undo_step();
    EXPECT_TRUE(lights->HasNode(l1));
    EXPECT_EQ(engine::light_is_disabled(l1), 1) << "a light switched off comes back off";
    // Delete with something else selected does nothing.
    click_light(kLightRootKey);
    std::int32_t records = history().count();
    lmenu->mnuLightMenuDelete_Click();
    EXPECT_EQ(history().count(), records);
}

TEST_F(LightMenuTest, AWorldSavedWhileALightIsDeletedLeavesItOut) {
    click_light(light_key(l1));
    lmenu->mnuLightMenuDelete_Click();
    vxtest::scratch_dir dir;
    std::string file = dir.path() + "/saved.wld";
    // The deleted light is still in the engine during the save; its cleared save flag is what
    // keeps it out of the file.
    ASSERT_NE(engine::save(file, world.RootGroup, 4611), -1);
    worlds->CloseWorld();
    ASSERT_TRUE(worlds->LoadWorld(file));
    EXPECT_EQ(engine::light_by_name("Sun"), 0u);
    EXPECT_TRUE(light_children().empty());
}

}  // namespace
}  // namespace braxel::test
