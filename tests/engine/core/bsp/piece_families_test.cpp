// The families of split pieces kept aside during a BSP build end as the family list routines
// leave them, split after split: the same members in the same order with the same first piece.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "core/bsp/piece_families.h"
#include "core/polygons/polygon.h"

namespace {

// A polygon of `points` points (a piece of fewer than three joins no family).
polygon *piece(int points) {
    polygon *p = init_poly();
    for (int i = 0; i < points; ++i) {
        const double values[POINT_COORDS] = {static_cast<double>(i), static_cast<double>(i * i), 0, 0, 0, 8.5, 0, 0};
        polygon_add_point(p, values);
    }
    return p;
}

struct twins {
    std::vector<polygon *> a, b;  // a: the list routines, b: piece_families
    std::vector<bool> live;
    void make(int points) {
        a.push_back(piece(points));
        b.push_back(piece(points));
        live.push_back(true);
    }
    ~twins() {
        for (polygon *p : a) free_polygon(p);
        for (polygon *p : b) free_polygon(p);
    }
};

// Each live polygon's first piece and next piece, as indexes (-1 for none).
std::vector<std::pair<int, int>> links(const std::vector<polygon *> &all, const std::vector<bool> &live) {
    std::map<const polygon *, int> index;
    for (std::size_t i = 0; i < all.size(); ++i) index[all[i]] = static_cast<int>(i);
    auto of = [&](const polygon *p) { return p ? index.at(p) : -1; };
    std::vector<std::pair<int, int>> out;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (live[i] && all[i]->num_points >= 3) out.emplace_back(of(all[i]->rare().family_head), of(all[i]->rare().family_next));
    return out;
}

TEST(PieceFamilies, RandomSplitsEndAsTheListRoutinesLeaveThem) {
    std::mt19937 rng(56);
    for (int round = 0; round < 40; ++round) {
        twins t;
        // Some polygons are in families made before the build.
        for (int i = 0; i < 6; ++i) t.make(4);
        polygon *head_a = nullptr, *head_b = nullptr;
        for (std::size_t i : {1u, 2u, 4u}) {
            add_polygon_family_list(&head_a, t.a[i]);
            add_polygon_family_list(&head_b, t.b[i]);
        }
        piece_families families;
        for (int split = 0; split < 60; ++split) {
            std::vector<std::size_t> alive;
            for (std::size_t i = 0; i < t.live.size(); ++i)
                if (t.live[i] && t.a[i]->num_points >= 3) alive.push_back(i);
            const std::size_t s = alive[rng() % alive.size()];
            const std::size_t f = t.a.size();
            t.make(4);
            t.make(rng() % 7 == 0 ? 2 : 3);  // now and then a back piece too small to join
            const std::size_t k = f + 1;
            polygon *head = t.a[s]->rare().family_head;
            add_polygon_family_list(&head, t.a[f]);
            add_polygon_family_list(&head, t.a[k]);
            polygon_remove_from_family_list(&head, t.a[s]);
            families.split(t.b[s], t.b[f], t.b[k]);
            t.live[s] = false;
        }
        families.settle();
        ASSERT_EQ(links(t.a, t.live), links(t.b, t.live)) << "round " << round;
    }
}

}  // namespace
