// The choice of the next collapse, the collapse itself and the reduction driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "errors/run_error.h"
#include "simp_fixtures.h"
#include "simp_probe.h"

namespace braxel::reduction::testing {
namespace {

using Log = std::vector<std::string>;

struct Watch : SurfSimpli::CollapseWatch {
    std::vector<std::array<std::int32_t, 3>> steps;
    void Collapsed(std::int32_t e, std::int32_t k, std::int32_t r) override { steps.push_back({e, k, r}); }
};

// ---- The pick ----

TEST(ReductionPick, CheapestPassingEdgeLowestIndexOnTies) {
    SurfSimpli s;
    SurfSimpliProbe probe{s};
    for (const Tri &t : grid(2, [](int, int) { return 0.0; })) add(s, t);
    probe.fresh_start();
    const std::int32_t n = s.Tables().NumOfEdges();
    for (std::int32_t e = 1; e <= n; ++e) probe.set_cost(e, 1);
    probe.set_cost(7, 0.5);
    probe.set_cost(3, 0.5);
    EXPECT_EQ(probe.pick(), 3);
    EXPECT_EQ(probe.min_cost(), 0.5);
    // Costs outside [-1e21, 1e32) are never picked.
    for (std::int32_t e = 1; e <= n; ++e) probe.set_cost(e, e % 2 ? 1e32 : -2e21);
    EXPECT_EQ(probe.pick(), -1);
    EXPECT_EQ(probe.min_cost(), -1e21);
}

TEST(ReductionPick, ARejectedCheapestGivesWayToTheNextOfTheSameCost) {
    // The closed box: the diagonal from (1,0,0) to (0,1,0) has the common neighbour (0,0,1) off its
    // triangles, so the topology test refuses it.
    SurfSimpli s;
    SurfSimpliProbe probe{s};
    for (const Tri &t : box()) add(s, t);
    probe.fresh_start();
    const std::int32_t diag = find_edge(s.Tables(), {1, 0, 0}, {0, 1, 0});
    const std::int32_t side = find_edge(s.Tables(), {0, 0, 0}, {1, 0, 0});
    EXPECT_FALSE(probe.topology(diag));
    EXPECT_TRUE(probe.topology(side));
    for (std::int32_t e = 1; e <= s.Tables().NumOfEdges(); ++e) probe.set_cost(e, 5);
    probe.set_cost(diag, 0.25);
    std::int32_t later = 0;
    for (std::int32_t e = diag + 1; e <= s.Tables().NumOfEdges() && !later; ++e)
        if (probe.topology(e) && !probe.flips(e) && !probe.degenerates(e)) later = e;
    ASSERT_NE(later, 0);
    probe.set_cost(later, 0.25);
    EXPECT_EQ(probe.pick(), later);
    EXPECT_EQ(probe.min_cost(), 0.25);
}

TEST(ReductionPick, EveryEdgeFailingGivesMinusOneAndTheLastRejectedCost) {
    SurfSimpli s;
    SurfSimpliProbe probe{s};
    for (const Tri &t : box()) add(s, t);
    probe.fresh_start();
    // Every target on a corner of a triangle at the first end point, off the edge: that triangle
    // would fall flat.
    SimpTables &m = probe.mesh();
    for (std::int32_t e = 1; e <= m.NumOfEdges(); ++e) {
        SimpEdge &edge = m.Edges[static_cast<std::size_t>(e)];
        for (std::int32_t t : m.PointLists[static_cast<std::size_t>(edge.PtIndx1)].AdjTris) {
            if (std::find(edge.AdjTris.begin(), edge.AdjTris.end(), t) != edge.AdjTris.end()) continue;
            for (std::int32_t c : m.Triangles[static_cast<std::size_t>(t)].PtIndxs)
                if (c != edge.PtIndx1) edge.Target = m.Points[static_cast<std::size_t>(c)].Pos;
            break;
        }
        probe.set_cost(e, 0.125 * e);
    }
    EXPECT_EQ(probe.pick(), -1);
    EXPECT_EQ(probe.min_cost(), 0.125 * s.Tables().NumOfEdges());
}

TEST(ReductionPick, FlatAndFlippedNeighboursRejectTheCollapse) {
    // T lies in z = 0 at (0,1,0); the edge from (0,1,0) to (-1,1,0) carries only S.
    SurfSimpli s;
    SurfSimpliProbe probe{s};
    add(s, Tri{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    add(s, Tri{{0, 1, 0}, {-1, 1, 0}, {-1, 2, 0}});
    const std::int32_t e = find_edge(s.Tables(), {0, 1, 0}, {-1, 1, 0});
    struct Case {
        Pos3 target;
        bool flat, flips;
    } cases[] = {
        {{0, 0.5, 0}, false, false},
        {{2, 0, 0}, true, false},     // T's corners fall on one line
        {{0, 0, 1}, false, false},    // T turns by exactly 90 degrees
        {{0, -1, 0}, false, true},    // T turns over
        {{0, -0.001, 1}, false, true},  // just past 90 degrees
    };
    for (const Case &c : cases) {
        probe.mesh().Edges[static_cast<std::size_t>(e)].Target = c.target;
        EXPECT_EQ(probe.degenerates(e), c.flat) << c.target[0] << ' ' << c.target[1] << ' ' << c.target[2];
        EXPECT_EQ(probe.flips(e), c.flips) << c.target[0] << ' ' << c.target[1] << ' ' << c.target[2];
    }
    // A border edge never fails the topology test.
    EXPECT_TRUE(probe.topology(e));
}

// ---- The collapse ----

struct Sheet {
    SurfSimpli s;
    SurfSimpliProbe probe{s};
    Watch watch;
    Sheet() {
        for (const Tri &t : grid(2, [](int, int) { return 0.0; })) add(s, t);
        s.SetCollapseWatch(&watch);
        probe.fresh_start();
    }
    std::int32_t edge(const Pos3 &a, const Pos3 &b) { return find_edge(s.Tables(), a, b); }
};

TEST(ReductionCollapse, SelectedSecondEndPointSurvivesEvenWithoutLocking) {
    Sheet f;
    const std::int32_t e = f.edge({1, 1, 0}, {2, 1, 0});
    const SimpEdge edge = f.s.Tables().Edges[static_cast<std::size_t>(e)];
    f.s.SetSelectedPoints({edge.PtIndx2});
    EXPECT_EQ(f.probe.collapse(e), 2);
    EXPECT_EQ(f.watch.steps.back(), (std::array<std::int32_t, 3>{e, edge.PtIndx2, edge.PtIndx1}));
    EXPECT_TRUE(f.s.Tables().Points[static_cast<std::size_t>(edge.PtIndx2)].Valid);
    EXPECT_FALSE(f.s.Tables().Points[static_cast<std::size_t>(edge.PtIndx1)].Valid);
}

TEST(ReductionCollapse, TextureCoordinatesFollowTheMoveExceptAcrossASeam) {
    for (bool geomOnly : {false, true}) {
        Sheet f;
        f.probe.options(geomOnly);
        const std::int32_t e = f.edge({1, 1, 0}, {2, 1, 0});
        SimpTables &m = f.probe.mesh();
        SimpEdge &edge = m.Edges[static_cast<std::size_t>(e)];
        // The kept point is the first end (2, 1, 0), u = 1; the removed one has u = 0.5.
        ASSERT_EQ(m.Points[static_cast<std::size_t>(edge.PtIndx1)].Pos, (Pos3{2, 1, 0}));
        edge.Target = {1.5, 1, 0};
        const std::int32_t keep = edge.PtIndx1;
        // One triangle at the kept point lies across a seam: other coordinates there.
        std::int32_t seam = 0;
        for (std::int32_t t : m.PointLists[static_cast<std::size_t>(keep)].AdjTris) {
            bool onEdge = std::find(edge.AdjTris.begin(), edge.AdjTris.end(), t) != edge.AdjTris.end();
            if (!onEdge && !seam) seam = t;
        }
        for (std::size_t k = 0; k < 3; ++k)
            if (m.Triangles[static_cast<std::size_t>(seam)].PtIndxs[k] == keep) m.TriangleLooks[static_cast<std::size_t>(seam)].TexUV[k] = {0.9, 0.9};
        f.probe.collapse(e);
        for (std::int32_t t = 1; t <= m.NumOfTriangles(); ++t) {
            const SimpTriangle &tri = m.Triangles[static_cast<std::size_t>(t)];
            const SimpTriangleLook &look = m.TriangleLooks[static_cast<std::size_t>(t)];
            if (!tri.Valid) continue;
            for (std::size_t k = 0; k < 3; ++k) {
                if (tri.PtIndxs[k] != keep) continue;
                std::array<double, 2> expect = t == seam ? std::array<double, 2>{0.9, 0.9}
                                                         : (geomOnly ? look.TexUV[k] : std::array<double, 2>{0.75, 0.5});
                EXPECT_EQ(look.TexUV[k], expect) << "triangle " << t << " geometry only " << geomOnly;
            }
        }
    }
}

TEST(ReductionCollapse, ABorderEdgeRemovesOneTriangle) {
    Sheet f;
    const std::int32_t e = f.edge({0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(f.probe.collapse(e), 1);
    EXPECT_EQ(f.probe.collapse(e), 0);  // dead now: nothing changes
}

// ---- The driver ----

struct Reduction {
    ListSource source;
    SurfSimpli s;
    Tape tape;
    Watch watch;
    struct Out : SimpOutput {
        int builds = 0;
        std::int32_t Build(SurfSimpli &, std::int32_t g) override {
            ++builds;
            return 1000 + g;
        }
    } out;
    explicit Reduction(const std::vector<Tri> &tris) {
        source.set(tris);
        s.SetMeshSource(&source);
        s.SetOutput(&out);
        s.SetMessageBox(&tape);
        s.SetEventDispatch(&tape);
        s.SetCollapseWatch(&watch);
    }
    std::int32_t reduce(std::int32_t target, bool bar = true) {
        return s.Reduce(target, 7, true, bar ? &tape : nullptr, bar ? &tape : nullptr, false, false, false);
    }
};

std::vector<Tri> bumpy(int n) {
    return grid(n, [](int i, int j) { return 0.05 * ((i * 7 + j * 3) % 5); });
}

TEST(ReductionDriver, ATargetEqualToTheCountCollapsesNothingButStillPicks) {
    Reduction r(box());
    EXPECT_EQ(r.reduce(12), 1007);
    EXPECT_TRUE(r.watch.steps.empty());
    Log expect{"caption Extracting Triangles", "max 12.000000", "value 0.000000"};
    for (int i = 1; i <= 12; ++i) expect.push_back("value " + std::to_string(float(i)));
    for (const char *line : {"value 0.000000", "caption Simplyfing", "max 1.000000", "min 0.000000", "value 0.000000",
                             "caption Building Output"})
        expect.push_back(line);
    EXPECT_EQ(r.tape.log, expect);
    EXPECT_GT(r.s.MinCostEdge(), 0);
    EXPECT_EQ(r.s.LastGrpToSim(), 7);
}

TEST(ReductionDriver, AMeshWithoutCollapsibleEdgeShowsTheBoxAtOnce) {
    // Costs of 1e40: beyond the pick's ceiling.
    Reduction r({});
    SimpPolygonIn p = polygon_of(Tri{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    p.Plane = {1e20, 0, 0, 1e20};
    r.source.polys = {p};
    EXPECT_EQ(r.reduce(1), 1007);
    EXPECT_EQ(std::count(r.tape.log.begin(), r.tape.log.end(), "box Can't simplify further!"), 1);
    EXPECT_EQ(r.s.MinCostEdge(), -1);
    // The progress bar is not touched after the box.
    auto box = std::find(r.tape.log.begin(), r.tape.log.end(), "box Can't simplify further!");
    EXPECT_EQ(Log(box + 1, r.tape.log.end()), (Log{"caption Building Output"}));
    // Mended: a continuing run after that picks before it collapses, and ends at the box again.
    r.tape.log.clear();
    EXPECT_EQ(r.reduce(0), 1007);
    EXPECT_EQ(r.tape.log, (Log{"caption Simplyfing", "box Can't simplify further!", "caption Building Output"}));
}

TEST(ReductionDriver, SeriesContinueFromThePresentStateAndALargerTargetStartsAgain) {
    Reduction r(bumpy(4));
    r.reduce(20, false);
    EXPECT_FALSE(r.s.ContinuingSimplification());  // the first run on tables it extracted
    const auto first = r.watch.steps.size();
    EXPECT_EQ(r.s.CurNumOfTris() <= 20 && r.s.CurNumOfTris() >= 19, true);
    r.reduce(12, false);
    EXPECT_TRUE(r.s.ContinuingSimplification());
    Reduction once(bumpy(4));
    once.reduce(12, false);
    EXPECT_EQ(r.watch.steps, once.watch.steps);  // the same collapses in the same order
    const auto before = r.watch.steps.size();
    r.reduce(25, false);
    EXPECT_FALSE(r.s.ContinuingSimplification());
    // From the copy again: the first collapses of the single run.
    const std::vector<std::array<std::int32_t, 3>> again(r.watch.steps.begin() + static_cast<long>(before), r.watch.steps.end());
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again, std::vector(once.watch.steps.begin(), once.watch.steps.begin() + static_cast<long>(again.size())));
    EXPECT_GT(first, 0u);
}

TEST(ReductionDriver, ZeroErrorModeStopsAtTheFirstCostThatRoundsAboveZero) {
    struct Case {
        double cost;
        bool collapses;
    } cases[] = {{0.004, true}, {0.006, false}, {-0.3, true}};
    for (const Case &c : cases) {
        Reduction r(grid(2, [](int, int) { return 0.0; }));
        r.reduce(8, false);
        SurfSimpliProbe probe{r.s};
        for (std::int32_t e = 1; e <= r.s.Tables().NumOfEdges(); ++e) probe.set_cost(e, 0.5);
        const std::int32_t chosen = find_edge(r.s.Tables(), {1, 1, 0}, {2, 1, 0});
        probe.set_cost(chosen, c.cost);
        ASSERT_EQ(probe.pick(), chosen);
        r.s.UptoZeroErr = true;
        r.tape.log.clear();
        r.reduce(0, false);
        EXPECT_EQ(!r.watch.steps.empty(), c.collapses) << c.cost;
        if (c.collapses) { EXPECT_EQ(r.watch.steps.front()[0], chosen); }
        EXPECT_EQ(std::count(r.tape.log.begin(), r.tape.log.end(), "box Can't simplify further!"), 0) << c.cost;
    }
}

// Copies of one triangle all lie on each of its edges: any collapse would take them all and leave
// the group empty, so the run ends before it and keeps them. A lone triangle and a pair of
// triangles sharing an edge, reduced to nothing, keep a triangle too.
TEST(ReductionDriver, TheLastTrianglesAreNeverCollapsedAway) {
    const Tri one{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    struct Case {
        const char *name;
        std::vector<Tri> tris;
        std::int32_t kept;
    };
    const Case cases[] = {
        {"4 copies", std::vector<Tri>(4, one), 4},
        {"900 copies", std::vector<Tri>(900, one), 900},
        {"one", {one}, 1},
        {"a folded pair", {one, Tri{{1, 0, 0}, {0, 0, 0}, {0, -1, 0.5}}}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Reduction r(c.tris);
        std::int32_t delivered = 0;
        struct Count : SimpOutput {
            std::int32_t *n;
            std::int32_t Build(SurfSimpli &s, std::int32_t g) override {
                Corner a, b, d;
                std::int32_t h;
                double i;
                Colour3 k;
                for (bool done = s.GetFirstTriangle(a, b, d, h, i, k); !done; done = s.GetNextTriangle(a, b, d, h, i, k)) ++*n;
                return g;
            }
        } count;
        count.n = &delivered;
        r.s.SetOutput(&count);
        EXPECT_EQ(r.reduce(0, false), 7);
        EXPECT_EQ(r.s.CurNumOfTris(), c.kept);
        EXPECT_EQ(delivered, c.kept);
        // A continuing run to nothing keeps them as well.
        delivered = 0;
        r.reduce(0, false);
        EXPECT_EQ(delivered, c.kept);
    }
}

TEST(ReductionDriver, AStopAtADispatchBuildsNothingAndTheNextRunStartsFresh) {
    Reduction r(bumpy(4));
    r.tape.stop_after = 2;
    EXPECT_EQ(r.reduce(10), 0);
    EXPECT_EQ(r.out.builds, 0);
    EXPECT_EQ(r.watch.steps.size(), 3u);  // the third dispatch asked to stop
    EXPECT_EQ(r.tape.log.back(), "value 0.000000");
    r.tape.stop_after = -1;
    r.watch.steps.clear();
    EXPECT_EQ(r.reduce(10), 1007);
    Reduction fresh(bumpy(4));
    fresh.reduce(10);
    EXPECT_EQ(r.watch.steps, fresh.watch.steps);
}

TEST(ReductionDriver, ProgressCountsRemovedTrianglesAndErrorsReachTheCaller) {
    Reduction r(bumpy(3));
    r.reduce(9);
    std::vector<std::string> values;
    for (const std::string &line : r.tape.log)
        if (line.rfind("max", 0) == 0 || line.rfind("value", 0) == 0) values.push_back(line);
    // Extraction's maximum, its 20 values, then the reduction's maximum 18 - 9 + 1 and its values.
    EXPECT_EQ(values[21], "max 10.000000");
    float last = 0;
    for (std::size_t i = 22; i + 1 < values.size(); ++i) {
        float v = std::stof(values[i].substr(6));
        EXPECT_GE(v, last);
        EXPECT_LE(v, 10);
        last = v;
    }
    EXPECT_EQ(last, float(18 - r.s.CurNumOfTris()));
    EXPECT_EQ(values.back(), "value 0.000000");
    // A plane of infinities raises the overflow out of Reduce.
    Reduction bad({});
    SimpPolygonIn p = polygon_of(Tri{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    p.Plane = {std::numeric_limits<double>::infinity(), 0, 0, 0};
    bad.source.polys = {p};
    try {
        bad.reduce(0);
        ADD_FAILURE();
    } catch (const RunError &e) {
        EXPECT_EQ(e.number, 6);
    }
}

// An error in the middle of a collapse's refresh leaves every edge evaluated before it holding its
// new target and the cost of that target. At the first collapse away from the border (whose
// constraint planes would meet the point first), the point beyond the kept point's ring that the
// refresh reaches last is moved to infinity: the first affected edge to reach it raises, after the
// kept point's own edges.
TEST(ReductionDriver, AnErrorInTheRefreshLeavesTheEdgesEvaluatedBeforeItWithTheirNewCosts) {
    struct Poison : SurfSimpli::CollapseWatch {
        SurfSimpli *s = nullptr;
        std::int32_t kept = 0;
        void Collapsed(std::int32_t, std::int32_t k, std::int32_t) override {
            if (kept) return;
            SimpTables &m = SurfSimpliProbe{*s}.mesh();
            auto live_edges = [&](std::int32_t p) {
                std::vector<const SimpEdge *> live;
                for (std::int32_t e : m.PointLists[static_cast<std::size_t>(p)].AdjEdges)
                    if (m.Edges[static_cast<std::size_t>(e)].Valid) live.push_back(&m.Edges[static_cast<std::size_t>(e)]);
                return live;
            };
            // The affected points in the order the refresh lists them, then the points beyond
            // them in the order the affected edges first reach them.
            std::vector<std::int32_t> ring, beyond;
            auto once = [](std::vector<std::int32_t> &list, std::int32_t p) {
                if (std::find(list.begin(), list.end(), p) == list.end()) list.push_back(p);
            };
            for (const SimpEdge *edge : live_edges(k)) {
                once(ring, edge->PtIndx1);
                once(ring, edge->PtIndx2);
            }
            for (std::int32_t p : ring)
                for (const SimpEdge *edge : live_edges(p))
                    if (edge->Constrained) return;
            kept = k;
            for (std::int32_t p : ring)
                for (const SimpEdge *edge : live_edges(p))
                    for (std::int32_t end : {edge->PtIndx1, edge->PtIndx2})
                        if (std::find(ring.begin(), ring.end(), end) == ring.end()) once(beyond, end);
            ASSERT_FALSE(beyond.empty());
            m.Points[static_cast<std::size_t>(beyond.back())].Pos = {std::numeric_limits<double>::infinity(), 0, 0};
        }
    } poison;
    Reduction r(bumpy(8));
    poison.s = &r.s;
    r.s.SetCollapseWatch(&poison);
    try {
        r.reduce(10);
        ADD_FAILURE();
    } catch (const RunError &e) {
        EXPECT_EQ(e.number, 6);
    }
    ASSERT_NE(poison.kept, 0);
    const SimpTables &m = r.s.Tables();
    SurfSimpliProbe probe{r.s};
    auto finite_ends = [&](std::int32_t e) {
        const SimpEdge &edge = m.Edges[static_cast<std::size_t>(e)];
        return std::isfinite(m.Points[static_cast<std::size_t>(edge.PtIndx1)].Pos[0]) &&
               std::isfinite(m.Points[static_cast<std::size_t>(edge.PtIndx2)].Pos[0]);
    };
    // The kept point's edges, which all get a new evaluation, up to the one that raised.
    int checked = 0;
    for (std::int32_t e : r.s.AffectedEdges()) {
        if (!finite_ends(e)) break;
        const SimpEdge &edge = m.Edges[static_cast<std::size_t>(e)];
        if (edge.PtIndx1 != poison.kept && edge.PtIndx2 != poison.kept) continue;
        EXPECT_EQ(edge.Cost, probe.error(e)) << e;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// No step reads an edge's stored quadric back: every evaluation sums its end points afresh. So
// the quadrics a run ended by an error leaves unstored cannot mislead the run after it. A run
// stopped by an error between two collapses (its collapses left their edges' quadrics unstored),
// then a run that goes on from there: the second run collapses, costs and sums alike whether the
// stored quadrics were kept or spoilt in between.
TEST(ReductionDriver, ARunAfterAnErrorGoesOnAlikeWhateverTheStoredEdgeQuadricsHold) {
    struct FailingDispatch : SimpEventDispatch {
        int calls = 0, fail_at = -1;
        bool DispatchEvents() override {
            if (++calls == fail_at) raise_error(err::overflow);
            return false;
        }
    };
    auto bits = [](const auto &values) {
        std::vector<std::uint64_t> out;
        for (double v : values) out.push_back(std::bit_cast<std::uint64_t>(v));
        return out;
    };
    struct Ending {
        std::vector<std::array<std::int32_t, 3>> steps;
        std::vector<std::uint64_t> costs, targets, point_quadrics;
    };
    auto run = [&](bool spoil) {
        Reduction r(bumpy(8));
        FailingDispatch dispatch;
        r.s.SetEventDispatch(&dispatch);
        r.reduce(100);
        dispatch.fail_at = dispatch.calls + 20;
        r.watch.steps.clear();
        EXPECT_THROW(r.reduce(40), RunError);
        EXPECT_EQ(r.watch.steps.size(), 20u);
        if (spoil)
            for (SymQuadric &q : SurfSimpliProbe{r.s}.mesh().EdgeQuadrics) q.fill(std::numeric_limits<double>::quiet_NaN());
        r.watch.steps.clear();
        r.reduce(20);
        Ending end{r.watch.steps, {}, {}, {}};
        const SimpTables &m = r.s.Tables();
        for (const SimpEdge &edge : m.Edges)
            if (edge.Valid) {
                end.costs.push_back(std::bit_cast<std::uint64_t>(edge.Cost));
                for (std::uint64_t b : bits(edge.Target)) end.targets.push_back(b);
            }
        for (const SimpPoint &p : m.Points)
            if (p.Valid)
                for (std::uint64_t b : bits(p.Quadric)) end.point_quadrics.push_back(b);
        return end;
    };
    const Ending kept = run(false), spoilt = run(true);
    ASSERT_FALSE(kept.steps.empty());
    EXPECT_EQ(kept.steps, spoilt.steps);
    EXPECT_EQ(kept.costs, spoilt.costs);
    EXPECT_EQ(kept.targets, spoilt.targets);
    EXPECT_EQ(kept.point_quadrics, spoilt.point_quadrics);
}

// The collapses keep each point's lists of live triangles and edges up to date as they go. Lists
// built afresh from the tables after every collapse (a write through the tests' handle asks for
// that) give the same collapses and the same tables, over a series of runs.
TEST(ReductionDriver, ListsBuiltAfreshAfterEveryCollapseReduceAlike) {
    struct Afresh : SurfSimpli::CollapseWatch {
        SurfSimpli *s = nullptr;
        std::vector<std::array<std::int32_t, 3>> steps;
        void Collapsed(std::int32_t e, std::int32_t k, std::int32_t r) override {
            steps.push_back({e, k, r});
            SurfSimpliProbe{*s}.mesh();
        }
    };
    const std::vector<Tri> mesh = grid(10, [](int i, int j) { return 0.3 * std::sin(i * 0.9) * std::cos(j * 0.7) + 0.05 * ((i * j) % 3); });
    Reduction kept(mesh), afresh(mesh);
    Afresh watch;
    watch.s = &afresh.s;
    afresh.s.SetCollapseWatch(&watch);
    for (std::int32_t target : {150, 90, 40, 12}) {
        kept.reduce(target);
        afresh.reduce(target);
        ASSERT_EQ(kept.watch.steps, watch.steps) << target;
    }
    ASSERT_GT(watch.steps.size(), 100u);
    const SimpTables &a = kept.s.Tables(), &b = afresh.s.Tables();
    ASSERT_EQ(a.Points.size(), b.Points.size());
    for (std::size_t p = 1; p < a.Points.size(); ++p) {
        EXPECT_EQ(a.PointLists[p].AdjTris, b.PointLists[p].AdjTris) << p;
        EXPECT_EQ(a.PointLists[p].AdjEdges, b.PointLists[p].AdjEdges) << p;
        EXPECT_EQ(a.Points[p].Quadric, b.Points[p].Quadric) << p;
    }
    for (std::size_t e = 1; e < a.Edges.size(); ++e) {
        EXPECT_EQ(a.Edges[e].Valid, b.Edges[e].Valid) << e;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(a.Edges[e].Cost), std::bit_cast<std::uint64_t>(b.Edges[e].Cost)) << e;
    }
}

}  // namespace
}  // namespace braxel::reduction::testing
