// The polygon lists of the loaders, the BSP builder and the renderers: module lists (linked
// through next) and the all-polygons list (linked through next_in_all).
#include "core/text/jstring.h"
#include "core/groups/group_index.h"
#include "core/polygons/polygon.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include "core/records/intrusive_list.h"

namespace {

using module_list = intrusive_list<polygon>;
using all_polygons_list = intrusive_list<polygon, &polygon::next_in_all>;

bool same_bitmap_name(const polygon *a, const polygon *b) {
    if (!a->bitmap_name || !b->bitmap_name) return !a->bitmap_name && !b->bitmap_name;
    return jstricmp(a->bitmap_name, b->bitmap_name) == 0;
}

// The polygon before each polygon of one list (NULL before the first), so that one polygon leaves
// the list without a walk to it. Built by one walk when first needed; `head` is NULL while unbuilt.
struct list_places {
    explicit list_places(polygon *polygon::*followed) : link(followed) {}
    polygon *polygon::*link;
    polygon *const *head = nullptr;
    const polygon *first = nullptr;  // the list's first polygon as these places last saw it
    std::unordered_map<const polygon *, polygon *> before;
};

list_places module_places(&polygon::next);
list_places all_places(&polygon::next_in_all);

// With VX_CHECK_GROUP_INDEX set (the test suites set it), every removal is checked against a walk
// of the list: a relinking that forgot to report itself stops the process.
bool checking_places() {
    static const bool on = std::getenv("VX_CHECK_GROUP_INDEX") != nullptr;
    return on;
}

// Clearing a map costs the size of its bucket table even when it is empty, and the table stays as
// large as the longest list once kept: every group disable and membership report comes here.
void forget(list_places &places) {
    places.head = nullptr;
    if (!places.before.empty()) places.before.clear();
}

// Whether the places are those of the list at `head`; a list relinked at its head without a report
// (or a list head that now lives where a freed one did) is noticed.
bool kept_for(const list_places &places, polygon *const *head) {
    return places.head == head && places.first == *head;
}

void build(list_places &places, polygon **head) {
    places.before.clear();
    places.head = head;
    places.first = *head;
    polygon *previous = nullptr;
    for (polygon *p = *head; p; p = p->*places.link) {
        places.before.emplace(p, previous);
        previous = p;
    }
}

// `poly` now follows `previous` (NULL: it leads the list): the kept places follow when they are
// this list's, and are dropped when they already knew the polygon (it was linked twice).
void note_linked(list_places &places, polygon *const *head, polygon *previous, polygon *poly) {
    if (places.head != head) return;
    if (places.first != (previous ? *head : poly->*places.link) || !places.before.emplace(poly, previous).second) {
        forget(places);
        return;
    }
    if (polygon *after = poly->*places.link) places.before[after] = poly;
    places.first = *head;
}

// Unlinks `poly` through the kept places; false when the list does not hold it.
bool unlink(list_places &places, polygon **head, polygon *poly) {
    if (!head || !poly) return false;
    polygon *polygon::*link = places.link;
    bool walked_holds = false;
    const polygon *walked_before = nullptr;
    if (checking_places())
        for (const polygon *p = *head, *previous = nullptr; p; previous = p, p = p->*link)
            if (p == poly) {
                walked_holds = true;
                walked_before = previous;
                break;
            }
    if (!kept_for(places, head)) build(places, head);
    auto found = places.before.find(poly);
    // A kept place that no longer holds (a list relinked without a report) is found again by a walk.
    if (found != places.before.end() && (found->second ? found->second->*link : *head) != poly) {
        build(places, head);
        found = places.before.find(poly);
    }
    const bool holds = found != places.before.end();
    if (checking_places() && (holds != walked_holds || (holds && found->second != walked_before))) {
        std::fprintf(stderr, "polygon lists: a kept place differs from the list (a relinking was not reported)\n");
        std::abort();
    }
    if (!holds) return false;
    polygon *previous = found->second;
    polygon *after = poly->*link;
    (previous ? previous->*link : *head) = after;
    if (after) places.before[after] = previous;
    places.before.erase(found);
    places.first = *head;
    poly->*link = nullptr;
    return true;
}

// Reports a change of a module list to the group index, keeping the places this file brought up to
// date itself (the report drops them, as it must for the relinkings of other files).
void report_keeping_places(polygon *const *head) {
    list_places kept = std::move(module_places);
    module_places = list_places(&polygon::next);
    group_membership_list_changed(head);
    module_places = std::move(kept);
}

}  // namespace

void polygon_list_places_forget(polygon *const *head) {
    for (list_places *places : {&module_places, &all_places})
        if (!head || places->head == head) forget(*places);
}

void polygon_list_places_freed(const polygon *poly) {
    if (!poly) return;
    for (list_places *places : {&module_places, &all_places})
        if (places->head && places->before.count(poly)) forget(*places);
}

int polygon_add_to_list(polygon **head, polygon *poly) {
    if (!head || !poly) return -1;
    poly->loose = 0;
    module_list::push_front(head, poly);
    report_keeping_places(head);
    note_linked(module_places, head, nullptr, poly);
    return 0;
}

int polygon_add_to_all_polygons_list(polygon **head, polygon *poly) {
    if (!head || !poly || poly->num_points < 3) return -1;
    poly->loose = 0;
    all_polygons_list::push_front(head, poly);
    note_linked(all_places, head, nullptr, poly);
    return 0;
}

int polygon_add_to_list_by_bitmap(polygon **head, polygon *poly) {
    if (!head || !poly || poly->num_points < 3) return -1;
    for (polygon *at = *head; at; at = at->next) {
        if (!same_bitmap_name(at, poly)) continue;
        poly->loose = 0;
        poly->next = at->next;
        at->next = poly;
        report_keeping_places(head);
        note_linked(module_places, head, at, poly);
        return 0;
    }
    return polygon_add_to_list(head, poly);
}

int polygon_append_to_list(polygon **head, polygon **tail, polygon *poly) {
    if (!head || !tail || !poly || poly->num_points < 3) return -1;
    poly->loose = 0;
    poly->next = nullptr;
    polygon *previous = *tail;
    if (*tail)
        (*tail)->next = poly;
    else
        *head = poly;
    *tail = poly;
    report_keeping_places(head);
    note_linked(module_places, head, previous, poly);
    return 0;
}

polygon *polygon_list_pop(polygon **head) {
    if (!head || !*head) return nullptr;
    polygon *first = *head;
    *head = first->next;
    first->next = nullptr;
    report_keeping_places(head);
    if (module_places.head == head) {
        if (module_places.first == first) {
            module_places.before.erase(first);
            if (*head) module_places.before[*head] = nullptr;
            module_places.first = *head;
        } else {
            forget(module_places);
        }
    }
    return first;
}

int polygon_list_count(const polygon *first) { return module_list::count(first); }

int polygon_remove_from_list(polygon **head, polygon *poly) {
    if (!unlink(module_places, head, poly)) return -1;
    report_keeping_places(head);
    return 0;
}

int polygon_remove_from_all_polygons_list(polygon **head, polygon *poly) {
    return unlink(all_places, head, poly) ? 0 : -1;
}

int polygon_remove_all_of_from_list(polygon **head, const std::unordered_set<const polygon *> &gone) {
    const int removed = module_list::remove_all_of(head, gone);
    if (removed) group_membership_list_changed(head);
    return removed;
}

int polygon_remove_all_of_from_all_polygons_list(polygon **head, const std::unordered_set<const polygon *> &gone) {
    const int removed = all_polygons_list::remove_all_of(head, gone);
    if (removed) polygon_list_places_forget(head);
    return removed;
}

int polygon_list_sort_by_bitmap(polygon **head, std::vector<polygon *> *order) {
    if (!head) return -1;
    group_membership_list_changed(head);
    // The order of inserting each polygon behind the first of its bitmap name, without searching
    // the list for it: groups in reverse order of their first polygon, each group's first polygon
    // followed by the others in reverse order.
    std::vector<std::vector<polygon *>> groups;
    std::unordered_map<std::string, std::size_t> group_of;
    // The group of each name as it is spelled, so that the key without case is made once per
    // spelling instead of once per polygon (a world's polygons share a few hundred names). The
    // views point into names of polygons that stay in the list.
    std::unordered_map<std::string_view, std::size_t> group_of_spelling;
    auto group_of_name = [&](const char *name) {
        std::string key;
        if (name) {
            key = "+";
            for (const char *c = name; *c; ++c)
                key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*c))));
        }
        const auto found = group_of.emplace(key, groups.size());
        if (found.second) groups.emplace_back();
        return found.first->second;
    };
    for (polygon *rest = *head; rest;) {
        polygon *poly = rest;
        rest = rest->next;
        poly->next = nullptr;
        // A polygon of fewer than 3 points is refused and drops out of the list; it is freed, as
        // nothing else holds it any more (left alone it would leak, its handle still live).
        if (poly->num_points < 3) {
            free_polygon(poly);
            continue;
        }
        std::size_t group;
        if (!poly->bitmap_name) {
            group = group_of_name(nullptr);
        } else if (const auto known = group_of_spelling.find(poly->bitmap_name); known != group_of_spelling.end()) {
            group = known->second;
        } else {
            group = group_of_name(poly->bitmap_name);
            group_of_spelling.emplace(poly->bitmap_name, group);
        }
        groups[group].push_back(poly);
    }
    if (order) order->clear();
    polygon **link = head;
    auto append = [&](polygon *poly) {
        *link = poly;
        link = &poly->next;
        if (order) order->push_back(poly);
    };
    for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
        append(g->front());
        for (auto p = g->rbegin(); p + 1 != g->rend(); ++p) append(*p);
    }
    *link = nullptr;
    return 0;
}
