// Quadrics, collapse targets, constraints and the refresh around a collapse, with exact values.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "errors/run_error.h"
#include "simp_fixtures.h"
#include "simp_probe.h"

namespace braxel::reduction::testing {
namespace {

Quadric4 plane_quadric(const Plane4 &p) {
    Quadric4 q{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) q[static_cast<std::size_t>(i * 4 + j)] = p[static_cast<std::size_t>(i)] * p[static_cast<std::size_t>(j)];
    return q;
}

// One triangle (0,0,0) (1,0,0) (0,1,0): edge 1 runs from point 1 to point 2 along x.
struct OneTriangle {
    SurfSimpli s;
    SurfSimpliProbe probe{s};
    OneTriangle() { add(s, Tri{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}); }
    SimpEdge &edge() { return probe.mesh().Edges[1]; }
};

TEST(ReductionMetric, FlatEdgesWithoutConstraintsStayAtTheirFirstEndPoint) {
    // Inside a flat sheet every quadric is a multiple of z² alone: both rules divide 0 by 0.
    for (bool geomOnly : {true, false}) {
        SurfSimpli s;
        SurfSimpliProbe probe{s};
        for (const Tri &t : grid(4, [](int, int) { return 0.0; })) add(s, t);
        probe.options(geomOnly);
        probe.quadrics();
        const std::int32_t e = find_edge(s.Tables(), {1, 1, 0}, {2, 1, 0});
        ASSERT_NE(e, 0);
        probe.evaluate(e);
        const SimpEdge &edge = s.Tables().Edges[static_cast<std::size_t>(e)];
        EXPECT_EQ(edge.Target, s.Tables().Points[static_cast<std::size_t>(edge.PtIndx1)].Pos) << geomOnly;
        EXPECT_EQ(edge.Cost, 0);
    }
}

TEST(ReductionMetric, SegmentRuleClampsToTheSegment) {
    struct Case {
        Plane4 plane;  // on the first end point only
        Pos3 target;
        double cost;
    } cases[] = {
        {{1, 0, 0, 1}, {0, 0, 0}, 1},       // minimum at t = -1: the first end point
        {{1, 0, 0, -2}, {1, 0, 0}, 1},      // t = 2: the second
        {{1, 0, 0, -0.25}, {0.25, 0, 0}, 0},  // inside
    };
    for (const Case &c : cases) {
        OneTriangle f;
        f.probe.options(false);
        f.probe.mesh().Points[1].Quadric = SimpTables::Packed(plane_quadric(c.plane));
        f.probe.evaluate(1);
        EXPECT_EQ(f.edge().Target, c.target);
        EXPECT_EQ(f.edge().Cost, c.cost);
    }
}

TEST(ReductionMetric, FallbackTakesTheBetterEndPointAndTheSecondOnATie) {
    struct Case {
        Plane4 plane;
        Pos3 target;
    } cases[] = {
        {{1, 0, 0, -0.5}, {1, 0, 0}},   // 0.25 at both ends: the second
        {{1, 0, 0, -0.25}, {0, 0, 0}},  // 0.0625 against 0.5625: the first
        {{1, 0, 0, -0.75}, {1, 0, 0}},
        {{0, 1, 0, 0}, {0, 0, 0}},      // 0 at the first: the second is never tried
    };
    for (const Case &c : cases) {
        OneTriangle f;
        f.probe.mesh().Points[1].Quadric = SimpTables::Packed(plane_quadric(c.plane));
        f.probe.choose_endpoint(1);
        EXPECT_EQ(f.edge().Target, c.target);
    }
    // End points at one position: C is 0, the fallback gives that position.
    SurfSimpli s;
    SurfSimpliProbe probe{s};
    add(s, Tri{{2, 3, 4}, {2, 3, 4}, {0, 1, 0}});
    probe.mesh().Points[1].Quadric = SimpTables::Packed(plane_quadric({1, 0, 0, 1}));
    probe.options(false);
    probe.evaluate(1);
    EXPECT_EQ(s.Tables().Edges[1].Target, (Pos3{2, 3, 4}));
    EXPECT_EQ(s.Tables().Edges[1].Cost, 18);  // the point's quadric twice
}

TEST(ReductionMetric, FreeRuleFindsTheMinimumOffTheEdge) {
    OneTriangle f;
    Quadric4 q{};
    for (const Plane4 &p : {Plane4{1, 0, 0, -5}, Plane4{0, 1, 0, -5}, Plane4{0, 0, 1, -5}}) {
        Quadric4 k = plane_quadric(p);
        for (int i = 0; i < 16; ++i) q[static_cast<std::size_t>(i)] += k[static_cast<std::size_t>(i)];
    }
    f.probe.mesh().Points[1].Quadric = SimpTables::Packed(q);
    f.probe.options(true);
    f.probe.evaluate(1);
    EXPECT_EQ(f.edge().Target, (Pos3{5, 5, 5}));
    EXPECT_EQ(f.edge().Cost, 0);  // below the error of either end point (75 and 66)
    f.probe.options(false);
    f.probe.evaluate(1);
    EXPECT_EQ(f.edge().Target, (Pos3{1, 0, 0}));
    EXPECT_EQ(f.edge().Cost, 66);
}

TEST(ReductionMetric, AQuadricThatOverflowsIsARunTimeError) {
    // The entries are summed one by one, row by row, and the first that is not finite raises: the
    // entries before it hold their sums, it and those after it their old values.
    const struct {
        Plane4 plane;
        SymQuadric left;
    } cases[] = {
        {{1e200, 0, 0, 1e200}, {}},                            // a·a is the first entry
        {{1, 0, 0, 1e200}, {1, 0, 0, 1e200, 0, 0, 0, 0, 0, 0}},  // d·d is the last
    };
    for (const auto &c : cases) {
        OneTriangle f;
        f.probe.mesh().Triangles[1].Plane = c.plane;
        try {
            f.probe.quadrics();
            ADD_FAILURE();
        } catch (const RunError &e) {
            EXPECT_EQ(e.number, 6);
        }
        EXPECT_EQ(f.s.Tables().Points[1].Quadric, c.left) << c.plane[0];
    }
}

TEST(ReductionMetric, AnEdgeSumThatOverflowsInAnyEntryIsARunTimeErrorStoredOrNot) {
    // Two finite end point quadrics whose sum is infinite in one entry only: every entry is checked,
    // whether the sum is stored with the edge or only worked with, before a target is sought.
    for (bool late : {false, true})
        for (std::size_t i = 0; i < SymQuadric{}.size(); ++i) {
            OneTriangle f;
            f.probe.options(false);
            f.probe.edge_quadrics_late(late);
            for (std::size_t p : {1u, 2u}) f.probe.mesh().Points[p].Quadric[i] = 1e308;
            f.edge().Target = {7, 7, 7};
            try {
                f.probe.evaluate(1);
                ADD_FAILURE() << "entry " << i << (late ? " late" : " stored");
            } catch (const RunError &e) {
                EXPECT_EQ(e.number, 6);
            }
            EXPECT_EQ(f.edge().Target, (Pos3{7, 7, 7})) << i;
            if (late) {
                EXPECT_EQ(f.s.Tables().EdgeQuadrics[1], SymQuadric{}) << i;
            }
        }
}

// Two edges evaluated side by side give the bits of each evaluated alone, or decline and write
// nothing when either would leave the plain path (the alone evaluation then decides).
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool same_bits(const Pos3 &a, const Pos3 &b) { return std::memcmp(a.data(), b.data(), sizeof a) == 0; }

TEST(ReductionMetric, TwoEdgesSideBySideMatchEachAloneBitForBit) {
    // Every edge of a sheet paired with the next, against each evaluated alone, with the points
    // moved at random and given the quadrics of random planes: sums whose rounding shows any step
    // taken in another order.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(-1, 1);
    SurfSimpli paired, alone;
    SurfSimpliProbe p{paired}, a{alone};
    for (const Tri &t : grid(9, [](int, int) { return 0.0; })) {
        add(paired, t);
        add(alone, t);
    }
    SimpTables &pm = p.mesh(), &am = a.mesh();
    for (std::size_t i = 1; i < pm.Points.size(); ++i) {
        pm.Points[i].Pos = {pm.Points[i].Pos[0] + 0.3 * unit(random), pm.Points[i].Pos[1] + 0.3 * unit(random), unit(random)};
        Quadric4 q{};
        for (int k = 0; k < 4; ++k) {
            Pos3 n{unit(random), unit(random), unit(random)};
            const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            const Quadric4 add = plane_quadric({n[0] / l, n[1] / l, n[2] / l, 3 * unit(random)});
            for (std::size_t j = 0; j < 16; ++j) q[j] += add[j];
        }
        pm.Points[i].Quadric = SimpTables::Packed(q);
        am.Points[i] = pm.Points[i];
    }
    for (SurfSimpliProbe *probe : {&p, &a}) {
        probe->options(false);
        probe->edge_quadrics_late(true);
    }
    const std::int32_t edges = paired.Tables().NumOfEdges();
    std::int32_t matched = 0, inside = 0;
    for (std::int32_t e = 1; e + 1 <= edges; e += 2) {
        double c0 = -1, c1 = -1;
        const bool side_by_side = p.segment_pair(e, e + 1, c0, c1);
        const double alone0 = a.target_and_cost(e), alone1 = a.target_and_cost(e + 1);
        if (!side_by_side) continue;
        ++matched;
        EXPECT_TRUE(same_bits(c0, alone0) && same_bits(c1, alone1)) << e;
        for (std::int32_t k : {e, e + 1}) {
            const SimpEdge &pe = paired.Tables().Edges[static_cast<std::size_t>(k)];
            EXPECT_TRUE(same_bits(pe.Target, alone.Tables().Edges[static_cast<std::size_t>(k)].Target)) << k;
            if (pe.Target != paired.Tables().Points[static_cast<std::size_t>(pe.PtIndx1)].Pos &&
                pe.Target != paired.Tables().Points[static_cast<std::size_t>(pe.PtIndx2)].Pos)
                ++inside;
        }
    }
    // Random quadrics take the plain path, and many minima lie inside their segment.
    EXPECT_EQ(matched, edges / 2);
    EXPECT_GT(inside, edges / 6);
}

TEST(ReductionMetric, TwoEdgesSideBySideDeclineWhenEitherLeavesThePlainPath) {
    // Two triangles apart: edge 1 (points 1 and 2) gets the case, edge 4 (points 4 and 5) an
    // interior minimum; the pair in each order.
    const struct Case {
        const char *what;
        Pos3 first, second;  // points 1 and 2
        Plane4 plane;        // the quadric of both
        std::size_t entry;   // and this entry of both set to `value`, unless it is 10
        double value;
        bool plain;
    } cases[] = {
        {"plain", {0, 0, 0}, {1, 0, 0}, {1, 0, 0, -0.25}, 10, 0, true},
        {"end points at one position: C is 0", {2, 3, 4}, {2, 3, 4}, {1, 0, 0, -0.25}, 10, 0, false},
        {"C is 0 and B is not: no quotient to clamp", {0, 0, 0}, {1, 0, 0}, {0, 1, 0, -1}, 3, 0.5, false},
        {"a sum that overflows", {0, 0, 0}, {1, 0, 0}, {1, 0, 0, -0.25}, 3, 1e308, false},
        {"a difference of positions that overflows", {-1.7e308, 0, 0}, {1.7e308, 0, 0}, {1, 0, 0, -0.25}, 10, 0, false},
        {"an error that overflows", {1e10, 0, 0}, {1e10 + 1, 0, 0}, {0, 0, 0, 0}, 0, 0.5e290, false},
    };
    for (const Case &c : cases)
        for (bool case_first : {true, false}) {
            SurfSimpli s;
            SurfSimpliProbe probe{s};
            add(s, Tri{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
            add(s, Tri{{5, 0, 0}, {6, 0, 0}, {5, 1, 0}});
            SimpTables &m = probe.mesh();
            m.Points[1].Pos = c.first;
            m.Points[2].Pos = c.second;
            for (std::size_t p : {1u, 2u}) {
                m.Points[p].Quadric = SimpTables::Packed(plane_quadric(c.plane));
                if (c.entry < 10) m.Points[p].Quadric[c.entry] = c.value;
            }
            for (std::size_t p : {4u, 5u}) m.Points[p].Quadric = SimpTables::Packed(plane_quadric({1, 0, 0, -5.25}));
            m.Edges[1].Target = m.Edges[4].Target = {7, 7, 7};
            probe.options(false);
            probe.edge_quadrics_late(true);
            double c0 = -1, c1 = -1;
            const bool side_by_side = case_first ? probe.segment_pair(1, 4, c0, c1) : probe.segment_pair(4, 1, c0, c1);
            EXPECT_EQ(side_by_side, c.plain) << c.what;
            if (c.plain) {
                EXPECT_EQ(s.Tables().Edges[1].Target, (Pos3{0.25, 0, 0}));
                EXPECT_EQ(s.Tables().Edges[4].Target, (Pos3{5.25, 0, 0}));
                EXPECT_EQ(c0, 0);
                EXPECT_EQ(c1, 0);
                continue;
            }
            EXPECT_EQ(c0, -1) << c.what;
            EXPECT_EQ(c1, -1) << c.what;
            EXPECT_EQ(s.Tables().Edges[1].Target, (Pos3{7, 7, 7})) << c.what;
            EXPECT_EQ(s.Tables().Edges[4].Target, (Pos3{7, 7, 7})) << c.what;
        }
}

// ---- Constraints ----

std::int32_t marked(const SurfSimpli &s) {
    std::int32_t n = 0;
    for (const SimpEdge &e : s.Tables().Edges) n += e.Constrained ? 1 : 0;
    return n;
}

TEST(ReductionConstraints, BordersBitmapsSeamsAndColoursAreMarkedByTheirRules) {
    auto two = [](std::int32_t bmp2, Colour3 clr2, double u2) {
        Tri a{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, b{{0, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        b.bmp = bmp2;
        b.clr = clr2;
        b.uv[0] = u2;  // b's corner at (0, 0, 0)
        return std::vector<Tri>{a, b};
    };
    struct Case {
        const char *what;
        std::vector<Tri> tris;
        bool geomOnly, seams, colours;
        bool diagonal;  // the shared edge (0,0,0)-(1,1,0) marked
    } cases[] = {
        {"same everything", two(0, {}, 0), false, true, true, false},
        {"bitmaps differ, no flags", two(5, {}, 0), false, false, false, true},
        {"bitmaps differ, geometry only", two(5, {}, 0), true, true, true, false},
        {"colours differ, flag off", two(0, {9, 0, 0}, 0), false, false, false, false},
        {"colours differ, flag on", two(0, {9, 0, 0}, 0), false, false, true, true},
        {"seam, flag on", two(0, {}, 1e-300), false, true, false, true},
        {"seam, flag off", two(0, {}, 1e-300), false, false, false, false},
    };
    for (const Case &c : cases) {
        SurfSimpli s;
        SurfSimpliProbe probe{s};
        for (const Tri &t : c.tris) add(s, t);
        probe.options(c.geomOnly, c.seams, c.colours);
        probe.mark();
        const std::int32_t diag = find_edge(s.Tables(), {0, 0, 0}, {1, 1, 0});
        EXPECT_EQ(s.Tables().Edges[static_cast<std::size_t>(diag)].Constrained, c.diagonal) << c.what;
        EXPECT_EQ(marked(s), 4 + (c.diagonal ? 1 : 0)) << c.what;  // the outline always
    }
}

TEST(ReductionConstraints, ClosedMeshGetsNoMarkAndAnOpenSheetItsOutline) {
    SurfSimpli closed;
    for (const Tri &t : box()) add(closed, t);
    SurfSimpliProbe{closed}.options(false, true, true);
    SurfSimpliProbe{closed}.mark();
    EXPECT_EQ(marked(closed), 0);
    SurfSimpli sheet;
    for (const Tri &t : grid(3, [](int i, int j) { return 0.1 * i * j; })) add(sheet, t);
    SurfSimpliProbe{sheet}.options(false, true, true);
    SurfSimpliProbe{sheet}.mark();
    EXPECT_EQ(marked(sheet), 12);
}

TEST(ReductionConstraints, ACornerOfASheetReceivesOnePlanePerMarkedEdge) {
    SurfSimpli s;
    SurfSimpliProbe probe{s};
    for (const Tri &t : grid(1, [](int, int) { return 0.0; })) add(s, t);
    probe.options(false);
    probe.quadrics();
    probe.mark();
    // Two triangle planes z = 0 and the doubled planes y = 0 and x = 0 of its two border edges.
    EXPECT_EQ(s.Tables().PointQuadric(1), (Quadric4{4, 0, 0, 0, 0, 4, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0}));
}

TEST(ReductionConstraints, NonManifoldEdgesReadAllForBitmapsTwoForSeamsAndColours) {
    Tri a{{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}}, b{{1, 0, 0}, {0, 0, 0}, {0.5, -1, 0}}, c{{0, 0, 0}, {1, 0, 0}, {0.5, 0, 1}};
    struct Case {
        const char *what;
        std::int32_t bmp3;
        Colour3 clr3;
        double u3;
        bool seams, colours, mark;
    } cases[] = {
        {"third bitmap differs", 4, {}, 0, false, false, true},
        {"third seam ignored", 0, {}, 0.5, true, false, false},
        {"third colour ignored", 0, {1, 1, 1}, 0, false, true, false},
    };
    for (const Case &k : cases) {
        SurfSimpli s;
        SurfSimpliProbe probe{s};
        Tri third = c;
        third.bmp = k.bmp3;
        third.clr = k.clr3;
        third.uv[0] = k.u3;
        for (const Tri &t : {a, b, third}) add(s, t);
        probe.options(false, k.seams, k.colours);
        probe.mark();
        EXPECT_EQ(s.Tables().Edges[1].Constrained, k.mark) << k.what;
    }
}

TEST(ReductionConstraints, ASliverOrAPointEdgeOnTheBorderAddsNoPlaneAndTheRunGoesOn) {
    // Mended: the plane of a border edge whose triangle has no width there was a division by zero.
    std::vector<Tri> tris = grid(2, [](int, int) { return 0.0; });
    tris.push_back(Tri{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    tris.push_back(Tri{{2, 2, 0}, {2, 2, 0}, {1, 2, 0}});
    ListSource source;
    source.set(tris);
    SurfSimpli s;
    s.SetMeshSource(&source);
    EXPECT_NO_THROW(s.Reduce(4, 1, true, nullptr, nullptr, false, false, false));
    EXPECT_LT(s.CurNumOfTris(), 10);
}

// ---- Refresh ----

TEST(ReductionRefresh, AffectedListsHoldEachPointAndEdgeOnce) {
    SurfSimpli s;
    SurfSimpliProbe probe{s};
    for (const Tri &t : grid(4, [](int i, int j) { return 0.05 * ((i * 3 + j) % 4); })) add(s, t);
    probe.fresh_start();
    const std::int32_t e = find_edge(s.Tables(), {2, 2, 0.05 * ((6 + 2) % 4)}, {3, 2, 0.05 * ((9 + 2) % 4)});
    ASSERT_NE(e, 0);
    probe.collapse(e);
    const SimpTables &m = s.Tables();
    std::vector<std::int32_t> pts = s.AffectedPts(), edges = s.AffectedEdges();
    std::sort(pts.begin(), pts.end());
    std::sort(edges.begin(), edges.end());
    EXPECT_EQ(std::adjacent_find(pts.begin(), pts.end()), pts.end());
    EXPECT_EQ(std::adjacent_find(edges.begin(), edges.end()), edges.end());
    // Every valid edge at an affected point, and no other.
    std::vector<std::int32_t> expect;
    for (std::int32_t i = 1; i <= m.NumOfEdges(); ++i) {
        const SimpEdge &edge = m.Edges[static_cast<std::size_t>(i)];
        if (edge.Valid && (std::binary_search(pts.begin(), pts.end(), edge.PtIndx1) ||
                           std::binary_search(pts.begin(), pts.end(), edge.PtIndx2)))
            expect.push_back(i);
    }
    EXPECT_EQ(edges, expect);
}

TEST(ReductionRefresh, AZeroAreaTriangleKeepsItsPlaneAndTellsTheLabel) {
    SurfSimpli s;
    SurfSimpliProbe probe{s};
    add(s, Tri{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    Tape tape;
    probe.label(&tape);
    const Plane4 before = s.Tables().Triangles[1].Plane;
    probe.mesh().Points[3].Pos = {2, 0, 0};
    probe.planes(1);
    EXPECT_EQ(s.Tables().Triangles[1].Plane, before);
    EXPECT_EQ(tape.log, (std::vector<std::string>{"caption Invalid Tri - EvaluatePlaneOfAffectedTris"}));
    // A triangle with width gets the unit plane of (R - P) x (Q - P).
    probe.mesh().Points[3].Pos = {0, 2, 0};
    probe.planes(1);
    EXPECT_EQ(s.Tables().Triangles[1].Plane, (Plane4{0, 0, -1, 0}));
}

}  // namespace
}  // namespace braxel::reduction::testing
