#include "groups/group_tree.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>


#include "engine/group_list_calls.h"
#include "engine/group_name_list_calls.h"
#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "errors/run_error.h"
#include "errors/trail.h"
#include "groups/group_children.h"
#include "groups/group_records.h"
#include "host/editor_document.h"
#include "selection/selection_records.h"

namespace braxel {

namespace {
constexpr int kKeyF2 = 113, kEnter = 13, kEscape = 27, kRightButton = 2, kEditTab = 1;

bool blank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::string group_key(std::uint32_t group) { return tree_key(kGroupKeyPrefix, group); }
std::string polygon_key(std::uint32_t polygon) { return tree_key(kPolygonKeyPrefix, polygon); }

std::string trim_blanks(const std::string &text) {
    std::size_t first = 0, last = text.size();
    while (first < last && blank(text[first])) ++first;
    while (last > first && blank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

std::string cut_name(const std::string &text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    std::size_t end = bytes;
    // Back off continuation bytes so that no sequence is cut in two.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

GroupTree::GroupTree(EditorDocument &doc) : doc_(doc) {}

std::uint32_t GroupTree::root() const { return doc_.root_group(); }

std::string GroupTree::parent_key_of(std::uint32_t father) const {
    return father == root() || father == 0 ? std::string() : group_key(father);
}

struct GroupTree::Fill {
    // The walk: every group of the engine's list with its father, name and disabled flag.
    engine::GroupTreeList list;
    // Each group as placed among its father's children (the start's: place n), with what the fill
    // needs of it: its name's place among the names, and where its own children lie.
    struct Placed {
        std::uint32_t group, name_at, name_length;  // the top bit of name_length: hidden
        std::uint32_t children_at, children_end;
    };
    ChildBlocks<Placed> blocks;
    // The same groups in the order their nodes are added (depth first), each with its parent as a
    // place in that order, and each one's node.
    struct Coming {
        std::uint32_t group, name_at, name_length, parent_at;
    };
    LargeTable<Coming> coming;
    LargeTable<const TreeNode *> added;
};

GroupTree::~GroupTree() = default;

void GroupTree::walk() {
    if (!fill_) fill_ = std::make_unique<Fill>();
    engine::GroupTreeList &list = fill_->list;
    // The list, fathers, names and flags in one call where the engine offers it: on a large world
    // each call per group waits for the engine to find the group's record.
    try {
        if (engine::group_tree_list(list) >= 0) return;
    } catch (const RunError &) {
        // An engine without the list call: the walk one group at a time says what is wrong, if anything.
    }
    std::vector<std::uint32_t> father_of;
    walk_groups_one_by_one(list.groups, father_of);
    list.fathers.clear();
    list.starts.clear();
    list.disabled.clear();
    std::string bytes;
    for (const std::uint32_t g : list.groups) {
        list.starts.push_back(static_cast<int>(bytes.size()));
        bytes += engine::entity_name(g);
        bytes += '\0';
        list.disabled.push_back(static_cast<unsigned char>(engine::group_is_disabled(g)));
    }
    list.bytes.assign(bytes.begin(), bytes.end());
    list.used = bytes.size();
    HandleTable entries(list.groups.size());
    for (std::size_t i = 0; i < list.groups.size(); ++i) entries.add(list.groups[i], static_cast<std::uint32_t>(i));
    for (const std::uint32_t g : father_of) list.fathers.push_back(static_cast<int>(entries.find(g)));
}

void GroupTree::add_below(std::uint32_t father, const std::string &parent_key) {
    Fill &f = *fill_;
    const engine::GroupTreeList &list = f.list;
    const std::vector<std::uint32_t> &groups = list.groups;
    const std::vector<int> &fathers = list.fathers;
    const std::size_t n = groups.size();
    const std::uint32_t r = root();

    // The entry of the group below which the nodes go (none when it is not listed; -1, as a
    // father's entry, for the world).
    const int start_entry = [&] {
        if (father == 0) return -1;
        const auto at = std::find(groups.begin(), groups.end(), father);
        return at == groups.end() ? -2 : static_cast<int>(at - groups.begin());
    }();
    // The start is place n; the root group itself is below none. As a name is read through a
    // buffer of 255 bytes: cut at 254.
    constexpr std::uint32_t hidden_bit = std::uint32_t(1) << 31;
    // From this many groups the placing fetches ahead (Populate of 200 000 groups: 31.1 -> 29.3 ms).
    constexpr std::size_t kPlaceFetchFrom = std::size_t(1) << 16;
    ChildBlocks<Fill::Placed> &blocks = f.blocks;
    blocks.build(
        n + 1, n,
        [&](std::size_t i) {
            if (groups[i] == r) return kNoFatherPlace;
            if (fathers[i] == start_entry) return static_cast<std::uint32_t>(n);
            return fathers[i] >= 0 ? static_cast<std::uint32_t>(fathers[i]) : kNoFatherPlace;
        },
        [&](std::size_t i) {
            const auto length = static_cast<std::uint32_t>(std::min<std::size_t>(list.name(i).size(), kMaxNameBytes));
            return Fill::Placed{groups[i], static_cast<std::uint32_t>(list.starts[i]),
                                length | (list.disabled[i] == 1 ? hidden_bit : 0), blocks.begin(i), blocks.end(i)};
        },
        n >= kPlaceFetchFrom);

    // The depth-first order, each group's parent as a place in that order (none: the start). Each
    // group has one father, so it lies in one block only and is met once; a circle of fathers is
    // never reached from the start.
    constexpr std::uint32_t none = kNoFatherPlace;
    f.coming.clear();
    {
        struct Step {
            std::uint32_t at, end, parent_at;
        };
        std::vector<Step> stack{{blocks.begin(n), blocks.end(n), none}};
        while (!stack.empty()) {
            Step &top = stack.back();
            if (top.at == top.end) {
                stack.pop_back();
                continue;
            }
            const Fill::Placed &g = blocks.child(top.at++);
            f.coming.push_back({g.group, g.name_at, g.name_length, top.parent_at});
            if (g.children_at != g.children_end)
                stack.push_back({g.children_at, g.children_end, static_cast<std::uint32_t>(f.coming.size() - 1)});
        }
    }

    const std::size_t count = f.coming.size();
    nodes_.reserve(nodes_.size() + count);
    const TreeNode *start = parent_key.empty() ? nullptr : &nodes_.at(parent_key);
    f.added.resize(count);
    const KeyedTree::Image shown = image_of(false), hidden = image_of(true);
    std::string key = kGroupKeyPrefix;
    const std::size_t prefix = key.size();
    // The names lie in the list's order and are read in the tree's: on a large world each would be
    // a cache miss, so the name of the node kNameAhead on is fetched while this one is added.
    // (Populate of 200 000 groups from empty caches: 21.6 ms with the fetch, 27.5 ms without.)
    constexpr std::size_t kNameAhead = 16;
    // Filling an empty tree, the keys (each a distinct group's) are indexed together at the end.
    nodes_.defer_index();
    try {
        for (std::size_t k = 0; k < count; ++k) {
            if (k + kNameAhead < count) __builtin_prefetch(list.bytes.data() + f.coming[k + kNameAhead].name_at);
            const Fill::Coming &c = f.coming[k];
            key.resize(prefix);
            char digits[16];
            key.append(digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, c.group).ptr - digits));
            const TreeNode *parent = c.parent_at == none ? start : f.added[c.parent_at];
            const std::string_view name(list.bytes.data() + c.name_at, c.name_length & ~hidden_bit);
            f.added[k] = &nodes_.add_child(parent, key, name, c.name_length & hidden_bit ? hidden : shown);
        }
    } catch (...) {
        nodes_.index_deferred();
        throw;
    }
    nodes_.index_deferred();
}

void GroupTree::Populate() {
    trap("Form1", "trwGroupView_Populate", [&] {
        nodes_.set_enabled(false);
        try {
            Reset();
            if (root()) {
                walk();
                add_below(root(), std::string());
            }
        } catch (...) {
            nodes_.set_enabled(true);
            throw;
        }
        nodes_.set_enabled(true);
    });
}

void GroupTree::PopulateRecursive(std::uint32_t father) {
    trap("Form1", "trwGroupView_PopulateRecursive", [&] {
        std::string parent = parent_key_of(father);
        if (!parent.empty()) nodes_.at(parent);
        walk();
        add_below(father, parent);
    });
}

void GroupTree::Reset() {
    trap("Form1", "trwGroupView_Reset", [&] { nodes_.clear(); });
}

void GroupTree::AddGroupNode(std::uint32_t group) {
    trap("Form1", "AddGroupNode", [&] {
        std::string parent = parent_key_of(engine::group_father(group));
        if (!parent.empty()) nodes_.at(parent);
        nodes_.add(parent, group_key(group), engine::entity_name(group),
                   engine::group_is_disabled(group) == 1 ? kGroupHiddenImage : kGroupImage);
        PopulateRecursive(group);
    });
}

void GroupTree::RemoveGroupNode(std::uint32_t group) {
    trap("Form1", "RemoveGroupNode", [&] { nodes_.remove(group_key(group)); });
}

void GroupTree::RefreshGroupText(std::uint32_t group) { nodes_.set_text(group_key(group), engine::entity_name(group)); }

void GroupTree::GroupHide(std::uint32_t group, bool hidden) {
    std::string key = group_key(group);
    if (nodes_.contains(key)) nodes_.set_image(key, hidden ? kGroupHiddenImage : kGroupImage);
}

bool GroupTree::IsGrpHidden(std::uint32_t group) const {
    const TreeNode *node = FindGroupNode(group);
    return node && node->image == kGroupHiddenImage;
}

namespace {
// The handle of a key exactly as group_key writes it ("Group12", not "Group012").
std::optional<std::uint32_t> group_key_handle(const std::string &key) {
    const std::size_t prefix = std::char_traits<char>::length(kGroupKeyPrefix);
    if (key.size() > prefix + 1 && key[prefix] == '0') return std::nullopt;
    return key_handle(key, kGroupKeyPrefix);
}
}  // namespace

const TreeNode *GroupTree::FindGroupNode(std::uint32_t group) const {
    if (!nodes_listed()) return nodes_.find(group_key(group));
    const long at = listed_numbers_.find(group);
    return at < 0 ? nullptr : listed_nodes_[static_cast<std::size_t>(at)];
}

void GroupTree::list_nodes() const {
    listed_nodes_.clear();
    listed_slots_.clear();
    listed_numbers_ = HandleTable(nodes_.size());
    // One walk over the stored nodes, in memory order, rather than a look-up of each key.
    nodes_.each_numbered_node([&](std::uint32_t number, const TreeNode &node) {
        if (auto h = group_key_handle(node.key)) {
            listed_numbers_.add(*h, static_cast<std::uint32_t>(listed_nodes_.size()));
            listed_nodes_.push_back(&node);
            listed_slots_.push_back(number);
        }
    });
    nodes_listed_at_ = nodes_.revision();
}

const std::vector<std::uint32_t> &GroupTree::listed_places(const std::vector<std::uint32_t> &groups) const {
    return placed(groups).places;
}

const GroupTree::Placed &GroupTree::placed(const std::vector<std::uint32_t> &groups, std::uint64_t stamp) const {
    // A stamped list is known by its stamp: on a large world the comparison of two long lists,
    // one of them long out of the cache, cost as much as setting the images.
    for (Placed &p : placed_)
        if (p.at == nodes_listed_at_ && stamp != 0 && p.stamp == stamp && p.groups.size() == groups.size()) return p;
    for (Placed &p : placed_)
        if (p.at == nodes_listed_at_ && p.groups == groups) {
            p.stamp = stamp;
            return p;
        }
    Placed &p = placed_[placed_older_];
    placed_older_ ^= 1;
    p.groups = groups;
    p.stamp = stamp;
    p.places.resize(groups.size());
    p.numbers.resize(groups.size());
    static_assert(kNotListed == KeyedTree::kNoNumber);
    p.first_missing = groups.size();
    // A node named twice is rare: one bit for each listed node finds out whether there is one.
    std::vector<std::uint64_t> seen((listed_nodes_.size() + 63) / 64, 0);
    bool twice = false;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const long at = listed_numbers_.find(groups[i]);
        if (at < 0) {
            p.places[i] = p.numbers[i] = kNotListed;
            if (p.first_missing == groups.size()) p.first_missing = i;
            continue;
        }
        const std::size_t listed = static_cast<std::size_t>(at);
        p.places[i] = static_cast<std::uint32_t>(listed);
        p.numbers[i] = listed_slots_[listed];
        std::uint64_t &word = seen[listed / 64];
        const std::uint64_t bit = std::uint64_t(1) << (listed % 64);
        twice |= (word & bit) != 0;
        word |= bit;
    }
    p.again.clear();
    if (twice) {
        std::vector<std::uint32_t> entry_of(listed_nodes_.size(), kNotListed);
        for (std::size_t i = 0; i < groups.size(); ++i) {
            const std::uint32_t at = p.places[i];
            if (at == kNotListed) continue;
            std::uint32_t &e = entry_of[at];
            if (e == kNotListed) e = static_cast<std::uint32_t>(i);
            else p.again.emplace_back(static_cast<std::uint32_t>(i), e);
        }
    }
    p.at = nodes_listed_at_;
    return p;
}

KeyedTree::Image GroupTree::image_of(bool hidden) const {
    static const std::string shown = kGroupImage, hidden_image = kGroupHiddenImage;
    return nodes_.image(hidden ? hidden_image : shown);
}

std::size_t GroupTree::SetGroupImages(const std::vector<std::uint32_t> &groups, bool hidden, bool stop_at_missing,
                                      std::vector<char> *was_hidden, std::uint64_t stamp) {
    const std::size_t n = groups.size();
    if (was_hidden) was_hidden->assign(n, 0);
    const KeyedTree::Image image = image_of(hidden), hidden_image = image_of(true);
    if (!listed_for(n)) {
        // A few groups: each node found by its key.
        if (was_hidden) *was_hidden = HiddenMarks(groups);
        for (std::size_t i = 0; i < n; ++i) {
            if (const TreeNode *node = FindGroupNode(groups[i])) nodes_.set_image(*node, image.name());
            else if (stop_at_missing) return i;
        }
        return n;
    }
    // Many: their images read and set by the numbers the nodes are stored under, one byte each.
    const Placed &p = placed(groups, stamp);
    const std::size_t end = stop_at_missing ? p.first_missing : n;
    char *flags = was_hidden ? was_hidden->data() : nullptr;
    nodes_.set_images_at(p.numbers.data(), end, image, hidden_image, flags);
    if (was_hidden) {
        nodes_.flag_images_at(p.numbers.data() + end, n - end, hidden_image, flags + end);
        // A node named again: as its first entry found it (the pass may have set it since).
        for (const auto &[i, first] : p.again) (*was_hidden)[i] = (*was_hidden)[first];
    }
    return end;
}

std::vector<char> GroupTree::HiddenMarks(const std::vector<std::uint32_t> &groups, std::uint64_t stamp) const {
    const std::size_t n = groups.size();
    std::vector<char> out(n, 0);
    const KeyedTree::Image hidden_image = image_of(true);
    if (!listed_for(n)) {
        for (std::size_t i = 0; i < n; ++i)
            if (const TreeNode *node = FindGroupNode(groups[i])) out[i] = node->image == hidden_image.name();
        return out;
    }
    nodes_.flag_images_at(placed(groups, stamp).numbers.data(), n, hidden_image, out.data());
    return out;
}

std::vector<const TreeNode *> GroupTree::FindGroupNodes(const std::vector<std::uint32_t> &groups) const {
    std::vector<const TreeNode *> out(groups.size(), nullptr);
    if (!nodes_listed() && many_groups(groups.size(), nodes_.size())) list_nodes();
    for (std::size_t i = 0; i < groups.size(); ++i) out[i] = FindGroupNode(groups[i]);
    return out;
}

std::vector<std::uint32_t> GroupTree::TopLevelGroups() const { return ChildGroups(0); }

std::vector<std::uint32_t> GroupTree::ChildGroups(std::uint32_t group) const {
    std::vector<std::uint32_t> out;
    const auto &keys = nodes_.children(group ? group_key(group) : std::string());
    for (const std::string &k : keys)
        if (auto h = key_handle(k, kGroupKeyPrefix)) out.push_back(*h);
    return out;
}

void GroupTree::HighlightNode(std::uint32_t handle, int type) {
    if (type != kEntityGroup || handle == root()) return;
    std::string key = group_key(handle);
    if (!nodes_.contains(key)) return;
    nodes_.select(key, true);
    nodes_.set_bold(key, true);
}

void GroupTree::DeHighlightNode(std::uint32_t handle, int type) {
    if (type != kEntityGroup) return;
    std::string key = group_key(handle);
    if (!nodes_.contains(key)) return;
    nodes_.set_bold(key, false);
    nodes_.collapse(key);
}

void GroupTree::HighlightSelection() {
    trap("Form1", "treeViewHighlightCurrentSelectedAndDeHighlightPrevSelected", [&] {
        const SelectionState &s = doc_.selection();
        if (s.PrevSelEntityType != kEntityNone && s.PrevSelEntityType != kEntityMultiple)
            DeHighlightNode(s.PrevSelEntityHandle, s.PrevSelEntityType);
        if (s.CurrSelEntityType != kEntityNone && s.CurrSelEntityType != kEntityMultiple)
            HighlightNode(s.CurrSelEntityHandle, s.CurrSelEntityType);
    });
}

std::string GroupTree::GrpSetName(std::uint32_t group, const std::string &name) {
    return trap("Form1", "GrpSetName", [&] {
        std::string key = group_key(group);
        nodes_.at(key);
        if (!name.empty()) engine::group_set_name(group, cut_name(name));
        std::string stored = engine::entity_name(group);
        nodes_.set_text(key, stored);
        return stored;
    });
}

std::string GroupTree::GetNewGrpNameFrmGivenStr(const std::string &text, std::uint32_t except) const {
    return trap("Form1", "GetNewGrpNameFrmGivenStr", [&] {
        auto taken = [&](const std::string &name) {
            std::uint32_t g = engine::group_by_name(name);
            return g != 0 && g != except;
        };
        std::string candidate = cut_name(text);
        for (int k = 1; taken(candidate); ++k) {
            std::string suffix = k < 10 ? "0" + std::to_string(k) : std::to_string(k);
            candidate = cut_name(text, kMaxNameBytes - suffix.size()) + suffix;
        }
        return candidate;
    });
}

void GroupTree::NodeClick(const std::string &key) {
    trap_report("Form1", "trwGroupView_NodeClick", [&] {
        if (!doc_.world_loaded()) return;
        std::optional<std::uint32_t> group = key_handle(key, kGroupKeyPrefix);
        if (!group || !engine::is_group(*group)) return;
        SelectionState &s = doc_.edit_selection();
        s.SetPrevSelEntityToCurrSelEntity();
        s.CurrSelEntityType = kEntityGroup;
        s.CurrSelEntityHandle = *group;
        if (s.PrevSelEntityType == kEntityGroup && s.PrevSelEntityHandle == *group) return;
        if (SelectionFollowUp) SelectionFollowUp();
        ActionUndoRedo_Stack *undo = doc_.undo_stack();
        if (!undo) return;
        UndoRecord record = undo->Records.make(kActionSelectObj);
        if (auto *select = record->object_as<ActionSelect>()) {
            select->SetNewSelToCurrSel();
            select->SetOldSelToPrevSel();
        }
        undo->Push(record);
    });
}

GroupTree::LabelEditResult GroupTree::AfterLabelEdit(const std::string &text) {
    LabelEditResult result;
    result.cancel = true;
    trap_report("Form1", "trwGroupView_AfterLabelEdit", [&] {
        const std::string key = nodes_.selected();
        const TreeNode *node = nodes_.find(key);
        if (!node) return;
        result.label = node->text;
        std::string trimmed = trim_blanks(text);
        if (trimmed.empty()) return;
        std::optional<std::uint32_t> group = key_handle(key, kGroupKeyPrefix);
        std::optional<std::uint32_t> polygon = key_handle(key, kPolygonKeyPrefix);
        if (!group && !polygon) return;
        ActionUndoRedo_Stack *undo = doc_.undo_stack();
        std::uint32_t h = group ? *group : *polygon;
        std::string previous = engine::entity_name(h);
        std::string stored;
        if (group) {
            std::string wanted = GetNewGrpNameFrmGivenStr(trimmed, h);
            if (wanted == previous) {
                result.label = previous;
                if (node->text != previous) nodes_.set_text(key, previous);
                return;
            }
            engine::group_set_name(h, wanted);
            stored = engine::entity_name(h);
            nodes_.set_text(key, stored);
            const SelectionState &s = doc_.selection();
            if (NameBox && s.CurrSelEntityType == kEntityGroup && s.CurrSelEntityHandle == h) NameBox->set_name_box_text(stored);
        } else {
            std::string wanted = cut_name(trimmed);
            if (wanted == previous) {
                result.label = previous;
                return;
            }
            engine::polygon_set_name(h, wanted);
            stored = engine::entity_name(h);
            nodes_.set_text(key, stored);
        }
        result.label = stored;
        result.cancel = false;
        if (!undo) return;
        UndoRecord record = undo->Records.make(kActionRenameEntity);
        if (auto *rename = record->object_as<ActionRenameEntity>()) {
            rename->SetEntityRenamed(group ? kEntityGroup : kEntityPolygon, h);
            rename->SetPrevName(previous);
            rename->SetNewName(stored);
            undo->Push(record);
        } else {
            undo->MarkUnrecordedChange();
        }
    });
    return result;
}

void GroupTree::KeyUp(int key_code) {
    trap_report("Form1", "trwGroupView_KeyUp", [&] {
        if (key_code == kKeyF2 && !nodes_.selected().empty()) nodes_.start_edit(nodes_.selected());
    });
}

void GroupTree::MouseUp(int button) {
    trap_report("Form1", "trwGroupView_MouseUp", [&] {
        if (!doc_.world_loaded() || button != kRightButton) return;
        if (!key_handle(nodes_.selected(), kGroupKeyPrefix)) return;
        if (PopupGroupMenu) PopupGroupMenu();
        SelectionState &s = doc_.edit_selection();
        if (s.CurrSelEntityType == kEntityGroup && IsGrpHidden(s.CurrSelEntityHandle)) s.CurrSelEntityType = kEntityNone;
    });
}

void GroupTree::NameBoxChange() {
    if (NameBox && CurrentTab && CurrentTab() == kEditTab) NameBox->set_name_box_bold(true);
}

void GroupTree::NameBoxKeyPress(int character) {
    trap_report("Form1", "txtSelectedGrpName_KeyPress", [&] {
        if (!NameBox) return;
        if (character == kEscape) {
            NameBoxLostFocus();
            NameBox->set_name_box_bold(false);
            return;
        }
        if (character != kEnter) return;
        const SelectionState &s = doc_.selection();
        NameBox->set_name_box_bold(false);
        if (s.CurrSelEntityType != kEntityGroup) return;
        std::uint32_t g = s.CurrSelEntityHandle;
        std::string key = group_key(g);
        nodes_.at(key);
        std::string text = cut_name(NameBox->name_box_text());
        std::string before = engine::entity_name(g);
        // An empty name is refused: the engine's name comes back.
        if (!text.empty() && text != before) {
            engine::group_set_name(g, text);
            if (ActionUndoRedo_Stack *undo = doc_.undo_stack()) undo->MarkUnrecordedChange();
        }
        std::string stored = engine::entity_name(g);
        nodes_.set_text(key, stored);
        NameBox->set_name_box_text(stored);
        NameBox->set_name_box_bold(false);
    });
}

void GroupTree::NameBoxLostFocus() {
    trap_report("Form1", "txtSelectedGrpName_LostFocus", [&] {
        const SelectionState &s = doc_.selection();
        if (!NameBox || s.CurrSelEntityType != kEntityGroup || !engine::is_group(s.CurrSelEntityHandle)) return;
        NameBox->set_name_box_text(engine::entity_name(s.CurrSelEntityHandle));
        NameBox->set_name_box_bold(false);
    });
}

void GroupTree::RenameGroup(std::uint32_t group, const std::string &name) {
    std::string key = group_key(group);
    nodes_.at(key);
    engine::group_set_name(group, name);
    std::string stored = engine::entity_name(group);
    nodes_.set_text(key, stored);
    const SelectionState &s = doc_.selection();
    if (NameBox && s.CurrSelEntityType == kEntityGroup && s.CurrSelEntityHandle == group) NameBox->set_name_box_text(stored);
}

void GroupTree::RenamePolygon(std::uint32_t polygon, const std::string &name) {
    engine::polygon_set_name(polygon, name);
    std::string key = polygon_key(polygon);
    if (nodes_.contains(key)) nodes_.set_text(key, engine::entity_name(polygon));
    if (PolygonRenamed) PolygonRenamed(polygon);
}

}  // namespace braxel
