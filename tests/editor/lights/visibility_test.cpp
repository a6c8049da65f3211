// Hiding and showing: the thirteen commands with their records' Undo and Redo, Hide UnSelected
// over nested groups, Unhide All, and what a hidden light keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "editor/lights/lights_fixture.h"
#include "groups/group_tree.h"
#include "lights/hide_records.h"
#include "selection/selection_window.h"
#include "shell/selection_window_install.h"

namespace braxel::test {
namespace {

class VisibilityTest : public LightsTest {
protected:
    void SetUp() override {
        // a > (a1 > a11, a12), b; three lights, two scene cameras.
        a = group("A");
        a1 = group("A1", a);
        a11 = group("A11", a1);
        a12 = group("A12", a1);
        b = group("B");
        square(a11, 0, 0, 10);
        square(b, 20, 0, 10);
        c1 = cam("Front");
        c2 = cam("Back");
        l1 = light("Sun");
        l2 = light("Lamp");
        l3 = light("Torch");
        refill();
        ctx.part<GroupTree>()->Populate();
    }
    GroupTree &gtree() { return *ctx.part<GroupTree>(); }
    // Hidden marks (node image) and engine flags must agree for every entity of the world.
    std::string state() {
        std::string out;
        for (std::uint32_t g : {a, a1, a11, a12, b}) {
            bool hidden = gtree().IsGrpHidden(g);
            EXPECT_EQ(hidden, !group_enabled(g)) << "group " << g;
            out += hidden ? 'H' : '.';
        }
        out += ' ';
        for (std::uint32_t c : {c1, c2}) {
            bool hidden = tree->IsCamHidden(c);
            EXPECT_EQ(hidden, engine::group_is_disabled(markers.CameraGrps.GetCamGrp(c)) == 1);
            out += hidden ? 'H' : '.';
        }
        out += ' ';
        for (std::uint32_t l : {l1, l2, l3}) {
            bool hidden = lights->IsLightHidden(l);
            EXPECT_EQ(hidden, !light_marker_enabled(l));
            out += hidden ? 'H' : '.';
        }
        return out;
    }
    void select_one(int kind, std::uint32_t h) {
        sel().CurrSelEntityType = kind;
        sel().CurrSelEntityHandle = h;
        sel().CurrentSelection.Reset();
    }
    std::uint32_t a = 0, a1 = 0, a11 = 0, a12 = 0, b = 0, c1 = 0, c2 = 0, l1 = 0, l2 = 0, l3 = 0;
};

TEST_F(VisibilityTest, ASingleEntityHiddenAndShownByEachMenuWithUndoAndRedo) {
    struct Case {
        const char *hide, *show;
        int kind;  // the menu's tree: 1 groups, 2 cameras, 4 lights
        const char *hidden;
    };
    const Case cases[] = {
        {"mnuGroupMenuHide", "mnuGroupMenuUnhide", 1, ".H... .. ..."},
        {"mnuCamTrkBkMenuHide", "mnuCamTrkBkMenuUnhide", 2, "..... .H ..."},
        {"mnuLightMenuHide", "mnuLightMenuUnhide", 4, "..... .. .H."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hide);
        // The node of the menu's tree selected, and its entity.
        std::uint32_t h = c.kind == 1 ? a1 : c.kind == 2 ? c2 : l2;
        if (c.kind == 1) gtree().nodes().select(group_key(h));
        if (c.kind == 2) tree->nodes().select(cam_tree_key(2, h));
        if (c.kind == 4) lights->nodes().select(light_key(h));
        select_one(c.kind, h);
        auto picked = pair();
        std::int32_t records = history().count();
        ASSERT_TRUE(run(c.hide));
        EXPECT_EQ(state(), c.hidden);
        EXPECT_EQ(pair().first, 0);
        EXPECT_EQ(prev(), picked);
        EXPECT_EQ(history().count(), records + 1);
        undo_step();
        EXPECT_EQ(state(), "..... .. ...");
        EXPECT_EQ(pair(), picked) << "undo selects the entity again";
        redo_step();
        EXPECT_EQ(state(), c.hidden);
        EXPECT_EQ(pair().first, 0);
        EXPECT_TRUE(sel().CurrentSelection.TotalEntities == 0) << "redo of a single hide empties the list";
        ASSERT_TRUE(run(c.show));
        EXPECT_EQ(state(), "..... .. ...");
        undo_step();
        EXPECT_EQ(state(), c.hidden);
        EXPECT_EQ(pair(), std::make_pair(0, 0u));
        redo_step();
        EXPECT_EQ(state(), "..... .. ...");
    }
}

TEST_F(VisibilityTest, HideRecordsHoldTheNodeTheyHide) {
    // The light menu on another light's node than the selected one: Undo shows the hidden one.
    select_one(4, l1);
    lights->nodes().select(light_key(l3));
    ASSERT_TRUE(run("mnuLightMenuHide"));
    EXPECT_EQ(state(), "..... .. ..H");
    undo_step();
    EXPECT_EQ(state(), "..... .. ...");
    EXPECT_EQ(pair(), std::make_pair(4, l1));
    // The camera menu under a multiple selection records the list as the selection before.
    sel().CurrentSelection.Reset();
    sel().CurrentSelection.AddCamHandles(c1);
    sel().CurrentSelection.AddLightHandles(l2);
    sel().CurrSelEntityType = 6;
    tree->nodes().select(cam_tree_key(2, c2));
    ASSERT_TRUE(run("mnuCamTrkBkMenuHide"));
    EXPECT_EQ(state(), "..... .H ...");
    EXPECT_EQ(errors_reported(), 0);
    undo_step();
    EXPECT_EQ(state(), "..... .. ...");
    EXPECT_EQ(pair().first, 6);
    EXPECT_EQ(sel().CurrentSelection.Cameras(), std::vector<std::uint32_t>{c1});
}

TEST_F(VisibilityTest, HideSelectedByKindAndWithNothingSelected) {
    select_one(0, 0);
    std::int32_t records = history().count();
    ASSERT_TRUE(run("mnuHideSelected"));
    EXPECT_EQ(state(), "..... .. ...");
    EXPECT_EQ(history().count(), records + 1) << "nothing selected still records";
    // Several entities: groups, cameras and lights hidden, tracks left.
    sel().CurrentSelection.Reset();
    sel().CurrentSelection.AddGrpHandles(b);
    sel().CurrentSelection.AddCamHandles(c1);
    sel().CurrentSelection.AddLightHandles(l3);
    sel().CurrSelEntityType = 6;
    ASSERT_TRUE(run("mnuHideSelected"));
    EXPECT_EQ(state(), "....H H. ..H");
    EXPECT_EQ(pair().first, 0);
    undo_step();
    EXPECT_EQ(state(), "..... .. ...");
    EXPECT_EQ(pair().first, 6);
    EXPECT_EQ(sel().CurrentSelection.TotalEntities, 3);
    redo_step();
    EXPECT_EQ(state(), "....H H. ..H");
}

TEST_F(VisibilityTest, HideUnselectedKeepsTheBranchOfTheSelectedGroup) {
    select_one(1, a11);
    ASSERT_TRUE(run("mnuHideUnSelected"));
    // a and a1 (ancestors) and a11 shown; a12 (a sibling) and b hidden; every camera and light.
    EXPECT_EQ(state(), "...HH HH HHH");
    EXPECT_EQ(pair(), std::make_pair(1, a11)) << "the selection stays";
    undo_step();
    EXPECT_EQ(state(), "..... .. ...");
    EXPECT_EQ(pair(), std::make_pair(1, a11));
    redo_step();
    EXPECT_EQ(state(), "...HH HH HHH");
    // A selected group's descendants stay too; a selected light stays.
    ASSERT_TRUE(run("mnuUnhideAll"));
    sel().CurrentSelection.Reset();
    sel().CurrentSelection.AddGrpHandles(a1);
    sel().CurrentSelection.AddLightHandles(l2);
    sel().CurrSelEntityType = 6;
    ASSERT_TRUE(run("mnuHideUnSelected"));
    EXPECT_EQ(state(), "....H HH H.H");
    // Nothing selected hides everything.
    ASSERT_TRUE(run("mnuUnhideAll"));
    select_one(0, 0);
    ASSERT_TRUE(run("mnuHideUnSelected"));
    EXPECT_EQ(state(), "HHHHH HH HHH");
}

// Hide UnSelected over a forest of 1,500 groups, against the rule: the selected groups, their
// ancestors below the world and everything inside them stay shown, every other group is hidden, and
// the record lists those, in the engine's list order. Selections from one group to more than a
// thousand, in branches that overlap or not.
TEST_F(VisibilityTest, HideUnselectedOfFewOrManyGroupsHidesExactlyTheOthers) {
    // 30 top groups, each with 10 children, each child with 4 grandchildren.
    std::vector<std::uint32_t> forest;
    for (int t = 0; t < 30; ++t) {
        const std::uint32_t top = group("T" + std::to_string(t));
        forest.push_back(top);
        for (int c = 0; c < 10; ++c) {
            const std::uint32_t child = group("C" + std::to_string(t) + "_" + std::to_string(c), top);
            forest.push_back(child);
            for (int g = 0; g < 4; ++g) forest.push_back(group("G" + std::to_string(t) + "_" + std::to_string(c) + "_" + std::to_string(g), child));
        }
    }
    gtree().Populate();
    // The groups whose place in the forest, divided by `step`, leaves `left` (or, with `but`, does not).
    auto every = [&](std::size_t step, std::size_t left, bool but = false) {
        std::vector<std::uint32_t> out;
        for (std::size_t i = 0; i < forest.size(); ++i)
            if ((i % step == left) != but) out.push_back(forest[i]);
        return out;
    };
    struct Case {
        const char *what;
        std::vector<std::uint32_t> selected;
        bool several;
    };
    const Case cases[] = {
        {"one grandchild", {forest[7]}, false},
        {"one top group", {forest[51]}, false},
        {"a grandchild and its top group", {forest[58], forest[51]}, true},
        {"every 37th group", every(37, 0), true},
        {"four groups in five (1,224)", every(5, 4, true), true},
        {"every fifth group (306)", every(5, 4), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Everything shown again, the history emptied, the selection made.
        ASSERT_TRUE(run("mnuUnhideAll"));
        const std::vector<std::uint32_t> &chosen = c.selected;
        sel().CurrentSelection.Reset();
        if (c.several) {
            for (std::uint32_t g : chosen) sel().CurrentSelection.AddGrpHandles(g);
            sel().CurrSelEntityType = kEntityMultiple;
        } else {
            sel().CurrSelEntityType = kEntityGroup;
            sel().CurrSelEntityHandle = chosen[0];
        }
        std::set<std::uint32_t> kept;
        for (std::uint32_t g : chosen) {
            for (std::uint32_t f = g; f && f != root; f = engine::group_father(f)) kept.insert(f);
            for (std::uint32_t other = engine::group_first(); other; other = engine::group_next(other))
                if (engine::group_included_in(other, g) == 1) kept.insert(other);
        }
        std::vector<std::uint32_t> hidden_by_rule;
        for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g))
            if (engine::group_father(g) != 0 && !kept.count(g)) hidden_by_rule.push_back(g);
        ASSERT_TRUE(run("mnuHideUnSelected"));
        for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g)) {
            if (engine::group_father(g) == 0) continue;
            const bool hidden = gtree().IsGrpHidden(g);
            EXPECT_EQ(hidden, !kept.count(g)) << "group " << g;
            EXPECT_EQ(hidden, !group_enabled(g)) << "group " << g;
        }
        const ActionHide *record = history().at(1)->object_as<ActionHide>();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->Hidden.lists.groups, hidden_by_rule);
    }
}

// A selection of several entities that an Undo or a Redo puts back is asked which groups it holds
// as the one the designer made: Hide UnSelected, made again with it, keeps the same branch.
TEST_F(VisibilityTest, ASelectionPutBackByUndoAndRedoKeepsTheSameGroupsShown) {
    sel().CurrentSelection.Reset();
    sel().CurrentSelection.AddGrpHandles(a1);
    sel().CurrentSelection.AddGrpHandles(b);
    sel().CurrentSelection.AddLightHandles(l2);
    sel().CurrSelEntityType = 6;
    ASSERT_TRUE(run("mnuHideUnSelected"));
    ASSERT_EQ(state(), "..... HH H.H");
    auto holds_what_was_selected = [&](const char *when) {
        ASSERT_EQ(pair().first, 6) << when;
        for (std::uint32_t g : {a1, b}) EXPECT_TRUE(sel().CurrentSelection.HasGrp(g)) << when << ", group " << g;
        EXPECT_FALSE(sel().CurrentSelection.HasGrp(a11)) << when;
        EXPECT_TRUE(sel().CurrentSelection.HasLight(l2)) << when;
    };
    undo_step();
    EXPECT_EQ(state(), "..... .. ...");
    holds_what_was_selected("after the Undo");
    redo_step();
    EXPECT_EQ(state(), "..... HH H.H");
    holds_what_was_selected("after the Redo");
    ASSERT_TRUE(run("mnuUnhideAll"));
    sel().CurrSelEntityType = 6;
    ASSERT_TRUE(run("mnuHideUnSelected"));
    EXPECT_EQ(state(), "..... HH H.H");
}

// The commands keep their index of the groups from one command to the next: a group given another
// father behind their back, in the engine alone, is found where it now stands.
TEST_F(VisibilityTest, AGroupMovedInTheEngineBetweenCommandsIsFoundUnderItsNewFather) {
    select_one(1, a11);
    ASSERT_TRUE(run("mnuHideUnSelected"));
    ASSERT_EQ(state(), "...HH HH HHH");
    ASSERT_TRUE(run("mnuUnhideAll"));
    ASSERT_EQ(engine::group_set_father(a11, b), 0);
    select_one(1, a11);
    ASSERT_TRUE(run("mnuHideUnSelected"));
    // b (the new father) and a11 shown; a, a1 and a12 hidden.
    EXPECT_EQ(state(), "HH.H. HH HHH");
    ASSERT_TRUE(run("mnuUnhideAll"));
    // Out of the world: no longer shown by Unhide All, nor hidden by Hide UnSelected.
    ASSERT_EQ(engine::group_set_father(a12, 0), 0);
    select_one(1, b);
    ASSERT_TRUE(run("mnuHideUnSelected"));
    EXPECT_EQ(state(), "HH... HH HHH");
}

TEST_F(VisibilityTest, UnhideAllShowsEverythingAndItsUndoHidesExactlyWhatItShowed) {
    // A nested group hidden under a shown top-level group, one camera, one light.
    vis->HideUnhideGroup(a12, true);
    vis->HideUnhideCamera(c2, true);
    vis->HideUnhideLight(l1, true);
    select_one(4, l2);
    ASSERT_TRUE(run("mnuUnhideAll"));
    EXPECT_EQ(state(), "..... .. ...");
    EXPECT_EQ(pair().first, 0);
    undo_step();
    EXPECT_EQ(state(), "...H. .H H..");
    EXPECT_EQ(pair().first, 0);
    redo_step();
    EXPECT_EQ(state(), "..... .. ...");
}

// The Undo of Unhide All loads its record's group list into the selection, which reads it where
// it lies: a selection changed afterwards leaves the record's list, and what its Redo and the next
// Undo show and hide, as they were.
TEST_F(VisibilityTest, ARecordsGroupListStaysAsMadeWhenTheSelectionLoadedFromItChanges) {
    select_one(1, a11);
    ASSERT_TRUE(run("mnuHideUnSelected"));
    ASSERT_EQ(state(), "...HH HH HHH");
    ASSERT_TRUE(run("mnuUnhideAll"));
    undo_step();
    ASSERT_EQ(state(), "...HH HH HHH");
    // a12 and b, in the engine's order.
    std::vector<std::uint32_t> shown;
    for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g))
        if (g == a12 || g == b) shown.push_back(g);
    EXPECT_EQ(sel().CurrentSelection.Groups(), shown);
    EXPECT_EQ(doc.world().SelectedGroups, shown);
    sel().CurrentSelection.RemoveGrp(b);
    sel().CurrentSelection.AddGrpHandles(a);
    EXPECT_EQ(doc.world().SelectedGroups, (std::vector<std::uint32_t>{a12, a}));
    const ActionUnhide *record = history().at(1)->object_as<ActionUnhide>();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Unhidden.lists.groups, shown);
    redo_step();
    EXPECT_EQ(state(), "..... .. ...");
    undo_step();
    EXPECT_EQ(state(), "...HH HH HHH");
    EXPECT_EQ(sel().CurrentSelection.Groups(), shown);
}

// Hide UnSelected and then Unhide All pick the same groups: both records hold the one list. Each
// Unhide All picks the hidden groups; a pick with the entries of the last list picked is that list
// (same entries, same stamp), any other (shorter, longer, another last entry, a group freed and
// another made since) a list of its own with exactly its groups, which the Undo hides again.
TEST_F(VisibilityTest, AListPickedAgainIsTheLastListAndAnyOtherIsItsOwn) {
    select_one(1, a11);
    ASSERT_TRUE(run("mnuHideUnSelected"));
    ASSERT_TRUE(run("mnuUnhideAll"));
    const ActionHide *hid = history().at(2)->object_as<ActionHide>();
    const ActionUnhide *showed = history().at(1)->object_as<ActionUnhide>();
    ASSERT_TRUE(hid && showed);
    EXPECT_TRUE(showed->Unhidden.lists.groups.same_list(hid->Hidden.lists.groups));
    EXPECT_EQ(showed->Unhidden.groups_stamp.id, hid->Hidden.groups_stamp.id);

    std::vector<std::uint32_t> all;  // the groups of the tree, in the engine's order
    auto of = [&](std::initializer_list<std::size_t> at) {
        std::vector<std::uint32_t> out;
        for (std::size_t i : at) out.push_back(all[i]);
        return out;
    };
    struct Step {
        const char *what;
        std::function<void()> before;
        std::initializer_list<std::size_t> hidden;  // places in `all`
        bool same;  // the last list picked again
    };
    std::uint32_t made = 0;
    const Step steps[] = {
        {"three", nullptr, {0, 1, 2}, false},
        {"the same three", nullptr, {0, 1, 2}, true},
        {"two of them", nullptr, {0, 1}, false},
        {"four", nullptr, {0, 1, 2, 3}, false},
        {"three with another last", nullptr, {0, 1, 3}, false},
        {"the same again", nullptr, {0, 1, 3}, true},
        {"a group freed and one made",
         [&] {
             gtree().RemoveGroupNode(b);
             ASSERT_EQ(engine::group_delete_members(b), 1);  // its square, and b with it
             made = group("Made");
             gtree().AddGroupNode(made);
         },
         {0, 1, 3}, false},
    };
    SharedGroups last = showed->Unhidden.lists.groups;
    std::uint64_t last_id = showed->Unhidden.groups_stamp.id;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        if (step.before) step.before();
        all.clear();
        for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g))
            if (gtree().HasGroupNode(g)) all.push_back(g);
        const std::vector<std::uint32_t> wanted = of(step.hidden);
        for (std::uint32_t g : wanted) vis->HideUnhideGroup(g, true);
        ASSERT_TRUE(run("mnuUnhideAll"));
        const ActionUnhide *record = history().at(1)->object_as<ActionUnhide>();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->Unhidden.lists.groups, wanted);
        EXPECT_EQ(record->Unhidden.lists.groups.same_list(last), step.same);
        EXPECT_EQ(record->Unhidden.groups_stamp.id == last_id, step.same);
        undo_step();
        for (std::uint32_t g : all) {
            const bool in = std::find(wanted.begin(), wanted.end(), g) != wanted.end();
            EXPECT_EQ(gtree().IsGrpHidden(g), in) << g;
            EXPECT_EQ(group_enabled(g), !in) << g;
        }
        redo_step();
        last = record->Unhidden.lists.groups;
        last_id = record->Unhidden.groups_stamp.id;
    }
    EXPECT_NE(std::find(all.begin(), all.end(), made), all.end());
}

TEST_F(VisibilityTest, HideAllAndShowAllOfTheLightAndCameraRoots) {
    vis->HideUnhideLight(l1, true);
    select_one(4, l2);
    ASSERT_TRUE(run("mnuLightMenuHideAll"));
    EXPECT_EQ(state(), "..... .. HHH");
    EXPECT_EQ(pair(), std::make_pair(4, l2)) << "the selection stays";
    undo_step();
    EXPECT_EQ(state(), "..... .. H..") << "only the lights it hid are shown";
    ASSERT_TRUE(run("mnuLightMenuShowAll"));
    EXPECT_EQ(state(), "..... .. ...");
    undo_step();
    EXPECT_EQ(state(), "..... .. H..");
    ASSERT_TRUE(run("mnuCamTrkBkMenuHideAll"));
    EXPECT_EQ(state(), "..... HH H..");
    ASSERT_TRUE(run("mnuCamTrkBkMenuShowAll"));
    EXPECT_EQ(state(), "..... .. H..");
}

TEST_F(VisibilityTest, AHiddenLightStillLightsAndGroupsOutsideTheWorldArePassedOver) {
    // Hiding takes only the marker: the light keeps lighting with its switches and target.
    unsigned char red[3] = {255, 0, 0};
    engine::light_set_color(l1, red);
    engine::light_set_target(l1, a);
    vis->HideUnhideLight(l1, true);
    unsigned char now[3] = {};
    engine::light_color(l1, now);
    EXPECT_EQ(now[0], 255);
    EXPECT_EQ(engine::light_target(l1), a);
    EXPECT_EQ(engine::light_is_disabled(l1), 0);
    EXPECT_EQ(engine::light_save_flag(l1), 1);
    vis->HideUnhideLight(l1, false);
    // A group detached from the world (as a delete leaves it) with a child: the walks skip both.
    std::uint32_t out = group("Out");
    std::uint32_t inner = group("Inner", out);
    gtree().Populate();
    gtree().RemoveGroupNode(out);
    engine::group_set_father(out, 0);
    select_one(0, 0);
    ASSERT_TRUE(run("mnuHideUnSelected"));
    EXPECT_EQ(errors_reported(), 0);
    EXPECT_TRUE(group_enabled(inner));
    ASSERT_TRUE(run("mnuUnhideAll"));
    EXPECT_EQ(errors_reported(), 0);
    EXPECT_EQ(state(), "..... .. ...");
}

// The lists of a record may name a group freed since behind the editor's back (by a plug-in). The
// Undo of Unhide All then reports it as a call for that group alone would, from the flag and from
// the centre of the selection, and no more; every other group is hidden again. The centre is the
// one that a call per group gives, to the bit.
TEST_F(VisibilityTest, AGroupFreedSinceItsRecordIsReportedAsItsOwnCallsReportIt) {
    const double points[5][3] = {{0.1, 3, -7}, {1e16, 0.3, 2}, {-5, 0.7, 1e-3}, {2.5, -1e16, 4}, {9, 8, 0.01}};
    int i = 0;
    for (std::uint32_t g : {a, a1, a11, a12, b}) engine::group_set_rotate_reference_point(g, points[i++]);
    select_one(0, 0);
    ASSERT_TRUE(run("mnuHideUnSelected"));
    ASSERT_TRUE(run("mnuUnhideAll"));
    // The centre of what the Undo selects, one engine call per entity in the selection's order.
    auto centre_by_single_calls = [&] {
        const MultipleSelection &m = sel().CurrentSelection;
        maths::Vec3 sum{0, 0, 0};
        auto add = [&](const std::vector<std::uint32_t> &members, int (*read)(std::uint32_t, double *)) {
            for (std::uint32_t h : members) {
                maths::Vec3 p{0, 0, 0};
                read(h, p.data());
                maths::add_vector(sum, p);
            }
        };
        add(m.Groups(), engine::group_rotate_reference_point);
        add(m.Cameras(), engine::camera_location);
        add(m.Lights(), engine::light_location);
        maths::mul_vector(sum, 1.0 / static_cast<double>(m.Groups().size() + m.Cameras().size() + m.Lights().size()));
        return sum;
    };
    auto same_bits = [](const maths::Vec3 &x, const maths::Vec3 &y) { return std::memcmp(&x, &y, sizeof x) == 0; };

    boxes->clear();
    undo_step();
    EXPECT_EQ(state(), "HHHHH HH HHH");
    ASSERT_EQ(sel().CurrentSelection.Groups().size(), 5u);
    EXPECT_TRUE(same_bits(sel().SelObjsAvgCenter, centre_by_single_calls()));
    EXPECT_TRUE(boxes->boxes().empty());

    redo_step();
    ASSERT_EQ(state(), "..... .. ...");
    ASSERT_EQ(engine::group_delete_members(b), 1);
    boxes->clear();
    undo_step();
    const std::string freed = "Illegal group handle\nIllegal memory address !!!\nThis is garbage memory instead of a handle";
    std::vector<std::string> shown;
    for (const auto &box : boxes->boxes()) {
        EXPECT_EQ(box.text, freed);
        shown.push_back(box.caption);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"VORNIX_group_disable", "VORNIX_group_get_rotate_reference_point"}));
    for (std::uint32_t g : {a, a1, a11, a12}) EXPECT_TRUE(gtree().IsGrpHidden(g) && !group_enabled(g)) << g;
    EXPECT_TRUE(gtree().IsGrpHidden(b)) << "the node of the freed group follows the record";
    boxes->clear();
    EXPECT_TRUE(same_bits(sel().SelObjsAvgCenter, centre_by_single_calls()));
    EXPECT_EQ(errors_reported(), 0);
}

// A group inside the world without a node (made behind the tree's back) ends Hide UnSelected with
// the error report: the groups before it in the engine's list (the newer ones) are hidden, image
// and flag, and it and every group after it are left as they were.
TEST_F(VisibilityTest, AGroupWithoutANodeStopsTheWalkWhereItStandsInTheList) {
    const std::uint32_t bare = group("Bare");
    const std::uint32_t n2 = group("N2"), n3 = group("N3");
    gtree().AddGroupNode(n2);
    gtree().AddGroupNode(n3);
    ASSERT_EQ(engine::group_first(), n3) << "the newest group comes first in the list";
    select_one(0, 0);
    run("mnuHideUnSelected");
    EXPECT_EQ(errors_reported(), 1);
    for (std::uint32_t g : {n3, n2}) {
        EXPECT_TRUE(gtree().IsGrpHidden(g)) << g;
        EXPECT_FALSE(group_enabled(g)) << g;
    }
    EXPECT_TRUE(group_enabled(bare));
    EXPECT_EQ(state(), "..... .. ...");
}

TEST_F(VisibilityTest, TheHiddenTestsAndTheViewCommandsNeedAWorld) {
    EXPECT_FALSE(gtree().IsGrpHidden(999999));
    EXPECT_THROW(vis->IsCamHidden(999999), RunError);
    EXPECT_THROW(vis->IsLightHidden(999999), RunError);
    worlds->CloseWorld();
    EXPECT_FALSE(ctx.commands().is_enabled("mnuHideSelected"));
    EXPECT_FALSE(ctx.commands().is_enabled("mnuUnhideAll"));
    EXPECT_EQ(ctx.commands().find("mnuHideUnSelected")->shortcut, "F7");
}

// The selection window lists the cameras and lights of their trees, less the hidden ones: an
// unsaved entity (no node) is not listed, and the entries follow the marks the commands set.
TEST_F(VisibilityTest, TheSelectionWindowListsTheTreesChildrenLessTheHiddenOnes) {
    SelectionWindow *window = install_selection_window(ctx, nullptr);
    ASSERT_NE(window, nullptr);
    cam("Spare", 0);
    light("Unsaved", 0);
    refill();
    vis->HideUnhideCamera(c2, true);
    vis->HideUnhideLight(l3, true);
    window->SetSelectionType(false, true, true, false, kSelectByName, 2);
    window->Form_Load();
    using Items = std::vector<std::string>;
    EXPECT_EQ(window->items(), (Items{"default_camera", "Front", "Lamp", "Sun"}));
    vis->HideUnhideCamera(c2, false);
    vis->HideUnhideLight(l1, true);
    window->chkCams_Click(true);
    EXPECT_EQ(window->items(), (Items{"Back", "default_camera", "Front", "Lamp"}));
}

// The handle table the commands index groups by: handles that differ only in their reuse bits, or
// fill one run of the table, are told apart; a handle added twice keeps its first number; 0 and
// handles never added are not found.
TEST(HandleTableTest, FindsEveryHandleAddedByItsFirstNumber) {
    std::vector<std::uint32_t> handles;
    for (std::uint32_t slot = 1; slot <= 300; ++slot) handles.push_back(slot);
    for (std::uint32_t reuse = 1; reuse < 4; ++reuse) handles.push_back(reuse << 24 | 7);
    handles.push_back(0xFF000000u | 0xFFFFFFu);
    HandleTable table(handles.size() + 1);
    for (std::size_t i = 0; i < handles.size(); ++i) table.add(handles[i], static_cast<std::uint32_t>(i));
    table.add(7, 999);
    for (std::size_t i = 0; i < handles.size(); ++i) EXPECT_EQ(table.find(handles[i]), static_cast<long>(i)) << handles[i];
    for (std::uint32_t missing : {0u, 301u, 4u << 24 | 7, 1u << 24 | 8}) EXPECT_EQ(table.find(missing), -1) << missing;
}

}  // namespace
}  // namespace braxel::test
