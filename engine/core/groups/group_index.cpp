#include "core/groups/group_index.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/groups/group.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"

namespace {

// Moves with every reported change; the index is current while it equals the value it was built at.
unsigned long membership_generation = 1;

// How many answers (group and parts) are kept: walks of a few groups at once (a group against
// another, a marker after a marker) find theirs again.
constexpr std::size_t kept_answers = 8;

struct answer {
    const group *g;
    group_parts parts;
    group_index_list polygons;
};

struct membership_index {
    bool built = false;
    unsigned long generation = 0;
    polygon *const *head = nullptr;  // the list walked, and its first polygon then
    const polygon *first = nullptr;
    std::vector<polygon *> walk;  // walk[p->walk_position] == p for every polygon of the walk
    std::unordered_map<const group *, std::vector<polygon *>> own;  // by the group each names
    std::vector<answer> answers;
    std::size_t next_answer = 0;
};

membership_index index;

bool checking() {
    static const bool on = std::getenv("VX_CHECK_GROUP_INDEX") != nullptr;
    return on;
}

// The list the editor-mode walk follows, NULL when there is none.
polygon **walked_list() {
    if (!world_status.editor_mode) return nullptr;
    world_module *main = world_lists.main_module;
    return main && main->bsp_root ? &main->bsp_root->polygons : nullptr;
}

bool current() { return index.built && index.generation == membership_generation; }

bool groups_hold(const group *member, const group *g, group_parts parts) {
    switch (parts) {
    case group_parts::own: return member == g;
    case group_parts::all: return group_is_groupA_included_in_groupB(member, g) != 0;
    case group_parts::enabled: break;
    }
    return group_is_groupA_included_in_enabled_parts_of_groupB(member, g) != 0;
}

void build(polygon **head) {
    index.built = true;
    index.generation = membership_generation;
    index.head = head;
    index.first = *head;
    index.walk.clear();
    index.own.clear();
    index.answers.clear();
    index.next_answer = 0;
    const group *last_group = nullptr;
    std::vector<polygon *> *last_members = nullptr;
    for (polygon *p = *head; p; p = p->next) {
        p->walk_position = static_cast<std::uint32_t>(index.walk.size());
        index.walk.push_back(p);
        if (!p->group) continue;
        // Neighbours in the walk mostly share their group: one map search per run of them.
        if (p->group != last_group) {
            last_group = p->group;
            last_members = &index.own[p->group];
        }
        last_members->push_back(p);
    }
}

group_index_list gather(const group *g, group_parts parts) {
    auto list = std::make_shared<std::vector<polygon *>>();
    if (parts == group_parts::own) {
        const auto found = index.own.find(g);
        if (found != index.own.end()) *list = found->second;
        return list;
    }
    int sources = 0;
    for (const auto &[member, polygons] : index.own) {
        if (!groups_hold(member, g, parts)) continue;
        list->insert(list->end(), polygons.begin(), polygons.end());
        ++sources;
    }
    if (sources > 1)
        std::sort(list->begin(), list->end(),
                  [](const polygon *a, const polygon *b) { return a->walk_position < b->walk_position; });
    return list;
}

// The index's answer against a full walk; a difference means a change was not reported.
void check_answer(const group *g, group_parts parts, const std::vector<polygon *> &served) {
    std::vector<polygon *> walked;
    for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p))
        if (group_parts_hold(p, g, parts)) walked.push_back(p);
    if (walked == served) return;
    std::fprintf(stderr, "group membership index: stale answer for group %s (%zu polygons, the walk finds %zu)\n",
                 g->name ? g->name : "(unnamed)", served.size(), walked.size());
    std::abort();
}

}  // namespace

void group_membership_changed() {
    ++membership_generation;
    group_list_changed();
    polygon_list_places_forget(nullptr);
}

void group_membership_flag_changed() {
    ++membership_generation;
    polygon_list_places_forget(nullptr);
}

namespace {
std::uint64_t group_list_changes = 1;
}  // namespace

std::uint64_t group_list_change_count() { return group_list_changes; }

void group_list_changed() { ++group_list_changes; }

void group_index_release() {
    ++membership_generation;
    group_list_changed();
    polygon_list_places_forget(nullptr);
    index = membership_index{};
}

void group_membership_list_changed(polygon *const *head) {
    polygon_list_places_forget(head);
    if (head && head == index.head) ++membership_generation;
}

void group_membership_polygon_changed(const polygon *p) {
    if (group_index_walk_position(p) >= 0) ++membership_generation;
}

void polygon_set_group(polygon *p, group *g) {
    if (!p || p->group == g) return;
    group_membership_polygon_changed(p);
    p->group = g;
}

bool group_parts_hold(const polygon *p, const group *g, group_parts parts) {
    return groups_hold(p->group, g, parts);
}

long group_index_walk_position(const polygon *p) {
    if (!p || !current()) return -1;
    const std::uint32_t at = p->walk_position;
    return at < index.walk.size() && index.walk[at] == p ? static_cast<long>(at) : -1;
}

group_index_list group_index_polygons(const group *g, group_parts parts) {
    polygon **head = walked_list();
    if (!g || !head) return nullptr;
    // A list relinked at its head without a report is still noticed.
    if (!current() || index.head != head || index.first != *head) build(head);
    group_index_list found;
    for (const answer &a : index.answers)
        if (a.g == g && a.parts == parts) found = a.polygons;
    if (!found) {
        found = gather(g, parts);
        answer fresh{g, parts, found};
        if (index.answers.size() < kept_answers) {
            index.answers.push_back(std::move(fresh));
        } else {
            index.answers[index.next_answer] = std::move(fresh);
            index.next_answer = (index.next_answer + 1) % kept_answers;
        }
    }
    if (checking()) check_answer(g, parts, *found);
    return found;
}
