// The join pass finds partners through the corner map: it must make the very joins, in the very
// order, that trying every later polygon made (the reference pass kept beside this test).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/groups/group.h"
#include "core/polygons/polygon_corner_map.h"
#include "join_pass_reference.h"
#include "polygon_fixture.h"

namespace {

struct shape {
    std::vector<vxtest::xyz> corners;
    const char *bitmap_name = nullptr;
    int group = -1;  // index into the fixture's groups, -1 none
    const char *name = nullptr;
};

class JoinPass : public vxtest::polygon_test {
protected:
    // 0 the top group, 1 below it, 2 a disabled group below it.
    vxtest::test_group groups[3];
    JoinPass() {
        groups[1].father = &groups[0];
        groups[2].father = &groups[0];
        group_set_disabled(&groups[2], 1);
    }

    // A module list holding the shapes in their order; the caller frees it.
    polygon *list_of(const std::vector<shape> &shapes) {
        polygon *head = nullptr;
        for (auto s = shapes.rbegin(); s != shapes.rend(); ++s) {
            polygon *poly = make(s->corners);
            forget(poly);
            if (s->bitmap_name) polygon_set_bitmap_name(poly, s->bitmap_name);
            if (s->name) polygon_set_name(poly, s->name);
            if (s->group >= 0) poly->group = &groups[s->group];
            polygon_add_to_list(&head, poly);
        }
        return head;
    }

    // Everything about the list a join decides: order, outlines, names and groups.
    std::vector<std::string> describe(const polygon *head) const {
        std::vector<std::string> out;
        for (const polygon *p = head; p; p = p->next) {
            std::string line = std::string(p->name ? p->name : "-") + " " + (p->bitmap_name ? p->bitmap_name : "-") + " " +
                               std::to_string(p->group ? static_cast<const vxtest::test_group *>(p->group) - groups : -1) + ":";
            char number[160];
            for (const point *q = p->points; q; q = q->next) {
                std::snprintf(number, sizeof number, " (%.17g %.17g %.17g %.17g %.17g)", q->x, q->y, q->z, q->u, q->v);
                line += number;
            }
            out.push_back(line);
        }
        return out;
    }

    // Runs both passes on their own copies of the shapes and compares what they leave.
    void expect_same_joins(const std::vector<shape> &shapes, int pass_group, double tolerance, const std::string &what) {
        polygon *fast = list_of(shapes), *reference = list_of(shapes);
        group *g = pass_group >= 0 ? &groups[pass_group] : nullptr;
        const int expected = reference_optimize_polygon_list(&reference, g, tolerance);
        EXPECT_EQ(optimize_polygon_list(&fast, g, tolerance), expected) << what;
        EXPECT_EQ(describe(fast), describe(reference)) << what;
        polygon_list_free(fast);
        polygon_list_free(reference);
    }
};

std::vector<vxtest::xyz> square_at(double x, double y, double side = 1) {
    return {{x, y, 0}, {x + side, y, 0}, {x + side, y + side, 0}, {x, y + side, 0}};
}

TEST_F(JoinPass, SmallListsJoinAsBefore) {
    const std::vector<vxtest::xyz> tilted = {{1, 0, 0}, {2, 0, 1}, {2, 1, 1}, {1, 1, 0}};
    // A strip whose first square meets its neighbour only in a later pass.
    // A plane x = face between two cubes of the corner map.
    const double face = -polygon_corner_map::cell_shift;
    const std::vector<shape> strip = {{square_at(0, 0)}, {square_at(2, 0)}, {square_at(1, 0)}, {square_at(3, 0)}};
    struct join_case {
        const char *what;
        std::vector<shape> shapes;
        int pass_group;
        int joins;
    };
    const join_case cases[] = {
        {"nothing", {}, -1, 0},
        {"one square", {{square_at(0, 0)}}, -1, 0},
        {"two neighbours", {{square_at(0, 0)}, {square_at(1, 0)}}, -1, 1},
        {"a row of four in mixed order", strip, -1, 3},
        {"a block of four: which pair goes first decides the outlines",
         {{square_at(0, 0)}, {square_at(1, 1)}, {square_at(1, 0)}, {square_at(0, 1)}},
         -1,
         3},
        {"a corner only", {{square_at(0, 0)}, {square_at(1, 1)}}, -1, 0},
        {"another plane", {{square_at(0, 0)}, {tilted}}, -1, 0},
        {"other bitmaps", {{square_at(0, 0), "A"}, {square_at(1, 0), "B"}, {square_at(2, 0), "A"}}, -1, 0},
        {"the same square twice: the copy stands for both", {{square_at(0, 0), nullptr, -1, "corner 1"}, {square_at(0, 0)}}, -1, 1},
        {"a corner's name wins", {{square_at(0, 0)}, {square_at(1, 0), nullptr, -1, "Corner 7"}}, -1, 1},
        {"only the group's polygons", {{square_at(0, 0), nullptr, 1}, {square_at(1, 0), nullptr, 1}, {square_at(2, 0)}}, 1, 1},
        {"a disabled group stays out",
         {{square_at(0, 0), nullptr, 2}, {square_at(1, 0), nullptr, 2}, {square_at(2, 0), nullptr, 0}},
         0,
         0},
        {"corners a tolerance apart are shared",
         {{square_at(0, 0)}, {{{1 + 5e-11, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1 - 5e-11, 1, 0}}}},
         -1,
         1},
        {"corners further apart are not",
         {{square_at(0, 0)}, {{{1 + 3e-10, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}}},
         -1,
         0},
        {"an edge on the boundary of the map's cells",
         {{{{face - 1, 0, 0}, {face - 1e-11, 0, 0}, {face - 1e-11, 1, 0}, {face - 1, 1, 0}}},
          {{{face + 1e-11, 0, 0}, {face + 1, 0, 0}, {face + 1, 1, 0}, {face + 1e-11, 1, 0}}}},
         -1,
         1},
        {"far from the origin, where only equal coordinates meet",
         {{square_at(0x1p31, 0x1p31, 4)}, {square_at(0x1p31 + 4, 0x1p31, 4)}},
         -1,
         1},
    };
    for (const join_case &c : cases) {
        expect_same_joins(c.shapes, c.pass_group, 1e-6, c.what);
        polygon *head = list_of(c.shapes);
        EXPECT_EQ(optimize_polygon_list(&head, c.pass_group >= 0 ? &groups[c.pass_group] : nullptr, 1e-6), c.joins) << c.what;
        polygon_list_free(head);
    }
    EXPECT_EQ(optimize_polygon_list(nullptr, nullptr, 1e-6), -1);
}

// A terrain-like grid: heights from a few levels so that flat patches join; each cell a square
// or two triangles split either way; some corners moved within or beyond the shared tolerance;
// some polygons doubled; a few bitmaps and groups; then shuffled.
std::vector<shape> random_grid(std::mt19937 &random) {
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const int columns = 2 + pick(9), rows = 2 + pick(9);
    const double origins[] = {0, -polygon_corner_map::cell_shift, 0x1p31, -250.5};
    const double origin = origins[pick(4)], side = origin == 0x1p31 ? 2 : (pick(2) ? 1 : 0x1p-20);
    std::vector<double> height((columns + 1) * (rows + 1));
    for (double &h : height) h = pick(4) == 0 ? 1 : 0;
    auto corner = [&](int c, int r) {
        vxtest::xyz p{origin + c * side, origin + r * side, height[r * (columns + 1) + c]};
        const int nudge = pick(40);
        if (nudge == 0) p.x += 4e-11;
        if (nudge == 1) p.y -= 6e-10;
        return p;
    };
    const char *bitmaps[] = {nullptr, nullptr, nullptr, "ROCK", "rock"};
    std::vector<shape> shapes;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const vxtest::xyz a = corner(c, r), b = corner(c + 1, r), d = corner(c + 1, r + 1), e = corner(c, r + 1);
            const char *bitmap = bitmaps[pick(5)];
            const int owner = pick(3) == 0 ? pick(4) - 1 : 1;  // mostly the group below the top
            const int split = pick(5);
            std::vector<std::vector<vxtest::xyz>> pieces;
            if (split == 0 && a.z == b.z && b.z == d.z && d.z == e.z) pieces = {{a, b, d, e}};
            else if (split % 2) pieces = {{a, b, d}, {d, e, a}};
            else pieces = {{a, b, e}, {b, d, e}};
            for (const auto &piece : pieces) {
                shapes.push_back({piece, bitmap, owner, pick(30) == 0 ? "corner" : nullptr});
                if (pick(25) == 0) shapes.push_back(shapes.back());
            }
        }
    std::shuffle(shapes.begin(), shapes.end(), random);
    return shapes;
}

TEST_F(JoinPass, RandomGridsJoinAsBefore) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937 random(seed);
        const std::vector<shape> shapes = random_grid(random);
        const int pass_group = static_cast<int>(random() % 3) - 1;
        expect_same_joins(shapes, pass_group, seed % 2 ? 1e-6 : 0.001, "seed " + std::to_string(seed));
        if (HasFailure()) break;
    }
}

}  // namespace
