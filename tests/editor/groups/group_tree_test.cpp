// The group tree: its fills, the hidden image, clicks, label edits, F2, the right button, the
// group-name box, GrpSetName and the unique-name rule, through the logic class.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

#include "editor/groups/groups_fixture.h"
#include "editor/support/quiet_tree_view.h"

namespace braxel::test {
namespace {

// A small world: A > B > C > D (C hidden, A and B with polygons of their own), E beside A, and a
// camera and a light that the tree does not show.
class TreeWorld : public GroupsTest {
protected:
    TreeWorld() {
        a = make("A", 0, 2);
        b = make("B", a, 1);
        c = make("C", b, 1);
        d = make("D", c, 1);
        e = make("E");
        hide(c);
        engine::camera_create("scene cam");
        double at[3] = {0, 0, 0};
        engine::light_create("lamp", at);
        populate();
    }
    std::uint32_t a = 0, b = 0, c = 0, d = 0, e = 0;
};

TEST_F(GroupsTest, AWorldWithOnlyItsRootGroupGivesAnEmptyTree) {
    populate();
    EXPECT_EQ(tree->nodes().size(), 0u);
    EXPECT_TRUE(tree->nodes().enabled());
}

TEST_F(TreeWorld, TheFillNestsEveryGroupUnderItsFatherWithTheHiddenImageAtAnyDepth) {
    expect_tree_mirrors_engine();
    EXPECT_EQ(tree->TopLevelGroups(), children_in_list_order(root));
    EXPECT_EQ(parent_node(d), group_key(c));
    EXPECT_TRUE(tree->IsGrpHidden(c));
    EXPECT_FALSE(tree->IsGrpHidden(d)) << "below a hidden group but not hidden itself";
    EXPECT_FALSE(tree->IsGrpHidden(a));
}

TEST_F(TreeWorld, LoadingAWorldFillsTheTreeAndDroppingItEmptiesIt) {
    ASSERT_TRUE(worlds->LoadWorld(fixture("empty.wld")));
    EXPECT_EQ(tree->nodes().size(), 0u);
    // A group made after the load, shown by the add's refill, which keeps the selected node.
    root = world.RootGroup;
    std::uint32_t kept = make("Kept");
    populate();
    select_group(kept);
    make("Added");
    events.entities_changed.publish();
    EXPECT_EQ(tree->nodes().size(), 2u);
    EXPECT_EQ(tree->nodes().selected(), group_key(kept));
    EXPECT_TRUE(tree->FindGroupNode(kept)->bold);
    worlds->CloseWorld();
    EXPECT_EQ(tree->nodes().size(), 0u);
}

// The nodes found for many groups at once are kept for the next call only while no node comes or
// goes: a node removed is not found again (its slot is used by the next node added), a node added
// is found, and a group without a node gives nothing.
TEST_F(TreeWorld, NodesFoundTogetherFollowEveryNodeAddedOrRemoved) {
    const std::vector<std::uint32_t> all{a, b, c, d, e, 0, root};
    auto found = [&] {
        std::vector<const TreeNode *> nodes = tree->FindGroupNodes(all);
        std::vector<std::string> keys;
        for (const TreeNode *n : nodes) keys.push_back(n ? n->key : "-");
        return keys;
    };
    EXPECT_EQ(found(), (std::vector<std::string>{group_key(a), group_key(b), group_key(c), group_key(d), group_key(e), "-", "-"}));
    tree->RemoveGroupNode(b);
    std::uint32_t f = make("F", e);
    EXPECT_EQ(found(), (std::vector<std::string>{group_key(a), "-", "-", "-", group_key(e), "-", "-"}));
    tree->AddGroupNode(f);
    EXPECT_EQ(tree->FindGroupNode(f), tree->nodes().find(group_key(f)));
    EXPECT_EQ(tree->FindGroupNode(b), nullptr);
    EXPECT_EQ(tree->FindGroupNodes({f, b})[0]->key, group_key(f));
    EXPECT_TRUE(tree->IsGrpHidden(c) == false && !tree->HasGroupNode(c)) << "c went with b";
}

// Each image-change the tree's view hears of.
struct ImageCalls : QuietTreeView {
    std::vector<std::string> calls;
    void image_changed(const std::string &k, const std::string &i) override { calls.push_back(k + " " + i); }
};

// Setting the images of many groups in one pass gives what a walk over their nodes setting each
// in turn gave: the same count, the same marks read before, the same images and the same calls
// to the view, for long lists (read by the nodes' numbers) and short ones (node by node), with a
// group named twice and a group without a node in the list.
TEST_F(GroupsTest, ImagesOfManyGroupsSetInOnePassAsNodeByNode) {
    std::vector<std::uint32_t> made;
    for (int i = 0; i < 60; ++i) made.push_back(make("g" + std::to_string(i), i >= 10 ? made[static_cast<std::size_t>(i) / 3] : 0));
    const std::uint32_t gone = made[45];  // its node is removed below
    struct Case {
        const char *what;
        std::vector<std::size_t> entries;  // into made
        bool hidden, stop_at_missing;
    };
    const Case cases[] = {
        {"every group hidden", {}, true, true},
        {"every group shown", {}, false, true},
        {"twice and a missing node, stopping", {3, 50, 7, 3, 45, 12, 40, 50, 20, 21, 22, 23}, true, true},
        {"twice and a missing node, not stopping", {3, 50, 7, 3, 45, 12, 40, 50, 20, 21, 22, 23}, true, false},
        {"a few, shown", {58, 45, 2, 58}, false, false},
        {"a few, stopping", {58, 2, 45, 1}, true, true},
    };
    ImageCalls view;
    KeyedTreeView *was_view = tree->nodes().view();
    for (const Case &c : cases) {
        std::vector<std::uint32_t> groups;
        if (c.entries.empty()) groups = made;
        for (std::size_t e : c.entries) groups.push_back(made[e]);
        auto start = [&] {
            tree->nodes().set_view(nullptr);
            populate();
            for (std::size_t i = 0; i < made.size(); i += 3) tree->GroupHide(made[i], true);
            tree->RemoveGroupNode(gone);
            tree->nodes().set_view(&view);
            view.calls.clear();
        };
        // The walk over the nodes, as hiding did it.
        start();
        std::vector<char> marks(groups.size(), 0);
        tree->VisitGroupNodes(groups, false,
                              [&](std::size_t i, const TreeNode &n) { marks[i] = n.image == kGroupHiddenImage; });
        const std::string image = c.hidden ? kGroupHiddenImage : kGroupImage;
        std::size_t count = tree->VisitGroupNodes(groups, c.stop_at_missing,
                                                  [&](std::size_t, const TreeNode &n) { tree->nodes().set_image(n, image); });
        if (!c.stop_at_missing) count = groups.size();
        const std::vector<std::string> calls = view.calls;
        std::vector<bool> hidden_after;
        for (std::uint32_t g : made) hidden_after.push_back(tree->IsGrpHidden(g));
        // The one pass.
        start();
        EXPECT_EQ(tree->HiddenMarks(groups), marks) << c.what;
        std::vector<char> was_hidden;
        EXPECT_EQ(tree->SetGroupImages(groups, c.hidden, c.stop_at_missing, &was_hidden), count) << c.what;
        EXPECT_EQ(was_hidden, marks) << c.what;
        EXPECT_EQ(view.calls, calls) << c.what;
        for (std::size_t i = 0; i < made.size(); ++i) EXPECT_EQ(tree->IsGrpHidden(made[i]), hidden_after[i]) << c.what << " " << i;
    }
    tree->nodes().set_view(was_view);
}

// A list given with its stamp is known by it only while the tree stands as it was: once nodes are
// stored under other numbers, the same stamped list sets the nodes it names, not the ones now
// stored where they were.
TEST_F(GroupsTest, AStampedListFollowsItsGroupsToTheirNewNodes) {
    std::vector<std::uint32_t> made;
    for (int i = 0; i < 20; ++i) made.push_back(make("g" + std::to_string(i)));
    populate();
    constexpr std::uint64_t stamp = 77;
    const std::vector<std::uint32_t> list(made.begin(), made.begin() + 10);
    EXPECT_EQ(tree->SetGroupImages(list, true, true, nullptr, stamp), list.size());
    // g15's node is stored under g3's old number, g3's (shown, as its engine flag is) under g15's.
    tree->RemoveGroupNode(made[15]);
    tree->RemoveGroupNode(made[3]);
    tree->AddGroupNode(made[15]);
    tree->AddGroupNode(made[3]);
    std::vector<char> was;
    EXPECT_EQ(tree->SetGroupImages(list, true, true, &was, stamp), list.size());
    std::vector<char> expected(list.size(), 1);
    expected[3] = 0;
    EXPECT_EQ(was, expected);
    EXPECT_EQ(tree->HiddenMarks(list, stamp), std::vector<char>(list.size(), 1));
    for (std::size_t i = 0; i < made.size(); ++i) EXPECT_EQ(tree->IsGrpHidden(made[i]), i < 10) << i;
}

TEST_F(TreeWorld, SiblingsStandInTheEnginesListOrder) {
    std::uint32_t f = make("F", a), g = make("G", a);
    populate();
    std::vector<std::uint32_t> expected = children_in_list_order(a);
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_NE(expected, (std::vector<std::uint32_t>{b, f, g})) << "the list's order is not the order made";
    EXPECT_EQ(tree->ChildGroups(a), expected);
}

// A forest of a few hundred groups whose fathers are drawn at random, some older groups moved
// under newer ones (so the list's order, the order made and the tree's order all differ), with
// long names (some longer than the 254 bytes a label shows), every seventh group disabled and
// some others with a disabled flag that is not 1 (not hidden): every node sits under its father's
// node among its siblings in the list's order, with its own name and image.
TEST_F(GroupsTest, AShuffledForestFillsNodeForNodeAsTheEngineNestsIt) {
    std::mt19937 rng(11);
    std::vector<std::uint32_t> made;
    for (int i = 0; i < 300; ++i) {
        // A long name on some groups: the fill's copy of a name must not depend on its length.
        std::string n = (i % 5 == 0 ? std::string(40, 'x') : i % 25 == 1 ? std::string(300, 'y') : std::string()) + "g" +
                        std::to_string(i);
        std::uint32_t f = made.empty() || rng() % 4 == 0 ? 0 : made[rng() % made.size()];
        made.push_back(make(n, f));
        if (i % 7 == 3) hide(made.back());
        if (i % 11 == 5) engine::group_disable(made.back(), 2);
    }
    // Older groups moved below newer ones, never below a group inside themselves.
    for (int k = 0; k < 40; ++k) {
        std::uint32_t g = made[rng() % 100], f = made[200 + rng() % 100];
        if (engine::group_included_in(f, g) != 1) engine::group_set_father(g, f);
    }
    populate();
    expect_tree_mirrors_engine();
    EXPECT_EQ(label(made[1]).size(), kMaxNameBytes);
    EXPECT_FALSE(tree->IsGrpHidden(made[5]));
    EXPECT_EQ(tree->TopLevelGroups(), children_in_list_order(root));
    for (std::uint32_t g : made) EXPECT_EQ(tree->ChildGroups(g), children_in_list_order(g)) << name(g);
}

// A forest large enough that the fill fetches its fathers' entries and its index's order ahead:
// every node as the engine nests it, siblings in the list's order; filled again after renames,
// the new names and nothing of the old fill; a sub-tree taken out and added back as an Undo of
// its removal does.
TEST_F(GroupsTest, AForestOfSeventyThousandGroupsFillsAndRefillsAsTheEngineNestsIt) {
    std::mt19937 rng(3);
    std::vector<std::uint32_t> made;
    for (int i = 0; i < 70000; ++i) {
        const std::uint32_t f = made.empty() || rng() % 8 == 0 ? 0 : made[rng() % made.size()];
        made.push_back(make("g" + std::to_string(i), f));
        if (i % 9 == 4) hide(made.back());
    }
    // Each group's children in the list's order, from one walk of the list.
    auto children_of_all = [&] {
        std::map<std::uint32_t, std::vector<std::uint32_t>> children;
        for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g))
            if (g != root) children[father(g)].push_back(g);
        return children;
    };
    auto expect_nested = [&](const std::string &when) {
        expect_tree_mirrors_engine(when);
        auto children = children_of_all();
        EXPECT_EQ(tree->TopLevelGroups(), children[root]) << when;
        for (std::uint32_t g : made) ASSERT_EQ(tree->ChildGroups(g), children[g]) << when << " " << name(g);
    };
    populate();
    expect_nested("first fill");

    for (std::size_t i = 0; i < made.size(); i += 97) engine::group_set_name(made[i], "renamed" + std::to_string(i));
    populate();
    expect_nested("second fill");
    EXPECT_EQ(label(made[97]), "renamed97");

    // A group with a sub-tree below it, taken out and added back.
    std::uint32_t below = made.back();
    while (father(below) == root) below = made[rng() % made.size()];
    const std::uint32_t gone = father(below);
    tree->RemoveGroupNode(gone);
    EXPECT_FALSE(tree->HasGroupNode(gone));
    EXPECT_FALSE(tree->HasGroupNode(below));
    tree->AddGroupNode(gone);
    expect_tree_mirrors_engine("added back");
    EXPECT_EQ(tree->ChildGroups(gone), children_of_all()[gone]);
}

// A large sub-tree added below a filled tree: a chain deeper than the fill reads ahead, each link
// with siblings on both sides of the next one, and a random forest below the links. The tree's
// index grows to take the sub-tree, every node can be found by its key afterwards, and the view
// hears of the nodes depth first, each after its parent, siblings in the list's order.
TEST_F(GroupsTest, ADeepSubTreeAddedToAFilledTreeIsFoundAndToldDepthFirst) {
    make("Before");
    populate();
    const std::uint32_t top = make("Top");
    std::vector<std::uint32_t> links{top};
    for (int depth = 0; depth < 40; ++depth) {
        make("early" + std::to_string(depth), links.back());
        links.push_back(make("link" + std::to_string(depth), links.back()));
        make("late" + std::to_string(depth), links[links.size() - 2]);
    }
    std::mt19937 rng(5);
    std::vector<std::uint32_t> below = links;
    for (int i = 0; i < 1500; ++i) below.push_back(make("f" + std::to_string(i), below[rng() % below.size()]));

    struct Told : QuietTreeView {
        std::vector<std::string> added;
        void node_added(const TreeNode &n) override { added.push_back(n.key + " under " + n.parent); }
    } told;
    KeyedTreeView *shown = tree->nodes().view();
    tree->nodes().set_view(&told);
    tree->AddGroupNode(top);
    tree->nodes().set_view(shown);

    expect_tree_mirrors_engine();
    for (std::uint32_t g : below) EXPECT_EQ(tree->ChildGroups(g), children_in_list_order(g)) << name(g);
    std::vector<std::string> depth_first;
    std::function<void(std::uint32_t, const std::string &)> walk = [&](std::uint32_t g, const std::string &parent) {
        depth_first.push_back(group_key(g) + " under " + parent);
        for (std::uint32_t child : children_in_list_order(g)) walk(child, group_key(g));
    };
    walk(top, "");
    EXPECT_EQ(told.added, depth_first);
}

TEST_F(TreeWorld, PopulateRecursiveBelowAMissingNodeFailsAndAddsNothing) {
    tree->RemoveGroupNode(b);
    std::size_t before = tree->nodes().size();
    EXPECT_THROW(tree->PopulateRecursive(c), RunError);
    EXPECT_EQ(tree->nodes().size(), before);
    // AddGroupNode puts the node under its father's node and fills its sub-tree.
    tree->AddGroupNode(b);
    expect_tree_mirrors_engine();
    EXPECT_THROW(tree->AddGroupNode(b), RunError) << "a node the group has already";
}

TEST_F(TreeWorld, AClickSelectsTheGroupOfTheNodesKeyWithOneRecordAndTheHighlight) {
    tree->nodes().set_text(group_key(b), "A");  // a label that names another group
    tree->NodeClick(group_key(b));
    EXPECT_EQ(sel().CurrSelEntityType, kEntityGroup);
    EXPECT_EQ(sel().CurrSelEntityHandle, b) << "found by the key, not the label";
    EXPECT_EQ(history().count(), 1);
    EXPECT_EQ(tree->nodes().selected(), group_key(b));
    EXPECT_TRUE(tree->FindGroupNode(b)->bold);
    // Again on the same node: nothing more.
    tree->NodeClick(group_key(b));
    EXPECT_EQ(history().count(), 1);
    // Another group: the previous node is plain again.
    tree->NodeClick(group_key(e));
    EXPECT_FALSE(tree->FindGroupNode(b)->bold);
    EXPECT_TRUE(tree->FindGroupNode(e)->bold);
    EXPECT_EQ(history().count(), 2);
    history().Pop()->object()->Undo();
    EXPECT_EQ(sel().CurrSelEntityHandle, b);
}

TEST_F(TreeWorld, AClickKeepsAMultipleSelectionAsThePreviousOneForItsUndo) {
    select_groups({a, e});
    tree->NodeClick(group_key(b));
    ASSERT_EQ(history().count(), 1);
    history().Pop()->object()->Undo();
    EXPECT_EQ(sel().CurrSelEntityType, kEntityMultiple);
    EXPECT_EQ(sel().CurrentSelection.Groups(), (std::vector<std::uint32_t>{a, e}));
}

TEST_F(TreeWorld, ClicksThatChangeNothing) {
    tree->nodes().add(group_key(a), polygon_key(42), "door", kPolygonImage);
    tree->NodeClick(polygon_key(42));
    tree->NodeClick("Group999999");
    worlds->CloseWorld();
    tree->NodeClick(group_key(a));
    EXPECT_EQ(sel().CurrSelEntityType, kEntityNone);
    EXPECT_EQ(history().count(), 0);
}

TEST_F(TreeWorld, TheHighlightPassesOverAnEntityWithoutANode) {
    select_group(a);
    tree->RemoveGroupNode(e);
    select_group(e);
    EXPECT_FALSE(tree->FindGroupNode(a)->bold);
    EXPECT_EQ(error_count(), 0);
}

struct LabelCase {
    const char *typed;
    bool cancel;
    const char *label;
    bool recorded;
};

TEST_F(TreeWorld, LabelEditsOfGroups) {
    make("box");
    make("BOX01");
    populate();
    const LabelCase cases[] = {
        {"", true, "B", false},
        {"   ", true, "B", false},            // only blanks: empty
        {"B", true, "B", false},              // unchanged: no rename, no record
        {"  B  ", true, "B", false},
        {"Box", false, "Box02", true},        // box and BOX01 taken in any case
        {"  Walls ", false, "Walls", true},
        {"walls", false, "walls", true},      // the group's own name does not count
        {"E", false, "E01", true},
    };
    int records = 0;
    for (const LabelCase &c : cases) {
        tree->nodes().select(group_key(b));
        std::string before = name(b);
        GroupTree::LabelEditResult r = tree->AfterLabelEdit(c.typed);
        EXPECT_EQ(r.cancel, c.cancel) << c.typed;
        EXPECT_EQ(r.label, c.label) << c.typed;
        EXPECT_EQ(label(b), name(b)) << c.typed;
        EXPECT_EQ(name(b), c.label) << c.typed;
        if (c.recorded) ++records;
        EXPECT_EQ(history().count(), records) << c.typed;
    }
}

TEST_F(TreeWorld, LabelEditsOfPolygonsKeepTakenNamesAndTrimBlanks) {
    std::uint32_t p = polygons_in(a)[0], q = polygons_in(a)[1];
    engine::polygon_set_name(p, "window");
    engine::polygon_set_name(q, "door");
    tree->nodes().add(group_key(a), polygon_key(p), name(p), kPolygonImage);
    tree->nodes().select(polygon_key(p));
    GroupTree::LabelEditResult r = tree->AfterLabelEdit("  door  ");
    EXPECT_FALSE(r.cancel);
    EXPECT_EQ(r.label, "door");
    EXPECT_EQ(name(p), "door");
    ASSERT_EQ(history().count(), 1);
    auto *rename = history().at(1)->object_as<ActionRenameEntity>();
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->EntityType, kEntityPolygon);
    rename->Undo();
    EXPECT_EQ(tree->nodes().at(polygon_key(p)).text, name(p));
    EXPECT_EQ(name(p), "window");
}

TEST_F(TreeWorld, F2EditsTheSelectedNodeAndTheRightButtonOffersTheMenuForGroupsOnly) {
    struct Edits : QuietTreeView {
        std::vector<std::string> edited;
        void edit_started(const std::string &k) override { edited.push_back(k); }
    } edits;
    tree->nodes().set_view(&edits);
    tree->nodes().add(group_key(a), polygon_key(7), "p", kPolygonImage);
    tree->nodes().select(polygon_key(7));
    tree->KeyUp(112);
    tree->KeyUp(113);
    EXPECT_EQ(edits.edited, (std::vector<std::string>{polygon_key(7)}));
    tree->MouseUp(2);
    EXPECT_EQ(gv->popups, 0) << "a polygon node opens no menu";
    tree->nodes().select("");
    tree->MouseUp(2);
    EXPECT_EQ(gv->popups, 0);
    select_group(a);
    tree->nodes().select(group_key(a));
    tree->MouseUp(1);
    EXPECT_EQ(gv->popups, 0);
    tree->MouseUp(2);
    EXPECT_EQ(gv->popups, 1);
    tree->nodes().set_view(nullptr);
}

TEST_F(TreeWorld, AfterTheMenuAHiddenSelectedGroupIsNoLongerSelected) {
    select_group(a);
    tree->nodes().select(group_key(a));
    gv->on_popup = [&] { tree->GroupHide(a); };  // the menu's Hide
    tree->MouseUp(2);
    EXPECT_EQ(sel().CurrSelEntityType, kEntityNone);
    EXPECT_EQ(sel().CurrSelEntityHandle, a);
}

TEST_F(TreeWorld, TheNameBox) {
    select_group(b);
    gv->tab = 0;
    tree->NameBoxChange();
    EXPECT_FALSE(gv->box_bold) << "bold only while the edit tab shows";
    gv->tab = 1;
    tree->NameBoxChange();
    EXPECT_TRUE(gv->box_bold);
    // Esc and leaving the box bring the engine's name back.
    gv->box_text = "typed";
    tree->NameBoxKeyPress(27);
    EXPECT_EQ(gv->box_text, "B");
    EXPECT_FALSE(gv->box_bold);
    gv->box_text = "typed";
    tree->NameBoxLostFocus();
    EXPECT_EQ(gv->box_text, "B");
    // Enter renames with no record, and the world is marked changed.
    history().SetSaveMarker();
    gv->box_text = "Roof";
    tree->NameBoxKeyPress(13);
    EXPECT_EQ(name(b), "Roof");
    EXPECT_EQ(label(b), "Roof");
    EXPECT_EQ(history().count(), 0);
    EXPECT_TRUE(history().SaveRequired());
    // An empty Enter keeps the name and shows it again.
    gv->box_text = "";
    tree->NameBoxKeyPress(13);
    EXPECT_EQ(name(b), "Roof");
    EXPECT_EQ(gv->box_text, "Roof");
    // The name the engine stored is what the label and the box show.
    gv->box_text = "e";
    tree->NameBoxKeyPress(13);
    EXPECT_EQ(label(b), name(b));
    EXPECT_EQ(gv->box_text, name(b));
}

TEST_F(TreeWorld, TheNameBoxOfAGroupWithoutANodeChangesNothing) {
    select_group(b);
    tree->RemoveGroupNode(b);
    gv->box_text = "Roof";
    tree->NameBoxKeyPress(13);
    EXPECT_EQ(name(b), "B");
    EXPECT_EQ(error_count(), 1) << "reported";
}

TEST_F(TreeWorld, GrpSetNameReturnsAndShowsTheStoredName) {
    EXPECT_EQ(tree->GrpSetName(b, "Roof"), "Roof");
    EXPECT_EQ(label(b), "Roof");
    EXPECT_EQ(tree->GrpSetName(b, ""), "Roof");
    EXPECT_EQ(label(b), "Roof");
    std::string stored = tree->GrpSetName(b, "e");
    EXPECT_EQ(stored, name(b));
    EXPECT_NE(stored, "e") << "the engine keeps group names unique";
    EXPECT_EQ(label(b), stored);
    EXPECT_EQ(history().count(), 0);
    tree->RemoveGroupNode(e);
    EXPECT_THROW(tree->GrpSetName(e, "Other"), RunError);
    EXPECT_EQ(name(e), "E") << "the tree is checked before the engine is called";
}

TEST_F(GroupsTest, TheUniqueNameRule) {
    for (const char *n : {"Box", "BOX01", "box02", "Wall", "Wall01", "Wall02", "Wall03", "Wall04", "Wall05", "Wall06",
                          "Wall07", "Wall08", "Wall09"})
        make(n);
    struct Case {
        const char *text, *result;
    } cases[] = {{"Box", "Box03"}, {"Door", "Door"}, {"Wall", "Wall10"}, {"box01", "box0101"}, {"WALL05", "WALL0501"}};
    for (const Case &c : cases) EXPECT_EQ(tree->GetNewGrpNameFrmGivenStr(c.text), c.result) << c.text;
    // The group named may be left out of the count.
    EXPECT_EQ(tree->GetNewGrpNameFrmGivenStr("box", named("Box")), "box");
}

TEST_F(GroupsTest, LongNamesShowCutTo254Bytes) {
    std::string longer(300, 'x');
    std::uint32_t g = make("short");
    populate();
    tree->nodes().select(group_key(g));
    GroupTree::LabelEditResult r = tree->AfterLabelEdit(longer);
    EXPECT_FALSE(r.cancel);
    EXPECT_EQ(r.label.size(), kMaxNameBytes);
    EXPECT_EQ(label(g).size(), kMaxNameBytes);
    EXPECT_EQ(name(g).size(), kMaxNameBytes);
    // A second group of that long name gets its number inside the 254 bytes.
    std::uint32_t h = make("other");
    populate();
    tree->nodes().select(group_key(h));
    r = tree->AfterLabelEdit(longer);
    EXPECT_EQ(r.label.size(), kMaxNameBytes);
    EXPECT_EQ(r.label.substr(252), "01");
}

}  // namespace
}  // namespace braxel::test
