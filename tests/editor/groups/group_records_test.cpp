// Undo and redo of the hierarchy and rename records: groups given another father (14), grouping
// (15), ungrouping (16) and renames (27).
#include <gtest/gtest.h>

#include "editor/groups/groups_fixture.h"
#include "groups/entity_kind_ops.h"

namespace braxel::test {
namespace {

// These tests run a group command or push a hand-made record, step the history back and forward,
// and compare the engine's fathers, the selection and the tree after each step. The world is
// Father > X > Y, with A, B and C directly under the root. The tree is filled last in the
// constructor, so it shows every group made there. A group that is deleted and made again is
// looked up by name, since its earlier handle no longer names a group.
class RecordWorld : public GroupsTest {
protected:
    RecordWorld() {
        f = make("Father", 0, 1);
        x = make("X", f, 2);
        y = make("Y", x, 1);
        a = make("A", 0, 1);
        b = make("B", 0, 1);
        c = make("C", 0, 1);
        populate();
    }
    // The members are selected first because the handler works on the selection, and the answer is
    // set before the click because the new group takes its name from it.
    void group_as(const std::vector<std::uint32_t> &members, const std::string &answer) {
        select_groups(members);
        gv->answers = {answer};
        gc->mnuGroup_Click();
    }
    std::uint32_t f = 0, x = 0, y = 0, a = 0, b = 0, c = 0;
};

TEST_F(RecordWorld, RemoveFromGroupUndoneAndRedone) {
    select_group(x);
    gc->mnuGroupMenuRemoveFrmGrp_Click();
    undo_step();
    EXPECT_EQ(father(x), f);
    EXPECT_EQ(parent_node(x), group_key(f));
    EXPECT_EQ(sel().CurrSelEntityHandle, x);
    EXPECT_EQ(tree->nodes().selected(), group_key(x)) << "its new node is the selected one";
    EXPECT_TRUE(tree->FindGroupNode(x)->bold);
    expect_tree_mirrors_engine("undo");
    redo_step();
    EXPECT_EQ(father(x), root);
    EXPECT_EQ(sel().CurrSelEntityHandle, x);
    expect_tree_mirrors_engine("redo");
}

TEST_F(RecordWorld, RemoveFromANestedFatherPutsItsNodeBackUnderTheNestedFathersNode) {
    select_group(y);
    gc->mnuGroupMenuRemoveFrmGrp_Click();
    undo_step();
    // Father > X > Y puts Y's old father two levels down, so the undo has to find a node that is
    // not at the top level.
    EXPECT_EQ(parent_node(y), group_key(x));
    EXPECT_EQ(parent_node(x), group_key(f)) << "the father's node stays where the engine has it";
    expect_tree_mirrors_engine();
}

TEST_F(RecordWorld, AttachUndoneAndRedone) {
    // What the selection window does for Attach: the chosen groups under the selected one.
    select_group(c);
    // SetFathers makes the move itself, and the record is then filled by hand with the old father
    // (root) and the new one (c), so the record's own code first runs at the undo.
    gc->SetFathers({a, b}, c);
    UndoRecord record = history().Records.make(kActionChngFatherGrp);
    auto *change = record->object_as<ActionChangeFatherGrp>();
    change->SetParentGrps(root, c, 0);
    change->SetChildGrps({a, b}, 2);
    history().Push(record);
    undo_step();
    EXPECT_EQ(father(a), root);
    EXPECT_EQ(father(b), root);
    EXPECT_EQ(sel().CurrSelEntityHandle, c);
    expect_tree_mirrors_engine("undo");
    redo_step();
    EXPECT_EQ(father(a), c);
    EXPECT_EQ(father(b), c);
    EXPECT_EQ(sel().CurrSelEntityHandle, c);
    expect_tree_mirrors_engine("redo");
}

TEST_F(RecordWorld, GroupingUndoneSelectsTheMembersAndRedoneMakesTheGroupAgain) {
    group_as({a, b, c}, "Walls");
    // The handle is taken now because the undo deletes the group, after which its name finds
    // nothing.
    std::uint32_t walls = named("Walls");
    undo_step();
    EXPECT_EQ(engine::is_group(walls), 0);
    EXPECT_EQ(named("Walls"), 0u);
    for (std::uint32_t g : {a, b, c}) EXPECT_EQ(father(g), root);
    // The three members were the selection when they were grouped, so the undo brings back a
    // multiple selection and not a single group.
    EXPECT_EQ(sel().CurrSelEntityType, kEntityMultiple);
    EXPECT_EQ(sel().CurrentSelection.NumOfGrps, 3);
    expect_tree_mirrors_engine("undo");
    redo_step();
    std::uint32_t again = named("Walls");
    ASSERT_NE(again, 0u);
    for (std::uint32_t g : {a, b, c}) EXPECT_EQ(father(g), again);
    EXPECT_EQ(sel().CurrSelEntityHandle, again);
    expect_tree_mirrors_engine("redo");
}

TEST_F(RecordWorld, GroupingUndonePutsEachMemberBackUnderItsOwnFather) {
    group_as({y, a}, "Mixed");
    // Y came from X and A from the root, so one father remembered for the whole record would put
    // one of them back wrongly.
    EXPECT_EQ(father(y), named("Mixed"));
    undo_step();
    EXPECT_EQ(father(y), x);
    EXPECT_EQ(father(a), root);
    expect_tree_mirrors_engine();
}

TEST_F(RecordWorld, AnUnrecordedRenameDoesNotMisleadTheGroupingRecord) {
    group_as({a, b}, "Walls");
    undo_step();
    // The name box renames c to Walls, recording nothing.
    select_group(c);
    gv->box_text = "Walls";
    tree->NameBoxKeyPress(13);
    ASSERT_EQ(named("Walls"), c);
    // C holds the name Walls by now, so the group made by the redo becomes Walls01.
    redo_step();
    std::uint32_t made = named("Walls01");
    ASSERT_NE(made, 0u);
    EXPECT_EQ(father(a), made);
    // The undo has to delete the group that the redo made; looking for the recorded name Walls
    // would hit C instead.
    undo_step();
    EXPECT_EQ(engine::is_group(made), 0);
    EXPECT_EQ(engine::is_group(c), 1) << "the other group of that name is left alone";
    EXPECT_EQ(father(a), root);
    // Renaming the made group in between does not lose it either.
    redo_step();
    made = named("Walls01");
    select_group(made);
    gv->box_text = "Renamed";
    tree->NameBoxKeyPress(13);
    // The name box pushed no record, so this step undoes the grouping itself, although its group
    // is now called Renamed.
    undo_step();
    EXPECT_EQ(engine::is_group(made), 0);
    EXPECT_EQ(father(a), root);
    expect_tree_mirrors_engine();
}

TEST_F(RecordWorld, UngroupUndoneBringsTheGroupBackAsItWasUnderItsFather) {
    double at[3] = {1, 2, 3};
    engine::group_set_rotate_reference_point(x, at);
    engine::group_set_dynamic(x);
    // X's polygons are listed before the ungroup, while its handle is still valid, to be compared
    // with those of the group made by the undo.
    std::vector<std::uint32_t> own = polygons_in(x);
    select_group(x);
    gc->mnuGroupMenuUngroup_Click();
    // Ungrouping moves the child up one level, to X's own father, not to the root.
    EXPECT_EQ(father(y), f);
    undo_step();
    std::uint32_t back = named("X");
    ASSERT_NE(back, 0u);
    EXPECT_EQ(father(back), f) << "under its father, not the root";
    EXPECT_EQ(father(y), back);
    EXPECT_EQ(polygons_in(back), own);
    EXPECT_EQ(engine::group_is_static(back), 0);
    double ref[3];
    engine::group_rotate_reference_point(back, ref);
    EXPECT_EQ(ref[0], 1);
    EXPECT_EQ(ref[2], 3);
    EXPECT_EQ(sel().CurrSelEntityHandle, back);
    expect_tree_mirrors_engine("undo");
    redo_step();
    EXPECT_EQ(engine::is_group(back), 0);
    EXPECT_EQ(father(y), f);
    for (std::uint32_t p : own) EXPECT_EQ(engine::polygon_group(p), f);
    expect_tree_mirrors_engine("redo");
    // A second undo after the redo must build X once more, so Y's father is checked by name and
    // not against the deleted handle in back.
    undo_step();
    EXPECT_EQ(father(y), named("X"));
}

TEST_F(RecordWorld, UngroupOfAHiddenChildKeepsItsImageThroughUndoAndRedo) {
    std::uint32_t hidden = make("Hidden", x);
    // The group is hidden before the refill, so its node has the hidden image before the ungroup
    // moves it.
    hide(hidden);
    populate();
    select_group(x);
    gc->mnuGroupMenuUngroup_Click();
    EXPECT_TRUE(tree->IsGrpHidden(hidden));
    undo_step();
    EXPECT_TRUE(tree->IsGrpHidden(hidden));
    redo_step();
    EXPECT_TRUE(tree->IsGrpHidden(hidden));
    expect_tree_mirrors_engine();
}

TEST_F(RecordWorld, RenamesOfGroupsFollowTheGroupAndWriteTheBoxOnlyWhenItShowsIt) {
    select_group(a);
    // The selected node (B) differs from the selected group (A): the label edit renames B while
    // the name box still belongs to A.
    tree->nodes().select(group_key(b));
    tree->AfterLabelEdit("  Roof ");
    EXPECT_EQ(name(b), "Roof");
    // A marker text: if the undo wrote to the box, this would be replaced by B.
    gv->box_text = "shown";
    undo_step();
    EXPECT_EQ(name(b), "B");
    EXPECT_EQ(label(b), "B");
    EXPECT_EQ(gv->box_text, "shown") << "the box shows A";
    select_group(b);
    redo_step();
    EXPECT_EQ(gv->box_text, "Roof");
    EXPECT_EQ(label(b), "Roof");
}

TEST_F(RecordWorld, ARenameOfAGroupMadeAgainByAnotherRecordFindsTheNewGroup) {
    group_as({a, b}, "Walls");
    // The rename is recorded on top of the grouping. Redoing the grouping makes a group with a new
    // handle, so the rename record has to be led from the old handle to the new one.
    tree->nodes().select(group_key(named("Walls")));
    tree->AfterLabelEdit("Hall");
    undo_step();  // the rename
    undo_step();  // the grouping
    redo_step();  // a new Walls
    redo_step();  // the rename again
    EXPECT_NE(named("Hall"), 0u);
    EXPECT_EQ(father(a), named("Hall"));
    expect_tree_mirrors_engine();
}

TEST_F(RecordWorld, RenamesOfOtherKindsGoThroughTheirEntryAndKeepNamesTrimmed) {
    std::vector<std::string> applied;
    EntityKindTable *kinds = ctx.part<EntityKindTable>();
    ASSERT_NE(kinds, nullptr);
    EntityKindOps light;
    // The entry only notes its calls, so handle 77 needs no real light behind it.
    light.rename = [&](std::uint32_t h, const std::string &n) { applied.push_back(std::to_string(h) + " " + n); };
    kinds->set(kEntityLight, light);
    UndoRecord record = history().Records.make(kActionRenameEntity);
    auto *rename = record->object_as<ActionRenameEntity>();
    // The blanks around both names must be gone when the entry is called: "  Lamp " arrives as
    // "Lamp" on undo, " Sun" as "Sun" on redo.
    rename->SetPrevName("  Lamp ");
    rename->SetEntityRenamed(kEntityLight, 77);
    rename->SetNewName(" Sun");
    history().Push(record);
    undo_step();
    redo_step();
    EXPECT_EQ(applied, (std::vector<std::string>{"77 Lamp", "77 Sun"}));
    // A kind without an entry, and an unknown kind, change nothing.
    rename->EntityType = kEntityCamera;
    // Undo and Redo are called on the object directly, so the history's position plays no part,
    // and the two calls noted earlier must remain the only ones.
    rename->Undo();
    rename->EntityType = 42;
    rename->Redo();
    EXPECT_EQ(applied.size(), 2u);
}

}  // namespace
}  // namespace braxel::test
