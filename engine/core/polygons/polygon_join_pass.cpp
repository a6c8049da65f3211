// The join pass over a module list. Each polygon of the group is tried against the later polygons
// of the group in list order, the first join wins, and passes repeat until one makes no join.
//
// Only polygons that share at least two corners can join, so the later polygons tried are only
// those the corner map gives as neighbours, in list order: the same joins come out in the same
// order as from trying every later polygon. A polygon that found no partner stays without one
// until a new polygon (a join) appears after it with a shared corner, so a pass tries only the
// polygons that were made, or got such a neighbour, since they were last tried. Together the
// pass takes time in proportion to the polygons instead of their square.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/groups/group.h"
#include "core/groups/group_index.h"
#include "core/log/report.h"
#include "core/polygons/polygon.h"
#include "core/polygons/polygon_corner_map.h"

namespace {

constexpr std::uint32_t no_place = UINT32_MAX;

// The list as numbered places: a join puts the new polygon in its first polygon's place and
// empties the second's, so places keep the list's order. The links of the real list are kept
// right at every step.
class numbered_list {
public:
    explicit numbered_list(polygon **head) : head_(head) {
        for (polygon *p = *head; p; p = p->next) places_.push_back(p);
        const auto count = static_cast<std::uint32_t>(places_.size());
        previous_.resize(count);
        next_.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            previous_[i] = i == 0 ? no_place : i - 1;
            next_[i] = i + 1 == count ? no_place : i + 1;
        }
    }

    std::uint32_t size() const { return static_cast<std::uint32_t>(places_.size()); }
    polygon *at(std::uint32_t place) const { return places_[place]; }

    // `joined` takes the place of the polygon at `place`, which leaves the list.
    void replace(std::uint32_t place, polygon *joined) {
        polygon *old = places_[place];
        joined->next = old->next;
        link_to(previous_[place], joined);
        old->next = nullptr;
        places_[place] = joined;
        group_membership_list_changed(head_);
    }

    void remove(std::uint32_t place) {
        polygon *old = places_[place];
        link_to(previous_[place], old->next);
        old->next = nullptr;
        places_[place] = nullptr;
        if (previous_[place] != no_place) next_[previous_[place]] = next_[place];
        if (next_[place] != no_place) previous_[next_[place]] = previous_[place];
        group_membership_list_changed(head_);
    }

private:
    void link_to(std::uint32_t previous, polygon *next) {
        if (previous == no_place)
            *head_ = next;
        else
            places_[previous]->next = next;
    }

    polygon **head_;
    std::vector<polygon *> places_;
    std::vector<std::uint32_t> previous_, next_;  // the neighbouring places still holding a polygon
};

}  // namespace

int optimize_polygon_list(polygon **head, struct group *group, double tolerance) {
    if (!head) return -1;
    // Only the polygons in the enabled parts of `group` take part; a NULL group is the whole world.
    auto in_group = [group](const polygon *poly) {
        return group_is_groupA_included_in_enabled_parts_of_groupB(poly->group, group) == 1;
    };
    numbered_list list(head);
    polygon_corner_map corners;
    corners.reserve(static_cast<std::size_t>(list.size()) * 3);
    std::vector<std::uint32_t> to_try;  // this pass's places to try, in list order
    for (std::uint32_t place = 0; place < list.size(); ++place) {
        const polygon *poly = list.at(place);
        if (!in_group(poly)) continue;
        if (poly->num_points < 3) {
            // Such a polygon joins nothing: said once, not once for every polygon it meets.
            reportf("join_polygons: poly==NULL || poly->num_points<3\n");
            continue;
        }
        corners.add(poly, place);
        to_try.push_back(place);
    }

    int joins = 0;
    std::vector<std::uint32_t> to_try_next, near;
    while (!to_try.empty()) {
        for (const std::uint32_t place : to_try) {
            polygon *first = list.at(place);
            if (!first) continue;  // joined into an earlier polygon in this pass
            near.clear();
            corners.neighbours(first, near);
            polygon *joined = nullptr;
            std::uint32_t partner = no_place;
            for (const std::uint32_t candidate : near) {
                if (candidate <= place) continue;
                const polygon *second = list.at(candidate);
                if (!second || !in_group(second)) continue;
                if ((joined = join_polygons(first, second, tolerance))) {
                    partner = candidate;
                    break;
                }
            }
            if (!joined) continue;
            polygon *second = list.at(partner);
            corners.remove(first, place);
            corners.remove(second, partner);
            list.replace(place, joined);
            list.remove(partner);
            free_polygon(second);
            free_polygon(first);
            corners.add(joined, place);
            ++joins;
            // The new polygon is tried in the next pass, and so is every earlier polygon it
            // touches: it is a later polygon those have not met yet.
            to_try_next.push_back(place);
            near.clear();
            corners.neighbours(joined, near);
            for (const std::uint32_t candidate : near)
                if (candidate < place && in_group(list.at(candidate))) to_try_next.push_back(candidate);
        }
        std::sort(to_try_next.begin(), to_try_next.end());
        to_try_next.erase(std::unique(to_try_next.begin(), to_try_next.end()), to_try_next.end());
        to_try.swap(to_try_next);
        to_try_next.clear();
    }
    return joins;
}
