// Reduce Polys and Triangulate: the new group takes the selected group's place in the world, the
// tree and the selection, recorded for undo; the reduction dialog is a stand-in.
#include <stdexcept>

#include "editor/groups/edits_fixture.h"
#include "groups/group_replace.h"

namespace braxel::test {
namespace {

// Leaves, as the dialog does, an enabled triangle copy of the group under the group's father, or
// nothing; meanwhile it renders its own group with the card on.
struct StandInDialog : ReductionDialog {
    // Each call is recorded before anything can fail, and on_show runs ahead of both early exits,
    // so every outcome begins with the renderer already switched to the dialog's view. When fail
    // is set the throw comes before any copy is made, even if leave is true. A return of 0 means
    // no group was left behind.
    std::uint32_t simplify(std::uint32_t group) override {
        asked.push_back(group);
        if (on_show) on_show();
        if (fail) throw std::runtime_error("dialog broke");
        if (!leave) return 0;
        std::uint32_t made = engine::group_copy_made_of_triangles(group);
        // A throwaway name: the tests expect the result to be named after the old group, so the
        // replacement has to rename this copy.
        engine::group_set_name(made, "work");
        engine::group_disable(made, 0);
        engine::group_set_father(made, engine::group_father(group));
        return made;
    }
    std::vector<std::uint32_t> asked;
    std::function<void()> on_show;
    bool leave = true, fail = false;
};

// Drives the two commands through the registry and records renderer calls as strings in call
// order, so that a test can compare the whole sequence at once.
class ReplaceTest : public GroupEditsTest {
protected:
    ReplaceTest() {
        replace = ctx.part<GroupReplace>();
        replace->set_dialog(&dialog);
        replace->UseCard = [this](int use) { renderer.push_back("card " + std::to_string(use)); };
        replace->SetGroupToRender = [this](std::uint32_t g) {
            renderer.push_back(g == 0 ? "render all" : "render " + std::to_string(g));
        };
        // Puts the card on and narrows rendering to A through the same hooks, then clears the
        // list. What remains after a reduction is therefore only what GroupReplace did once the
        // dialog was showing.
        dialog.on_show = [this] {
            replace->UseCard(1);
            replace->SetGroupToRender(A);
            renderer.clear();
        };
    }
    // A failed ASSERT leaves only this helper, not the test that called it.
    void reduce() { ASSERT_TRUE(ctx.commands().run("cmdReducePols")); }
    void triangulate() { ASSERT_TRUE(ctx.commands().run("cmdTriangulate")); }
    // A point and a polygon of the group selected, as the edit panels leave them.
    void select_parts(std::uint32_t g) {
        // The group needs at least one polygon. One entry goes into each of the three arrays,
        // which is why the tests expect selected_parts() to be 3 wherever this selection must
        // survive or come back.
        std::uint32_t p = polygons_of(g)[0];
        sel().SelPolsArray.assign({p});
        sel().SelPtsArray.assign({points_of(p)[0]});
        sel().SelPtsPolArray.assign({p});
    }
    int selected_parts() { return sel().NumOfSelPols() + sel().NumOfSelPts() + sel().NumOfSelPtsPols(); }
    // Taken out as a fake delete leaves a group: no father, disabled, no node.
    void expect_fake_deleted(std::uint32_t g) {
        // The handle has to stay a live group, since undo puts this same group back instead of
        // building a new one.
        EXPECT_EQ(engine::is_group(g), 1);
        EXPECT_EQ(engine::group_father(g), 0u);
        EXPECT_EQ(engine::group_is_disabled(g), 1);
        EXPECT_FALSE(tree->HasGroupNode(g));
    }
    // The group selected in place: no previous kind, no parts, the name box showing it.
    void expect_selected_in_place(std::uint32_t g) {
        EXPECT_EQ(sel().CurrSelEntityType, kEntityGroup);
        EXPECT_EQ(sel().CurrSelEntityHandle, g);
        EXPECT_EQ(sel().PrevSelEntityType, kEntityNone);
        EXPECT_EQ(selected_parts(), 0);
        EXPECT_EQ(tree->nodes().selected(), "");
    }
    std::size_t triangles_in(std::uint32_t g) {
        std::size_t n = 0;
        // The comparison adds 1 for a polygon with exactly three points and 0 for any other.
        for (std::uint32_t p : polygons_of(g)) n += points_of(p).size() == 3;
        return n;
    }

    StandInDialog dialog;
    GroupReplace *replace = nullptr;
    std::vector<std::string> renderer;
};

TEST_F(ReplaceTest, ReducingNamesTheResultAfterTheOldGroupAndUndoWalksBackThroughTheChain) {
    // Below the root and below another group's node.
    struct Case {
        const char *where;
        bool under_a;
        std::string name;
    };
    for (const Case &c : {Case{"top level", false, "Box01"}, Case{"under A", true, "Pot7"}}) {
        SCOPED_TRACE(c.where);
        // Starts each case with an empty history, so the count of 1 below belongs to this case's
        // first reduction.
        history().Reset();
        std::uint32_t father = c.under_a ? A : root;
        // A top-level group is asked for with 0 here, yet the engine then reports root as its
        // father; hence the separate father variable.
        std::uint32_t box = group(c.name, c.under_a ? A : 0);
        square(box, 0, 60, 10);
        square(box, 20, 60, 10);
        tree->AddGroupNode(box);
        select_group(box);
        select_parts(box);

        reduce();
        std::uint32_t first = sel().CurrSelEntityHandle;
        ASSERT_NE(first, box);
        // The suffix goes after the whole old name, and digits already there are not counted up:
        // Box01 becomes Box0101, and the second reduction makes it Box010101.
        EXPECT_EQ(engine::entity_name(first), c.name + "01");
        EXPECT_EQ(engine::group_father(first), father);
        EXPECT_EQ(tree->FindGroupNode(first)->text, c.name + "01");
        expect_selected_in_place(first);
        expect_fake_deleted(box);
        EXPECT_EQ(history().count(), 1);
        EXPECT_EQ(renderer, (std::vector<std::string>{"card 0", "render all"}));

        // The first result is selected by now, so this run reduces the result and not the original
        // box. That builds a chain of two recorded steps.
        reduce();
        std::uint32_t second = sel().CurrSelEntityHandle;
        EXPECT_EQ(engine::entity_name(second), c.name + "0101");
        EXPECT_EQ(dialog.asked.back(), first);
        expect_fake_deleted(first);
        expect_tree_mirrors_engine();

        // Undo brings each group back under its father with its parts selected as they were.
        undo_last();
        EXPECT_EQ(sel().CurrSelEntityHandle, first);
        EXPECT_EQ(engine::group_father(first), father);
        // The first result was selected without parts, so undoing the second step restores none.
        // The box had one polygon, one point and one polygon point selected, so the next undo
        // restores 3.
        EXPECT_EQ(selected_parts(), 0);
        undo_last();
        EXPECT_EQ(sel().CurrSelEntityHandle, box);
        EXPECT_EQ(engine::group_father(box), father);
        EXPECT_EQ(engine::group_is_disabled(box), 0);
        EXPECT_EQ(selected_parts(), 3);
        expect_fake_deleted(first);
        expect_tree_mirrors_engine();
        // Redoes just the first of the two undone steps, which leaves the first result in the
        // world and the second one out of it.
        redo_last();
        EXPECT_EQ(sel().CurrSelEntityHandle, first);
        EXPECT_EQ(selected_parts(), 0);
        expect_fake_deleted(box);
        expect_tree_mirrors_engine();
        // The replaced groups' names stay taken.
        EXPECT_EQ(tree->GetNewGrpNameFrmGivenStr(c.name), c.name + "02");
    }
}

TEST_F(ReplaceTest, TheCardFollowsTheToolbarAndTheWholeWorldIsRenderedAgainWhateverTheDialogLeft) {
    struct Case {
        const char *name;
        bool pressed, leave, fail;
    };
    for (const Case &c : {Case{"no group left, card released", false, false, false},
                          Case{"no group left, card pressed", true, false, false},
                          Case{"dialog failed", true, true, true}}) {
        SCOPED_TRACE(c.name);
        // Capturing c by reference works because each round installs its own hook before it runs
        // the command.
        replace->CardButtonPressed = [&c] { return c.pressed; };
        dialog.leave = c.leave;
        dialog.fail = c.fail;
        select_group(E);
        select_parts(E);
        history().Reset();
        std::size_t groups = 0;
        // Walks the engine's own list, because a stray copy might show up in neither the tree nor
        // the selection.
        for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g)) ++groups;
        renderer.clear();

        reduce();
        // The dialog had turned the card on and rendered A alone. Both must be set back on the
        // failing path too, with the card taken from the button and not simply switched off.
        EXPECT_EQ(renderer, (std::vector<std::string>{c.pressed ? "card 1" : "card 0", "render all"}));
        EXPECT_EQ(replace->SimplifiedGroup, 0u);
        EXPECT_EQ(sel().CurrSelEntityHandle, E);
        EXPECT_EQ(selected_parts(), 3);
        EXPECT_EQ(engine::group_father(E), root);
        EXPECT_EQ(history().count(), 0);
        std::size_t after = 0;
        for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g)) ++after;
        EXPECT_EQ(after, groups);
        expect_tree_mirrors_engine();
        // Checks both directions: the exception's text is logged when the dialog throws and absent
        // otherwise. Nothing in the loop clears the log, so the cases that expect no message stand
        // before the failing one.
        EXPECT_EQ(log_text().find("dialog broke") != std::string::npos, c.fail);
    }
}

TEST_F(ReplaceTest, TriangulatingDoublesQuadrilateralsKeepsTrianglesAndRenamesTheCopy) {
    std::uint32_t tri = group("Tri");
    polygon(tri, {{0, 80, 0}, {0, 90, 0}, {10, 90, 0}});
    polygon(tri, {{20, 80, 0}, {20, 90, 0}, {30, 90, 0}});
    tree->AddGroupNode(tri);
    struct Case {
        const char *name;
        std::uint32_t group;
        std::size_t before, after;
    };
    // Three squares split into two triangles each give 6 polygons, while two triangles have
    // nothing to split and stay 2.
    for (const Case &c : {Case{"three squares", E, 3, 6}, Case{"two triangles", tri, 2, 2}}) {
        SCOPED_TRACE(c.name);
        history().Reset();
        select_group(c.group);
        select_parts(c.group);
        const std::string old_name = engine::entity_name(c.group);
        // The expected counts rest on the shape of the fixture's group, so a changed fixture stops
        // the test here.
        ASSERT_EQ(polygons_of(c.group).size(), c.before);

        triangulate();
        std::uint32_t made = sel().CurrSelEntityHandle;
        // If nothing was replaced the old group would still be selected, and the checks below
        // would be comparing it with itself.
        ASSERT_NE(made, c.group);
        EXPECT_EQ(polygons_of(made).size(), c.after);
        // Together with the line above this proves that no polygon of another size is left, since
        // the triangles alone make up the full count.
        EXPECT_EQ(triangles_in(made), c.after);
        EXPECT_NE(engine::entity_name(made), old_name);
        EXPECT_EQ(tree->FindGroupNode(made)->text, engine::entity_name(made));
        EXPECT_EQ(engine::group_father(made), root);
        expect_selected_in_place(made);
        expect_fake_deleted(c.group);
        EXPECT_EQ(history().count(), 1);
        expect_tree_mirrors_engine();

        undo_last();
        EXPECT_EQ(sel().CurrSelEntityHandle, c.group);
        EXPECT_EQ(selected_parts(), 3);
        expect_fake_deleted(made);
        redo_last();
        EXPECT_EQ(sel().CurrSelEntityHandle, made);
        expect_fake_deleted(c.group);
        expect_tree_mirrors_engine();
    }
    EXPECT_TRUE(renderer.empty());  // Triangulate leaves the renderer alone
}

TEST_F(ReplaceTest, TheCopyOfAHiddenGroupIsMarkedHiddenWithItsSubGroupsBelowIt) {
    // C is hidden under B and holds D.
    select_group(C);
    triangulate();
    std::uint32_t made = sel().CurrSelEntityHandle;
    ASSERT_NE(made, C);
    EXPECT_EQ(engine::group_father(made), B);
    // The engine's flag and the tree's hidden mark are checked separately, because the copy has to
    // carry both.
    EXPECT_EQ(engine::group_is_disabled(made), 1);
    EXPECT_TRUE(tree->IsGrpHidden(made));
    EXPECT_EQ(tree->FindGroupNode(made)->parent, group_key(B));
    // Stops the test before the next line indexes the list, should the copy have come without its
    // sub-group.
    ASSERT_EQ(tree->ChildGroups(made).size(), 1u);
    EXPECT_EQ(polygons_of(tree->ChildGroups(made)[0]).size(), 2u);  // D's square in two triangles
    expect_tree_mirrors_engine();
}

TEST_F(ReplaceTest, NothingChangesWithoutASingleGroupOrWithoutACopy) {
    int copies = 0;
    // Stands in for an engine that makes no copy, and counts how often the command got as far as
    // asking for one.
    replace->CopyMadeOfTriangles = [&copies](std::uint32_t) {
        ++copies;
        return 0u;
    };
    struct Case {
        const char *name;
        std::function<void()> select;
        int copies;
    };
    // The number is the expected count of copy requests: 0 where the selection must be turned down
    // beforehand, 1 where the copy itself fails.
    for (const Case &c : {Case{"nothing", [this] { select_several({}, {}, {}); }, 0},
                          Case{"a camera and a group", [this] { select_several({A}, {camera}, {}); }, 0},
                          Case{"the engine made no copy", [this] { select_group(A); }, 1}}) {
        SCOPED_TRACE(c.name);
        c.select();
        if (sel().CurrSelEntityType == kEntityGroup) select_parts(A);
        copies = 0;
        dialog.asked.clear();
        const int type = sel().CurrSelEntityType, parts = selected_parts();
        const std::uint32_t handle = sel().CurrSelEntityHandle;
        const std::size_t nodes = tree->nodes().size();
        // The helper asserts that run() returned true, so the command counts as run even when it
        // changes nothing.
        triangulate();
        if (c.copies == 0) reduce();
        EXPECT_EQ(copies, c.copies);
        EXPECT_TRUE(dialog.asked.empty());
        EXPECT_EQ(sel().CurrSelEntityType, type);
        EXPECT_EQ(sel().CurrSelEntityHandle, handle);
        EXPECT_EQ(selected_parts(), parts);
        EXPECT_EQ(tree->nodes().size(), nodes);
        // The history is not reset between cases, so this also covers the ones before.
        EXPECT_EQ(history().count(), 0);
        EXPECT_EQ(engine::group_father(A), root);
    }
    // A missing copy is an ordinary outcome and must not reach the log as an unexpected error.
    EXPECT_EQ(log_text().find("Unexpected error"), std::string::npos);
}

}  // namespace
}  // namespace braxel::test
