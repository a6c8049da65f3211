#pragma once
// A tree of keyed nodes as the workspace's trees keep it (groups, cameras and tracks, lights): each
// node has a unique key, a text, an image key, a parent (none for a top-level node), its children
// in order, and the selected and bold marks. The tree is plain data; a widget shows it through a
// KeyedTreeView that hears of every change as it happens. Keys name an entity: a kind's prefix
// followed by its engine handle as an unsigned decimal ("Group123").
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <memory>
#include <vector>

#include "host/child_list.h"
#include "host/node_strings.h"
#include "support/large_table_allocator.h"

namespace braxel {

// The errors of a key the tree does not hold, or holds already.
namespace err {
constexpr int element_not_found = 35601;
constexpr int duplicate_key = 35602;
}  // namespace err

// The key of an entity: the prefix and the handle in decimal.
std::string tree_key(const std::string &prefix, std::uint32_t handle);
// The handle of a key with the prefix (compared exactly, letter case included) followed by a
// decimal number that fits 32 bits; nothing for any other key.
std::optional<std::uint32_t> key_handle(const std::string &key, const std::string &prefix);

// The pictures of a closed and an open folder in the workspace's image list, shared by the trees
// that show folders.
constexpr const char *kFolderImage = "Folder";
constexpr const char *kFolderOpenImage = "FolderOpen";

// A node as the tree stores it. The image and the parent read as strings (node_strings.h) but
// are kept elsewhere: the node stays small, and a walk over many nodes' images does not read the
// nodes. A node is not copied: hold it by reference, or copy the strings wanted.
struct TreeNode {
    std::string key, text;
    NodeImage image;
    NodeParent parent;   // empty: a top-level node
    ChildList children;  // in order
    bool bold = false;

    TreeNode() = default;
    TreeNode(const TreeNode &) = delete;
    TreeNode &operator=(const TreeNode &) = delete;
};

// What a widget does to show the tree. Every call names nodes by key; a node's children come
// after it, so a view always knows the parent it is told of.
class KeyedTreeView {
public:
    virtual ~KeyedTreeView() = default;
    // A node added as the last child of `parent` (empty: the last top-level node).
    virtual void node_added(const TreeNode &node) = 0;
    // A node put back at `place` among the children of its parent. A view that keeps no order of
    // its own takes it as an addition.
    virtual void node_inserted(const TreeNode &node, std::size_t place) {
        (void)place;
        node_added(node);
    }
    // The node and every node below it gone.
    virtual void node_removed(const std::string &key) = 0;
    virtual void cleared() = 0;
    virtual void text_changed(const std::string &key, const std::string &text) = 0;
    virtual void image_changed(const std::string &key, const std::string &image) = 0;
    virtual void bold_changed(const std::string &key, bool bold) = 0;
    // The selected node (empty: none), scrolled into view when `show` is set.
    virtual void selection_changed(const std::string &key, bool show) = 0;
    virtual void collapsed(const std::string &key) = 0;
    virtual void enabled_changed(bool enabled) = 0;
    // The label of the node opened for editing in place.
    virtual void edit_started(const std::string &key) = 0;
};

class KeyedTree {
public:
    KeyedTree();
    void set_view(KeyedTreeView *view) { view_ = view; }
    KeyedTreeView *view() const { return view_; }

    // Adds a node as the last child of `parent` (empty: last at the top level). A key held already
    // raises the duplicate-key error, a parent the tree does not hold the element-not-found error;
    // the tree is unchanged then.
    const TreeNode &add(const std::string &parent, const std::string &key, const std::string &text,
                        const std::string &image);
    // The same below a node of the tree (nullptr: last at the top level), without looking it up.
    const TreeNode &add_child(const TreeNode *parent, const std::string &key, const std::string &text,
                              const std::string &image);
    // The same with an image as the tree shares it (image() below), as a fill that sets one of two
    // images on node after node gives it.
    class Image;
    const TreeNode &add_child(const TreeNode *parent, const std::string &key, std::string_view text, Image image);
    // The same at `place` among the parent's children (past the last: last), as an Undo puts a
    // removed node back where it stood.
    const TreeNode &insert(const std::string &parent, std::size_t place, const std::string &key, const std::string &text,
                           const std::string &image);
    // The node's place among its siblings, in logarithmic time; a missing key raises
    // element-not-found.
    std::size_t place_of(const std::string &key) const;
    // Room for this many nodes in all, before a large fill.
    void reserve(std::size_t nodes);
    // A fill of an empty tree whose keys are distinct: from defer_index on, the nodes added are not
    // indexed one by one (each at a scattered place of the index, a cache miss per key on a large
    // tree) but together by index_deferred. Meanwhile nodes are only added last among their
    // siblings (add_child), and no key is looked up: find, contains, at and every call that names
    // a node by key raise the invalid-call error (an assertion in a debug build). A key added twice
    // is found by index_deferred, which then empties the tree and raises the duplicate-key error.
    // On a tree that is not empty, or has slots of removed nodes to hand out again, defer_index
    // does nothing and each node is indexed as it is added.
    void defer_index();
    void index_deferred();
    // Removes the node with every node below it; a missing key raises element-not-found. Its
    // siblings stay where they are (its entry is left empty), so taking a node out and putting it
    // back in its place costs no more among many siblings than among few.
    void remove(const std::string &key);
    // Every node gone, the selection none. The nodes' memory stays for the next fill.
    void clear();

    bool contains(const std::string &key) const { return lookup(key) != kEmpty; }
    const TreeNode *find(const std::string &key) const;
    // The node of a key; a missing key raises element-not-found.
    const TreeNode &at(const std::string &key) const;
    const ChildList &top_level() const { return top_; }
    // The children of a node, in order (empty key: the top-level nodes). Hold it by reference (a
    // list is not copied); a copy as a vector walks every child.
    const ChildList &children(const std::string &key) const;
    std::size_t size() const { return count_; }
    // Changes whenever a node is added or removed, or the tree is cleared: what was found in the
    // tree at one revision (a node's address included) still holds while the revision stays.
    std::uint64_t revision() const { return revision_; }
    // Calls `visit` with every node, in no particular order (the order they are stored in, which
    // is quicker to walk than the tree).
    template <class Visit>
    void each_node(Visit &&visit) const {
        for (std::size_t slot = 0; slot < used_; ++slot)
            if (const TreeNode &node = slot_node(slot); !node.key.empty()) visit(node);
    }
    // The same with the number each node is stored under: it stays the node's while the revision
    // does, and rises in the order of the walk.
    template <class Visit>
    void each_numbered_node(Visit &&visit) const {
        for (std::size_t slot = 0; slot < used_; ++slot)
            if (const TreeNode &node = slot_node(slot); !node.key.empty()) visit(static_cast<std::uint32_t>(slot), node);
    }

    // The node's text, image and bold mark (a missing key raises element-not-found). An image the
    // node shows already changes nothing, and the view is not told of it.
    void set_text(const std::string &key, const std::string &text);
    void set_image(const std::string &key, const std::string &image);
    // The same for a node of the tree, without looking it up.
    void set_image(const TreeNode &node, const std::string &image);

    // An image as the tree shares it among its nodes: named once, then compared with or set on
    // many nodes by their numbers (each_numbered_node) without reading the nodes themselves.
    class Image {
    public:
        Image() = default;
        bool operator==(const Image &) const = default;
        const std::string &name() const { return *name_; }

    private:
        friend class KeyedTree;
        Image(const std::string *name, std::uint8_t code) : name_(name), code_(code) {}
        const std::string *name_ = &detail::no_string();
        std::uint8_t code_ = detail::NodeImages::kOther;  // the tree's code for the name
    };
    Image image(const std::string &name) const;
    // In a list of numbers: no node, passed over.
    static constexpr std::uint32_t kNoNumber = ~std::uint32_t(0);
    // The image set, as set_image does, on the nodes stored under numbers[0, count) in turn, and
    // for each entry i (unless `flags` is null) flags[i] set to whether its node showed `flagged`
    // before (a number given again sees the image its earlier entry set; kNoNumber leaves its flag
    // as it is). The view is told of each node whose image changed once, in the order of each_numbered_node,
    // after all are set.
    void set_images_at(const std::uint32_t *numbers, std::size_t count, Image image, Image flagged, char *flags);
    // The flags alone, nothing set.
    void flag_images_at(const std::uint32_t *numbers, std::size_t count, Image flagged, char *flags) const;

    void set_bold(const std::string &key, bool bold);
    // The selected node; an empty key selects none. `show` scrolls it into view.
    void select(const std::string &key, bool show = false);
    const std::string &selected() const { return selected_; }
    void collapse(const std::string &key);
    void start_edit(const std::string &key);
    void set_enabled(bool enabled);
    bool enabled() const { return enabled_; }

private:
    TreeNode &node(const std::string &key);
    void erase_slot(std::size_t slot);
    const TreeNode &add_at(const TreeNode *parent, std::size_t place, const std::string &key, std::size_t hash,
                           std::string_view text, Image image);
    // The siblings of a node (the top-level nodes for a node without a parent).
    ChildList &siblings_of(const TreeNode &node);
    // Each child's entry noted again from entry `from` on, after the entries moved.
    void renumber(const ChildList &list, std::size_t from);
    // A list of children for a node that gets its first child.
    ChildList::Entries *take_list();
    // The shared string of an image name, with its code.
    Image image_name(const std::string &name) const;
    // The image of the node stored under `number` (its node in the tree).
    Image image_at(std::uint32_t number) const;
    // The node's image becomes `image`; true when it showed another.
    bool put_image(std::uint32_t slot, Image image);

    // The nodes live in slots that never move (a node's address stays valid until it is removed);
    // a removed node's slot is used again. The index is an open-addressed table of slot numbers
    // plus one (0: empty), probed linearly from the key's hash, at most half full. Each entry holds
    // the slot number plus one in its high half and the low half of the key's hash in its low half,
    // so that a probe passes over other keys without reading their slots. It is not the shared
    // vxplatform/open_table.h, which holds each key beside its value: these keys are the nodes'
    // strings, held once in their slots, and an entry here is one word.
    static constexpr std::uint32_t kEmpty = 0;
    std::size_t find_slot(const std::string &key, std::size_t hash) const;  // the table's position
    std::uint32_t lookup(const std::string &key) const;                     // slot + 1, or kEmpty
    void grow(std::size_t capacity);
    // Indexes the nodes of slots [from, used_); with `all_live`, none of those slots is free. A key
    // found in the index already (added twice while the index was deferred) empties the tree and
    // raises the duplicate-key error.
    void index_slots(std::size_t from, bool all_live);
    [[noreturn]] void refuse_unindexed(const std::string &key) const;
    void unindex(std::size_t position);

    // The nodes live in blocks of kBlockSize slots, allocated one block at a time and kept when the
    // tree is cleared: a tree filled again after a clear reuses them in the same order.
    static constexpr std::size_t kBlockBits = 8, kBlockSize = std::size_t(1) << kBlockBits;
    struct alignas(64) Block {
        TreeNode nodes[kBlockSize];
    };
    TreeNode &slot_node(std::size_t slot) const { return blocks_[slot >> kBlockBits]->nodes[slot & (kBlockSize - 1)]; }
    std::vector<std::unique_ptr<Block>> blocks_;
    std::size_t used_ = 0;                // slots handed out since the last clear: [0, used_)
    // Each slot's key hash, its low half: all that the index keeps of a hash (an entry's tag and
    // its home place, the table having fewer places than that), at half the bytes per node.
    std::vector<std::uint32_t> hashes_;
    std::vector<std::uint32_t> free_;     // slots of removed nodes
    LargeTable<std::uint64_t> table_;
    // Each slot's entry in its parent's child list.
    std::vector<std::uint32_t> places_;
    std::size_t count_ = 0;
    std::uint64_t revision_ = 0;
    // While a fill defers the index: the first slot it added (none: not deferring).
    static constexpr std::size_t kNotDeferring = ~std::size_t(0);
    std::size_t deferred_from_ = kNotDeferring;
    // Every image name given, once each (there are a handful), kept while the tree lives; the
    // nodes' images by slot (apart from the nodes: a walk over many nodes' images reads one byte
    // for each).
    mutable std::deque<std::string> image_names_;
    mutable Image last_image_;
    std::unique_ptr<detail::NodeImages> images_;
    // The slots whose image a list set changed, one bit each, while the view is told of them.
    std::vector<std::uint64_t> changed_;
    // The child lists: [0, lists_used_) handed out since the last clear (kept, with their room,
    // for the next fill), the lists of removed nodes to be handed out again.
    std::deque<ChildList::Entries> lists_;
    std::size_t lists_used_ = 0;
    std::vector<ChildList::Entries *> free_lists_;
    std::unique_ptr<ChildList::Entries> top_entries_;
    ChildList top_;
    std::string selected_;
    bool enabled_ = true;
    KeyedTreeView *view_ = nullptr;
};

}  // namespace braxel
