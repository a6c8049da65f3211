// The points of a list of polygons taken in one engine call are those the walk two calls a point
// finds, with the same owners and polygon bounds, whatever the polygons hold.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/selection/selection_fixture.h"
#include "host/welded_upkeep.h"

namespace braxel {
namespace {

using test::Pt;

class WalkedPolygonsTest : public test::SelectionWorldTest {
protected:
    static void expect_same(const WalkedPolygons &listed, const WalkedPolygons &walked) {
        EXPECT_EQ(listed.points, walked.points);
        EXPECT_EQ(listed.owners, walked.owners);
        EXPECT_EQ(listed.starts, walked.starts);
    }
    // A ring of `n` points about (x, 0, 0).
    std::uint32_t ring(std::uint32_t g, double x, int n) {
        std::vector<Pt> points;
        for (int k = 0; k < n; ++k) points.push_back({x + std::cos(k * 6.283185 / n), std::sin(k * 6.283185 / n), 0});
        return polygon(g, points);
    }
};

TEST_F(WalkedPolygonsTest, OneCallGivesWhatTheWalkGives) {
    const std::uint32_t g = group("mesh");
    const std::uint32_t a = square(g, 0, 0, 1), b = square(g, 1, 0, 1);
    const std::uint32_t triangle = polygon(g, {{3, 0, 0}, {4, 0, 0}, {3, 1, 0}});
    const std::uint32_t empty = polygon(g, {}, false);
    // More points than four a polygon leaves room for: the list is asked for again.
    const std::uint32_t many = ring(g, 10, 40);
    struct Case {
        const char *name;
        std::vector<std::uint32_t> polygons;
    } cases[] = {
        {"none", {}},
        {"quads and a triangle", {a, triangle, b}},
        {"a polygon without points among them", {a, empty, b}},
        {"listed twice", {b, a, b}},
        {"more than four points a polygon", {triangle, many, a, many}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expect_same(WalkedPolygons::Listed(c.polygons), WalkedPolygons(c.polygons));
    }
}

// A dead polygon in the list: the engine refuses the list, and the walk takes it, finding no point
// in the dead one.
TEST_F(WalkedPolygonsTest, AListTheEngineRefusesIsWalked) {
    const std::uint32_t g = group("mesh");
    const std::uint32_t a = square(g, 0, 0, 1), gone = square(g, 5, 5, 1), b = ring(g, 10, 7);
    engine::polygon_delete(gone);
    const std::vector<std::uint32_t> polygons = {a, gone, b};
    const WalkedPolygons listed = WalkedPolygons::Listed(polygons);
    ASSERT_EQ(listed.points.size(), 11u);
    expect_same(listed, WalkedPolygons(polygons));
}

}  // namespace
}  // namespace braxel
