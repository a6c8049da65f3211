// The six builders against the engine: counts, names, winding and normals of every polygon for a
// table of parameter rows; exact points of the small cases; names; the side limit; refusals.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "engine/selection_calls.h"
#include "locale/locale_resources.h"
#include "editor/groups/primitives_fixture.h"
#include "viewports/scene_camera_views.h"

namespace braxel::test {
namespace {

// Checks the builders by reading back from the engine what Create made, first for properties the
// shapes share and then for exact points of small ones. A row holds a build call with the polygon
// and point totals it must give, a point being counted once per polygon that uses it. The
// fixture's faces() returns polygons in build order, so index 0 is the first built and has the
// highest face number. stored() repeats the engine's rounding of normals, and expect_face()
// applies it before comparing. Groups stay in the world for the length of a test, so a second box
// becomes Box02.
struct CountRow {
    const char *what;
    const char *kind;
    std::function<std::uint32_t(PrimitiveBuilders &)> build;
    int polygons, points;
};

// n = SphSegs + 1 for the sphere rows.
std::vector<CountRow> count_rows() {
    // A box has 2 x (ab + bc + ac) quads: 2,3,4 gives 2 x (6 + 12 + 8) = 52. A cylinder has sides
    // x bands quads and two caps with a point per side: 100,3 gives 302 polygons and 1200 + 200
    // points. A cone has one base, and its top band is triangles: 10,4 gives 30 + 120 + 10 = 160
    // points. A sphere has n bands of 2n cells, triangles in the first and last: n = 10 gives 40 x
    // 3 + 160 x 4 = 760.
    return {
        {"box 1,1,1", "Box", [](PrimitiveBuilders &b) { return b.Box.Create(10, 20, 30, 1, 1, 1); }, 6, 24},
        {"box 2,3,4", "Box", [](PrimitiveBuilders &b) { return b.Box.Create(10, 20, 30, 2, 3, 4); }, 52, 208},
        {"plane 3,2", "Plane", [](PrimitiveBuilders &b) { return b.Plane.Create(30, 20, 3, 2); }, 6, 24},
        {"cylinder 4,1", "Cylinder", [](PrimitiveBuilders &b) { return b.Cylinder.Create(50, 80, 0, 4, 1); }, 6, 24},
        {"cylinder 100,3", "Cylinder", [](PrimitiveBuilders &b) { return b.Cylinder.Create(50, 80, 0, 100, 3); },
         302, 1400},
        {"cone 3,1", "Cone", [](PrimitiveBuilders &b) { return b.Cone.Create(50, 80, 0, 3, 1); }, 4, 12},
        {"cone 10,4", "Cone", [](PrimitiveBuilders &b) { return b.Cone.Create(50, 80, 0, 10, 4); }, 41, 160},
        {"sphere 1", "Sphere", [](PrimitiveBuilders &b) { return b.Sphere.Create(40, 1); }, 8, 24},
        {"sphere 9", "Sphere", [](PrimitiveBuilders &b) { return b.Sphere.Create(40, 9); }, 200, 760},
        {"torus 4,4", "Torus", [](PrimitiveBuilders &b) { return b.Torus.Create(100, 30, 4, 4); }, 16, 64},
        {"torus 10,8", "Torus", [](PrimitiveBuilders &b) { return b.Torus.Create(100, 30, 10, 8); }, 80, 320},
        // The New Object panel's defaults.
        {"panel plane", "Plane", [](PrimitiveBuilders &b) { return b.Plane.Create(100, 100, 1, 1); }, 1, 4},
        {"panel box", "Box", [](PrimitiveBuilders &b) { return b.Box.Create(100, 100, 100, 1, 1, 1); }, 6, 24},
        {"panel sphere", "Sphere", [](PrimitiveBuilders &b) { return b.Sphere.Create(100, 9); }, 200, 760},
        {"panel cone", "Cone", [](PrimitiveBuilders &b) { return b.Cone.Create(100, 200, 0, 10, 1); }, 11, 40},
        {"panel cylinder", "Cylinder", [](PrimitiveBuilders &b) { return b.Cylinder.Create(100, 300, 0, 10, 1); }, 12,
         60},
        {"panel torus", "Torus", [](PrimitiveBuilders &b) { return b.Torus.Create(200, 60, 10, 8); }, 80, 320},
    };
}

TEST_F(PrimitivesTest, EachBuildMakesItsCountsNamesWindingNormalsAndColourUnderTheRoot) {
    // A second source with the same seed, drawn once per row. It stays in step with the builders'
    // source as long as a build draws exactly one colour.
    PrimitiveColours expected_colours{kSeed};
    for (const CountRow &row : count_rows()) {
        SCOPED_TRACE(row.what);
        sink.created.clear();
        // Asked before the build, since the build takes the name. Rows of the same kind share the
        // world, so the number goes up from row to row.
        std::string name = PrimitiveBuilder(row.kind, world, colours, sink).GetNewGroupName();
        std::uint32_t g = row.build(builders);
        ASSERT_NE(g, 0u);
        // One node and one selection for the new group, nothing else.
        ASSERT_EQ(sink.created.size(), 1u);
        EXPECT_EQ(sink.created[0], std::make_pair(g, name));
        EXPECT_EQ(engine::group_father(g), root);
        std::vector<Face> built = faces(g);
        ASSERT_EQ(static_cast<int>(built.size()), row.polygons);
        int points = 0;
        const int n = row.polygons;
        for (int k = 0; k < n; ++k) {
            const Face &f = built[static_cast<std::size_t>(k)];
            SCOPED_TRACE(f.name);
            points += static_cast<int>(f.points.size());
            // The last built is face 000.
            EXPECT_EQ(f.name, name + "_Face" + ZeroPadNumber(n - 1 - k, 3));
            // Asserted because the winding check below reads the first three points.
            ASSERT_GE(f.points.size(), 3u);
            // On a curved surface the point normals differ within a face; their sum still points
            // outward, and the winding check needs just its sign.
            Vec normals{0, 0, 0};
            for (const FacePoint &p : f.points) {
                for (double c : {p.at[0], p.at[1], p.at[2], p.uv[0], p.uv[1]}) EXPECT_TRUE(std::isfinite(c));
                EXPECT_NEAR(dot(p.normal, p.normal), 1.0, 1e-9);
                for (int i = 0; i < 3; ++i) normals[static_cast<std::size_t>(i)] += p.normal[static_cast<std::size_t>(i)];
            }
            // Clockwise seen from outside: (p1 - p0) x (p2 - p1) points into the solid.
            Vec turn = cross(sub(f.points[1].at, f.points[0].at), sub(f.points[2].at, f.points[1].at));
            // For the bottom of a 2 x 4 x 6 box the edges (2, 0, 0) and (0, 4, 0) give the turn
            // (0, 0, 8), up into the solid. The four normals sum to (0, 0, -4), so the product is
            // -32.
            EXPECT_LT(dot(turn, normals), 0.0);
        }
        EXPECT_EQ(points, row.points);
        // Every face carries the group's drawn colour.
        std::array<std::uint8_t, 3> rgb = expected_colours.draw();
        // -1 is no byte value, so a channel that the call left unwritten cannot match the drawn
        // colour.
        int r = -1, gr = -1, b = -1;
        engine::polygon_color(built[0].handle, r, gr, b);
        const std::array<int, 3> got{r, gr, b}, want{rgb[0], rgb[1], rgb[2]};
        EXPECT_EQ(got, want);
    }
}

// Brace lists give position, texture coordinates, then normal; FacePoint has the last two the
// other way round.
struct ExpectedPoint {
    Vec at;
    std::array<double, 2> uv;
    Vec normal;
};

// A normal as the engine keeps it: normalised, each component a signed byte floor(127 n + 0.5),
// read back normalised.
Vec stored(const Vec &n) {
    // The vector must not be zero, as its length is a divisor. It need not be a unit vector, so
    // callers can pass a plain direction.
    double len = std::sqrt(dot(n, n));
    Vec q;
    // For (-3, 5.196, 2) the bytes are (-60, 104, 40), which read back as about -0.4741 along x
    // where the exact normal has -0.4743. That gap is far above the 1e-9 tolerance, so expected
    // normals must take this step too.
    for (std::size_t i = 0; i < 3; ++i) q[i] = std::floor(127 * n[i] / len + 0.5);
    double qlen = std::sqrt(dot(q, q));
    for (double &c : q) c /= qlen;
    return q;
}

// Positions and texture coordinates exactly (zeros included), normals within 1e-9 of what the
// engine keeps of the given ones.
void expect_face(const Face &f, const std::string &name, const std::vector<ExpectedPoint> &want) {
    SCOPED_TRACE(name);
    EXPECT_EQ(f.name, name);
    // A failed assertion leaves just this function, before the loop can index past the shorter
    // list; the calling test goes on with its next face.
    ASSERT_EQ(f.points.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        // Exact equality rejects rounding noise such as 6e-17 where a zero is expected, though
        // -0.0 still equals 0.0.
        EXPECT_EQ(f.points[i].at, want[i].at);
        EXPECT_EQ(f.points[i].uv, want[i].uv);
        Vec normal = stored(want[i].normal);
        for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(f.points[i].normal[c], normal[c], 1e-9);
    }
}

TEST_F(PrimitivesTest, AOneSegmentBoxHasSixQuadsNumberedAgainstTheBuildOrder) {
    // a, b, c = 1, 2, 3.
    std::uint32_t g = builders.Box.Create(2, 4, 6, 1, 1, 1);
    std::vector<Face> f = faces(g);
    ASSERT_EQ(f.size(), 6u);
    const Vec dn{0, 0, -1}, up{0, 0, 1}, back{-1, 0, 0}, front{1, 0, 0}, left{0, -1, 0}, right{0, 1, 0};
    // The build order is bottom, top, -x, +x, -y, +y. The numbers run down from 005, so the last
    // wall built is face 000.
    expect_face(f[0], "Box01_Face005",
                {{{-1, -2, -3}, {0, 0}, dn}, {{1, -2, -3}, {0, 1}, dn}, {{1, 2, -3}, {1, 1}, dn}, {{-1, 2, -3}, {1, 0}, dn}});
    // The same corners as the bottom with the second and fourth swapped, which keeps the quad
    // clockwise seen from above. A corner's texture coordinates depend on x and y alone, so they
    // match those of the bottom.
    expect_face(f[1], "Box01_Face004",
                {{{-1, -2, 3}, {0, 0}, up}, {{-1, 2, 3}, {1, 0}, up}, {{1, 2, 3}, {1, 1}, up}, {{1, -2, 3}, {0, 1}, up}});
    // On the four walls v is 1 along the lower edge and 0 along the upper one.
    expect_face(f[2], "Box01_Face003", {{{-1, -2, -3}, {1, 1}, back}, {{-1, 2, -3}, {0, 1}, back},
                                        {{-1, 2, 3}, {0, 0}, back}, {{-1, -2, 3}, {1, 0}, back}});
    expect_face(f[3], "Box01_Face002", {{{1, -2, -3}, {1, 1}, front}, {{1, -2, 3}, {1, 0}, front},
                                        {{1, 2, 3}, {0, 0}, front}, {{1, 2, -3}, {0, 1}, front}});
    expect_face(f[4], "Box01_Face001", {{{-1, -2, -3}, {1, 1}, left}, {{-1, -2, 3}, {1, 0}, left},
                                        {{1, -2, 3}, {0, 0}, left}, {{1, -2, -3}, {0, 1}, left}});
    expect_face(f[5], "Box01_Face000", {{{-1, 2, -3}, {1, 1}, right}, {{1, 2, -3}, {0, 1}, right},
                                        {{1, 2, 3}, {0, 0}, right}, {{-1, 2, 3}, {1, 0}, right}});
}

TEST_F(PrimitivesTest, GridCoordinatesAndRunningTextureCoordinatesOfALargerBox) {
    // 2 x 3 x 4 segments over 4 x 6 x 8: steps 2 in every direction; the bottom face's second
    // quad (outer 1, inner 2) spans y from -1 to 1 with u from 1/3 to 2/3.
    std::uint32_t g = builders.Box.Create(4, 6, 8, 2, 3, 4);
    std::vector<Face> f = faces(g);
    ASSERT_EQ(f.size(), 52u);
    EXPECT_EQ(f.front().name, "Box01_Face051");
    // The outer loop runs over x and the inner one over y, so the second quad is one step along y.
    // With the loops exchanged it would start at (0, -3, -4).
    const Face &q = f[1];
    ASSERT_EQ(q.points.size(), 4u);
    EXPECT_EQ(q.points[0].at, Vec({-2, -1, -4}));
    EXPECT_EQ(q.points[2].at, Vec({0, 1, -4}));
    EXPECT_NEAR(q.points[0].uv[0], 1.0 / 3, 1e-12);
    EXPECT_NEAR(q.points[2].uv[0], 2.0 / 3, 1e-12);
    // The quad ends at x = 0, one of two steps along x, so v is 1/2 there; u follows y in thirds.
    EXPECT_NEAR(q.points[2].uv[1], 0.5, 1e-12);
}

TEST_F(PrimitivesTest, AOneSegmentPlaneIsOneQuadFacingPlusX) {
    std::uint32_t g = builders.Plane.Create(4, 6, 1, 1);
    std::vector<Face> f = faces(g);
    ASSERT_EQ(f.size(), 1u);
    const Vec n{1, 0, 0};
    // The plane lies in x = 0 with its width along y and its height along z. Corner order and
    // texture coordinates are those of the box's +x wall.
    expect_face(f[0], "Plane01_Face000",
                {{{0, -2, -3}, {1, 1}, n}, {{0, -2, 3}, {1, 0}, n}, {{0, 2, 3}, {0, 0}, n}, {{0, 2, -3}, {0, 1}, n}});
}

TEST_F(PrimitivesTest, AFourSidedCylinderHasExactZerosAndCapsWoundAgainstEachOther) {
    std::uint32_t g = builders.Cylinder.Create(2, 6, 0, 4, 1);
    std::vector<Face> f = faces(g);
    ASSERT_EQ(f.size(), 6u);
    // Sides 1 to 4 are faces 005 down to 002.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f[static_cast<std::size_t>(i)].name, "Cylinder01_Face00" + std::to_string(5 - i));
    const Vec px{1, 0, 0}, py{0, 1, 0}, dn{0, 0, -1}, up{0, 0, 1};
    // The first side covers a quarter turn from +x to +y, so u goes from 0 to 1/4, with v 0 at the
    // top. The height is centred on the origin, putting the rims at z = 3 and z = -3.
    expect_face(f[0], "Cylinder01_Face005", {{{2, 0, 3}, {0, 0}, px}, {{0, 2, 3}, {0.25, 0}, py},
                                             {{0, 2, -3}, {0.25, 1}, py}, {{2, 0, -3}, {0, 1}, px}});
    // A cap maps its circle into the unit square: u = 0.5 + x / 4 and v = 0.5 + y / 4 for radius
    // 2, so (2, 0) goes to (1, 0.5). Both caps use this mapping and differ in the order of their
    // points.
    expect_face(f[4], "Cylinder01_Face001", {{{2, 0, -3}, {1, 0.5}, dn}, {{0, 2, -3}, {0.5, 1}, dn},
                                             {{-2, 0, -3}, {0, 0.5}, dn}, {{0, -2, -3}, {0.5, 0}, dn}});
    expect_face(f[5], "Cylinder01_Face000", {{{2, 0, 3}, {1, 0.5}, up}, {{0, -2, 3}, {0.5, 0}, up},
                                             {{-2, 0, 3}, {0, 0.5}, up}, {{0, 2, 3}, {0.5, 1}, up}});
}

TEST_F(PrimitivesTest, AOneBandConeIsTrianglesToTheApexOverOneBase) {
    std::uint32_t g = builders.Cone.Create(2, 6, 0, 3, 1);
    std::vector<Face> f = faces(g);
    ASSERT_EQ(f.size(), 4u);
    // The cosine and sine are rounded to ten decimals before the radius multiplies them. The exact
    // comparisons below need the same order of steps: -0.5 x 2 = -1 and 0.8660254038 x 2 =
    // 1.7320508076.
    const double c120 = round10(std::cos(kFullTurn / 3)) * 2, s120 = round10(std::sin(kFullTurn / 3)) * 2;
    // The surface's normals (H cos, H sin, R); the apex's straight up.
    const Vec n0 = stored({6, 0, 2}), n1 = stored({6 * std::cos(kFullTurn / 3), 6 * std::sin(kFullTurn / 3), 2});
    ASSERT_EQ(f[0].points.size(), 3u);
    EXPECT_EQ(f[0].name, "Cone01_Face003");
    // Unlike the cylinder, the cone stands on z = 0 with its apex at the full height.
    EXPECT_EQ(f[0].points[0].at, Vec({2, 0, 0}));
    EXPECT_EQ(f[0].points[1].at, Vec({0, 0, 6}));
    EXPECT_EQ(f[0].points[2].at, Vec({c120, s120, 0}));
    const std::array<Vec, 3> normals{n0, Vec{0, 0, 1}, n1};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(f[0].points[i].normal[c], normals[i][c], 1e-9) << i;
    // The apex takes u = 1/3, a full side's share of the turn, and not the 1/6 halfway along the
    // side.
    EXPECT_NEAR(f[0].points[1].uv[0], 1.0 / 3, 1e-12);
    EXPECT_EQ(f[0].points[1].uv[1], 1.0);
    // The base: three points at z = 0, facing down, face 000.
    EXPECT_EQ(f[3].name, "Cone01_Face000");
    ASSERT_EQ(f[3].points.size(), 3u);
    for (const FacePoint &p : f[3].points) {
        EXPECT_EQ(p.at[2], 0.0);
        EXPECT_EQ(p.normal, Vec({0, 0, -1}));
    }
}

TEST_F(PrimitivesTest, TheCapSegmentCountChangesNothing) {
    // Gathers the positions in build order, so a changed order of faces or points would count as a
    // difference as well as a moved point.
    auto positions = [](std::uint32_t g) {
        std::vector<Vec> out;
        for (const Face &f : faces(g))
            for (const FacePoint &p : f.points) out.push_back(p.at);
        return out;
    };
    // The third argument is the cap segment count, 0 against 9; the other arguments are equal.
    EXPECT_EQ(positions(builders.Cylinder.Create(5, 7, 0, 6, 2)), positions(builders.Cylinder.Create(5, 7, 9, 6, 2)));
    EXPECT_EQ(positions(builders.Cone.Create(5, 7, 0, 6, 2)), positions(builders.Cone.Create(5, 7, 9, 6, 2)));
}

TEST_F(PrimitivesTest, TheSmallestSphereIsEightTrianglesFromPoleToPole) {
    std::uint32_t g = builders.Sphere.Create(5, 1);
    std::vector<Face> f = faces(g);
    ASSERT_EQ(f.size(), 8u);
    // One segment means n = 2, two bands of four cells. The lower corners of this triangle lie on
    // the equator, so their v is 0.5.
    expect_face(f[0], "Sphere01_Face007",
                {{{0, 0, 5}, {0, 0}, {0, 0, 1}}, {{0, 5, 0}, {0.25, 0.5}, {0, 1, 0}}, {{5, 0, 0}, {0, 0.5}, {1, 0, 0}}});
    // The first band's triangles begin at the upper pole, the last band's end at the lower.
    for (std::size_t i = 0; i < 8; ++i) {
        ASSERT_EQ(f[i].points.size(), 3u);
        if (i < 4) EXPECT_EQ(f[i].points.front().at, Vec({0, 0, 5}));
        else EXPECT_EQ(f[i].points.back().at, Vec({0, 0, -5}));
    }
    EXPECT_EQ(f[7].name, "Sphere01_Face000");
    EXPECT_EQ(f[7].points.back().normal, Vec({0, 0, -1}));
}

TEST_F(PrimitivesTest, ASphereHasQuadsBetweenItsPoleBands) {
    std::uint32_t g = builders.Sphere.Create(5, 2);  // n = 3: 6 cells a band
    std::vector<Face> f = faces(g);
    ASSERT_EQ(f.size(), 18u);
    // Three bands of six: faces 0 to 5 and 12 to 17 touch a pole and are triangles, 6 to 11 are
    // quads.
    for (std::size_t i = 0; i < f.size(); ++i) EXPECT_EQ(f[i].points.size(), i < 6 || i >= 12 ? 3u : 4u) << i;
}

TEST_F(PrimitivesTest, AFourByFourTorusStartsOnThePlusXSideOfTheRing) {
    std::uint32_t g = builders.Torus.Create(10, 2, 4, 4);
    std::vector<Face> f = faces(g);
    ASSERT_EQ(f.size(), 16u);
    // The engine fits the fourth point's texture coordinates, (0, 0.25) as built, to the mapping of
    // the first three, since the quad is no parallelogram: 0.25 - 0.25 x 10 / 12 along u.
    Face first = f[0];
    ASSERT_EQ(first.points.size(), 4u);
    // The edge from the fourth point to the third is 10/12 as long as the one from the first to
    // the second and parallel to it. Stepping back from the third point's u of 0.25 by 10/12 of
    // 0.25 leaves about 0.0417.
    EXPECT_NEAR(first.points[3].uv[0], 0.25 - 0.25 * 10 / 12, 1e-12);
    // Puts the u back to the value as built, on the copy, so that expect_face can compare the
    // whole quad exactly.
    first.points[3].uv[0] = 0;
    expect_face(first, "Torus01_Face015",
                {{{12, 0, 0}, {0, 0}, {1, 0, 0}}, {{0, 0, 12}, {0.25, 0}, {0, 0, 1}},
                 {{0, 2, 10}, {0.25, 0.25}, {0, 1, 0}}, {{10, 2, 0}, {0, 0.25}, {0, 1, 0}}});
}

TEST_F(PrimitivesTest, ANewGroupTakesTheFirstFreeNumberWhateverTheCaseOfTheTakenNames) {
    group_named("Box01");
    group_named("BOX02");
    EXPECT_NE(builders.Box.Create(1, 1, 1, 1, 1, 1), 0u);
    // A comparison that heeded case would see BOX02 as free and answer Box02.
    EXPECT_EQ(sink.created.back().second, "Box03");
    for (int k = 1; k <= 99; ++k) group_named("Plane" + ZeroPadNumber(k, 2));
    EXPECT_NE(builders.Plane.Create(1, 1, 1, 1), 0u);
    // Two digits are the least width, not a limit: with 01 to 99 taken the number grows to three.
    EXPECT_EQ(sink.created.back().second, "Plane100");
}

TEST_F(PrimitivesTest, FacesPastNineHundredNinetyNineHaveFourDigits) {
    std::uint32_t g = builders.Sphere.Create(50, 22);  // n = 23: 1058 polygons
    std::vector<Face> f = faces(g);
    ASSERT_EQ(f.size(), 1058u);
    EXPECT_EQ(f[0].name, "Sphere01_Face1057");
    // Face k has the number 1057 - k, so k = 57 is the last with four digits and k = 58 falls back
    // to three.
    EXPECT_EQ(f[57].name, "Sphere01_Face1000");
    EXPECT_EQ(f[58].name, "Sphere01_Face999");
}

TEST_F(PrimitivesTest, MoreThanAHundredSidesShowTheLimitBoxAndBuildNothing) {
    using Build = std::function<std::uint32_t(std::int32_t)>;
    const std::pair<const char *, Build> rows[] = {
        {"Cylinder", [&](std::int32_t s) { return builders.Cylinder.Create(10, 10, 0, s, 1); }},
        {"Cone", [&](std::int32_t s) { return builders.Cone.Create(10, 10, 0, s, 1); }},
    };
    for (const auto &[kind, build] : rows) {
        SCOPED_TRACE(kind);
        // Plain assignment would construct the new recorder while the old one still exists and
        // destroy the old one afterwards. The reset ends the old one first.
        boxes.reset();
        boxes = std::make_unique<vxp::box_recorder>();
        sink.created.clear();
        EXPECT_EQ(build(101), 0u);
        ASSERT_EQ(boxes->boxes().size(), 1u);
        const vxp::box_request &box = boxes->boxes()[0];
        // Both rows expect this text, so the cone's message speaks of cylinders too.
        EXPECT_EQ(box.text, "Only Cylinders with a max of 100 sides are supported.");
        EXPECT_EQ(box.icon, vxp::box_icon::information);
        EXPECT_EQ(box.buttons, vxp::box_buttons::ok);
        EXPECT_EQ(box.caption, app_locale().AppTitle);
        EXPECT_TRUE(sink.created.empty());
        EXPECT_EQ(engine::group_by_name(std::string(kind) + "01"), 0u);
        // A hundred sides build.
        std::uint32_t g = build(100);
        ASSERT_NE(g, 0u);
        EXPECT_EQ(engine::group_by_name(std::string(kind) + "01"), g);
        // Still the one box from the refused 101: a build at the limit shows none.
        EXPECT_EQ(boxes->boxes().size(), 1u);
    }
}

TEST_F(PrimitivesTest, BadDimensionsAndCountsAreRefusedBeforeAnythingIsMade) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    using Build = std::function<std::uint32_t()>;
    // A row spoils one argument and keeps the rest valid, so the refusal must come from that
    // argument. NaN needs a row of its own because comparisons such as x <= 0 are false for it.
    const std::pair<const char *, Build> rows[] = {
        {"box nan", [&] { return builders.Box.Create(nan, 1, 1, 1, 1, 1); }},
        {"box zero", [&] { return builders.Box.Create(1, 0, 1, 1, 1, 1); }},
        {"box negative count", [&] { return builders.Box.Create(1, 1, 1, 1, 1, -1); }},
        {"box zero count", [&] { return builders.Box.Create(1, 1, 1, 0, 1, 1); }},
        {"plane infinite", [&] { return builders.Plane.Create(inf, 1, 1, 1); }},
        {"plane zero count", [&] { return builders.Plane.Create(1, 1, 1, 0); }},
        {"cylinder negative", [&] { return builders.Cylinder.Create(-1, 1, 0, 4, 1); }},
        {"cylinder no sides", [&] { return builders.Cylinder.Create(1, 1, 0, 0, 1); }},
        {"cone nan height", [&] { return builders.Cone.Create(1, nan, 0, 4, 1); }},
        {"cone no bands", [&] { return builders.Cone.Create(1, 1, 0, 4, 0); }},
        {"sphere zero segments", [&] { return builders.Sphere.Create(1, 0); }},
        {"sphere beyond the range", [&] { return builders.Sphere.Create(1e32, 3); }},
        {"torus -inf", [&] { return builders.Torus.Create(1, -inf, 4, 4); }},
        {"torus no sides", [&] { return builders.Torus.Create(1, 1, 4, 0); }},
    };
    for (const auto &[what, build] : rows) {
        SCOPED_TRACE(what);
        EXPECT_EQ(build(), 0u);
    }
    EXPECT_TRUE(sink.created.empty());
    // These refusals are silent, unlike the one for too many sides, which shows a message box.
    EXPECT_TRUE(boxes->boxes().empty());
    for (const char *name : {"Box01", "Plane01", "Cylinder01", "Cone01", "Sphere01", "Torus01"})
        EXPECT_EQ(engine::group_by_name(name), 0u) << name;
}

TEST_F(PrimitivesTest, ColoursAreSeededAndEachChannelIsAByte) {
    PrimitiveColours a{1}, b{1}, c{2};
    bool differs = false;
    for (int i = 0; i < 200; ++i) {
        std::array<std::uint8_t, 3> x = a.draw(), y = b.draw(), z = c.draw();
        EXPECT_EQ(x, y);
        // One differing draw in 200 is enough; two seeds may agree now and then on a colour.
        differs = differs || x != z;
        // Takes the first number of a fresh source for the seeds 0 to 199, so the range is checked
        // across seeds and not along one sequence.
        float r = PrimitiveColours{static_cast<std::uint32_t>(i)}.next();
        EXPECT_GE(r, 0.0f);
        EXPECT_LT(r, 1.0f);
    }
    EXPECT_TRUE(differs);
}

TEST(Round10, QuarterTurnsGiveExactZerosAndOnes) {
    // In doubles this cosine comes out near 6e-17. Rounding to ten decimals turns it into the
    // exact zero that the point comparisons above rely on.
    EXPECT_EQ(round10(std::cos(kHalfTurn / 2)), 0.0);
    EXPECT_EQ(round10(std::sin(kHalfTurn)), 0.0);
    EXPECT_EQ(round10(std::cos(kHalfTurn)), -1.0);
    // 0.70710678118... rounds up in the tenth decimal. Plain equality also requires the result to
    // be the very double that the literal denotes.
    EXPECT_EQ(round10(std::sin(kHalfTurn / 4)), 0.7071067812);
}

}  // namespace
}  // namespace braxel::test
