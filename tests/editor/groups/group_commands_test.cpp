// The Group menu and the group context menu: which items each offers for the selection, and the
// commands Group, Ungroup, Ungroup All, Remove From Group, the lighting removals, Delete and the
// selection window's openers.
#include <gtest/gtest.h>

#include <vxplatform/messages.h>

#include "editor/groups/groups_fixture.h"
#include "locale/locale_resources.h"

namespace braxel::test {
namespace {

// P > Q > R (R hidden), P > S, T alone, U holding only a hidden group V; polygons of their own in
// P and Q; a scene camera and a light.
class MenuWorld : public GroupsTest {
protected:
    // The groups are made and hidden in the engine first, and populate comes last so that the tree
    // starts with the hidden images right. A father of 0 puts a group at the top level, and the
    // last argument is the number of its polygons.
    MenuWorld() {
        p = make("P", 0, 2);
        q = make("Q", p, 1);
        r = make("R", q, 1);
        s = make("S", p, 1);
        t = make("T", 0, 1);
        u = make("U");
        v = make("V", u, 1);
        hide(r);
        hide(v);
        cam = engine::camera_create("scene cam");
        double at[3] = {0, 0, 0};
        light = engine::light_create("lamp", at);
        populate();
    }
    // The Group menu's enabling and the items shown, as a word: G U A D All E P.
    std::string group_menu() {
        std::string out = gv->menu_enabled("mnuGrp") ? "on:" : "off:";
        // Matched by index with kGroupMenuItems, so the letters must keep the order of that table.
        const char *letters[7] = {"G", "U", "A", "D", "All", "E", "P"};
        for (int i = 0; i < 7; ++i)
            if (gv->item_visible(kGroupMenuItems[i])) out += std::string(" ") + letters[i];
        return out;
    }
    void answer_boxes(int answer) {
        // The old recorder is destroyed before its successor is built. Assigning alone would
        // construct the new one while the old one still lives.
        boxes.reset();
        boxes = std::make_unique<vxp::box_recorder>(answer);
    }
    std::string context_menu() {
        std::string out;
        // Paired by position with kGroupContextItems: a changed item order there would silently
        // mislabel the words here.
        const char *letters[8] = {"Rm", "U", "L", "LM", "Del", "H", "Uh", "P"};
        for (int i = 0; i < 8; ++i)
            if (gv->item_visible(kGroupContextItems[i])) out += std::string(out.empty() ? "" : " ") + letters[i];
        return out;
    }
    std::uint32_t p = 0, q = 0, r = 0, s = 0, t = 0, u = 0, v = 0, cam = 0, light = 0;
};

TEST_F(MenuWorld, TheGroupMenuFollowsTheSelection) {
    struct Case {
        const char *what;
        std::function<void()> choose;
        const char *menu;
    } cases[] = {
        {"nothing", [&] { select_group(0), sel().CurrSelEntityType = kEntityNone, gc->mnuGroup_ShowOnlyRelavant(); }, "off: E"},
        {"one group and a camera", [&] {
             // Put together by hand because the selection mixes kinds. One group and a camera are
             // two entities but only one group, so Group is not offered.
             sel().CurrentSelection.Reset();
             sel().CurrentSelection.AddGrpHandles(t);
             sel().CurrentSelection.AddCamHandles(cam);
             sel().CurrSelEntityType = kEntityMultiple;
             gc->mnuGroup_ShowOnlyRelavant();
         }, "off: E"},
        {"two groups", [&] { select_groups({p, t}); }, "on: G"},
        {"a top-level group without sub-groups", [&] { select_group(t); }, "on: E P"},
        {"a top-level group with sub-groups", [&] { select_group(p); }, "on: U A All E P"},
        {"a nested group whose only sub-group is hidden", [&] { select_group(q); }, "on: D E P"},
        {"a group holding only a hidden group", [&] { select_group(u); }, "on: E P"},
        {"a hidden group holding a group", [&] {
             // Changes the shared world for whatever follows, so this row stays last.
             hide(q);
             select_group(q);
         }, "on: D E P"},
    };
    for (const Case &c : cases) {
        // Rows run in order on a single world, each setting its own selection and leaving the menu
        // updated for the check.
        c.choose();
        EXPECT_EQ(group_menu(), c.menu) << c.what;
    }
}

TEST_F(MenuWorld, TheContextMenuFollowsTheSelectedGroup) {
    struct Case {
        std::uint32_t *group;
        const char *menu;
    } cases[] = {
        {&t, "L LM Del H P"},        // top level, no sub-group
        {&p, "U L LM Del H P"},       // a shown sub-group
        {&q, "Rm L LM Del H P"},      // nested, its only sub-group hidden
        {&r, "Rm L LM Del Uh P"},     // hidden
        {&u, "L LM Del H P"},         // holding a hidden group only
    };
    for (const Case &c : cases) {
        select_group(*c.group);
        gc->mnuGroupMenu_HideObsoleteItems();
        EXPECT_EQ(context_menu(), c.menu) << name(*c.group);
    }
    // Another kind leaves the items as they were.
    std::string before = context_menu();
    sel().CurrSelEntityType = kEntityCamera;
    gc->mnuGroupMenu_HideObsoleteItems();
    EXPECT_EQ(context_menu(), before);
}

TEST_F(MenuWorld, GroupAskedForANameThatCancelsOrIsBlankChangesNothing) {
    // The second answer is not empty but only spaces, and it counts as no name just the same.
    for (const char *answer : {"", "   "}) {
        select_groups({p, t});
        gv->answers = {answer};
        std::size_t groups = groups_below_root().size();
        gc->mnuGroup_Click();
        EXPECT_EQ(groups_below_root().size(), groups);
        EXPECT_EQ(history().count(), 0);
    }
    EXPECT_EQ(gv->prompts.back(), "New Group Name =  ");
}

TEST_F(MenuWorld, GroupMakesAUniqueTopLevelGroupOverTheMembersAndSelectsIt) {
    make("Box");
    make("BOX01");
    populate();
    select_groups({q, t});
    gv->answers = {"  Box "};
    gc->mnuGroup_Click();
    // The answer loses its outer spaces and becomes Box, which is taken. Box01 is taken as well,
    // since BOX01 matches it without regard to case, so the next number gives Box02.
    std::uint32_t made = named("Box02");
    ASSERT_NE(made, 0u);
    EXPECT_EQ(father(made), root);
    EXPECT_EQ(father(q), made);
    EXPECT_EQ(father(t), made);
    EXPECT_EQ(father(r), q) << "the members keep what lies below them";
    EXPECT_EQ(sel().CurrSelEntityType, kEntityGroup);
    EXPECT_EQ(sel().CurrSelEntityHandle, made);
    EXPECT_EQ(view.panels[2], std::to_string(engine::number_of_polygons(made)));
    EXPECT_TRUE(tree->IsGrpHidden(r)) << "the rebuilt sub-tree keeps the hidden image";
    EXPECT_TRUE(tree->FindGroupNode(made)->bold);
    expect_tree_mirrors_engine();
    auto *record = history().at(1)->object_as<ActionGroupTogather>();
    ASSERT_NE(record, nullptr);
    // The record keeps the name the group was really given, not the text typed into the prompt.
    EXPECT_EQ(record->NewFatherName, "Box02");
}

TEST_F(MenuWorld, AMemberInsideAnotherMemberStaysUnderIt) {
    // Q already lies below P, so moving both would flatten the nesting. Only P moves to the new
    // group, and Q comes along inside it.
    select_groups({p, q});
    gv->answers = {"Both"};
    gc->mnuGroup_Click();
    std::uint32_t made = named("Both");
    EXPECT_EQ(father(p), made);
    EXPECT_EQ(father(q), p);
    expect_tree_mirrors_engine();
}

TEST_F(MenuWorld, UngroupMovesChildrenAndOwnPolygonsToTheFatherAndSelectsTheChildren) {
    // Read before the command, because Q itself no longer exists afterwards.
    std::vector<std::uint32_t> own = polygons_in(q);
    select_group(q);
    gc->mnuGroupMenuUngroup_Click();
    EXPECT_EQ(engine::is_group(q), 0);
    EXPECT_EQ(father(r), p);
    for (std::uint32_t pol : own) EXPECT_EQ(engine::polygon_group(pol), p) << "nothing is destroyed";
    EXPECT_EQ(sel().CurrSelEntityType, kEntityMultiple);
    // R is Q's only child, and the selection is still of the multiple kind, holding a list of one.
    EXPECT_EQ(sel().CurrentSelection.Groups(), (std::vector<std::uint32_t>{r}));
    EXPECT_TRUE(tree->IsGrpHidden(r));
    EXPECT_EQ(tree->nodes().selected(), "");
    expect_tree_mirrors_engine();
    ASSERT_EQ(history().at(1)->ActionType, kActionUngroup);
}

TEST_F(MenuWorld, UngroupWithAMissingNodeFailsWholeAndUnrecorded) {
    select_group(q);
    int records = history().count();
    tree->RemoveGroupNode(p);  // takes q's node with it
    gc->mnuGroupMenuUngroup_Click();
    // The engine side is as before, with Q alive and R still in it, so the missing node stopped
    // the command without leaving a half-done ungrouping.
    EXPECT_EQ(engine::is_group(q), 1);
    EXPECT_EQ(father(r), q);
    EXPECT_EQ(history().count(), records);
    EXPECT_EQ(error_count(), 1);
}

TEST_F(MenuWorld, RemoveFromGroupPutsTheGroupLastAtTheTopAndRecordsIt) {
    select_group(r);
    gc->mnuGroupMenuRemoveFrmGrp_Click();
    // R was two levels down, under Q under P. It goes straight to the root and not one step up to
    // P.
    EXPECT_EQ(father(r), root);
    EXPECT_EQ(tree->TopLevelGroups().back(), r);
    EXPECT_TRUE(tree->IsGrpHidden(r));
    EXPECT_EQ(tree->nodes().selected(), group_key(r));
    EXPECT_EQ(sel().CurrSelEntityHandle, r);
    expect_tree_mirrors_engine();
    auto *record = history().at(1)->object_as<ActionChangeFatherGrp>();
    ASSERT_NE(record, nullptr);
    // The former father is kept in the record, since after the move the group itself no longer
    // tells where it came from.
    EXPECT_EQ(record->OldFatherGrp.handle, q);
    EXPECT_EQ(record->AttachDetach, 1);
    // A top-level group is left alone.
    int records = history().count();
    // R is still selected and now hangs directly under the root, so a second call has nothing to
    // take it out of and must add no record.
    gc->mnuGroupMenuRemoveFrmGrp_Click();
    EXPECT_EQ(history().count(), records);
}

TEST_F(MenuWorld, UngroupAllAnsweredOtherThanYesChangesNothing) {
    select_group(p);
    int records = history().count();
    // Both No and Cancel are tried, since anything but Yes has to leave the groups alone.
    for (int answer : {vxp::box_no, vxp::box_cancel}) {
        answer_boxes(answer);
        gc->mnuUngroupAll_Click();
        EXPECT_EQ(engine::is_group(p), 1);
        EXPECT_EQ(history().count(), records);
    }
}

TEST_F(MenuWorld, UngroupAllDissolvesEveryGroupWithSubGroupsKeepingTheirPolygons) {
    // A > B > {C, D}, A with polygons of its own.
    std::uint32_t a = make("A", 0, 1), b = make("B", a, 1), c = make("C", b, 1), d = make("D", b, 1);
    populate();
    // Counted from the root before the command, to compare with the same count after it.
    std::size_t polygons = static_cast<std::size_t>(engine::number_of_polygons(root));
    select_group(a);
    // Starts from a saved state, so the unsaved mark checked below can only come from the command.
    history().SetSaveMarker();
    answer_boxes(vxp::box_yes);
    gc->mnuUngroupAll_Click();
    ASSERT_FALSE(boxes->boxes().empty());
    EXPECT_EQ(boxes->boxes().back().text, message(42));
    EXPECT_EQ(engine::is_group(a), 0);
    EXPECT_EQ(engine::is_group(b), 0);
    // C and D have no sub-groups, so they survive. Their father B and its father A are both
    // dissolved, which brings them up two levels to the root.
    EXPECT_EQ(father(c), root);
    EXPECT_EQ(father(d), root);
    EXPECT_EQ(static_cast<std::size_t>(engine::number_of_polygons(root)), polygons);
    EXPECT_EQ(history().count(), 0);
    EXPECT_TRUE(history().SaveRequired()) << "no record holds it";
    EXPECT_EQ(sel().CurrSelEntityType, kEntityNone);
    expect_tree_mirrors_engine();
}

TEST_F(MenuWorld, RemoveLightMapsAndRemoveLightMarkTheWorldChanged) {
    select_group(p);
    history().SetSaveMarker();
    gc->mnuGroupMenuRemoveLightMaps_Click();
    EXPECT_TRUE(history().SaveRequired());
    // Sets the mark again between the two commands, otherwise the first one's change would hide a
    // second that marks nothing.
    history().SetSaveMarker();
    gc->mnuGroupMenuRemoveLight_Click();
    EXPECT_TRUE(history().SaveRequired());
    EXPECT_EQ(error_count(), 0);
}

TEST_F(MenuWorld, DeleteRunsTheEditorsDeleteCommandForAGroupOnly) {
    int deletes = 0;
    // A counting command under the editor's own name takes the place of the real deletion, so the
    // test sees only whether the menu items pass the call on.
    ctx.commands().add({"mnuDelete", 0, "", {}, [&] { ++deletes; }});
    sel().CurrSelEntityType = kEntityCamera;
    ctx.commands().run("mnuGroupMenuDelete");
    EXPECT_EQ(deletes, 0);
    select_group(p);
    ctx.commands().run("mnuGroupMenuDelete");
    ctx.commands().run("mnuGrpDelete");
    // One call from each of the two menus' Delete items; the earlier one with a camera selected
    // added none.
    EXPECT_EQ(deletes, 2);
}

TEST_F(MenuWorld, AttachAndTheSelectionWindowOpenTheWindowForTheirUse) {
    select_group(p);
    gc->mnuAttach_Click();
    ASSERT_EQ(gv->windows.size(), 1u);
    EXPECT_TRUE(gv->windows[0].groups);
    EXPECT_FALSE(gv->windows[0].cameras);
    // Attach fixes the window to groups, while the general opener further down leaves the kinds
    // free to change.
    EXPECT_TRUE(gv->windows[0].kinds_locked);
    EXPECT_EQ(gv->windows[0].action, 2);
    EXPECT_EQ(gv->windows[0].multiple_select_mode, 0);
    gc->ShowSelectionWindow();
    ASSERT_EQ(gv->windows.size(), 2u);
    EXPECT_FALSE(gv->windows[1].kinds_locked);
    EXPECT_EQ(gv->windows[1].action, 1);
    EXPECT_EQ(gv->windows[1].multiple_select_mode, 2);
    worlds->CloseWorld();
    // Without an open world the call does nothing, so the count stays at the two windows opened
    // before.
    gc->ShowSelectionWindow();
    EXPECT_EQ(gv->windows.size(), 2u);
}

TEST_F(MenuWorld, SelectAllTakesTheTreesTopLevelLeavingHiddenGroupsOut) {
    hide(t);
    // The tree was filled while T was still shown, so hiding it in the engine has to be followed
    // by the same change in the tree.
    tree->GroupHide(t);
    cmds.SelectAllObjects();
    std::vector<std::uint32_t> expected;
    // The expected list follows the tree's order with T left out. U stays in, because it is shown
    // itself and only the group inside it is hidden.
    for (std::uint32_t g : tree->TopLevelGroups())
        if (g != t) expected.push_back(g);
    EXPECT_EQ(sel().CurrentSelection.Groups(), expected);
}

}  // namespace
}  // namespace braxel::test
