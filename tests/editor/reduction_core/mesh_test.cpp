// Building the reducer's mesh, reading it back, emptying it and its backup copy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "errors/run_error.h"
#include "reference_simpli.h"
#include "simp_fixtures.h"
#include "simp_probe.h"

namespace braxel::reduction::testing {
namespace {

using V = std::vector<std::int32_t>;

// Packs one triangle corner into nine doubles: position at 0 to 2, texture u and v at 3 and 4,
// brightness at 5 and normal at 6 to 8. The tests below read corners back by these indexes, so
// a[5] is a brightness.
Corner corner(double x, double y, double z, double u = 0, double v = 0, double bright = 0, Pos3 n = {0, 0, 1}) {
    return {x, y, z, u, v, bright, n[0], n[1], n[2]};
}

// The plane, intensity 0.25 and colour {1, 2, 3} are the same for every triangle and are not
// worked out from the corners. Tests here look at sharing and order, and tell triangles apart by
// the bitmap handle where they need to.
void add3(SurfSimpli &s, const Corner &a, const Corner &b, const Corner &c, std::int32_t bmp = 0) {
    s.AddTriangle(a, b, c, {0, 0, -1, 0}, bmp, 0.25, {1, 2, 3});
}

// Two triangles are added for each case. The first makes 3 points and the second brings 2 new
// corners, so the total is 5 when its first corner finds the old point and 6 when it does not.
TEST(ReductionMesh, PointsAreSharedByExactPositionOnly) {
    // The next double after 1.0, less 1, is 2^-52, about 2.2e-16. Taken as an x against 0 it is a
    // tiny but real difference, so matching with any practical tolerance would merge the two
    // points and give 5.
    const double next = std::nextafter(1.0, 2.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char *what;
        Pos3 second;
        std::int32_t points;  // after two triangles sharing corner 0's position unless the second differs
    } cases[] = {
        {"same position", {0, 0, 0}, 5},
        {"last bit of x", {next - 1, 0, 0}, 6},
        {"-0 and +0", {-0.0, -0.0, 0.0}, 5},
        {"NaN never matches", {nan, 0, 0}, 6},
    };
    for (const Case &c : cases) {
        SurfSimpli s;
        add3(s, corner(0, 0, 0), corner(1, 0, 0), corner(0, 1, 0));
        add3(s, corner(c.second[0], c.second[1], c.second[2]), corner(2, 0, 0), corner(0, 2, 0));
        EXPECT_EQ(s.Tables().NumOfPoints(), c.points) << c.what;
    }
    // A NaN position never matches itself either: every corner there adds a point.
    SurfSimpli s;
    // The two NaN corners make one point each, while (1, 0, 0) and (0, 1, 0) are found again by
    // the second triangle: 2 + 2 = 4.
    add3(s, corner(nan, 0, 0), corner(1, 0, 0), corner(0, 1, 0));
    add3(s, corner(nan, 0, 0), corner(1, 0, 0), corner(0, 1, 0));
    EXPECT_EQ(s.Tables().NumOfPoints(), 4);
}

// Texture coordinates are held by triangle, but brightness and normal by point, where each later
// corner at that position overwrites them. Here 5 becomes 9 and the normal {1, 0, 0} becomes {0,
// 1, 0}, and the first triangle reads back with the new brightness.
TEST(ReductionMesh, SharedPointKeepsEachTrianglesTextureAndTheLastBrightness) {
    SurfSimpli s;
    add3(s, corner(0, 0, 0, 0.1, 0.2, 5, {1, 0, 0}), corner(1, 0, 0), corner(0, 1, 0));
    add3(s, corner(0, 0, 0, 0.7, 0.8, 9, {0, 1, 0}), corner(0, 1, 0), corner(-1, 0, 0));
    const SimpTables &m = s.Tables();
    EXPECT_EQ(m.Triangles[1].PtIndxs[0], m.Triangles[2].PtIndxs[0]);
    EXPECT_EQ(m.PointShades[1].Brightness, 9);
    EXPECT_EQ(m.PointShades[1].Normal, (Pos3{0, 1, 0}));
    Corner a, b, c;
    std::int32_t h;
    double in;
    Colour3 k;
    // The getters return false when they deliver a triangle and true when there is none. ASSERT
    // stops the test on true, since the output variables have no initial value and must not be
    // read then.
    ASSERT_FALSE(s.GetFirstTriangle(a, b, c, h, in, k));
    EXPECT_EQ(a[3], 0.1);
    EXPECT_EQ(a[4], 0.2);
    EXPECT_EQ(a[5], 9);  // the shared point's brightness
    ASSERT_FALSE(s.GetNextTriangle(a, b, c, h, in, k));
    EXPECT_EQ(a[3], 0.7);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(in, 0.25);
    EXPECT_EQ(k, (Colour3{1, 2, 3}));
}

TEST(ReductionMesh, DegenerateRepeatedAndNonManifoldTrianglesAreListedAsTheyCome) {
    // Point 1 fills two corners, so it lists triangle 1 twice. Side 0-1 becomes edge 1 from point
    // 1 to itself, and that point lists it once. Side 1-2 makes edge 2, and side 2-0 finds it
    // again reversed, hence the edge indexes {1, 2, 2}.
    SurfSimpli s;
    // Corners 0 and 1 at p, corner 2 at q.
    add3(s, corner(0, 0, 0), corner(0, 0, 0), corner(1, 0, 0));
    const SimpTables &m = s.Tables();
    EXPECT_EQ(m.NumOfPoints(), 2);
    EXPECT_EQ(m.PointLists[1].AdjTris, (V{1, 1}));
    EXPECT_EQ(m.Edges[1].PtIndx1, 1);
    EXPECT_EQ(m.Edges[1].PtIndx2, 1);
    EXPECT_EQ(m.PointLists[1].AdjEdges, (V{1, 2}));
    EXPECT_EQ(m.Triangles[1].EdgeIndxs, (std::array<std::int32_t, 3>{1, 2, 2}));
    EXPECT_EQ(m.Edges[2].AdjTris, (V{1, 1}));

    // Sides (a, b) and (b, a) are one edge, which keeps the direction it was made with; three
    // triangles on one edge and a repeated triangle are all listed in order.
    SurfSimpli t;
    // Edges are numbered as sides first appear. Triangle 1 makes edges 1 to 3. Triangle 2 reuses
    // edge 1 and makes 4 and 5, and triangle 3 reuses it and makes 6 and 7. Triangle 4 makes none.
    // Point 1 therefore ends with edges 1, 3, 4 and 7.
    add3(t, corner(0, 0, 0), corner(1, 0, 0), corner(0, 1, 0));
    add3(t, corner(1, 0, 0), corner(0, 0, 0), corner(0, -1, 0));
    add3(t, corner(0, 0, 0), corner(1, 0, 0), corner(0, 0, 1));
    add3(t, corner(0, 0, 0), corner(1, 0, 0), corner(0, 0, 1));
    const SimpTables &n = t.Tables();
    EXPECT_EQ(n.Edges[1].PtIndx1, 1);
    EXPECT_EQ(n.Edges[1].PtIndx2, 2);
    EXPECT_EQ(n.Edges[1].AdjTris, (V{1, 2, 3, 4}));
    EXPECT_EQ(n.NumOfTriangles(), 4);
    EXPECT_EQ(n.PointLists[4].AdjTris, (V{2}));
    EXPECT_EQ(n.PointLists[5].AdjTris, (V{3, 4}));
    EXPECT_EQ(n.PointLists[1].AdjEdges, (V{1, 3, 4, 7}));
}

// Every field of the three tables, positions bit for bit (NaN included).
void expect_same_tables(const SimpTables &a, const SimpTables &b, const std::string &what) {
    // Comparing bytes lets a NaN equal the same NaN, which == would refuse, and tells -0 from +0,
    // which == would not. It suits plain numbers and arrays of them, not types that hold pointers
    // or padding.
    auto same_bits = [](const auto &x, const auto &y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    // The counts are asserted first because the loops below index b with a's sizes. A failed
    // ASSERT leaves only this function; the calling test goes on.
    ASSERT_EQ(a.NumOfPoints(), b.NumOfPoints()) << what;
    ASSERT_EQ(a.NumOfEdges(), b.NumOfEdges()) << what;
    ASSERT_EQ(a.NumOfTriangles(), b.NumOfTriangles()) << what;
    // A quadric beside every point and edge record, all zero before any reduction, and a look beside
    // every triangle.
    for (const SimpTables *t : {&a, &b}) {
        ASSERT_EQ(t->PointLists.size(), t->Points.size()) << what;
        ASSERT_EQ(t->PointShades.size(), t->Points.size()) << what;
        ASSERT_EQ(t->EdgeQuadrics.size(), t->Edges.size()) << what;
        ASSERT_EQ(t->TriangleLooks.size(), t->Triangles.size()) << what;
        for (const SimpPoint &p : t->Points) EXPECT_EQ(p.Quadric, SymQuadric{}) << what;
    }
    // Records are numbered from 1, as the point, edge and triangle indexes are, so slot 0 is left
    // out of the comparison here and in the two loops below.
    for (std::size_t i = 1; i < a.Points.size(); ++i) {
        const SimpPoint &p = a.Points[i], &q = b.Points[i];
        const SimpShade &ps = a.PointShades[i], &qs = b.PointShades[i];
        EXPECT_EQ(p.Valid, q.Valid) << what << " point " << i;
        EXPECT_TRUE(same_bits(p.Pos, q.Pos) && same_bits(ps.Normal, qs.Normal) && same_bits(ps.Brightness, qs.Brightness))
            << what << " point " << i;
        EXPECT_EQ(a.PointLists[i].AdjTris, b.PointLists[i].AdjTris) << what << " point " << i;
        EXPECT_EQ(a.PointLists[i].AdjEdges, b.PointLists[i].AdjEdges) << what << " point " << i;
    }
    for (std::size_t i = 1; i < a.Edges.size(); ++i) {
        const SimpEdge &e = a.Edges[i], &f = b.Edges[i];
        EXPECT_EQ(e.Valid, f.Valid) << what << " edge " << i;
        EXPECT_EQ(e.PtIndx1, f.PtIndx1) << what << " edge " << i;
        EXPECT_EQ(e.PtIndx2, f.PtIndx2) << what << " edge " << i;
        EXPECT_EQ(e.AdjTris, f.AdjTris) << what << " edge " << i;
    }
    for (std::size_t i = 1; i < a.Triangles.size(); ++i) {
        const SimpTriangle &t = a.Triangles[i], &u = b.Triangles[i];
        const SimpTriangleLook &tl = a.TriangleLooks[i], &ul = b.TriangleLooks[i];
        EXPECT_EQ(t.Valid, u.Valid) << what << " triangle " << i;
        EXPECT_EQ(t.PtIndxs, u.PtIndxs) << what << " triangle " << i;
        EXPECT_EQ(t.EdgeIndxs, u.EdgeIndxs) << what << " triangle " << i;
        EXPECT_TRUE(same_bits(tl.TexUV, ul.TexUV) && same_bits(t.Plane, u.Plane) && same_bits(tl.Intensity, ul.Intensity))
            << what << " triangle " << i;
        EXPECT_EQ(t.BmpHndl, u.BmpHndl) << what << " triangle " << i;
        EXPECT_EQ(tl.Clr, ul.Clr) << what << " triangle " << i;
    }
}

// A group is taken in all at once: its tables, its backup and what a later AddTriangle finds are
// those of AddTriangle called polygon by polygon, for shapes that share points in odd ways.
TEST(ReductionMesh, ExtractionBuildsWhatAddTriangleBuildsPolygonByPolygon) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The one texture value u goes into the first and fourth of the six texture numbers, and the
    // last number is an intensity of 0.5, so these triangles also carry non-zero looks to compare.
    auto t = [](Pos3 a, Pos3 b, Pos3 c, double u = 0) { return Tri{a, b, c, {u, 0, 1, u, 0, 1}, 0, {}, 0.5}; };
    struct Case {
        std::string name;
        std::vector<Tri> tris;
    } cases[] = {
        {"grid", grid(4, [](int i, int j) { return 0.1 * ((i * 7 + j * 3) % 5); })},
        {"box with a seam", [&] {
             std::vector<Tri> b = box(1, 2, 3);
             for (std::size_t i = 0; i < b.size(); i += 3) b[i].uv[0] = 0.75;
             return b;
         }()},
        {"repeated, zero-area and one-point triangles",
         {t({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), t({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), t({0, 0, 0}, {0, 0, 0}, {1, 0, 0}),
          t({2, 2, 2}, {2, 2, 2}, {2, 2, 2}), t({1, 0, 0}, {0, 0, 0}, {0, -1, 0})}},
        {"three sheets on one edge",
         {t({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), t({1, 0, 0}, {0, 0, 0}, {0, -1, 0}), t({0, 0, 0}, {1, 0, 0}, {0, 0, 1})}},
        {"signed zeros and NaN corners",
         {t({0, 0, 0}, {-0.0, 1, 0}, {1, -0.0, -0.0}), t({-0.0, -0.0, 0}, {nan, 0, 0}, {0, 1, 0}),
          t({nan, 0, 0}, {0, nan, 0}, {1, 0, 0})}},
    };
    // One reducer takes every group in turn, its backup laid out where the last one was.
    SurfSimpli again;
    // Each group is built three ways: by extraction into a new reducer, by extraction into one
    // that held the group before, and by AddTriangle calls. All three must agree in numbering and
    // list order, not just in shape.
    for (const Case &c : cases) {
        ListSource source;
        source.set(c.tris);
        SurfSimpli whole;
        whole.SetMeshSource(&source);
        SurfSimpliProbe{whole}.extract(1);
        again.Reset();
        again.SetMeshSource(&source);
        SurfSimpliProbe{again}.extract(1);
        SurfSimpli one_by_one;
        for (const SimpPolygonIn &p : source.polys) one_by_one.AddTriangle(p.Pt1, p.Pt2, p.Pt3, p.Plane, p.BmpHndl, p.Intensity, p.Clr);
        // Extraction fills the backup as part of its work. The reducer built by hand has to be
        // told to make one before the backups can be compared.
        SurfSimpliProbe{one_by_one}.backup();
        expect_same_tables(whole.Tables(), one_by_one.Tables(), c.name);
        expect_same_tables(whole.Backup().Tables(), one_by_one.Backup().Tables(), c.name + " backup");
        expect_same_tables(again.Tables(), one_by_one.Tables(), c.name + " after another group");
        expect_same_tables(again.Backup().Tables(), one_by_one.Backup().Tables(), c.name + " backup after another group");
        EXPECT_EQ(again.Backup().PointTris.Start.size(), again.Tables().Points.size()) << c.name;
        // Each triangle is listed once for each of its three sides, even when sides coincide. The
        // group of three sheets must give 9 items although the five triangles before it gave 15,
        // so nothing of a larger group may stay behind.
        EXPECT_EQ(again.Backup().EdgeTris.Items.size(), 3 * c.tris.size()) << c.name;
        // A later triangle meets the points taken in, and new ones after them.
        const Tri more = t(c.tris.front().a, c.tris.back().c, {9, 9, 9});
        // Both calls must give the same point numbers, which needs the position lookup left by the
        // bulk build to match its tables. If it were stale or empty, old corners would be added
        // again as new points.
        add(whole, more);
        add(one_by_one, more);
        expect_same_tables(whole.Tables(), one_by_one.Tables(), c.name + " and one more");
    }
}

// A group whose reading fails half-way leaves the tables of the polygons read before, whole.
TEST(ReductionMesh, AnExtractionThatFailsKeepsWhatItReadWhole) {
    struct FailingSource : ListSource {
        SimpPolygonIn Polygon(std::int32_t g, std::int32_t i) override {
            // Polygons are asked for by numbers starting at 1, so failing at 5 means four were
            // read. They are polys[0] to polys[3] in the list, and polys[4] is the one that
            // failed.
            if (i == 5) raise_error(err::overflow);
            return ListSource::Polygon(g, i);
        }
    } source;
    source.set(grid(3, [](int i, int j) { return 0.1 * (i + j); }));
    SurfSimpli whole;
    whole.SetMeshSource(&source);
    EXPECT_THROW(SurfSimpliProbe{whole}.extract(1), RunError);
    SurfSimpli one_by_one;
    for (std::size_t i = 0; i < 4; ++i) {
        const SimpPolygonIn &p = source.polys[i];
        one_by_one.AddTriangle(p.Pt1, p.Pt2, p.Pt3, p.Plane, p.BmpHndl, p.Intensity, p.Clr);
    }
    expect_same_tables(whole.Tables(), one_by_one.Tables(), "read before the failure");
    const SimpPolygonIn &next = source.polys[4];
    // Adding the fifth polygon to both shows that more than the tables survived the exception:
    // points and edges already taken in must still be found, or the numbering would part here.
    for (SurfSimpli *s : {&whole, &one_by_one}) s->AddTriangle(next.Pt1, next.Pt2, next.Pt3, next.Plane, next.BmpHndl, next.Intensity, next.Clr);
    expect_same_tables(whole.Tables(), one_by_one.Tables(), "and the next one added");
}

// The getters walk the triangles with a cursor kept in the reducer. GetFirstTriangle starts again
// from the beginning, and GetNextTriangle moves on from wherever the cursor stands.
TEST(ReductionMesh, ReadingBackWalksTheValidTrianglesAndKeepsItsCursor) {
    SurfSimpli s;
    Corner a{}, b{}, c{};
    std::int32_t h = 42;
    double in = 0;
    Colour3 k{};
    // Empty: True, nothing written.
    EXPECT_TRUE(s.GetFirstTriangle(a, b, c, h, in, k));
    EXPECT_EQ(h, 42);
    // Triangle i + 1 gets bitmap handle i + 1, so the handle read back tells which triangle was
    // delivered.
    for (int i = 0; i < 3; ++i) add3(s, corner(i, 0, 0), corner(i + 1, 0, 0), corner(i, 1, 0), i + 1);
    // Right after creation the cursor is 1: GetNextTriangle starts at triangle 2.
    ASSERT_FALSE(s.GetNextTriangle(a, b, c, h, in, k));
    EXPECT_EQ(h, 2);
    ASSERT_FALSE(s.GetNextTriangle(a, b, c, h, in, k));
    EXPECT_EQ(h, 3);
    EXPECT_TRUE(s.GetNextTriangle(a, b, c, h, in, k));
    // The cursor moves even when nothing is delivered: from 3 to 4 on the first call past the end,
    // then to 5. Only GetFirstTriangle brings it back here.
    EXPECT_EQ(s.CurOutputTri(), 4);
    EXPECT_TRUE(s.GetNextTriangle(a, b, c, h, in, k));
    EXPECT_EQ(s.CurOutputTri(), 5);
    ASSERT_FALSE(s.GetFirstTriangle(a, b, c, h, in, k));
    EXPECT_EQ(h, 1);
    // All invalid: True.
    SurfSimpliProbe probe{s};
    // Triangles are marked invalid rather than removed, so the table still has three records and
    // the getter has to skip them all. The handle stays 42 because nothing is written.
    for (auto &t : probe.mesh().Triangles) t.Valid = false;
    h = 42;
    EXPECT_TRUE(s.GetFirstTriangle(a, b, c, h, in, k));
    EXPECT_EQ(h, 42);
}

// Reset clears the working tables, the cursor and the cheapest edge, which goes to -1. The backup,
// the selected points and the public switch are outside it and must be set anew by a caller that
// wants them changed.
TEST(ReductionMesh, ResetForgetsThePointsAndKeepsTheCopyAndSwitches) {
    SurfSimpli s;
    SurfSimpliProbe probe{s};
    add3(s, corner(0, 0, 0), corner(1, 0, 0), corner(0, 1, 0));
    probe.backup();
    s.SetSelectedPoints({1});
    s.UptoZeroErr = true;
    s.Reset();
    EXPECT_EQ(s.Tables().NumOfPoints(), 0);
    EXPECT_EQ(s.MinCostEdge(), -1);
    EXPECT_EQ(s.CurOutputTri(), 1);
    EXPECT_EQ(s.Backup().NumOfPoints(), 3);
    EXPECT_EQ(s.SelectedPoints(), (V{1}));
    EXPECT_TRUE(s.UptoZeroErr);
    // The old positions are not found again: the same position becomes point 1 anew.
    add3(s, corner(0, 1, 0), corner(0, 0, 0), corner(1, 0, 0));
    // Before the reset these positions were points 3, 1 and 2. A lookup that survived the reset
    // would give those numbers; {1, 2, 3} shows numbering by first appearance from an empty table.
    EXPECT_EQ(s.Tables().Triangles[1].PtIndxs, (std::array<std::int32_t, 3>{1, 2, 3}));
}

TEST(ReductionBackup, RestoreGivesTheExtractedMeshBackWithZeroQuadrics) {
    ListSource source;
    source.set(grid(4, [](int i, int j) { return 0.1 * ((i * 7 + j * 3) % 5); }));
    SurfSimpli s;
    s.SetMeshSource(&source);
    s.Reduce(10, 1, false, nullptr, nullptr, false, false, false);
    // Held by value, so the restores and list changes below cannot alter what they are compared
    // with.
    const SimpTables extracted = s.Backup().Tables();
    // Fewer than 32 triangles shows that the reduction really changed the tables, without which
    // the restore would have nothing to undo.
    EXPECT_LT(s.CurNumOfTris(), 32);
    s.RestoreGeomFromCopy();
    const SimpTables &m = s.Tables();
    ASSERT_EQ(m.NumOfPoints(), extracted.NumOfPoints());
    for (std::int32_t i = 1; i <= m.NumOfPoints(); ++i) {
        const SimpPoint &p = m.Points[static_cast<std::size_t>(i)];
        EXPECT_TRUE(p.Valid);
        EXPECT_EQ(p.Pos, extracted.Points[static_cast<std::size_t>(i)].Pos);
        EXPECT_EQ(m.PointLists[static_cast<std::size_t>(i)].AdjTris, extracted.PointLists[static_cast<std::size_t>(i)].AdjTris);
        EXPECT_EQ(m.PointQuadric(i), Quadric4{});
    }
    // Cost, constraint flag, target and quadric are results of a reduction, so they must come back
    // cleared. Left in place, they would carry over into the next reduction.
    for (std::int32_t e = 1; e <= m.NumOfEdges(); ++e) {
        const SimpEdge &edge = m.Edges[static_cast<std::size_t>(e)];
        EXPECT_TRUE(edge.Valid);
        EXPECT_EQ(edge.Cost, 0);
        EXPECT_FALSE(edge.Constrained);
        EXPECT_EQ(edge.Target, Pos3{});
        EXPECT_EQ(m.EdgeQuadric(e), Quadric4{});
    }
    for (std::int32_t t = 1; t <= m.NumOfTriangles(); ++t) {
        EXPECT_TRUE(m.Triangles[static_cast<std::size_t>(t)].Valid);
        EXPECT_EQ(m.TriangleLooks[static_cast<std::size_t>(t)].TexUV, extracted.TriangleLooks[static_cast<std::size_t>(t)].TexUV);
    }
    // The copy is a copy: changing the restored lists leaves it alone; twice is once.
    SurfSimpliProbe{s}.mesh().PointLists[1].AdjTris.push_back(99);
    EXPECT_NE(s.Backup().PointTris.Of(1).back(), 99);
    // A restore replaces the lists instead of adding to them: the 99 pushed above is gone, and a
    // second call does not double the entries.
    s.RestoreGeomFromCopy();
    s.RestoreGeomFromCopy();
    EXPECT_EQ(s.Tables().PointLists[1].AdjTris, extracted.PointLists[1].AdjTris);
    // Before any extraction a restore gives empty tables.
    SurfSimpli empty;
    empty.RestoreGeomFromCopy();
    EXPECT_EQ(empty.Tables().NumOfPoints(), 0);
}

// The lock adds to a selected point the quadric of squared distance from its own position p: the
// identity, -p in the last row and column, and p·p in the corner. For (1, 2, 3) that corner is 1 +
// 4 + 9 = 14.
TEST(ReductionBackup, LockAddsTheSquaredDistanceAtEveryCall) {
    SurfSimpli s;
    add3(s, corner(1, 2, 3), corner(2, 2, 3), corner(1, 3, 3));
    s.SetSelectedPoints({1});
    SurfSimpliProbe probe{s};
    probe.lock();
    const Quadric4 expect{1, 0, 0, -1, 0, 1, 0, -2, 0, 0, 1, -3, -1, -2, -3, 14};
    EXPECT_EQ(s.Tables().PointQuadric(1), expect);
    // Placed at (2, 2, 3) the point pays 1 through the lock alone.
    auto &edge = probe.mesh().Edges[1];
    // At (2, 2, 3) the quadric gives 4 + 4 + 9 - 4 - 8 - 18 + 14 = 1, the squared distance from
    // (1, 2, 3). At the point itself it gives 0.
    edge.Target = {2, 2, 3};
    EXPECT_EQ(probe.error(1), 1);
    edge.Target = {1, 2, 3};
    EXPECT_EQ(probe.error(1), 0);
    probe.lock();
    // Locking adds and does not check for an earlier lock, so the constant goes from 14 to 28 and
    // the pull towards the position doubles. Code that wants a single weight must lock once for
    // each fresh set of quadrics.
    EXPECT_EQ(s.Tables().PointQuadric(1)[15], 28);
    // A selected index outside the table is a subscript error.
    s.SetSelectedPoints({7});
    // A try block is used instead of EXPECT_THROW because the error number matters too.
    // ADD_FAILURE catches the case where no exception comes at all.
    try {
        probe.lock();
        ADD_FAILURE();
    } catch (const RunError &e) {
        EXPECT_EQ(e.number, 9);
    }
}

TEST(ReductionMesh, SetLocaleMessagesTakesEntriesOneToSix) {
    SurfSimpli s;
    Tape tape;
    ListSource source;
    source.set(box());
    s.SetMeshSource(&source);
    // Entry 0 is a filler so that the messages count from 1. Entry 5 is the first caption shown
    // during a reduction and entry 6 the last. A list of two entries is too short and is refused
    // with an error.
    s.SetLocaleMessages({"", "Vereinfachen", "", "", "", "Dreiecke", "Ausgabe"});
    s.Reduce(12, 1, false, &tape, &tape, false, false, false);
    EXPECT_EQ(tape.log.front(), "caption Dreiecke");
    EXPECT_EQ(tape.log.back(), "caption Ausgabe");
    EXPECT_THROW(s.SetLocaleMessages({"", "one"}), RunError);
}

}  // namespace
}  // namespace braxel::reduction::testing
