#include "host/keyed_tree.h"

#include <algorithm>

#include "errors/run_error.h"

namespace braxel {

namespace {
[[noreturn]] void not_found(const std::string &key) {
    raise_error(err::element_not_found, "Element not found: " + key);
}
}  // namespace

std::string tree_key(const std::string &prefix, std::uint32_t handle) { return prefix + std::to_string(handle); }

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

const TreeNode &KeyedTree::add(const std::string &parent, const std::string &key, const std::string &text,
                               const std::string &image) {
    if (nodes_.count(key)) raise_error(err::duplicate_key, "Key is not unique in collection: " + key);
    std::vector<std::string> *siblings = &top_;
    if (!parent.empty()) siblings = &node(parent).children;
    siblings->push_back(key);
    TreeNode &made = nodes_[key];
    made.key = key;
    made.text = text;
    made.image = image;
    made.parent = parent;
    if (view_) view_->node_added(made);
    return made;
}

void KeyedTree::erase_below(const std::string &key) {
    auto found = nodes_.find(key);
    if (found == nodes_.end()) return;
    std::vector<std::string> children = std::move(found->second.children);
    nodes_.erase(found);
    if (selected_ == key) selected_.clear();
    for (const std::string &c : children) erase_below(c);
}

void KeyedTree::remove(const std::string &key) {
    TreeNode &gone = node(key);
    std::vector<std::string> &siblings = gone.parent.empty() ? top_ : node(gone.parent).children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), key));
    erase_below(key);
    if (view_) view_->node_removed(key);
}

void KeyedTree::clear() {
    nodes_.clear();
    top_.clear();
    selected_.clear();
    if (view_) view_->cleared();
}

const TreeNode *KeyedTree::find(const std::string &key) const {
    auto found = nodes_.find(key);
    return found == nodes_.end() ? nullptr : &found->second;
}

const TreeNode &KeyedTree::at(const std::string &key) const {
    const TreeNode *found = find(key);
    if (!found) not_found(key);
    return *found;
}

TreeNode &KeyedTree::node(const std::string &key) {
    auto found = nodes_.find(key);
    if (found == nodes_.end()) not_found(key);
    return found->second;
}

const std::vector<std::string> &KeyedTree::children(const std::string &key) const {
    return key.empty() ? top_ : at(key).children;
}

void KeyedTree::set_text(const std::string &key, const std::string &text) {
    node(key).text = text;
    if (view_) view_->text_changed(key, text);
}

void KeyedTree::set_image(const std::string &key, const std::string &image) {
    node(key).image = image;
    if (view_) view_->image_changed(key, image);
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
