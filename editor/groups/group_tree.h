#pragma once
// The group tree: one node per group below the root group, nested as the engine nests the groups,
// keyed "Group" and the handle, labelled with the group's stored name, showing "Group Invisible"
// while the group is hidden. Commands keep it in step node by node; a load fills it whole. Its
// input (clicks, in-place label edits, F2, the right button) and the group-name box of the edit
// tab are handled here too.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/handle_table.h"
#include "host/keyed_tree.h"

namespace braxel {

class EditorDocument;

constexpr const char *kGroupKeyPrefix = "Group";
constexpr const char *kPolygonKeyPrefix = "Pol";
constexpr const char *kGroupImage = "Group";
constexpr const char *kGroupHiddenImage = "Group Invisible";
constexpr const char *kPolygonImage = "Pol";
// The longest name the tree shows (a name is read through a buffer of 255 bytes).
constexpr std::size_t kMaxNameBytes = 254;

std::string group_key(std::uint32_t group);
std::string polygon_key(std::uint32_t polygon);

// The text with leading and trailing blanks (spaces and tabs) removed.
std::string trim_blanks(const std::string &text);
// The text cut to at most `bytes` bytes, never inside a UTF-8 sequence.
std::string cut_name(const std::string &text, std::size_t bytes = kMaxNameBytes);

// What the tree needs of the edit tab's group-name box.
class GroupNameBoxView {
public:
    virtual ~GroupNameBoxView() = default;
    virtual std::string name_box_text() = 0;
    virtual void set_name_box_text(const std::string &text) = 0;
    virtual void set_name_box_bold(bool bold) = 0;
};

class GroupTree {
public:
    explicit GroupTree(EditorDocument &doc);
    ~GroupTree();
    GroupTree(const GroupTree &) = delete;
    GroupTree &operator=(const GroupTree &) = delete;

    // The nodes (the widget shows them through their view).
    KeyedTree &nodes() { return nodes_; }
    const KeyedTree &nodes() const { return nodes_; }

    // Hooks set by the install: the follow-up of a change of selected entity, the group context
    // menu shown modally (its items made to fit first), the workspace tab shown, the polygon
    // panel's name box.
    std::function<void()> SelectionFollowUp;
    std::function<void()> PopupGroupMenu;
    std::function<int()> CurrentTab;
    GroupNameBoxView *NameBox = nullptr;
    // The polygon panel's name box, after a record renamed the polygon.
    std::function<void(std::uint32_t polygon)> PolygonRenamed;

    // Fills. Populate empties the tree and fills it from the root group, in one walk of the
    // engine's group list; the tree is disabled meanwhile. PopulateRecursive adds the nodes of every
    // group below `father` (none of which may have a node), under the node of `father` (top level
    // when `father` is the root group), also in one walk.
    void Populate();
    void PopulateRecursive(std::uint32_t father);
    void Reset();

    // Nodes of single groups. AddGroupNode adds the group's node as the last child of its father's
    // node (top level when the father is the root group) with the stored name and the image of its
    // disabled flag, then its sub-tree; a missing father node raises element-not-found, a node the
    // group has already the duplicate-key error. RemoveGroupNode takes the node with its sub-tree.
    bool HasGroupNode(std::uint32_t group) const { return nodes_.contains(group_key(group)); }
    const TreeNode *FindGroupNode(std::uint32_t group) const;
    // The nodes of many groups, entry for entry (nullptr: none). Asked for a good share of the
    // tree, it lists every group's node by handle once, and keeps that list for later calls while
    // no node is added or removed.
    std::vector<const TreeNode *> FindGroupNodes(const std::vector<std::uint32_t> &groups) const;
    // Calls visit(i, node) for the entries of `groups` that have a node; with `stop_at_missing`,
    // only for those before the first group without one. Returns the number of entries before
    // that group (the list's size when every group has a node). When the groups are a good share
    // of the tree the nodes are visited in the order they lie in memory, not in the list's: on a
    // large tree a walk in the list's order waits for each node in turn.
    template <class Visit>
    std::size_t VisitGroupNodes(const std::vector<std::uint32_t> &groups, bool stop_at_missing, Visit &&visit) const;
    // GroupHide of each entry in turn, in one pass over the nodes' images (on a large tree without
    // reading the nodes): with `stop_at_missing`, only the entries before the first group without
    // a node are set. Returns the number of entries before that group (the list's size when every
    // group has a node, or when not stopping). `was_hidden`, when given, gets for every entry
    // whether its node showed "Group Invisible" before the pass (no node: not hidden).
    // `stamp`, when not 0, is a number the caller gives this list for as long as its entries stay
    // as they are, never to another list: a large list given again with its stamp is known
    // without comparing it entry by entry.
    std::size_t SetGroupImages(const std::vector<std::uint32_t> &groups, bool hidden, bool stop_at_missing,
                               std::vector<char> *was_hidden = nullptr, std::uint64_t stamp = 0);
    // Whether each entry's node shows "Group Invisible" (no node: not hidden); `stamp` as above.
    std::vector<char> HiddenMarks(const std::vector<std::uint32_t> &groups, std::uint64_t stamp = 0) const;
    void AddGroupNode(std::uint32_t group);
    void RemoveGroupNode(std::uint32_t group);
    // The node's label from the group's stored name.
    void RefreshGroupText(std::uint32_t group);
    // The node's hidden image ("Group Invisible") on or off; a group without a node is passed over.
    void GroupHide(std::uint32_t group, bool hidden = true);
    // True exactly when the group's node shows "Group Invisible".
    bool IsGrpHidden(std::uint32_t group) const;
    // The groups of the top-level nodes, first to last.
    std::vector<std::uint32_t> TopLevelGroups() const;
    // The groups of the nodes directly below a group's node.
    std::vector<std::uint32_t> ChildGroups(std::uint32_t group) const;

    // The selected node follows the selection: the previous entity's node plain and collapsed, the
    // current group's node selected, bold and shown. Entities without a node are passed over.
    void HighlightSelection();
    void HighlightNode(std::uint32_t handle, int type);
    void DeHighlightNode(std::uint32_t handle, int type);

    // Renames the group in the engine and labels its node with the stored name, which it returns;
    // no record. A group without a node raises element-not-found before the engine is called.
    std::string GrpSetName(std::uint32_t group, const std::string &name);
    // The unique form of a group name: the text, else the text and 01, 02, ... (99, 100, ...),
    // compared with every group's name without regard to ASCII case, `except` not counted. The
    // result is at most 254 bytes.
    std::string GetNewGrpNameFrmGivenStr(const std::string &text, std::uint32_t except = 0) const;

    // Input. A click on a node, by key.
    void NodeClick(const std::string &key);
    // An in-place edit of the selected node's label ended with `text`: the label the node keeps,
    // and whether the edit is refused (the label stays as it was).
    struct LabelEditResult {
        bool cancel = false;
        std::string label;
    };
    LabelEditResult AfterLabelEdit(const std::string &text);
    // A key released in the tree (F2, 113, starts editing the selected node's label).
    void KeyUp(int key_code);
    // A button released in the tree (2: the right one offers the group menu).
    void MouseUp(int button);

    // The group-name box of the edit tab.
    void NameBoxChange();
    void NameBoxKeyPress(int character);
    void NameBoxLostFocus();

    // The rename of a record: the node's text, the name box when it shows that group, the engine.
    void RenameGroup(std::uint32_t group, const std::string &name);
    // The rename of a record for a polygon: the engine, its node (when it has one) and the polygon
    // panel's name box.
    void RenamePolygon(std::uint32_t polygon, const std::string &name);

private:
    // One walk of the engine's group list into `walked_`: every group with its father, stored name
    // and disabled flag, in the list's order.
    void walk();
    // Adds the nodes of every walked group below `father` (the root group itself excepted) under
    // `parent_key`.
    void add_below(std::uint32_t father, const std::string &parent_key);
    std::string parent_key_of(std::uint32_t father) const;
    bool nodes_listed() const { return nodes_listed_at_ == nodes_.revision(); }
    void list_nodes() const;
    // Few versus many groups: a list of at least one group for every kManyGroupsShare nodes of the
    // tree is worked on through the listed nodes (one walk over them all, in memory order), which
    // then costs less than finding each group's node by its key; a shorter list finds each.
    static constexpr std::size_t kManyGroupsShare = 8;
    static bool many_groups(std::size_t groups, std::size_t nodes) { return groups * kManyGroupsShare >= nodes; }
    // Lists the nodes when a list of `groups` groups is many for the tree; true when it is many for
    // the nodes listed.
    bool listed_for(std::size_t groups) const {
        if (!nodes_listed() && many_groups(groups, nodes_.size())) list_nodes();
        return nodes_listed() && many_groups(groups, listed_nodes_.size());
    }
    // Each group's place among the listed nodes (none: no node), the nodes listed; the last two
    // answers are kept, as the same groups are often asked for again and again.
    const std::vector<std::uint32_t> &listed_places(const std::vector<std::uint32_t> &groups) const;
    // The two images as the tree shares them.
    KeyedTree::Image image_of(bool hidden) const;
    static constexpr std::uint32_t kNotListed = ~std::uint32_t(0);
    std::uint32_t root() const;

    EditorDocument &doc_;
    KeyedTree nodes_;
    // The last walk of the engine's group list and the fill's own lists, kept with their room for
    // the next fill: on a large world, fresh ones would each be new pages.
    struct Fill;
    std::unique_ptr<Fill> fill_;
    // Every group's node by handle, as the tree stood at revision `nodes_listed_at_`, with the
    // number the tree stores it under (rising: the nodes are listed in their memory order).
    mutable HandleTable listed_numbers_;
    mutable std::vector<const TreeNode *> listed_nodes_;
    mutable std::vector<std::uint32_t> listed_slots_;
    mutable std::uint64_t nodes_listed_at_ = ~std::uint64_t(0);
    struct Placed {
        std::vector<std::uint32_t> groups, places;
        // The number the tree stores each entry's node under (kNotListed: no node).
        std::vector<std::uint32_t> numbers;
        // Each entry naming a node that an earlier entry names, with the first entry that named it.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> again;
        std::size_t first_missing = 0;  // the first entry without a node (the list's size: none)
        std::uint64_t at = ~std::uint64_t(0);  // the listing they belong to
        std::uint64_t stamp = 0;               // the caller's stamp of `groups` (0: none)
    };
    const Placed &placed(const std::vector<std::uint32_t> &groups, std::uint64_t stamp = 0) const;
    mutable Placed placed_[2];
    mutable std::size_t placed_older_ = 0;
};

template <class Visit>
std::size_t GroupTree::VisitGroupNodes(const std::vector<std::uint32_t> &groups, bool stop_at_missing, Visit &&visit) const {
    const std::size_t n = groups.size();
    if (!listed_for(n)) {
        for (std::size_t i = 0; i < n; ++i) {
            if (const TreeNode *node = FindGroupNode(groups[i])) visit(i, *node);
            else if (stop_at_missing) return i;
        }
        return n;
    }
    // Each listed node's entry, then one walk over the listed nodes in their (memory) order.
    constexpr std::uint32_t none = kNotListed;
    const std::vector<std::uint32_t> &places = listed_places(groups);
    std::vector<std::uint32_t> entry_of(listed_nodes_.size(), none);
    std::vector<std::size_t> twice;  // entries whose group an earlier entry names too
    std::size_t end = n;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t at = places[i];
        if (at == none) {
            if (!stop_at_missing) continue;
            end = i;
            break;
        }
        std::uint32_t &e = entry_of[at];
        if (e == none) e = static_cast<std::uint32_t>(i);
        else twice.push_back(i);
    }
    for (std::size_t at = 0; at < entry_of.size(); ++at)
        if (entry_of[at] != none) visit(entry_of[at], *listed_nodes_[at]);
    for (std::size_t i : twice) visit(i, *FindGroupNode(groups[i]));
    return end;
}

}  // namespace braxel
