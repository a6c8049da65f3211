// The reducer against its literal reference on thousands of small meshes: the same collapses with
// the same MinCost bits, and after every Reduce every table field, the triangles read out and what
// the controls were told.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <limits>
#include <random>
#include <sstream>

#include "errors/run_error.h"
#include "reference_simpli.h"
#include "simp_fixtures.h"
#include "simp_probe.h"

namespace braxel::reduction::testing {
namespace {

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// Every field of the three tables, bit for bit; the first difference as text. The lists of a
// removed point are the one exception: the reducer lets them go, as nothing reads them again.
std::string differ(const RefTables &a, const RefTables &b) {
    std::ostringstream out;
    if (a.Points.size() != b.Points.size() || a.Edges.size() != b.Edges.size() || a.Triangles.size() != b.Triangles.size())
        return "table sizes";
    for (std::size_t i = 1; i < a.Points.size(); ++i) {
        const RefPoint &p = a.Points[i], &q = b.Points[i];
        bool same = p.Valid == q.Valid && (!p.Valid || (p.AdjTris == q.AdjTris && p.AdjEdges == q.AdjEdges)) &&
                    bits(p.Brightness) == bits(q.Brightness);
        for (int k = 0; k < 3; ++k) same = same && bits(p.Pos[k]) == bits(q.Pos[k]) && bits(p.Normal[k]) == bits(q.Normal[k]);
        for (int k = 0; k < 16; ++k) same = same && bits(p.Quadric[k]) == bits(q.Quadric[k]);
        if (!same) return (out << "point " << i, out.str());
    }
    for (std::size_t i = 1; i < a.Edges.size(); ++i) {
        const RefEdge &p = a.Edges[i], &q = b.Edges[i];
        bool same = p.Valid == q.Valid && p.PtIndx1 == q.PtIndx1 && p.PtIndx2 == q.PtIndx2 && p.AdjTris == q.AdjTris &&
                    bits(p.Cost) == bits(q.Cost) && p.Constrained == q.Constrained;
        for (int k = 0; k < 3; ++k) same = same && bits(p.Target[k]) == bits(q.Target[k]);
        for (int k = 0; k < 16; ++k) same = same && bits(p.Quadric[k]) == bits(q.Quadric[k]);
        if (!same) return (out << "edge " << i, out.str());
    }
    for (std::size_t i = 1; i < a.Triangles.size(); ++i) {
        const RefTriangle &p = a.Triangles[i], &q = b.Triangles[i];
        bool same = p.Valid == q.Valid && p.PtIndxs == q.PtIndxs && p.EdgeIndxs == q.EdgeIndxs && p.BmpHndl == q.BmpHndl &&
                    bits(p.Intensity) == bits(q.Intensity) && p.Clr == q.Clr;
        for (int k = 0; k < 3; ++k) same = same && bits(p.TexUV[k][0]) == bits(q.TexUV[k][0]) && bits(p.TexUV[k][1]) == bits(q.TexUV[k][1]);
        for (int k = 0; k < 4; ++k) same = same && bits(p.Plane[k]) == bits(q.Plane[k]);
        if (!same) return (out << "triangle " << i, out.str());
    }
    return {};
}

template <class S>
std::vector<double> read_out(S &s) {
    std::vector<double> out;
    Corner a, b, c;
    std::int32_t h;
    double in;
    Colour3 k;
    for (bool done = s.GetFirstTriangle(a, b, c, h, in, k); !done; done = s.GetNextTriangle(a, b, c, h, in, k)) {
        for (const Corner *x : {&a, &b, &c}) out.insert(out.end(), x->begin(), x->end());
        out.push_back(h);
        out.push_back(in);
        out.insert(out.end(), k.begin(), k.end());
    }
    return out;
}

// What holds after every run, manifold or not: the live count, live corners on live triangles,
// and every live triangle listed on each of its sides, which are live.
std::string broken_invariant(const SurfSimpli &s) {
    const SimpTables &m = s.Tables();
    std::int32_t live = 0;
    for (std::int32_t t = 1; t <= m.NumOfTriangles(); ++t) {
        const SimpTriangle &tri = m.Triangles[static_cast<std::size_t>(t)];
        if (!tri.Valid) continue;
        ++live;
        for (std::int32_t p : tri.PtIndxs)
            if (!m.Points[static_cast<std::size_t>(p)].Valid) return "dead corner on triangle " + std::to_string(t);
        for (std::int32_t e : tri.EdgeIndxs) {
            const SimpEdge &edge = m.Edges[static_cast<std::size_t>(e)];
            if (!edge.Valid) return "dead side on triangle " + std::to_string(t);
            if (std::find(edge.AdjTris.begin(), edge.AdjTris.end(), t) == edge.AdjTris.end())
                return "triangle " + std::to_string(t) + " not listed on its side " + std::to_string(e);
        }
    }
    if (live != s.CurNumOfTris()) return "live count";
    return {};
}

struct Record : SurfSimpli::CollapseWatch {
    std::vector<std::string> steps;
    std::function<double()> min_cost;
    void Collapsed(std::int32_t e, std::int32_t keep, std::int32_t remove) override {
        std::ostringstream s;
        s << e << ' ' << keep << ' ' << remove << ' ' << bits(min_cost());
        steps.push_back(s.str());
    }
};

// The reducer and its literal reference on one mesh, each recording its collapses and the output it
// builds; `shift` is what both add to the group number an output build is given.
struct Twins {
    ListSource source;
    SurfSimpli fast;
    ReferenceSimpli ref;
    Record rec_fast, rec_ref;
    std::vector<double> out_fast, out_ref;
    struct Out : SimpOutput {
        std::vector<double> *into = nullptr;
        std::int32_t shift = 0;
        std::int32_t Build(SurfSimpli &s, std::int32_t g) override {
            *into = read_out(s);
            return g + shift;
        }
    } output;

    Twins(const std::vector<Tri> &tris, std::int32_t shift) {
        source.set(tris);
        fast.SetMeshSource(&source);
        ref.Source = &source;
        rec_fast.min_cost = [this] { return fast.MinCost(); };
        rec_ref.min_cost = [this] { return ref.MinCost; };
        fast.SetCollapseWatch(&rec_fast);
        ref.Watch = &rec_ref;
        output.into = &out_fast;
        output.shift = shift;
        fast.SetOutput(&output);
        ref.BuildOutput = [this, shift](std::int32_t g) {
            out_ref = read_out(ref);
            return g + shift;
        };
    }
    Twins(const Twins &) = delete;
    Twins &operator=(const Twins &) = delete;
};

// A random small mesh of one of the fixture kinds.
std::vector<Tri> random_mesh(std::mt19937 &rng) {
    std::uniform_int_distribution<int> kind(0, 6), n(2, 5);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<Tri> tris;
    switch (kind(rng)) {
    case 0: {  // noisy grid
        double noise = std::uniform_real_distribution<double>(0, 0.3)(rng);
        std::vector<double> h(64 * 64);
        for (double &x : h) x = u(rng) * noise;
        tris = grid(n(rng), [&](int i, int j) { return h[static_cast<std::size_t>(i * 8 + j)]; });
        break;
    }
    // Each draw in a statement of its own: the same meshes whatever order a compiler evaluates
    // arguments in.
    case 1: {
        const double sx = 1 + u(rng) * 0.5, sz = 1 + u(rng) * 0.5;
        tris = box(sx, 1, sz);
        break;
    }
    case 2: {
        const int rings = n(rng) + 1, sectors = n(rng) + 2;
        tris = sphere(rings, sectors, &rng, 0.05);
        break;
    }
    case 3: {  // sheet with a hole: a grid without some cells
        tris = grid(5, [&](int i, int j) { return 0.1 * std::sin(i + j); });
        std::vector<Tri> kept;
        for (std::size_t i = 0; i < tris.size(); ++i)
            if (i % 11 != 4) kept.push_back(tris[i]);
        tris = kept;
        break;
    }
    case 4: {  // a flat grid: every cost is zero
        tris = grid(n(rng), [](int, int) { return 0.0; });
        break;
    }
    case 5: {  // a non-manifold fan: three sheets on one edge
        tris = grid(2, [](int, int) { return 0.0; });
        tris.push_back(Tri{{1, 1, 0}, {2, 1, 0}, {1.5, 1, 1}});
        tris.push_back(Tri{{1, 1, 0}, {1.5, 1, -1}, {2, 1, 0}});
        break;
    }
    default: {
        const int rings = 3 + n(rng), sectors = 4 + n(rng);
        tris = sphere(rings, sectors);
        break;
    }
    }
    // Seams, two bitmaps, colours, duplicate and zero-area triangles.
    std::bernoulli_distribution coin(0.3);
    if (coin(rng)) {
        std::vector<Tri> copy = tris;
        for (Tri &t : copy) t.bmp = 7;
        for (std::size_t i = 0; i < tris.size(); ++i)
            if (tris[i].a[0] > 0.9 + u(rng) * 0.1) tris[i].bmp = 9;
    }
    if (coin(rng))
        for (Tri &t : tris) t.clr = {t.a[1] > 1 ? 255 : 0, 0, 0};
    if (coin(rng))
        for (Tri &t : tris)
            if (t.a[0] > 1.5) t.uv[0] += 0.25;  // a seam down the middle
    if (coin(rng) && !tris.empty()) tris.push_back(tris[static_cast<std::size_t>(rng() % tris.size())]);
    if (coin(rng) && !tris.empty()) {
        Tri z = tris[static_cast<std::size_t>(rng() % tris.size())];
        z.c = z.b;  // zero area
        tris.push_back(z);
    }
    return tris;
}

TEST(ReductionDifferential, ThousandsOfSmallMeshesCollapseAndEndAlike) {
    std::mt19937 rng(4501);
    int runs = 0, errors = 0, collapses = 0;
    for (int round = 0; round < 4000; ++round) {
        std::vector<Tri> tris = random_mesh(rng);
        Twins twins(tris, 100);
        SurfSimpli &fast = twins.fast;
        ReferenceSimpli &ref = twins.ref;
        const Record &rec_fast = twins.rec_fast, &rec_ref = twins.rec_ref;
        const std::vector<double> &out_fast = twins.out_fast, &out_ref = twins.out_ref;
        Tape tape_fast, tape_ref;
        fast.SetMessageBox(&tape_fast);
        ref.MsgBox = &tape_ref;
        // Options, a lock on a few points, and a series of targets.
        std::uniform_int_distribution<int> bit(0, 1);
        bool seams = bit(rng), geom = bit(rng), lock = bit(rng), colours = bit(rng);
        std::vector<std::int32_t> sel;
        if (bit(rng))
            for (int i = 0; i < 3; ++i) sel.push_back(1 + static_cast<std::int32_t>(rng() % 6));
        fast.SetSelectedPoints(sel);
        ref.SelPtIndxs = sel;
        if (rng() % 8 == 0) tape_fast.stop_after = tape_ref.stop_after = static_cast<int>(rng() % 4);
        const auto count = static_cast<std::int32_t>(tris.size());
        std::vector<std::int32_t> targets;
        int series = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < series; ++i) targets.push_back(static_cast<std::int32_t>(rng() % (count + 1)));
        if (bit(rng)) std::sort(targets.rbegin(), targets.rend());
        for (std::size_t i = 0; i < targets.size(); ++i) {
            bool zero = rng() % 5 == 0, fresh = rng() % 4 == 0;
            fast.UptoZeroErr = ref.UptoZeroErr = zero;
            if (fresh) fast.FreshSimplification = ref.FreshSimplification = true;
            tape_fast.dispatches = tape_ref.dispatches = 0;
            int num_fast = 0, num_ref = 0;
            std::int32_t r_fast = 0, r_ref = 0;
            try {
                r_fast = fast.Reduce(targets[i], 1, seams, &tape_fast, &tape_fast, geom, lock, colours);
            } catch (const RunError &e) {
                num_fast = e.number;
            }
            try {
                r_ref = ref.Reduce(targets[i], 1, seams, &tape_ref, &tape_ref, geom, lock, colours);
            } catch (const RunError &e) {
                num_ref = e.number;
            }
            ++runs;
            ASSERT_EQ(num_fast, num_ref) << "round " << round;
            ASSERT_EQ(rec_fast.steps, rec_ref.steps) << "round " << round << " reduce " << i;
            if (num_fast) {
                ++errors;
                break;
            }
            ASSERT_EQ(r_fast, r_ref);
            ASSERT_EQ(broken_invariant(fast), "") << "round " << round;
            ASSERT_EQ(differ(literal_tables(fast.Tables()), ref.Mesh), "") << "round " << round << " reduce " << i;
            ASSERT_EQ(fast.CurNumOfTris(), ref.CurNumOfTris);
            ASSERT_EQ(fast.MinCostEdge(), ref.MinCostEdge);
            ASSERT_EQ(bits(fast.MinCost()), bits(ref.MinCost));
            ASSERT_EQ(fast.AffectedPts(), ref.AffectedPts);
            ASSERT_EQ(fast.AffectedEdges(), ref.AffectedEdges);
            ASSERT_EQ(out_fast.size(), out_ref.size());
            for (std::size_t k = 0; k < out_fast.size(); ++k) ASSERT_EQ(bits(out_fast[k]), bits(out_ref[k]));
            ASSERT_EQ(tape_fast.log, tape_ref.log);
        }
        // Triangles added to the reduced mesh find their points and edges the same way, also the
        // edges whose end points a collapse rewrote.
        if (errors == 0 && !tris.empty())
            for (int i = 0; i < 3; ++i) {
                const Tri &t = tris[static_cast<std::size_t>(rng() % tris.size())];
                add(fast, t);
                add(ref, t);
            }
        ASSERT_EQ(differ(literal_tables(fast.Tables()), ref.Mesh), "") << "round " << round << " after adding";
        collapses += static_cast<int>(rec_fast.steps.size());
    }
    std::printf("runs %d errors %d collapses %d\n", runs, errors, collapses);
    EXPECT_GT(collapses, 10000);
    EXPECT_LT(errors, runs / 10);
}

// Points of high valence: a fan around one point and a book of pages on one edge, where a collapse
// re-sums a hub's quadric and most of the refresh meets inputs it has seen before. Both reducers
// run the same series of targets with the same options; after each run everything compares.
TEST(ReductionDifferential, FansAndBooksCollapseAlike) {
    std::mt19937 rng(5602);
    std::uniform_real_distribution<double> wave(0, 0.6);
    for (int round = 0; round < 24; ++round) {
        const int n = 12 + static_cast<int>(rng() % 60);
        const double amp = wave(rng);
        std::vector<Tri> tris;
        for (int i = 0; i < n; ++i) {
            const double a0 = 2 * M_PI * i / n, a1 = 2 * M_PI * ((i + 1) % n) / n;
            Tri t;
            if (round % 2 == 0) {  // a closed fan, its rim a wave
                t = Tri{{0, 0, 1}, {10 * std::cos(a0), 10 * std::sin(a0), amp * std::sin(7 * a0)},
                        {10 * std::cos(a1), 10 * std::sin(a1), amp * std::sin(7 * a1)}};
            } else {  // pages on the spine from (0, 0, 0) to (0, 0, 10)
                t = Tri{{0, 0, 0}, {0, 0, 10}, {5 * std::cos(a0), 5 * std::sin(a0), 5 + amp * std::sin(3 * a0)}};
            }
            t.uv = {0, 0, 1, 0, static_cast<double>(i % 3), 1};
            tris.push_back(t);
        }
        Twins twins(tris, 0);
        SurfSimpli &fast = twins.fast;
        ReferenceSimpli &ref = twins.ref;
        const Record &rec_fast = twins.rec_fast, &rec_ref = twins.rec_ref;
        const std::vector<double> &out_fast = twins.out_fast, &out_ref = twins.out_ref;
        const bool seams = rng() % 2, geom = rng() % 3 == 0;
        for (std::int32_t target : {n - n / 4, n / 2, n / 5, n - 1}) {
            int num_fast = 0, num_ref = 0;
            try {
                fast.Reduce(target, 1, seams, nullptr, nullptr, geom, false, false);
            } catch (const RunError &e) {
                num_fast = e.number;
            }
            try {
                ref.Reduce(target, 1, seams, nullptr, nullptr, geom, false, false);
            } catch (const RunError &e) {
                num_ref = e.number;
            }
            ASSERT_EQ(num_fast, num_ref) << "round " << round;
            ASSERT_EQ(rec_fast.steps, rec_ref.steps) << "round " << round << " target " << target;
            if (num_fast) break;
            ASSERT_EQ(differ(literal_tables(fast.Tables()), ref.Mesh), "") << "round " << round << " target " << target;
            ASSERT_EQ(fast.AffectedEdges(), ref.AffectedEdges);
            ASSERT_EQ(bits(fast.MinCost()), bits(ref.MinCost));
            ASSERT_EQ(out_fast, out_ref);
        }
        EXPECT_GT(rec_fast.steps.size(), static_cast<std::size_t>(n / 3)) << "round " << round;
    }
}

// A falling series of targets ends where a single run to the last target ends.
TEST(ReductionDifferential, AFallingSeriesEqualsOneRun) {
    std::mt19937 rng(77);
    for (int round = 0; round < 200; ++round) {
        std::vector<Tri> tris = random_mesh(rng);
        ListSource source;
        source.set(tris);
        SurfSimpli series, once;
        series.SetMeshSource(&source);
        once.SetMeshSource(&source);
        const auto count = static_cast<std::int32_t>(tris.size());
        std::int32_t last = count / 3;
        for (std::int32_t t : {count, (2 * count) / 3, count / 2, last}) series.Reduce(t, 1, true, nullptr, nullptr, false, false, false);
        once.Reduce(last, 1, true, nullptr, nullptr, false, false, false);
        ASSERT_EQ(differ(literal_tables(series.Tables()), literal_tables(once.Tables())), "") << round;
    }
}

// The walks stamp the records they meet; when the stamp runs over, the stamps already on the
// records must not pass for the new ones: the collapses after it are those of a run without it.
TEST(ReductionDifferential, AStampRunningOverChangesNoCollapse) {
    std::mt19937 rng(91);
    for (int round = 0; round < 60; ++round) {
        std::vector<Tri> tris = random_mesh(rng);
        ListSource source;
        source.set(tris);
        SurfSimpli wrapped, plain;
        for (SurfSimpli *s : {&wrapped, &plain}) s->SetMeshSource(&source);
        const auto count = static_cast<std::int32_t>(tris.size());
        for (SurfSimpli *s : {&wrapped, &plain}) s->Reduce((2 * count) / 3, 1, true, nullptr, nullptr, false, false, false);
        // The records now hold small stamps, which the walks after the run-over hand out again.
        SurfSimpliProbe{wrapped}.set_stamp(std::numeric_limits<std::uint32_t>::max() - static_cast<std::uint32_t>(round % 3));
        for (SurfSimpli *s : {&wrapped, &plain}) s->Reduce(count / 3, 1, true, nullptr, nullptr, false, false, false);
        ASSERT_EQ(differ(literal_tables(wrapped.Tables()), literal_tables(plain.Tables())), "") << round;
        ASSERT_EQ(read_out(wrapped), read_out(plain)) << round;
    }
}

}  // namespace
}  // namespace braxel::reduction::testing
