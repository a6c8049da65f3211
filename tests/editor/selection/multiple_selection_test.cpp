// The selection state: the multiple selection's lists, boxes, order and equality, and the pair's
// procedures, on groups made through the engine.
#include <gtest/gtest.h>

#include <functional>
#include <unordered_set>

#include "editor/selection/selection_fixture.h"
#include "errors/run_error.h"
#include "geometry/painters.h"
#include "host/selection_state.h"

namespace braxel {
namespace {

class MultipleSelectionTest : public test::SelectionWorldTest {
protected:
    MultipleSelectionTest() {
        a = group("a");
        square(a, 0, 0, 10);
        b = group("b");
        square(b, 100, 0, 30);
        c = group("c");
        square(c, 0, 100, 50);
    }
    std::uint32_t a = 0, b = 0, c = 0;
    SelectionState sel{world};
};

int error_number(const std::function<void()> &f) {
    try {
        f();
    } catch (const RunError &e) {
        return e.number;
    }
    return 0;
}

TEST_F(MultipleSelectionTest, AddingTwiceOrRemovingAnAbsentHandleChangesNothing) {
    MultipleSelection &s = sel.CurrentSelection;
    s.AddGrpHandles(a);
    s.AddGrpHandles(a);
    s.AddCamHandles(7);
    s.AddCamHandles(7);
    EXPECT_EQ(s.NumOfGrps, 1);
    EXPECT_EQ(s.NumOfCams, 1);
    EXPECT_EQ(s.TotalEntities, 2);
    EXPECT_EQ(s.Boxes().size(), 1u);
    s.RemoveGrp(b);
    s.RemoveLight(7);  // a camera's handle is not in the light list
    EXPECT_EQ(s.TotalEntities, 2);
    s.RemoveGrp(a);
    EXPECT_EQ(s.NumOfGrps, 0);
    EXPECT_EQ(s.TotalEntities, 1);
    EXPECT_TRUE(s.Boxes().empty());
    EXPECT_TRUE(world.SelectedGroups.empty());
}

TEST_F(MultipleSelectionTest, PositionsReadFromOneWithSlotZeroEmpty) {
    MultipleSelection &s = sel.CurrentSelection;
    s.AddGrpHandles(a);
    s.AddGrpHandles(b);
    EXPECT_EQ(s.GetGrp(0), 0u);
    EXPECT_EQ(s.GetGrp(2), b);
    EXPECT_EQ(error_number([&] { s.GetGrp(3); }), err::subscript);
    EXPECT_EQ(error_number([&] { s.GetTrack(1); }), err::subscript);
}

TEST_F(MultipleSelectionTest, EachBoxStaysWithItsGroupThroughRemovalsEvenOfAFreedGroup) {
    MultipleSelection &s = sel.CurrentSelection;
    for (std::uint32_t g : {a, b, c}) s.AddGrpHandles(g);
    // b's record dies: the box list still moves with the group list.
    engine::group_delete_members(b);
    s.RemoveGrp(b);
    ASSERT_EQ(s.Boxes().size(), 2u);
    EXPECT_EQ(s.Boxes()[0]->BoundedGroup, a);
    EXPECT_EQ(s.Boxes()[1]->BoundedGroup, c);
    EXPECT_DOUBLE_EQ(s.Boxes()[1]->GroupDimensions[0], 50);
    EXPECT_EQ(world.SelectedGroups, (std::vector<std::uint32_t>{a, c}));
    EXPECT_EQ(s.GetGrp(2), c);
}

// A box is measured at its first read, kept through later reads, and measured again at the read
// after InitializeBndBoxes; a group freed before its box was read gets a box that bounds nothing,
// without a word from the engine.
TEST_F(MultipleSelectionTest, ABoxIsMeasuredWhenFirstReadAndAgainAfterInitializing) {
    MultipleSelection &s = sel.CurrentSelection;
    s.AddGrpHandles(a);
    s.AddGrpHandles(b);
    square(a, 190, 0, 10);  // a now spans x 0 to 200
    ASSERT_EQ(s.Boxes().size(), 2u);
    EXPECT_EQ(s.Boxes()[0]->BoundedGroup, a);
    EXPECT_DOUBLE_EQ(s.Boxes()[0]->GroupDimensions[0], 200);
    EXPECT_DOUBLE_EQ(s.Boxes()[1]->GroupDimensions[0], 30);
    square(a, 390, 0, 10);
    EXPECT_DOUBLE_EQ(s.Boxes()[0]->GroupDimensions[0], 200) << "a box read once keeps its measure";
    s.InitializeBndBoxes();
    EXPECT_DOUBLE_EQ(s.Boxes()[0]->GroupDimensions[0], 400);
    EXPECT_DOUBLE_EQ(s.Boxes()[0]->GroupLocation[0], 200);

    s.AddGrpHandles(c);
    const std::string logged = engine::last_error();
    engine::group_delete_members(c);
    ASSERT_EQ(s.Boxes().size(), 3u);
    EXPECT_EQ(s.Boxes()[2]->BoundedGroup, 0u);
    EXPECT_EQ(engine::last_error(), logged);
    EXPECT_EQ(s.GetGrp(3), c);
}

TEST_F(MultipleSelectionTest, RemovingManyAtOnceEqualsRemovingOneByOne) {
    MultipleSelection &one = sel.CurrentSelection, &many = sel.PreviousSelection;
    for (MultipleSelection *s : {&one, &many}) {
        for (std::uint32_t g : {a, b, c}) s->AddGrpHandles(g);
        for (std::uint32_t h : {11u, 12u, 13u}) s->AddCamHandles(h), s->AddLightHandles(h + 10);
        s->AddTrackHandles(40);
    }
    one.RemoveGrp(b);
    one.RemoveCam(11);
    one.RemoveCam(13);
    one.RemoveLight(22);
    many.RemoveMany({b, 99}, {11, 13}, {22});
    EXPECT_TRUE(SelectionsAreEqual(one, many));
    EXPECT_EQ(many.TotalEntities, 6);
    EXPECT_EQ(many.Boxes()[1]->BoundedGroup, c);
}

// A group list set whole is the list added one group at a time, whatever is asked or changed
// first: the membership test, an add of a listed or a new group, a removal, a removal of many.
// The stamp it was set with holds exactly while the group list is as set.
TEST_F(MultipleSelectionTest, AGroupListSetWholeActsAsTheGroupsAddedOneByOne) {
    const std::vector<std::uint32_t> list{c, a};
    struct Case {
        const char *what;
        std::function<void(MultipleSelection &)> then;
        bool list_as_loaded;  // the stamp the list was loaded with still holds
    };
    const Case cases[] = {
        {"nothing", [](MultipleSelection &) {}, true},
        {"a listed group added again", [&](MultipleSelection &s) { s.AddGrpHandles(a); }, true},
        {"a new group added", [&](MultipleSelection &s) { s.AddGrpHandles(b); }, false},
        {"the same list added", [&](MultipleSelection &s) { s.AddGrpHandles(list); }, true},
        {"a group removed", [&](MultipleSelection &s) { s.RemoveGrp(c); }, false},
        {"an absent group removed", [&](MultipleSelection &s) { s.RemoveGrp(b); }, true},
        {"many removed", [&](MultipleSelection &s) { s.RemoveMany({a, b}, {}, {}); }, false},
        {"many absent removed", [&](MultipleSelection &s) { s.RemoveMany({b}, {7}, {}); }, true},
        {"a camera added", [&](MultipleSelection &s) { s.AddCamHandles(8); }, true},
        {"reset", [&](MultipleSelection &s) { s.Reset(); }, false},
    };
    const GroupListStamp stamp{42, engine::group_list_change_count()};
    // The list is copied in, or shared with its holder (an undo record), which must keep it as made
    // whatever the selection does with it afterwards.
    for (const bool shared : {false, true}) {
        for (const Case &k : cases) {
            SCOPED_TRACE(k.what);
            SCOPED_TRACE(shared ? "shared" : "copied");
            MultipleSelection &set = sel.CurrentSelection, &added = sel.PreviousSelection;
            for (MultipleSelection *s : {&set, &added}) {
                s->Reset();
                s->AddGrpHandles(b);  // the list before: replaced whole
                s->AddCamHandles(7);
            }
            const SharedGroups held(list);
            if (shared) set.SetGrpHandles(held, stamp);
            else set.SetGrpHandles(list, stamp);
            added.RemoveGrp(b);
            for (std::uint32_t g : list) added.AddGrpHandles(g);
            k.then(set);
            k.then(added);
            EXPECT_EQ(set.GroupsStamp().id, k.list_as_loaded ? 42u : 0u);
            EXPECT_EQ(set.GroupsKnownAlive(), k.list_as_loaded);
            EXPECT_FALSE(added.GroupsKnownAlive());
            EXPECT_TRUE(SelectionsAreEqual(set, added));
            for (std::uint32_t g : {a, b, c}) EXPECT_EQ(set.HasGrp(g), added.HasGrp(g)) << g;
            EXPECT_EQ(set.Boxes().size(), set.Groups().size());
            EXPECT_EQ(world.SelectedGroups, set.Groups()) << "the shell's list follows";
            EXPECT_EQ(held, list) << "the holder's list stays as made";
        }
    }
    // A group made since: the list is as loaded, but no longer known alive without asking.
    sel.CurrentSelection.SetGrpHandles(list, stamp);
    group("d");
    EXPECT_EQ(sel.CurrentSelection.GroupsStamp().id, 42u);
    EXPECT_FALSE(sel.CurrentSelection.GroupsKnownAlive());
}

TEST_F(MultipleSelectionTest, EqualityFollowsOrderWithinEachKind) {
    sel.CurrentSelection.AddGrpHandles(a);
    sel.CurrentSelection.AddGrpHandles(b);
    sel.PreviousSelection.AddGrpHandles(b);
    sel.PreviousSelection.AddGrpHandles(a);
    EXPECT_FALSE(SelectionsAreEqual(sel.CurrentSelection, sel.PreviousSelection));
    sel.CurrSelEntityType = sel.PrevSelEntityType = kEntityMultiple;
    EXPECT_FALSE(sel.IsSelectionUnchanged());
    // A copy is taken kind by kind, yet compares equal to its source.
    sel.CurrentSelection.AddCamHandles(5);
    sel.CurrentSelection.AddTrackHandles(6);
    sel.CopyCurrToPrevSelection();
    EXPECT_TRUE(SelectionsAreEqual(sel.CurrentSelection, sel.PreviousSelection));
    EXPECT_TRUE(sel.IsSelectionUnchanged());
    EXPECT_EQ(sel.PreviousSelection.Boxes().size(), 2u);
}

TEST_F(MultipleSelectionTest, UnchangedComparesTheLastWrittenHandlesForOtherKinds) {
    struct Case {
        int curr, prev;
        std::uint32_t ch, ph;
        bool unchanged;
    } cases[] = {
        {0, 0, 5, 5, true}, {0, 0, 5, 6, false}, {1, 1, a, a, true}, {1, 2, a, a, false}, {3, 3, 9, 8, false},
    };
    for (const Case &k : cases) {
        sel.CurrSelEntityType = k.curr, sel.CurrSelEntityHandle = k.ch;
        sel.PrevSelEntityType = k.prev, sel.PrevSelEntityHandle = k.ph;
        EXPECT_EQ(sel.IsSelectionUnchanged(), k.unchanged) << k.curr << " " << k.ch << " " << k.ph;
    }
}

TEST_F(MultipleSelectionTest, IsSelectedLooksOnlyAtTheListOfItsKind) {
    sel.CurrentSelection.AddCamHandles(a);
    sel.CurrSelEntityType = kEntityMultiple;
    EXPECT_TRUE(sel.IsCameraSelected(a));
    EXPECT_FALSE(sel.IsGroupSelected(a));
    EXPECT_FALSE(sel.IsLightSelected(a));
    sel.CurrSelEntityType = kEntityTrack;
    sel.CurrSelEntityHandle = a;
    EXPECT_FALSE(sel.IsCameraSelected(a) || sel.IsGroupSelected(a) || sel.IsLightSelected(a));
    sel.CurrSelEntityType = kEntityGroup;
    EXPECT_TRUE(sel.IsGroupSelected(a));
}

TEST_F(MultipleSelectionTest, ThePairFollowsTheCounts) {
    struct Case {
        std::vector<std::uint32_t> groups, cams, tracks;
        bool tracks_count;
        int type;
        std::uint32_t handle;
    } cases[] = {
        {{}, {}, {}, false, kEntityNone, 77},
        {{a}, {}, {}, false, kEntityGroup, a},
        {{}, {12}, {}, false, kEntityCamera, 12},
        {{}, {}, {30}, true, kEntityTrack, 30},
        {{}, {}, {30}, false, kEntityLight, 77},  // one track without tracks counting: pair left
        {{a, b}, {}, {}, false, kEntityMultiple, 77},
    };
    for (const Case &k : cases) {
        sel.CurrentSelection.Reset();
        sel.CurrSelEntityType = kEntityLight;
        sel.CurrSelEntityHandle = 77;
        for (auto g : k.groups) sel.CurrentSelection.AddGrpHandles(g);
        for (auto h : k.cams) sel.CurrentSelection.AddCamHandles(h);
        for (auto t : k.tracks) sel.CurrentSelection.AddTrackHandles(t);
        sel.ApplyPairRule(k.tracks_count);
        EXPECT_EQ(sel.CurrSelEntityType, k.type);
        EXPECT_EQ(sel.CurrSelEntityHandle, k.handle);
    }
}

TEST_F(MultipleSelectionTest, PreviousAndCurrentSwapCopyListsOnlyForSeveralEntities) {
    sel.CurrentSelection.AddGrpHandles(a);
    sel.CurrSelEntityType = kEntityGroup;
    sel.CurrSelEntityHandle = a;
    sel.SetPrevSelEntityToCurrSelEntity();
    EXPECT_EQ(sel.PreviousSelection.TotalEntities, 0);  // a single group: the list is not copied
    sel.CurrSelEntityType = kEntityMultiple;
    sel.CurrentSelection.AddGrpHandles(b);
    sel.SetPrevSelEntityToCurrSelEntity();
    EXPECT_EQ(sel.PreviousSelection.Groups(), (std::vector<std::uint32_t>{a, b}));
    sel.CurrentSelection.Reset();
    sel.CurrSelEntityType = kEntityNone;
    sel.SetCurrSelEntityToPrevSelEntity();
    EXPECT_EQ(sel.CurrSelEntityType, kEntityMultiple);
    EXPECT_EQ(world.SelectedGroups, (std::vector<std::uint32_t>{a, b}));
    sel.ResetAfterWorldChange();
    EXPECT_EQ(sel.CurrSelEntityType, kEntityNone);
}

TEST(FileExtension, IsTheTextAfterTheLastDot) {
    struct Case {
        const char *name, *ext;
    } cases[] = {{"a.b.wld", "wld"}, {"noext", ""}, {"ends.", ""}, {"folder.x/file", "x/file"}, {"", ""}};
    for (const Case &k : cases) EXPECT_EQ(GetFileExtension(k.name), k.ext) << k.name;
}

TEST(CappedList, APassingAppendOrCopyFailsWhole) {
    HandleList l(3);
    l.assign({1, 2, 3});
    EXPECT_EQ(error_number([&] { l.append(4); }), err::subscript);
    EXPECT_EQ(error_number([&] { l.assign({5, 6, 7, 8}); }), err::subscript);
    EXPECT_EQ(l.items(), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_TRUE(l.remove(1));
    EXPECT_FALSE(l.remove(9));
    EXPECT_EQ(l[1], 2u);
    EXPECT_EQ(l[0], 0u);
    EXPECT_EQ(error_number([&] { (void)l[3]; }), err::subscript);
}

}  // namespace
}  // namespace braxel
