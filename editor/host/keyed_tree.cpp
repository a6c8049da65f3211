#include "host/keyed_tree.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstring>

#include "errors/run_error.h"

namespace braxel {

namespace {
// A table entry: the slot number plus one, and the low half of the key's hash.
std::uint64_t entry(std::size_t slot, std::size_t hash) {
    return (static_cast<std::uint64_t>(slot + 1) << 32) | static_cast<std::uint32_t>(hash);
}
std::uint32_t entry_slot(std::uint64_t e) { return static_cast<std::uint32_t>(e >> 32); }  // slot + 1
std::uint32_t entry_hash(std::uint64_t e) { return static_cast<std::uint32_t>(e); }

// The index's hash of a key. Keys are short (a prefix and a handle): the hash takes the bytes eight
// at a time and folds each pair through one wide multiply rather than going byte by byte.
std::uint64_t load64(const char *at) {
    std::uint64_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}
std::uint64_t load32(const char *at) {
    std::uint32_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}
std::uint64_t fold(std::uint64_t a, std::uint64_t b) {
    const unsigned __int128 product = static_cast<unsigned __int128>(a ^ 0xA0761D6478BD642Full) * (b ^ 0xE7037ED1A0B428DBull);
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}
std::size_t key_hash(std::string_view key) {
    const char *at = key.data();
    std::size_t left = key.size();
    std::uint64_t h = 0x8EBC6AF09C88C6E3ull ^ left;
    for (; left > 16; at += 16, left -= 16) h = fold(load64(at) ^ h, load64(at + 8));
    std::uint64_t a = 0, b = 0;
    if (left >= 8) {
        a = load64(at);
        b = load64(at + left - 8);
    } else if (left >= 4) {
        a = load32(at);
        b = load32(at + left - 4);
    } else if (left > 0) {
        a = static_cast<std::uint64_t>(static_cast<unsigned char>(at[0])) << 16 |
            static_cast<std::uint64_t>(static_cast<unsigned char>(at[left / 2])) << 8 | static_cast<unsigned char>(at[left - 1]);
    }
    return static_cast<std::size_t>(fold(a ^ h, b ^ 0x589965CC75374CC3ull));
}

[[noreturn]] void not_found(const std::string &key) {
    raise_error(err::element_not_found, "Element not found: " + key);
}
}  // namespace

std::string tree_key(const std::string &prefix, std::uint32_t handle) {
    char digits[10];
    auto end = std::to_chars(digits, digits + sizeof digits, handle).ptr;
    std::string key;
    key.reserve(prefix.size() + static_cast<std::size_t>(end - digits));
    key.append(prefix).append(digits, end);
    return key;
}

std::optional<std::uint32_t> key_handle(const std::string &key, const std::string &prefix) {
    if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = prefix.size(); i < key.size(); ++i) {
        char c = key[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

KeyedTree::KeyedTree()
    : images_(std::make_unique<detail::NodeImages>()), top_entries_(std::make_unique<ChildList::Entries>()) {
    top_.list_ = top_entries_.get();
}

void KeyedTree::reserve(std::size_t nodes) {
    if (nodes * 2 > table_.size()) grow(nodes * 2);
}

void KeyedTree::grow(std::size_t capacity) {
    std::size_t size = 16;
    while (size < capacity) size *= 2;
    table_.assign(size, kEmpty);
    index_slots(0, free_.empty());
}

void KeyedTree::index_slots(std::size_t from, bool all_live) {
    const std::size_t mask = table_.size() - 1;
    // A key met again in its run (the same tag, then the same key) was added twice during a
    // deferred fill: the first is kept in the index, the fill is refused below.
    const std::string *twice = nullptr;
    // (A slot's node is read only where it may be free or its key may be taken: reading every
    // node would cost a large tree a cache miss per node.)
    for (std::size_t slot = from; slot < used_; ++slot) {
        if (!all_live && slot_node(slot).key.empty()) continue;  // a removed node's slot
        std::size_t at = hashes_[slot] & mask;
        bool duplicate = false;
        for (; table_[at] != kEmpty; at = (at + 1) & mask)
            if (entry_hash(table_[at]) == hashes_[slot] && slot_node(entry_slot(table_[at]) - 1).key == slot_node(slot).key) {
                duplicate = true;
                break;
            }
        if (duplicate) {
            if (!twice) twice = &slot_node(slot).key;
            continue;
        }
        table_[at] = entry(slot, hashes_[slot]);
    }
    if (twice) {
        const std::string key = *twice;
        assert(!"a deferred fill added a key twice");
        clear();
        raise_error(err::duplicate_key, "Key is not unique in collection: " + key);
    }
}

// (The deferred index pays on a large fill: Populate of 200 000 groups from empty caches took 6 to
// 11 % longer, in three runs of 7 pairs, with each node indexed as it was added.)
void KeyedTree::defer_index() {
    if (count_ == 0 && free_.empty() && deferred_from_ == kNotDeferring) deferred_from_ = used_;
}

void KeyedTree::index_deferred() {
    if (deferred_from_ == kNotDeferring) return;
    const std::size_t from = deferred_from_;
    deferred_from_ = kNotDeferring;
    if (count_ * 2 > table_.size()) grow(count_ * 2);  // every node indexed anew
    else index_slots(from, true);  // no node was removed meanwhile, and none was before
}

void KeyedTree::refuse_unindexed(const std::string &key) const {
    assert(!"a key looked up while the tree's index is deferred");
    raise_error(err::invalid_call, "The tree is being filled and finds no key until its index is made: " + key);
}

std::size_t KeyedTree::find_slot(const std::string &key, std::size_t hash) const {
    const std::size_t mask = table_.size() - 1;
    std::size_t at = hash & mask;
    const std::uint32_t tag = static_cast<std::uint32_t>(hash);
    while (table_[at] != kEmpty) {
        const std::uint64_t e = table_[at];
        if (entry_hash(e) == tag && slot_node(entry_slot(e) - 1).key == key) return at;
        at = (at + 1) & mask;
    }
    return at;
}

std::uint32_t KeyedTree::lookup(const std::string &key) const {
    if (deferred_from_ != kNotDeferring) refuse_unindexed(key);
    if (table_.empty() || key.empty()) return kEmpty;
    return entry_slot(table_[find_slot(key, key_hash(key))]);
}

// Takes a position out of the table, moving later entries of its run back so that every probe
// still reaches them.
void KeyedTree::unindex(std::size_t position) {
    const std::size_t mask = table_.size() - 1;
    std::size_t hole = position;
    table_[hole] = kEmpty;
    for (std::size_t at = (hole + 1) & mask; table_[at] != kEmpty; at = (at + 1) & mask) {
        std::size_t home = entry_hash(table_[at]) & mask;
        // The entry may fill the hole when its home does not lie in (hole, at].
        bool between = hole <= at ? (hole < home && home <= at) : (hole < home || home <= at);
        if (!between) {
            table_[hole] = table_[at];
            table_[at] = kEmpty;
            hole = at;
        }
    }
}

KeyedTree::Image KeyedTree::image_name(const std::string &name) const {
    // A fill sets one of two or three images on node after node: the last one is most often the
    // one asked for again.
    if (last_image_.name_ != &detail::no_string() && *last_image_.name_ == name) return last_image_;
    // The names in the order given: the first ones have the codes.
    std::size_t code = 0;
    for (const std::string &known : image_names_) {
        if (known == name) return last_image_ = Image(&known, static_cast<std::uint8_t>(std::min<std::size_t>(code, detail::NodeImages::kOther)));
        ++code;
    }
    image_names_.push_back(name);
    const std::string *added = &image_names_.back();
    if (code < detail::NodeImages::kOther) images_->names.push_back(added);
    return last_image_ = Image(added, static_cast<std::uint8_t>(std::min<std::size_t>(code, detail::NodeImages::kOther)));
}

KeyedTree::Image KeyedTree::image(const std::string &name) const { return image_name(name); }

KeyedTree::Image KeyedTree::image_at(std::uint32_t number) const {
    const std::uint8_t code = images_->codes[number];
    return Image(code == detail::NodeImages::kOther ? images_->others[number] : images_->names[code], code);
}

bool KeyedTree::put_image(std::uint32_t slot, Image image) {
    detail::NodeImages &images = *images_;
    std::uint8_t &code = images.codes[slot];
    if (image.code_ != detail::NodeImages::kOther) {
        const bool changed = code != image.code_;
        code = image.code_;
        return changed;
    }
    // A name past the coded ones: kept by slot.
    if (images.others.size() < images.codes.size()) images.others.resize(images.codes.size(), &detail::no_string());
    const bool changed = code != detail::NodeImages::kOther || images.others[slot] != image.name_;
    code = detail::NodeImages::kOther;
    images.others[slot] = image.name_;
    return changed;
}

ChildList::Entries *KeyedTree::take_list() {
    ChildList::Entries *list;
    if (!free_lists_.empty()) {
        list = free_lists_.back();
        free_lists_.pop_back();
    } else {
        if (lists_used_ == lists_.size()) lists_.emplace_back();
        list = &lists_[lists_used_++];
    }
    list->reset();
    return list;
}

const TreeNode &KeyedTree::add(const std::string &parent, const std::string &key, const std::string &text,
                               const std::string &image) {
    return add_child(parent.empty() ? nullptr : &node(parent), key, text, image);
}

const TreeNode &KeyedTree::add_child(const TreeNode *parent, const std::string &key, const std::string &text,
                                     const std::string &image) {
    return add_at(parent, static_cast<std::size_t>(-1), key, key_hash(key), text, image_name(image));
}

const TreeNode &KeyedTree::add_child(const TreeNode *parent, const std::string &key, std::string_view text, Image image) {
    return add_at(parent, static_cast<std::size_t>(-1), key, key_hash(key), text, image);
}

const TreeNode &KeyedTree::insert(const std::string &parent, std::size_t place, const std::string &key,
                                  const std::string &text, const std::string &image) {
    return add_at(parent.empty() ? nullptr : &node(parent), place, key, key_hash(key), text, image_name(image));
}

const TreeNode &KeyedTree::add_at(const TreeNode *parent, std::size_t place, const std::string &key, std::size_t hash,
                                  std::string_view text, Image image) {
    if (key.empty()) raise_error(err::invalid_call, "A tree node needs a key");
    const bool indexed = deferred_from_ == kNotDeferring;
    std::size_t at = 0;
    if (indexed) {
        if ((count_ + 1) * 2 > table_.size()) grow((count_ + 1) * 2);
        at = find_slot(key, hash);
        if (table_[at] != kEmpty) raise_error(err::duplicate_key, "Key is not unique in collection: " + key);
    } else if (place != static_cast<std::size_t>(-1)) {
        refuse_unindexed(key);  // an insertion renumbers its siblings by key
    }
    std::size_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        if (used_ == blocks_.size() * kBlockSize) {
            auto block = std::make_unique<Block>();
            const std::uint32_t first = static_cast<std::uint32_t>(blocks_.size() * kBlockSize);
            for (std::uint32_t i = 0; i < kBlockSize; ++i) block->nodes[i].image = NodeImage(images_.get(), first + i);
            blocks_.push_back(std::move(block));
            hashes_.resize(blocks_.size() * kBlockSize);
            places_.resize(blocks_.size() * kBlockSize);
            images_->codes.resize(blocks_.size() * kBlockSize);
            if (!images_->others.empty()) images_->others.resize(blocks_.size() * kBlockSize, &detail::no_string());
        }
        slot = used_++;
    }
    TreeNode &added = slot_node(slot);
    ++revision_;
    hashes_[slot] = static_cast<std::uint32_t>(hash);
    if (indexed) table_[at] = entry(slot, hash);
    ++count_;
    added.key = key;
    added.text = text;
    put_image(static_cast<std::uint32_t>(slot), image);
    added.bold = false;
    added.children.list_ = nullptr;
    ChildList &siblings = parent ? const_cast<TreeNode *>(parent)->children : top_;
    added.parent = NodeParent(parent ? &parent->key : &detail::no_string());
    if (!siblings.list_) siblings.list_ = take_list();
    if (place >= siblings.size()) {
        places_[slot] = static_cast<std::uint32_t>(siblings.push(&added.key));
        if (view_) view_->node_added(added);
        return added;
    }
    // Into the entry left empty just before the child now at that place, as an Undo of a removal
    // finds it; else the later entries move one along.
    const std::size_t before = siblings.entry_at(place);
    if (before > 0 && !siblings.entry(before - 1)) {
        siblings.fill(before - 1, &added.key);
        places_[slot] = static_cast<std::uint32_t>(before - 1);
    } else {
        siblings.insert(before, &added.key);
        renumber(siblings, before);
    }
    if (view_) view_->node_inserted(added, place);
    return added;
}

void KeyedTree::renumber(const ChildList &list, std::size_t from) {
    for (std::size_t at = from; at < list.entries(); ++at)
        if (const std::string *child = list.entry(at)) places_[lookup(*child) - 1] = static_cast<std::uint32_t>(at);
}

ChildList &KeyedTree::siblings_of(const TreeNode &node) {
    return node.parent.empty() ? top_ : this->node(node.parent).children;
}

void KeyedTree::erase_slot(std::size_t slot) {
    TreeNode &gone = slot_node(slot);
    unindex(find_slot(gone.key, hashes_[slot]));
    if (selected_ == gone.key) selected_.clear();
    ChildList::Entries *children = gone.children.list_;
    gone.children.list_ = nullptr;
    gone.key.clear();
    gone.text.clear();
    gone.parent = NodeParent();
    free_.push_back(static_cast<std::uint32_t>(slot));
    --count_;
    ++revision_;
    if (!children) return;
    for (const std::string *child : children->keys)
        if (child) erase_slot(lookup(*child) - 1);
    free_lists_.push_back(children);
}

void KeyedTree::remove(const std::string &key_given) {
    const std::string removed = key_given;  // the caller's text may live in the tree
    const std::uint32_t found = lookup(removed);
    if (found == kEmpty) not_found(removed);
    ChildList &siblings = siblings_of(slot_node(found - 1));
    siblings.take(places_[found - 1]);
    if (siblings.sparse()) {
        siblings.pack();
        renumber(siblings, 0);
    }
    erase_slot(found - 1);
    if (view_) view_->node_removed(removed);
}

std::size_t KeyedTree::place_of(const std::string &key) const {
    const std::uint32_t found = lookup(key);
    if (found == kEmpty) not_found(key);
    const TreeNode &n = slot_node(found - 1);
    return (n.parent.empty() ? top_ : at(n.parent).children).before(places_[found - 1]);
}

void KeyedTree::clear() {
    // The slots keep their nodes (and the nodes their strings' room) for the next fill; a slot is
    // handed out again from its first field on. So do the child lists.
    used_ = 0;
    free_.clear();
    lists_used_ = 0;
    free_lists_.clear();
    std::fill(table_.begin(), table_.end(), kEmpty);
    count_ = 0;
    deferred_from_ = kNotDeferring;
    ++revision_;
    top_entries_->reset();
    selected_.clear();
    if (view_) view_->cleared();
}

const TreeNode *KeyedTree::find(const std::string &key) const {
    std::uint32_t found = lookup(key);
    return found == kEmpty ? nullptr : &slot_node(found - 1);
}

const TreeNode &KeyedTree::at(const std::string &key) const {
    const TreeNode *found = find(key);
    if (!found) not_found(key);
    return *found;
}

TreeNode &KeyedTree::node(const std::string &key) {
    std::uint32_t found = lookup(key);
    if (found == kEmpty) not_found(key);
    return slot_node(found - 1);
}

const ChildList &KeyedTree::children(const std::string &key) const {
    return key.empty() ? top_ : at(key).children;
}

void KeyedTree::set_text(const std::string &key, const std::string &text) {
    node(key).text = text;
    if (view_) view_->text_changed(key, text);
}

void KeyedTree::set_image(const std::string &key, const std::string &image) { set_image(node(key), image); }

void KeyedTree::set_image(const TreeNode &node, const std::string &image) {
    // Hiding everything touches every node, most of which often show the image already; a view
    // told of each would redraw them all for nothing.
    if (node.image == image) return;
    const Image name = image_name(image);
    put_image(node.image.slot_, name);
    if (view_) view_->image_changed(node.key, *name.name_);
}

void KeyedTree::set_images_at(const std::uint32_t *numbers, std::size_t count, Image image, Image flagged, char *flags) {
    constexpr std::uint8_t other = detail::NodeImages::kOther;
    if (view_) changed_.assign((used_ + 63) / 64, 0);
    auto note = [&](std::uint32_t number) {
        if (view_) changed_[number / 64] |= std::uint64_t(1) << (number % 64);
    };
    if (image.code_ != other && flagged.code_ != other) {
        // Both names have codes: a node's code alone says whether it shows either (a node coded
        // kOther shows neither), one byte read and written for each.
        std::uint8_t *codes = images_->codes.data();
        const std::uint8_t set = image.code_, flag = flagged.code_;
        if (!view_ && flags) {
            // The list's order is not the nodes': on a large tree the codes of the nodes some
            // entries on are fetched ahead (a prefetch of kNoNumber's far address does no harm).
            // (Unhide All over 200 000 groups: 0.60 ms with the fetch, 0.72 ms without.)
            constexpr std::size_t ahead = 32;
            for (std::size_t i = 0; i < count; ++i) {
                if (i + ahead < count) __builtin_prefetch(codes + numbers[i + ahead]);
                const std::uint32_t number = numbers[i];
                if (number == kNoNumber) continue;
                flags[i] = codes[number] == flag;
                codes[number] = set;
            }
            return;
        }
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t number = numbers[i];
            if (number == kNoNumber) continue;
            const std::uint8_t was = codes[number];
            if (flags) flags[i] = was == flag;
            codes[number] = set;
            if (was != set) note(number);
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t number = numbers[i];
            if (number == kNoNumber) continue;
            if (flags) flags[i] = image_at(number) == flagged;
            if (put_image(number, image)) note(number);
        }
    }
    if (!view_) return;
    // Told in the order the nodes are stored, as a walk over them would set them.
    for (std::size_t word = 0; word < changed_.size(); ++word)
        for (std::uint64_t bits = changed_[word]; bits; bits &= bits - 1) {
            const std::size_t number = word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
            view_->image_changed(slot_node(number).key, *image.name_);
        }
}

void KeyedTree::flag_images_at(const std::uint32_t *numbers, std::size_t count, Image flagged, char *flags) const {
    if (flagged.code_ != detail::NodeImages::kOther) {
        const std::uint8_t *codes = images_->codes.data();
        for (std::size_t i = 0; i < count; ++i)
            if (numbers[i] != kNoNumber) flags[i] = codes[numbers[i]] == flagged.code_;
        return;
    }
    for (std::size_t i = 0; i < count; ++i)
        if (numbers[i] != kNoNumber) flags[i] = image_at(numbers[i]) == flagged;
}

void KeyedTree::set_bold(const std::string &key, bool bold) {
    node(key).bold = bold;
    if (view_) view_->bold_changed(key, bold);
}

void KeyedTree::select(const std::string &key, bool show) {
    if (!key.empty()) node(key);
    selected_ = key;
    if (view_) view_->selection_changed(key, show);
}

void KeyedTree::collapse(const std::string &key) {
    node(key);
    if (view_) view_->collapsed(key);
}

void KeyedTree::start_edit(const std::string &key) {
    node(key);
    if (view_) view_->edit_started(key);
}

void KeyedTree::set_enabled(bool enabled) {
    enabled_ = enabled;
    if (view_) view_->enabled_changed(enabled);
}

}  // namespace braxel
