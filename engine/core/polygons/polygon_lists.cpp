// The polygon lists of the loaders, the BSP builder and the renderers: module lists (linked
// through next) and the all-polygons list (linked through next_in_all).
#include "core/text/jstring.h"
#include "core/groups/group_index.h"
#include "core/polygons/polygon.h"

#include <cctype>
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

}  // namespace

int polygon_add_to_list(polygon **head, polygon *poly) {
    if (!head || !poly) return -1;
    poly->loose = 0;
    module_list::push_front(head, poly);
    group_membership_list_changed(head);
    return 0;
}

int polygon_add_to_all_polygons_list(polygon **head, polygon *poly) {
    if (!head || !poly || poly->num_points < 3) return -1;
    poly->loose = 0;
    all_polygons_list::push_front(head, poly);
    return 0;
}

int polygon_add_to_list_by_bitmap(polygon **head, polygon *poly) {
    if (!head || !poly || poly->num_points < 3) return -1;
    for (polygon *at = *head; at; at = at->next) {
        if (!same_bitmap_name(at, poly)) continue;
        poly->loose = 0;
        poly->next = at->next;
        at->next = poly;
        group_membership_list_changed(head);
        return 0;
    }
    return polygon_add_to_list(head, poly);
}

int polygon_append_to_list(polygon **head, polygon **tail, polygon *poly) {
    if (!head || !tail || !poly || poly->num_points < 3) return -1;
    poly->loose = 0;
    poly->next = nullptr;
    if (*tail)
        (*tail)->next = poly;
    else
        *head = poly;
    *tail = poly;
    group_membership_list_changed(head);
    return 0;
}

polygon *polygon_list_pop(polygon **head) {
    if (!head || !*head) return nullptr;
    polygon *first = *head;
    *head = first->next;
    first->next = nullptr;
    group_membership_list_changed(head);
    return first;
}

int polygon_list_count(const polygon *first) { return module_list::count(first); }

int polygon_remove_from_list(polygon **head, polygon *poly) {
    if (!module_list::remove(head, poly)) return -1;
    group_membership_list_changed(head);
    return 0;
}

int polygon_remove_from_all_polygons_list(polygon **head, polygon *poly) {
    return all_polygons_list::remove(head, poly) ? 0 : -1;
}

int polygon_remove_all_of_from_list(polygon **head, const std::unordered_set<const polygon *> &gone) {
    const int removed = module_list::remove_all_of(head, gone);
    if (removed) group_membership_list_changed(head);
    return removed;
}

int polygon_remove_all_of_from_all_polygons_list(polygon **head, const std::unordered_set<const polygon *> &gone) {
    return all_polygons_list::remove_all_of(head, gone);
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
