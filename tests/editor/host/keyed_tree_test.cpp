// The keyed tree: keys, nesting, removal with the sub-tree, the errors of missing and taken keys,
// and what its view is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "errors/run_error.h"
#include "host/keyed_tree.h"

namespace braxel {
namespace {

struct Recorder : KeyedTreeView {
    std::vector<std::string> calls;
    void node_added(const TreeNode &n) override { calls.push_back("add " + n.key + " under " + n.parent + " " + n.image); }
    void node_inserted(const TreeNode &n, std::size_t place) override {
        calls.push_back("insert " + n.key + " under " + n.parent + " at " + std::to_string(place));
    }
    void node_removed(const std::string &k) override { calls.push_back("remove " + k); }
    void cleared() override { calls.push_back("clear"); }
    void text_changed(const std::string &k, const std::string &t) override { calls.push_back("text " + k + " " + t); }
    void image_changed(const std::string &k, const std::string &i) override { calls.push_back("image " + k + " " + i); }
    void bold_changed(const std::string &k, bool b) override { calls.push_back("bold " + k + (b ? " on" : " off")); }
    void selection_changed(const std::string &k, bool s) override { calls.push_back("select " + k + (s ? " shown" : "")); }
    void collapsed(const std::string &k) override { calls.push_back("collapse " + k); }
    void enabled_changed(bool e) override { calls.push_back(e ? "enabled" : "disabled"); }
    void edit_started(const std::string &k) override { calls.push_back("edit " + k); }
};

// The image of the node stored under `number`, as the list calls read it: the flag of the one
// image it shows, asked of every image name the tree was given.
KeyedTree::Image image_at(const KeyedTree &tree, std::uint32_t number) {
    KeyedTree::Image shown;
    int matches = 0;
    tree.each_numbered_node([&](std::uint32_t n, const TreeNode &node) {
        if (n != number) return;
        const KeyedTree::Image candidate = tree.image(node.image.str());
        char flag = 0;
        tree.flag_images_at(&number, 1, candidate, &flag);
        if (flag) shown = candidate, ++matches;
    });
    EXPECT_EQ(matches, 1) << "number " << number;
    return shown;
}

// Sets the image of the node stored under `number` through the list call, and returns the image it
// showed before.
KeyedTree::Image set_image_at(KeyedTree &tree, std::uint32_t number, KeyedTree::Image image) {
    const KeyedTree::Image was = image_at(tree, number);
    tree.set_images_at(&number, 1, image, image, nullptr);
    return was;
}

int error_of(const std::function<void()> &f) {
    try {
        f();
    } catch (const RunError &e) {
        return e.number;
    }
    return 0;
}

TEST(KeyHandle, ReadsOnlyItsOwnPrefixFollowedByA32BitDecimal) {
    struct Case {
        const char *key, *prefix;
        bool found;
        std::uint32_t handle;
    } cases[] = {
        {"Group123", "Group", true, 123},
        {"Group0", "Group", true, 0},
        {"Group4294967295", "Group", true, 4294967295u},
        {"Group4294967296", "Group", false, 0},  // past 32 bits
        {"group123", "Group", false, 0},         // letter case counts
        {"Group", "Group", false, 0},            // no number
        {"Group12a", "Group", false, 0},
        {"Group-1", "Group", false, 0},
        {"Pol7", "Pol", true, 7},
        {"Pol7", "Group", false, 0},
        {"Polygon7", "Pol", false, 0},
    };
    for (const Case &c : cases) {
        auto h = key_handle(c.key, c.prefix);
        EXPECT_EQ(h.has_value(), c.found) << c.key;
        if (h) {
            EXPECT_EQ(*h, c.handle) << c.key;
        }
    }
    EXPECT_EQ(tree_key("Group", 4294967295u), "Group4294967295");
}

TEST(KeyedTree, NestsInOrderAndRemovesASubTreeWhole) {
    KeyedTree tree;
    tree.add("", "A", "a", "Group");
    tree.add("A", "B", "b", "Group");
    tree.add("B", "C", "c", "Group");
    tree.add("A", "D", "d", "Group");
    tree.add("", "E", "e", "Group");
    EXPECT_EQ(tree.top_level(), (std::vector<std::string>{"A", "E"}));
    EXPECT_EQ(tree.children("A"), (std::vector<std::string>{"B", "D"}));
    tree.select("C");
    tree.remove("B");
    EXPECT_FALSE(tree.contains("B"));
    EXPECT_FALSE(tree.contains("C"));
    EXPECT_EQ(tree.selected(), "") << "the selected node went with its ancestor";
    EXPECT_EQ(tree.children("A"), (std::vector<std::string>{"D"}));
    EXPECT_EQ(tree.size(), 3u);
    // The key may be used again once its node is gone.
    tree.add("E", "B", "b again", "Group Invisible");
    EXPECT_EQ(tree.at("B").parent, "E");
}

TEST(KeyedTree, MissingAndTakenKeysRaiseTheirErrorsAndChangeNothing) {
    KeyedTree tree;
    Recorder view;
    tree.set_view(&view);
    tree.add("", "A", "a", "Group");
    view.calls.clear();
    EXPECT_EQ(error_of([&] { tree.add("", "A", "again", "Group"); }), err::duplicate_key);
    EXPECT_EQ(error_of([&] { tree.add("Z", "B", "b", "Group"); }), err::element_not_found);
    EXPECT_EQ(error_of([&] { tree.remove("Z"); }), err::element_not_found);
    EXPECT_EQ(error_of([&] { tree.set_text("Z", "t"); }), err::element_not_found);
    EXPECT_EQ(error_of([&] { tree.select("Z"); }), err::element_not_found);
    EXPECT_EQ(error_of([&] { (void)tree.at("Z"); }), err::element_not_found);
    EXPECT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree.at("A").text, "a");
    EXPECT_FALSE(tree.contains("B"));
    EXPECT_TRUE(view.calls.empty()) << view.calls.front();
}

TEST(KeyedTree, TellsItsViewOfEveryChangeInOrder) {
    KeyedTree tree;
    Recorder view;
    tree.set_view(&view);
    tree.set_enabled(false);
    tree.add("", "A", "a", "Group");
    tree.add("A", "B", "b", "Group");
    tree.insert("A", 0, "C", "c", "Group");
    tree.insert("A", 5, "D", "d", "Group");  // past the last: added last
    tree.set_image("B", "Group Invisible");
    tree.set_image("B", "Group Invisible");  // shown already: the view hears nothing
    tree.set_image(tree.at("A"), "Group");
    tree.set_text("A", "x");
    tree.select("B", true);
    tree.set_bold("B", true);
    tree.collapse("A");
    tree.start_edit("A");
    tree.remove("A");
    tree.clear();
    tree.set_enabled(true);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"disabled", "add A under  Group", "add B under A Group",
                                                    "insert C under A at 0", "add D under A Group", "image B Group Invisible", "text A x", "select B shown", "bold B on",
                                                    "collapse A", "edit A", "remove A", "clear", "enabled"}));
}

// Many adds and removals, sub-trees included, against a plain model of parents: every key of the
// model is found with its parent and its children in the order they were added, every other key
// is not, and the tree's own count agrees. Keys collide in the index often (a small table grows
// through the run), and removed slots are used again.
TEST(KeyedTree, RandomAddsAndRemovalsKeepEveryKeyFindable) {
    KeyedTree tree;
    std::map<std::string, std::string> parent_of;  // the model
    std::vector<std::string> added;                // its keys, in the order they were added
    std::mt19937 rng(3);
    auto children = [&](const std::string &p) {
        std::vector<std::string> out;
        for (const std::string &k : added)
            if (parent_of.at(k) == p) out.push_back(k);
        return out;
    };
    std::function<void(const std::string &)> drop = [&](const std::string &k) {
        for (const std::string &c : children(k)) drop(c);
        parent_of.erase(k);
        added.erase(std::find(added.begin(), added.end(), k));
    };
    for (int step = 0; step < 4000; ++step) {
        std::string key = tree_key("Group", static_cast<std::uint32_t>(rng() % 600));
        if (rng() % 3 != 0) {
            std::string parent;
            if (!parent_of.empty() && rng() % 2) {
                auto it = parent_of.begin();
                std::advance(it, static_cast<long>(rng() % parent_of.size()));
                parent = it->first;
            }
            bool taken = parent_of.count(key) != 0;
            if (rng() % 2) {
                EXPECT_EQ(error_of([&] { tree.add(parent, key, "t", "Group"); }), taken ? err::duplicate_key : 0);
                if (!taken) parent_of[key] = parent, added.push_back(key);
            } else {  // put in among the siblings, before the one at `place` (or last)
                std::vector<std::string> siblings = children(parent);
                std::size_t place = rng() % (siblings.size() + 2);
                EXPECT_EQ(error_of([&] { tree.insert(parent, place, key, "t", "Group"); }), taken ? err::duplicate_key : 0);
                if (!taken) {
                    parent_of[key] = parent;
                    added.insert(place < siblings.size() ? std::find(added.begin(), added.end(), siblings[place]) : added.end(),
                                 key);
                }
            }
        } else {
            bool held = parent_of.count(key) != 0;
            EXPECT_EQ(error_of([&] { tree.remove(key); }), held ? 0 : err::element_not_found);
            if (held) drop(key);
        }
        ASSERT_EQ(tree.size(), parent_of.size()) << step;
        if (step % 50 == 0) {
            ASSERT_EQ(tree.top_level(), children("")) << step;
        }
    }
    EXPECT_EQ(tree.top_level(), children(""));
    for (std::uint32_t h = 0; h < 600; ++h) {
        std::string key = tree_key("Group", h);
        auto it = parent_of.find(key);
        ASSERT_EQ(tree.contains(key), it != parent_of.end()) << key;
        if (it == parent_of.end()) continue;
        EXPECT_EQ(tree.at(key).parent, it->second);
        EXPECT_EQ(tree.children(key), children(key)) << key;
        const std::vector<std::string> siblings = children(it->second);
        EXPECT_EQ(tree.place_of(key), static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), key) - siblings.begin()));
    }
    tree.clear();
    EXPECT_EQ(tree.size(), 0u);
    EXPECT_FALSE(tree.contains(tree_key("Group", 1)));
}

// Many children of one parent taken out and put back at places of their own against a plain
// list: the emptied entries are filled, passed over and packed away (most of the children go
// before the end), yet the order, the child at each place and each child's place stay right.
TEST(KeyedTree, TakingOutAndPuttingBackKeepsTheOrderThroughPacking) {
    KeyedTree tree;
    tree.add("", "P", "p", "");
    std::vector<std::string> model;
    for (std::uint32_t h = 0; h < 300; ++h) {
        model.push_back(tree_key("K", h));
        tree.add("P", model.back(), "t", "");
    }
    std::mt19937 rng(11);
    std::uint32_t next = 300;
    for (int step = 0; step < 1500; ++step) {
        // Taking out wins two to one over the first 900 steps, so the list thins out and packs.
        const bool take = !model.empty() && (rng() % 3 != 0) == (step < 900);
        if (take) {
            const std::size_t at = rng() % model.size();
            EXPECT_EQ(tree.place_of(model[at]), at);
            tree.remove(model[at]);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
        } else {
            const std::size_t at = rng() % (model.size() + 1);
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), tree_key("K", next++));
            tree.insert("P", at, model[at], "t", "");
        }
        const ChildList &children = tree.children("P");
        ASSERT_EQ(children.size(), model.size()) << step;
        if (!model.empty()) {
            const std::size_t probe = rng() % model.size();
            ASSERT_EQ(children[probe], model[probe]) << step;
            ASSERT_EQ(tree.place_of(model[probe]), probe) << step;
            ASSERT_EQ(children.back(), model.back()) << step;
        }
        if (step % 100 == 0) {
            ASSERT_EQ(children, model) << step;
        }
    }
    EXPECT_EQ(tree.children("P"), model);
}

// A cleared tree keeps its nodes' memory and hands it out again: what the last fill left there
// must not show through the next one, in the nodes, the walk over them, or the index as it grows.
TEST(KeyedTree, AFillAfterAClearHoldsOnlyTheNewNodes) {
    KeyedTree tree;
    // More than one block of slots, some nested and one removed, so that the spare slots past the
    // new fill still hold keys, texts and children of the old one.
    for (std::uint32_t h = 1; h <= 700; ++h)
        tree.add(h > 1 && h % 3 == 0 ? tree_key("Group", h - 1) : std::string(), tree_key("Group", h), "old", "Group Invisible");
    tree.remove(tree_key("Group", 5));
    tree.select(tree_key("Group", 7));
    tree.clear();
    EXPECT_EQ(tree.selected(), "");
    std::vector<std::string> keys;
    for (std::uint32_t h = 1000; h < 1300; ++h) {
        const std::string key = tree_key("Group", h);
        const TreeNode &n = tree.add(h % 2 ? tree_key("Group", h - 1) : std::string(), key, "new", "Group");
        EXPECT_TRUE(n.children.empty()) << key;
        EXPECT_FALSE(n.bold) << key;
        keys.push_back(key);
    }
    // The index grows past its room of the first fill while the old keys still lie in spare slots.
    for (std::uint32_t h = 2000; h < 3000; ++h) keys.push_back(tree.add("", tree_key("Group", h), "new", "Group").key);
    EXPECT_EQ(tree.size(), keys.size());
    std::vector<std::string> walked;
    tree.each_node([&](const TreeNode &n) {
        walked.push_back(n.key);
        EXPECT_EQ(n.text, "new") << n.key;
        EXPECT_EQ(n.image, "Group") << n.key;
    });
    std::sort(walked.begin(), walked.end());
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(walked, keys);
    for (std::uint32_t h : {1u, 3u, 500u, 700u}) EXPECT_FALSE(tree.contains(tree_key("Group", h))) << h;
    EXPECT_EQ(tree.children(tree_key("Group", 1000)), std::vector<std::string>{tree_key("Group", 1001)});
    EXPECT_EQ(tree.at(tree_key("Group", 1001)).parent, tree_key("Group", 1000));
    EXPECT_EQ(tree.top_level().size(), 150u + 1000u);
}


// Images read and set by the numbers the nodes are stored under agree with the nodes' own images
// both ways, tell the view only of a change, and follow a number handed to a new node after a
// removal; a key added with a shared image is found and refused as any other.
TEST(KeyedTree, ImagesByNumberAreTheNodesOwnImages) {
    KeyedTree tree;
    Recorder view;
    tree.set_view(&view);
    tree.add("", "A", "a", "Group");
    tree.add("A", "B", "b", "Group Invisible");
    tree.add_child(&tree.at("A"), "C", std::string_view("c"), tree.image("Group"));
    EXPECT_EQ(error_of([&] { tree.add_child(nullptr, "C", std::string_view("c"), tree.image("Group")); }), err::duplicate_key);
    EXPECT_EQ(tree.children("A"), (std::vector<std::string>{"B", "C"}));
    std::map<std::string, std::uint32_t> number;
    tree.each_numbered_node([&](std::uint32_t n, const TreeNode &node) { number[node.key] = n; });
    ASSERT_EQ(number.size(), 3u);
    const KeyedTree::Image shown = tree.image("Group"), hidden = tree.image("Group Invisible");
    EXPECT_EQ(image_at(tree, number["B"]), hidden);
    EXPECT_EQ(image_at(tree, number["B"]).name(), "Group Invisible");
    view.calls.clear();
    EXPECT_EQ(set_image_at(tree, number["A"], hidden), shown);
    EXPECT_EQ(set_image_at(tree, number["A"], hidden), hidden);  // shown already: the view hears nothing
    tree.set_image("C", "Group Invisible");
    EXPECT_EQ(image_at(tree, number["C"]), hidden);
    EXPECT_EQ(tree.at("A").image, "Group Invisible");
    EXPECT_EQ(view.calls, (std::vector<std::string>{"image A Group Invisible", "image C Group Invisible"}));
    // C's number goes to the next node added, with that node's image.
    tree.remove("C");
    tree.add("", "D", "d", "Pol");
    EXPECT_EQ(image_at(tree, number["C"]), tree.image("Pol"));
    EXPECT_EQ(tree.at("D").image, "Pol");
    EXPECT_EQ(tree.at("D").parent, "");
    EXPECT_EQ(tree.at("B").parent, "A");
}

// One image set on a list of numbers: each entry's flag says whether its node showed the flagged
// image before (a number given again sees what its first entry set, no node leaves the flag
// alone), and the view hears of each node that changed once, in the order the nodes are stored,
// not the order of the list.
TEST(KeyedTree, AListOfNumbersSetsOneImageAndTellsTheViewInStoredOrder) {
    KeyedTree tree;
    Recorder view;
    tree.set_view(&view);
    for (const char *key : {"A", "B", "C", "D", "E"}) tree.add("", key, key, key[0] == 'B' || key[0] == 'D' ? "Hidden" : "Shown");
    tree.remove("C");
    tree.add("", "G", "g", "Shown");  // stored where C was
    std::map<std::string, std::uint32_t> number;
    tree.each_numbered_node([&](std::uint32_t n, const TreeNode &node) { number[node.key] = n; });
    const std::vector<std::uint32_t> numbers = {number["E"], KeyedTree::kNoNumber, number["B"], number["A"],
                                                number["G"], number["E"], number["D"]};
    const KeyedTree::Image hidden = tree.image("Hidden");
    std::vector<char> flags(numbers.size(), 7);
    view.calls.clear();
    tree.set_images_at(numbers.data(), numbers.size(), hidden, hidden, flags.data());
    EXPECT_EQ(flags, (std::vector<char>{0, 7, 1, 0, 0, 1, 1}));
    EXPECT_EQ(view.calls, (std::vector<std::string>{"image A Hidden", "image G Hidden", "image E Hidden"}));
    tree.each_node([&](const TreeNode &node) { EXPECT_EQ(node.image, "Hidden") << node.key; });
    // Read alone, and set again: nothing changes, the view hears nothing.
    std::vector<char> read(numbers.size(), 7);
    tree.flag_images_at(numbers.data(), numbers.size(), tree.image("Shown"), read.data());
    EXPECT_EQ(read, (std::vector<char>{0, 7, 0, 0, 0, 0, 0}));
    view.calls.clear();
    tree.set_images_at(numbers.data(), numbers.size(), hidden, hidden, nullptr);
    EXPECT_TRUE(view.calls.empty());
}

// A tree given more image names than have short codes keeps every name apart, however each is
// read or set: by key, by number, or on a list of numbers, with a coded or an uncoded name set
// and flagged.
TEST(KeyedTree, ImagesNamedByManyNamesStayDistinct) {
    constexpr int kNames = 300;
    auto name = [](int k) { return "image" + std::to_string(k); };
    struct Case {
        int set, flagged;
    } cases[] = {{3, 7}, {3, 290}, {290, 7}, {290, 299}, {299, 299}};
    for (const Case &c : cases) {
        KeyedTree tree;
        Recorder view;
        tree.set_view(&view);
        for (int k = 0; k < kNames; ++k) tree.add("", "N" + std::to_string(k), "n", name(k));
        std::vector<std::uint32_t> numbers(kNames);
        tree.each_numbered_node([&](std::uint32_t n, const TreeNode &node) { numbers[std::stoul(node.key.substr(1))] = n; });
        for (int k = 0; k < kNames; ++k) {
            ASSERT_EQ(tree.at("N" + std::to_string(k)).image, name(k));
            ASSERT_EQ(image_at(tree, numbers[k]), tree.image(name(k)));
            ASSERT_EQ(image_at(tree, numbers[k]).name(), name(k));
        }
        std::vector<char> flags(kNames, 7);
        view.calls.clear();
        tree.set_images_at(numbers.data(), numbers.size(), tree.image(name(c.set)), tree.image(name(c.flagged)), flags.data());
        std::vector<std::string> told;
        for (int k = 0; k < kNames; ++k) {
            EXPECT_EQ(flags[k], k == c.flagged) << c.set << " " << c.flagged << " " << k;
            EXPECT_EQ(tree.at("N" + std::to_string(k)).image, name(c.set));
            if (k != c.set) told.push_back("image N" + std::to_string(k) + " " + name(c.set));
        }
        EXPECT_EQ(view.calls, told) << c.set << " " << c.flagged;
        // One by one, between a coded and an uncoded name.
        EXPECT_EQ(set_image_at(tree, numbers[0], tree.image(name(298))), tree.image(name(c.set)));
        tree.set_image("N1", name(1));
        EXPECT_EQ(set_image_at(tree, numbers[1], tree.image(name(297))), tree.image(name(1)));
        EXPECT_EQ(tree.at("N0").image, name(298));
        EXPECT_EQ(tree.at("N1").image, name(297));
        tree.set_image("N0", name(2));
        EXPECT_EQ(image_at(tree, numbers[0]).name(), name(2));
    }
}

// A fill whose index is deferred against the same fill indexed node by node: the view is told the
// same, and afterwards every key is found under its parent, refused when added again and removable,
// whether the index had room for the fill, had to grow at its end, or the tree could not defer.
TEST(KeyedTree, AFillWithItsIndexDeferredEndsAsTheSameFillIndexedNodeByNode) {
    struct Case {
        const char *what;
        std::function<void(KeyedTree &)> before;  // the tree as the fill finds it
        std::size_t reserve;
    };
    const Case cases[] = {
        {"an empty tree with room", [](KeyedTree &) {}, 3000},
        {"an empty tree that grows", [](KeyedTree &) {}, 0},
        {"a tree cleared after removals",
         [](KeyedTree &t) {
             for (std::uint32_t h = 1; h <= 400; ++h) t.add("", tree_key("Old", h), "o", "Group");
             t.remove(tree_key("Old", 9));
             t.clear();
         },
         0},
        // Not deferred: a node already held, or slots of removed nodes to hand out again.
        {"a tree holding a node", [](KeyedTree &t) { t.add("", "Kept", "k", "Group"); }, 0},
        {"a tree emptied by removals",
         [](KeyedTree &t) {
             for (std::uint32_t h = 1; h <= 300; ++h) t.add("", tree_key("Old", h), "o", "Group");
             for (std::uint32_t h = 1; h <= 300; ++h) t.remove(tree_key("Old", h));
         },
         0},
    };
    // 2 000 nodes, each under an earlier one or at the top level.
    auto fill = [](KeyedTree &t, bool deferred) {
        std::mt19937 rng(11);
        std::vector<const TreeNode *> added;
        if (deferred) t.defer_index();
        for (std::uint32_t i = 0; i < 2000; ++i) {
            const TreeNode *parent = added.empty() || rng() % 4 == 0 ? nullptr : added[rng() % added.size()];
            const std::string key = tree_key("Group", 5000 + i * 7);
            added.push_back(&t.add_child(parent, key, std::string_view("g"), t.image(i % 5 ? "Group" : "Group Invisible")));
        }
        if (deferred) t.index_deferred();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        KeyedTree plain, deferred;
        Recorder plain_view, deferred_view;
        for (KeyedTree *t : {&plain, &deferred}) {
            c.before(*t);
            t->reserve(c.reserve);
        }
        plain.set_view(&plain_view);
        deferred.set_view(&deferred_view);
        fill(plain, false);
        fill(deferred, true);
        EXPECT_EQ(deferred_view.calls, plain_view.calls);
        ASSERT_EQ(deferred.size(), plain.size());
        EXPECT_EQ(deferred.top_level(), plain.top_level());
        plain.each_node([&](const TreeNode &n) {
            const TreeNode *found = deferred.find(n.key);
            ASSERT_NE(found, nullptr) << n.key;
            EXPECT_EQ(found->key, n.key);
            EXPECT_EQ(found->parent, n.parent) << n.key;
            EXPECT_EQ(found->children, n.children) << n.key;
            EXPECT_EQ(deferred.place_of(n.key), plain.place_of(n.key)) << n.key;
        });
        EXPECT_EQ(error_of([&] { deferred.add("", tree_key("Group", 5000 + 7 * 1234), "again", "Group"); }), err::duplicate_key);
        deferred.remove(tree_key("Group", 5000));
        EXPECT_FALSE(deferred.contains(tree_key("Group", 5000)));
        EXPECT_TRUE(deferred.contains(tree_key("Group", 5000 + 7 * 1999)) || !plain.contains(tree_key("Group", 5000 + 7 * 1999)));
    }
}

// A call the tree refuses with `error`; a debug build stops at an assertion first.
void expect_refused(const std::function<void()> &call, int error, const char *what) {
#ifdef NDEBUG
    EXPECT_EQ(error_of(call), error) << what;
#else
    (void)error;
    EXPECT_DEATH(call(), "") << what;
#endif
}

// While a fill defers its index no key is looked up: each call that names a node by key is
// refused, not answered "missing" (the node is there, only not indexed yet). A key added twice in
// such a fill is refused when the index is made, and the fill is void: the tree is empty.
TEST(KeyedTree, ADeferredFillRefusesLookupsAndAKeyAddedTwice) {
    KeyedTree t;
    Recorder view;
    t.set_view(&view);
    t.defer_index();
    const TreeNode &a = t.add_child(nullptr, "A", "a", "Group");
    t.add_child(&a, "B", "b", "Group");
    const std::vector<std::pair<const char *, std::function<void()>>> lookups = {
        {"contains", [&] { t.contains("A"); }},
        {"find", [&] { t.find("B"); }},
        {"at", [&] { t.at("A"); }},
        {"add below a key", [&] { t.add("A", "C", "c", "Group"); }},
        {"insert", [&] { t.insert("", 0, "D", "d", "Group"); }},
        {"remove", [&] { t.remove("B"); }},
        {"set_text", [&] { t.set_text("A", "x"); }},
        {"select", [&] { t.select("A"); }},
    };
    for (const auto &[what, call] : lookups) expect_refused(call, err::invalid_call, what);
    t.index_deferred();
    EXPECT_TRUE(t.contains("A"));
    EXPECT_EQ(t.at("B").parent, "A");
    EXPECT_EQ(t.size(), 2u);

    KeyedTree twice;
    twice.defer_index();
    for (const char *key : {"A", "B", "C", "B", "D"}) twice.add_child(nullptr, key, "x", "Group");
    expect_refused([&] { twice.index_deferred(); }, err::duplicate_key, "a key added twice");
#ifdef NDEBUG
    EXPECT_EQ(twice.size(), 0u);
    EXPECT_FALSE(twice.contains("A"));
    twice.add("", "A", "a", "Group");  // the tree works on
    EXPECT_TRUE(twice.contains("A"));
#endif
}

}  // namespace
}  // namespace braxel
