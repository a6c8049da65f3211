// The selection window's logic on worlds of groups, scene cameras and lights: its entries, its
// start marks, and the three actions with their records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/groups/groups_fixture.h"
#include "selection/selection_window.h"
#include "shell/selection_window_install.h"

namespace braxel::test {
namespace {

// Drives the selection window through its public calls and checks what it leaves in shared state.
// A test creates groups, cameras or lights, calls populate(), usually selects a group, then opens
// the window, which fills the list and sets the start marks. It changes the marks or the current
// item, runs ExecuteSelctedAction and reads the result from the selection, the tree, the engine's
// group fathers, the undo history or the viewports. Entities must exist before the window is
// opened, because the list is built then.
class SelectionWindowTest : public GroupsTest {
protected:
    SelectionWindowTest() {
        // The views go into the context before the window is installed from it; the camera test
        // reads its result back through this same object.
        ctx.provide(views);
        window_ = install_selection_window(ctx, nullptr);
    }
    SelectionWindow &window() { return *window_; }

    // The kinds, the lock, the action and the mode are set first, then Form_Load opens the window
    // with them. Tests call this again to get a fresh list and start marks from the current
    // selection.
    void open(bool groups, bool cameras, bool lights, bool locked, int action, int mode) {
        window().SetSelectionType(groups, cameras, lights, locked, action, mode);
        window().Form_Load();
    }
    void open_select_by_name() { open(true, true, true, false, kSelectByName, 2); }
    // The selected group is the target of the attach, so a test selects it before calling this.
    void open_attach() { open(true, false, false, true, kAttachGroups, 0); }
    // ASSERT_GE leaves only this helper, not the calling test. It stops a negative index (name not
    // listed) from being cast to a huge std::size_t.
    void mark(const std::string &text) {
        std::int32_t i = window().GetListItemIndex(text);
        ASSERT_GE(i, 0) << text;
        window().set_marked(static_cast<std::size_t>(i), true);
    }
    // The names come in list order, not in the order they were marked, so expected values must be
    // written sorted.
    std::vector<std::string> marked_items() {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < window().items().size(); ++i)
            if (window().marked(i)) out.push_back(window().items()[i]);
        return out;
    }
    std::uint32_t camera(const std::string &n) {
        std::uint32_t c = engine::camera_create(n.c_str());
        engine::camera_set_save_flag(c, 1);
        return c;
    }
    std::uint32_t light(const std::string &n) {
        double at[3] = {0, 0, 0};
        return engine::light_create(n.c_str(), at);
    }
    using Items = std::vector<std::string>;

    SelectionWindow *window_ = nullptr;
};

TEST_F(SelectionWindowTest, ListsTheVisibleTopLevelEntitiesSortedAndTheKindsRebuildIt) {
    std::uint32_t b = make("beta");
    make("Alpha");
    make("inner", b);
    std::uint32_t off = make("off");
    camera("Cam");
    light("lamp");
    populate();
    tree->GroupHide(off);
    open_select_by_name();
    EXPECT_EQ(window().shown_list(), 1);
    EXPECT_TRUE(window().kinds_enabled);
    // Sub-groups and hidden groups are not listed; the order ignores letter case. The empty
    // world has its own scene camera.
    EXPECT_EQ(window().items(), (Items{"Alpha", "beta", "Cam", "default_camera", "lamp"}));
    // The list is rebuilt at once, without another Form_Load: both "Cam" and "default_camera" go.
    window().chkCams_Click(false);
    EXPECT_EQ(window().items(), (Items{"Alpha", "beta", "lamp"}));
    window().chkGroups_Click(false);
    window().chkLights_Click(false);
    EXPECT_TRUE(window().items().empty());
    // Attach lists groups only, the kinds locked, without the target.
    select_group(b);
    // beta is the target and drops out, inner is a sub-group and off is hidden, which leaves Alpha
    // alone.
    open_attach();
    EXPECT_EQ(window().shown_list(), 0);
    EXPECT_FALSE(window().kinds_enabled);
    EXPECT_EQ(window().items(), (Items{"Alpha"}));
}

TEST_F(SelectionWindowTest, ANestedSelectionMovesToItsTopLevelAncestorEvenOnCancel) {
    std::uint32_t top = make("top");
    std::uint32_t mid = make("mid", top);
    std::uint32_t leaf = make("leaf", mid);
    make("other");
    populate();
    select_group(leaf);
    open_select_by_name();
    // Opening alone has moved the selection from leaf past mid to top. No action has run yet, so
    // closing the window without one would not bring leaf back.
    EXPECT_EQ(sel().CurrSelEntityHandle, top);
    EXPECT_EQ(tree->nodes().selected(), group_key(top));
    EXPECT_EQ(marked_items(), (Items{"top"}));
    // Switching a kind off and on drops every mark, the first ones too.
    window().chkGroups_Click(false);
    window().chkGroups_Click(true);
    EXPECT_TRUE(marked_items().empty());
}

TEST_F(SelectionWindowTest, SelectByNameGivesTheTypeOfWhatIsMarkedWithOneRecordThatUndoes) {
    std::uint32_t a = make("a");
    make("b");
    std::uint32_t cam = camera("Cam");
    std::uint32_t lamp = light("lamp");
    populate();
    struct Case {
        Items marks;
        int type;
        std::uint32_t handle;  // 0: not checked
    } cases[] = {
        {{"Cam"}, kEntityCamera, cam},
        {{"lamp"}, kEntityLight, lamp},
        {{"a"}, kEntityGroup, a},
        {{"a", "lamp"}, kEntityMultiple, 0},
    };
    // Each case must differ from the one before it, since its selection is still current and
    // repeating it would add no record.
    for (const Case &c : cases) {
        int before = history().count();
        open_select_by_name();
        // Opening marks what the previous case selected. Without clearing, the second case would
        // have both "Cam" and "lamp" marked and give kEntityMultiple instead of a light.
        window().cmdNone_Click();
        for (const std::string &m : c.marks) mark(m);
        window().ExecuteSelctedAction();
        EXPECT_EQ(sel().CurrSelEntityType, c.type) << c.marks[0];
        if (c.handle) { EXPECT_EQ(sel().CurrSelEntityHandle, c.handle); }
        EXPECT_EQ(history().count(), before + 1) << c.marks[0];
    }
    // The same selection again pushes nothing.
    int before = history().count();
    open_select_by_name();
    EXPECT_EQ(marked_items(), (Items{"a", "lamp"}));
    window().ExecuteSelctedAction();
    EXPECT_EQ(history().count(), before);
    // Undo brings back the single group.
    undo_step();
    // The undone step is the last case, {a, lamp}, so the selection returns to the third case, a
    // alone.
    EXPECT_EQ(sel().CurrSelEntityType, kEntityGroup);
    EXPECT_EQ(sel().CurrSelEntityHandle, a);
    redo_step();
    EXPECT_EQ(sel().CurrSelEntityType, kEntityMultiple);
}

TEST_F(SelectionWindowTest, SelectByNameWithNothingMarkedClearsTheTypeWithoutARecord) {
    std::uint32_t a = make("a");
    populate();
    select_group(a);
    // Counted after select_group, so that a record made by the selecting itself cannot upset the
    // comparison.
    int before = history().count();
    open_select_by_name();
    window().cmdNone_Click();
    window().ExecuteSelctedAction();
    EXPECT_EQ(sel().CurrSelEntityType, kEntityNone);
    // The group that was selected survives as the previous pair, although no undo record holds the
    // change.
    EXPECT_EQ(sel().PrevSelEntityType, kEntityGroup);
    EXPECT_EQ(sel().PrevSelEntityHandle, a);
    EXPECT_EQ(history().count(), before);
    // All marks every item.
    window().cmdAll_Click();
    EXPECT_EQ(marked_items(), window().items());
}

TEST_F(SelectionWindowTest, AttachMovesTheMarkedGroupsUnderTheTargetWithOneRecordThatUndoes) {
    std::uint32_t target = make("target");
    std::uint32_t x = make("x");
    std::uint32_t y = make("y");
    std::uint32_t ys_child = make("ychild", y);
    make("z");
    populate();
    select_group(target);
    int before = history().count();
    open_attach();
    // ychild is missing because only top-level groups are listed; it travels with y, and its
    // father stays y.
    EXPECT_EQ(window().items(), (Items{"x", "y", "z"}));
    mark("x");
    mark("y");
    window().ExecuteSelctedAction();
    EXPECT_EQ(father(x), target);
    EXPECT_EQ(father(y), target);
    EXPECT_EQ(father(ys_child), y);
    expect_tree_mirrors_engine("after the attach");
    // The target's node went to the end of the top level.
    EXPECT_EQ(tree->nodes().top_level().back(), group_key(target));
    // Two groups moved, yet one record covers both, so a single undo step returns x and y to the
    // root.
    ASSERT_EQ(history().count(), before + 1);
    undo_step();
    EXPECT_EQ(father(x), root);
    EXPECT_EQ(father(y), root);
    EXPECT_EQ(sel().CurrSelEntityHandle, target);
    expect_tree_mirrors_engine("after undo");
    redo_step();
    EXPECT_EQ(father(x), target);
    expect_tree_mirrors_engine("after redo");
}

TEST_F(SelectionWindowTest, AttachWithNothingMarkedStillRecordsAndTwoEntriesOfOneGroupAttachItOnce) {
    std::uint32_t target = make("target");
    std::uint32_t a1 = make("dup");
    make("DUP");
    populate();
    select_group(target);
    int before = history().count();
    open_attach();
    window().ExecuteSelctedAction();
    // Unlike select by name, attaching with nothing marked still adds a record.
    EXPECT_EQ(history().count(), before + 1);
    EXPECT_EQ(error_count(), 0);
    // Both entries name the engine's first group of that name, which is attached once.
    open_attach();
    // The names differ only in letter case, so both entries lead to a1. Marking both would attach
    // it a second time if the repeat were not skipped.
    window().cmdAll_Click();
    window().ExecuteSelctedAction();
    EXPECT_EQ(error_count(), 0);
    EXPECT_EQ(father(a1), target);
    // One record comes from the empty attach and one from this one.
    EXPECT_EQ(history().count(), before + 2);
    expect_tree_mirrors_engine();
}

TEST_F(SelectionWindowTest, ChoosingACameraSetsTheViewportsTipAndViewOnlyForTheCurrentItem) {
    camera("First");
    camera("Second");
    populate();
    for (bool pick : {false, true}) {
        // The view choice and the tip are reset in each pass, so that an action that does nothing
        // shows as 9 and an empty tip.
        views.WinViewChoice = 9;
        views.view().set_label_tip(2, "");
        open(false, true, false, true, kChooseViewportCamera, 0);
        // The index matches the label read below: the chosen camera's name must appear as the tip
        // of label 2.
        window().MenuIndex = 2;
        // Every camera is marked in both passes, which shows that marks do not count here: with
        // current at -1 nothing changes, and with "Second" current that camera is taken.
        window().cmdAll_Click();
        window().current = pick ? window().GetListItemIndex("Second") : -1;
        window().ExecuteSelctedAction();
        if (!pick) {
            EXPECT_EQ(views.WinViewChoice, 9);
            EXPECT_EQ(views.view().label_tip(2), "");
        } else {
            EXPECT_EQ(views.WinViewChoice, kViewCamera);
            EXPECT_EQ(views.view().label_tip(2), "Second");
        }
    }
}

}  // namespace
}  // namespace braxel::test
