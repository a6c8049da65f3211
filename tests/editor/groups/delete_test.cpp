// Deleting groups and multiple selections, and the records of deletion, creation and replacement.
#include "editor/groups/edits_fixture.h"

#include "groups/camera_deletes.h"
#include "groups/polygon_deletes.h"

namespace braxel::test {
namespace {

// Runs the editor's Delete command, or builds its records by hand, and replays them against the
// engine. A deletion first only takes things out: a group loses its father and its tree node and a
// camera its save flag, while the engine keeps them so that undo can put them back. Real
// destruction waits until the record leaves the history, which the tests force by pushing filler
// records. The hooks for points, polygons, cameras and lights just note their names in `ran`, so
// those kinds show the routing alone, while groups and multiple selections are deleted for real.
class DeleteTest : public GroupEditsTest {
protected:
    // The base constructor has already installed the group edits, so `deletes` is set by the time
    // the hooks are replaced.
    DeleteTest() {
        deletes->PointDelete = [this] { ran.push_back("point"); };
        deletes->PolygonDelete = [this] { ran.push_back("polygon"); };
        deletes->CamTrkBkDelete = [this] { ran.push_back("camera"); };
        deletes->LightDelete = [this] { ran.push_back("light"); };
    }
    // A failed ASSERT leaves only this helper, and the calling test goes on with its own checks.
    void run_delete() { ASSERT_TRUE(ctx.commands().run("mnuDelete")); }
    std::vector<std::string> ran;
};

// What Delete does by the selected kind and, for a group, the tab and the two selectors.
TEST_F(DeleteTest, DeleteFollowsTheSelectedKindAndTheEditSubMode) {
    struct Case {
        int type;
        int tab;
        int obj_message;   // 0: the selector is left as the selection set it
        // Used only when obj_message is not 0.
        int sub_message;
        const char *outcome;  // a hook's name, "group", "multiple" or "" (nothing)
    };
    // For a group, the point and polygon hooks need all three: tab 1, selector 4 and sub-mode 6 or
    // 10. Sub-mode 30 there does nothing. On tab 0, or with selector 3 or 5, the sub-mode is
    // ignored and the whole group goes.
    const Case cases[] = {
        {kEntityNone, 0, 0, 0, ""},
        {kEntityPolygon, 0, 0, 0, ""},
        {kEntityGroup, 1, 4, 6, "point"},
        {kEntityGroup, 1, 4, 10, "polygon"},
        {kEntityGroup, 1, 4, 30, ""},
        {kEntityGroup, 0, 4, 6, "group"},
        {kEntityGroup, 1, 3, 6, "group"},
        {kEntityGroup, 1, 5, 10, "group"},
        {kEntityCamera, 0, 0, 0, "camera"},
        {kEntityTrack, 0, 0, 0, "camera"},
        {kEntityBackground, 0, 0, 0, "camera"},
        {kEntityLight, 0, 0, 0, "light"},
        {kEntityMultiple, 0, 0, 0, "multiple"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " tab " + std::to_string(c.tab) + " " + message(c.obj_message) + "/" +
                     message(c.sub_message));
        ran.clear();
        if (c.type == kEntityGroup) select_group(E);
        else if (c.type == kEntityMultiple) select_several({F}, {}, {});
        else {
            sel().CurrSelEntityType = c.type;
            sel().CurrSelEntityHandle = c.type == kEntityCamera ? camera : c.type == kEntityLight ? light : 0;
        }
        tabs->SelectTab(c.tab);
        if (c.obj_message) {
            tabs->ChooseObj(message(c.obj_message));
            // Assigned directly, so the rows with selector 3 or 5 carry a sub-mode too and show
            // that it has no effect.
            tabs->EditGeomText = message(c.sub_message);
        }
        std::int32_t records = history().count();
        run_delete();
        std::string outcome = ran.empty() ? "" : ran.front();
        // The hooks record nothing, so a new record means a real deletion. The group rows select E
        // and the multiple row selects F, so E without a father tells the two apart.
        if (history().count() == records + 1) outcome = engine::group_father(E) == 0 ? "group" : "multiple";
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_LE(ran.size(), 1u);
        // Put the world back for the next case.
        while (history().count() > records) {
            undo_last();
            // Undo puts the group back, and the reset then gives the next row an empty history
            // with nothing left to redo.
            history().Reset();
        }
        tabs->SelectTab(0);
    }
}

TEST_F(DeleteTest, AGroupDeleteTakesOutItsSubTreeLeavesNothingSelectedAndIsRecorded) {
    select_group(A);
    run_delete();
    EXPECT_EQ(sel().CurrSelEntityType, kEntityNone);
    EXPECT_EQ(tabs->ObjText, message(3));
    EXPECT_EQ(tabs->ObjItems, std::vector<std::string>{message(3)});
    // The world starts with 8 squares: 2 in A, 1 each in B, C and D, and 3 in E. Taking out A's
    // sub-tree removes 5.
    EXPECT_EQ(view.panels[1], std::to_string(engine::number_of_polygons(root)));
    EXPECT_EQ(view.panels[1], "3");  // E's three squares
    EXPECT_EQ(history().count(), 1);
    EXPECT_TRUE(history().SaveRequired());
    // Only the top group left its father and was disabled; the sub-tree hangs below it as it was.
    EXPECT_EQ(engine::group_father(A), 0u);
    EXPECT_EQ(engine::group_is_disabled(A), 1);
    EXPECT_EQ(engine::group_father(B), A);
    EXPECT_EQ(engine::group_is_disabled(B), 0);
    EXPECT_EQ(engine::group_father(D), C);
    for (std::uint32_t g : {A, B, C, D}) EXPECT_FALSE(tree->HasGroupNode(g));
    expect_tree_mirrors_engine();
}

TEST_F(DeleteTest, UndoBringsTheGroupBackLastUnderItsFatherWithItsSubTreeAndRedoTakesItOutAgain) {
    std::uint32_t G = group("G", A);  // B's younger sibling
    tree->AddGroupNode(G);
    select_group(B);
    run_delete();
    int followed = 0;
    auto counted = doc.events().selection_changed.subscribe([&] { ++followed; });
    undo_last();
    EXPECT_EQ(followed, 1) << "the tree, the panels and the menus follow the group brought back";
    EXPECT_EQ(engine::group_father(B), A);
    EXPECT_EQ(sel().CurrSelEntityType, kEntityGroup);
    EXPECT_EQ(sel().CurrSelEntityHandle, B);
    // B was the elder of the two, but undo hangs it behind G instead of at its old place.
    EXPECT_EQ(tree->ChildGroups(A), (std::vector<std::uint32_t>{G, B}));
    EXPECT_EQ(tree->ChildGroups(B), std::vector<std::uint32_t>{C});
    EXPECT_EQ(tree->ChildGroups(C), std::vector<std::uint32_t>{D});
    // C was hidden inside the deleted sub-tree. Only the top group's disabled flag is touched by
    // delete and undo, so C keeps its own and its new node must show it.
    EXPECT_TRUE(tree->IsGrpHidden(C));
    expect_tree_mirrors_engine();
    redo_last();
    EXPECT_EQ(engine::group_father(B), 0u);
    EXPECT_EQ(sel().CurrSelEntityType, kEntityNone);
    expect_tree_mirrors_engine();
}

TEST_F(DeleteTest, AGroupHiddenWhenDeletedComesBackShown) {
    // The fixture has already hidden C, so its disabled flag is 1 before the deletion sets it too.
    select_group(C);
    run_delete();
    undo_last();
    // Undo clears the flag without regard to its earlier value, so the hidden state is lost for
    // the group deleted itself, unlike one further down in the sub-tree.
    EXPECT_EQ(engine::group_is_disabled(C), 0);
    EXPECT_FALSE(tree->IsGrpHidden(C));
    EXPECT_EQ(engine::group_father(C), B);
    expect_tree_mirrors_engine();
}

TEST_F(DeleteTest, AMultipleDeleteTakesGroupsAndCamerasAndLeavesTheLight) {
    select_several({B, E}, {camera}, {light});
    run_delete();
    EXPECT_EQ(engine::group_father(B), 0u);
    EXPECT_EQ(engine::group_father(E), 0u);
    // The camera stays in the engine and only its save flag drops, which undo can raise again.
    EXPECT_EQ(engine::camera_save_flag(camera), 0);
    EXPECT_EQ(engine::light_save_flag(light), 1);
    EXPECT_EQ(sel().CurrSelEntityType, kEntityNone);
    EXPECT_EQ(sel().CurrentSelection.TotalEntities, 0);
    expect_tree_mirrors_engine();

    undo_last();
    EXPECT_EQ(engine::group_father(B), A);
    EXPECT_EQ(engine::group_father(E), root);
    EXPECT_EQ(engine::camera_save_flag(camera), 1);
    EXPECT_EQ(sel().CurrSelEntityType, kEntityMultiple);
    EXPECT_EQ(sel().CurrentSelection.Groups(), (std::vector<std::uint32_t>{B, E}));
    EXPECT_EQ(sel().CurrentSelection.Cameras(), std::vector<std::uint32_t>{camera});
    // The light was never deleted, yet it returns to the selection, because undo restores the
    // whole multiple selection and not just the deleted members.
    EXPECT_EQ(sel().CurrentSelection.Lights(), std::vector<std::uint32_t>{light});
    expect_tree_mirrors_engine();

    // The record acts on its own copy, whatever is selected when it is replayed.
    select_group(F);
    redo_last();
    EXPECT_EQ(engine::group_father(B), 0u);
    // F is selected during the redo and has to stay where it is.
    EXPECT_EQ(engine::group_father(F), root);
    EXPECT_EQ(engine::camera_save_flag(camera), 0);
    expect_tree_mirrors_engine();
}

// When a record leaves the history, it destroys exactly what it holds deleted, and only that.
TEST_F(DeleteTest, ReleasedRecordsDestroyOnlyWhatStillStandsDeleted) {
    struct Case {
        const char *name;
        bool undo_first;  // the record is undone before it goes
        bool destroyed;
    };
    for (const Case &c : {Case{"done deletion falls off", false, true}, Case{"undone deletion discarded", true, false}}) {
        SCOPED_TRACE(c.name);
        history().Reset();
        std::uint32_t g = group(std::string("Victim") + (c.undo_first ? "1" : "0"), A);
        std::uint32_t sub = group(std::string("Sub") + (c.undo_first ? "1" : "0"), g);
        // A polygon two levels down shows whether the destruction reaches the whole sub-tree.
        std::uint32_t p = square(sub, 0, 0, 1);
        tree->AddGroupNode(g);
        select_group(g);
        run_delete();
        if (c.undo_first) undo_last();
        // A done deletion is the oldest record: with the fixture's 20 places, 20 fillers push it
        // off the bottom. An undone one is already discarded by the first filler, as a new edit
        // ends what could be redone.
        for (int i = 0; i < history().GetStackSize(); ++i) push_other();
        EXPECT_EQ(engine::is_group(g) == 1, !c.destroyed);
        EXPECT_EQ(engine::is_group(sub) == 1, !c.destroyed);
        EXPECT_EQ(engine::is_polygon(p) == 1, !c.destroyed);
    }
}

TEST_F(DeleteTest, AnUndoneCreationIsDestroyedWhenANewEditDiscardsIt) {
    std::uint32_t made = group("Made");
    tree->AddGroupNode(made);
    // These steps stand in for a creating command: keep the previous selection, select the new
    // group, then record it.
    sel().SetPrevSelEntityToCurrSelEntity();
    sel().CurrSelEntityType = kEntityGroup;
    sel().CurrSelEntityHandle = made;
    UndoRecord r = history().Records.make(kActionCreate);
    r->object_as<ActionCreate>()->SetCreatedEntity(kEntityGroup, made);
    history().Push(std::move(r));
    undo_last();
    EXPECT_EQ(engine::group_father(made), 0u);
    EXPECT_FALSE(tree->HasGroupNode(made));
    redo_last();
    EXPECT_EQ(engine::group_father(made), root);
    EXPECT_EQ(sel().CurrSelEntityHandle, made);
    // The record must stand undone when the next edit arrives. Had the creation still been done,
    // the group would be part of the world and not the record's to destroy.
    undo_last();
    push_other();
    EXPECT_EQ(engine::is_group(made), 0);

    // A camera goes the same way through the cameras' entry of the kinds' table.
    sel().SetPrevSelEntityToCurrSelEntity();
    sel().CurrSelEntityType = kEntityCamera;
    sel().CurrSelEntityHandle = camera;
    r = history().Records.make(kActionCreate);
    r->object_as<ActionCreate>()->SetCreatedEntity(kEntityCamera, camera);
    history().Push(std::move(r));
    undo_last();
    EXPECT_EQ(engine::camera_save_flag(camera), 0);
    push_other();
    EXPECT_EQ(engine::is_camera(camera), 0);
    // The fixture registered one camera marker, so a count of 0 means the marker went with its
    // camera.
    EXPECT_EQ(markers.CameraGrps.TotalCamGrps(), 0);

    // Lights have no entry yet: a light's creation taken back leaves the light in the engine.
    r = history().Records.make(kActionCreate);
    r->object_as<ActionCreate>()->SetCreatedEntity(kEntityLight, light);
    history().Push(std::move(r));
    undo_last();
    push_other();
    EXPECT_EQ(engine::is_light(light), 1);
}

TEST_F(DeleteTest, AGroupWithoutItsNodeFailsTheDeleteWholeReportedAndUnrecorded) {
    select_group(E);
    // The engine still has E under the root, so tree and engine now disagree, which is the state
    // the delete must refuse.
    tree->RemoveGroupNode(E);
    run_delete();
    EXPECT_EQ(engine::group_father(E), root);
    EXPECT_EQ(engine::group_is_disabled(E), 0);
    EXPECT_EQ(history().count(), 0);
    EXPECT_NE(log_text().find("Element not found"), std::string::npos);
    EXPECT_NE(log_text().find("mnuGroupMenuDelete_Click"), std::string::npos);

    // A multiple selection with one such group changes none of its members.
    select_several({B, E}, {camera}, {});
    // Guards the setup: selecting E again must not have given it a node, or the case below would
    // test nothing.
    ASSERT_FALSE(tree->HasGroupNode(E));
    run_delete();
    // B stands before E in the selection and is in order itself, so finding it in place shows that
    // no member was taken out before the bad one was noticed.
    EXPECT_EQ(engine::group_father(B), A);
    EXPECT_EQ(engine::camera_save_flag(camera), 1);
    EXPECT_EQ(history().count(), 0);
}

TEST_F(DeleteTest, AReleaseStepErrorIsLoggedAndTheHistoryGoesOn) {
    // Only the final destruction is replaced, so the delete itself succeeds and the error comes
    // later, from inside a push.
    deletes->kinds().edit(kEntityCamera)->delete_for_good = [](std::uint32_t) { raise_error(err::invalid_call, "camera stuck"); };
    select_several({}, {camera}, {});
    run_delete();
    for (int i = 0; i < history().GetStackSize(); ++i) push_other();
    // One deletion and a full stack of fillers were pushed, so a full history means the error did
    // not cut any push short.
    EXPECT_EQ(history().count(), history().GetStackSize());
    EXPECT_NE(log_text().find("camera stuck"), std::string::npos);
    EXPECT_NE(log_text().find("ActionDelete"), std::string::npos);
}

TEST_F(DeleteTest, AReplacementSwapsTheGroupsAndTheSelectionListsAndDestroysNeither) {
    // A triangulation of B: the new group N is made under B's father with its node.
    select_group(B);
    edit_mode(message(10));
    std::uint32_t p = polygons_of(B)[0];
    std::vector<std::uint32_t> pts = points_of(p);
    sel().SelPolsArray.assign({p});
    sel().SelPtsArray.assign({pts[0], pts[1]});
    sel().SelPtsPolArray.assign({p});
    std::uint32_t N = group("N", A);
    // A colour unlike B's white, so the button's colour tells which of the two groups the edit tab
    // shows.
    engine::polygon_set_color_fill(square(N, 0, 20, 10), 9, 9, 9);
    tree->AddGroupNode(N);
    UndoRecord r = history().Records.make(kActionReplaceGrp);
    auto *replace = r->object_as<ActionReplaceGrp>();
    // Has to come before the steps below: the father is passed while B still hangs under A, and
    // the selection lists are still filled. They are cleared afterwards, and undo must bring them
    // back from the record.
    replace->SetGrpThatWasReplaced(B, A);
    replace->SetGrpReplacedWith(N);
    history().Push(r);
    deletes->FakeDeleteGroup(B);
    sel().CurrSelEntityHandle = N;
    sel().SelPolsArray.clear();
    sel().SelPtsArray.clear();
    sel().SelPtsPolArray.clear();

    undo_last();
    EXPECT_EQ(engine::group_father(B), A);
    EXPECT_EQ(engine::group_father(N), 0u);
    EXPECT_EQ(sel().CurrSelEntityHandle, B);
    EXPECT_EQ(sel().SelPolsArray.items(), std::vector<std::uint32_t>{p});
    EXPECT_EQ(sel().NumOfSelPts(), 2);
    EXPECT_EQ(sel().NumOfSelPtsPols(), 1);
    EXPECT_EQ(tree->nodes().selected(), group_key(B));
    EXPECT_EQ(colour->ButtonColour, rgb_colour(255, 255, 255));  // the edit tab shows B again
    expect_tree_mirrors_engine();
    redo_last();
    EXPECT_EQ(colour->ButtonColour, rgb_colour(9, 9, 9));
    EXPECT_EQ(engine::group_father(N), A);
    EXPECT_EQ(sel().CurrSelEntityHandle, N);
    // Redo leaves N selected as a whole, with all three lists empty; a single leftover entry would
    // make the sum positive.
    EXPECT_EQ(sel().NumOfSelPols() + sel().NumOfSelPts() + sel().NumOfSelPtsPols(), 0);
    EXPECT_EQ(tree->nodes().selected(), group_key(N));
    // Drops the record while B stands replaced. A deletion's record would destroy its group here,
    // but this one leaves both alive.
    history().Reset();
    EXPECT_EQ(engine::is_group(B), 1);
    EXPECT_EQ(engine::is_group(N), 1);
}

TEST_F(DeleteTest, DeletedPolygonsComeBackSelectedAndAreDestroyedWhenTheRecordFallsOff) {
    struct Case {
        const char *name;
        bool points;
    };
    for (const Case &c : {Case{"polygon delete", false}, Case{"point delete", true}}) {
        SCOPED_TRACE(c.name);
        history().Reset();
        std::uint32_t g = group(c.points ? "PtGroup" : "PolGroup");
        square(g, 0, 0, 1);
        square(g, 2, 0, 1);
        square(g, 4, 0, 1);
        tree->AddGroupNode(g);
        select_group(g);
        std::vector<std::uint32_t> pols = polygons_of(g);
        // The first and third polygons go and the middle one stays, so a restored list in the old
        // order cannot come from simply adding them at the end.
        std::vector<std::uint32_t> gone{pols[0], pols[2]};
        // One point from each doomed polygon, so the point selection leads to the same two
        // polygons.
        std::vector<std::uint32_t> pts{points_of(pols[0])[0], points_of(pols[2])[1]};
        edit_mode(message(c.points ? 6 : 10));
        if (c.points) {
            sel().SelPtsArray.assign(pts);
            // Fills the list of polygons belonging to the selected points, which here is set by
            // hand and not by picking.
            select->UpdateSelPtsPolArray();
        } else {
            sel().SelPolsArray.assign(gone);
        }
        // The commands of the edit panels, as they record.
        UndoRecord r = history().Records.make(kActionDeleteGrpPols);
        // Recorded before the polygons are taken out, while they are still in the group and the
        // selection lists are full.
        r->object_as<ActionDeleteGrpPols>()->SetDeletedPols(gone);
        history().Push(std::move(r));
        FakeDeletePols(gone, nullptr);
        sel().SelPolsArray.clear();
        sel().SelPtsArray.clear();
        sel().SelPtsPolArray.clear();
        EXPECT_EQ(polygons_of(g), std::vector<std::uint32_t>{pols[1]});

        undo_last();
        EXPECT_EQ(polygons_of(g), pols);
        // In the point case too, undo selects the polygons, although only points were selected
        // before the deletion.
        EXPECT_EQ(sel().SelPolsArray.items(), gone);
        EXPECT_EQ(sel().SelPtsArray.items(), c.points ? pts : std::vector<std::uint32_t>{});
        redo_last();
        EXPECT_EQ(polygons_of(g), std::vector<std::uint32_t>{pols[1]});
        EXPECT_EQ(sel().NumOfSelPols() + sel().NumOfSelPts(), 0);
        for (int i = 0; i < history().GetStackSize(); ++i) push_other();
        // The redo left the record done, so when it falls off it destroys the two polygons it
        // holds. The middle one was never its own.
        EXPECT_EQ(engine::is_polygon(gone[0]), 0);
        EXPECT_EQ(engine::is_polygon(gone[1]), 0);
        EXPECT_EQ(engine::is_polygon(pols[1]), 1);
    }
}

}  // namespace
}  // namespace braxel::test
