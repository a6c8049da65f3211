// The reducer's bridges to the real engine: a group's polygons read into its tables (disabled parts
// skipped, points merged by exact position) and the valid triangles built back into a group.
#include <cmath>

#include "engine/reduction_calls.h"
#include "reduction/core/simp_report.h"
#include "reduction/reduction_bridge.h"
#include "reduction_fixture.h"

namespace braxel::test {
namespace {

using reduction::Corner;
using reduction::SurfSimpli;

// Stands in for the progress bar and the label at once, so the calls made on either land in one
// log in the order they came. Numbers are cut to whole ones in the entries.
struct Tape : reduction::SimpProgressBar, reduction::SimpLabel {
    std::vector<std::string> log;
    float max = 0;
    float Max() const override { return max; }
    void SetMax(float m) override {
        max = m;
        log.push_back("max " + std::to_string(static_cast<int>(m)));
    }
    // The minimum is left out of the log, so tests that index from the start find the caption
    // first and the maximum second.
    void SetMin(float) override {}
    void SetValue(float v) override { log.push_back("value " + std::to_string(static_cast<int>(v))); }
    void SetCaption(const std::string &c) override { log.push_back("caption " + c); }
};

// Joins the reducer to the engine-backed source and output. The reducer is given pointers to both,
// and they are declared before it, so they are destroyed after it.
class BridgeTest : public ReductionDialogTest {
protected:
    // Results are built under a group of their own, so a test can tell the output's father from
    // the father of the group that was read.
    BridgeTest() {
        simp.SetMeshSource(&source);
        simp.SetOutput(&output);
        holder = group("holder");
        output.Father = holder;
    }
    // Reads the group and builds its unreduced result.
    std::uint32_t take(std::uint32_t g, bool ui = true) {
        // Reset comes first so that a test may read several groups in turn. The target is the
        // group's own polygon count, which asks for no reduction.
        simp.Reset();
        return static_cast<std::uint32_t>(simp.Reduce(count(g), static_cast<std::int32_t>(g), false, ui ? &tape : nullptr,
                                                       ui ? &tape : nullptr, false, false, false));
    }
    // Corner k gets the texture position (0.25 * k, 0.5), so the three corners differ in u and a
    // test can recognise each one in the result.
    std::uint32_t triangle(std::uint32_t g, Pt a, Pt b, Pt c, std::array<double, 3> bright = {100, 100, 100}) {
        std::uint32_t p = engine::polygon_create();
        engine::polygon_set_group(p, g);
        const Pt *pts[3] = {&a, &b, &c};
        for (int k = 0; k < 3; ++k)
            engine::polygon_add_point(
                p, std::array<double, 6>{(*pts[k])[0], (*pts[k])[1], (*pts[k])[2], 0.25 * k, 0.5, bright[static_cast<std::size_t>(k)]}.data());
        engine::add_polygon(p);
        return p;
    }

    EngineMeshSource source;
    EngineOutput output;
    SurfSimpli simp;
    Tape tape;
    std::uint32_t holder = 0;
};

TEST_F(BridgeTest, PolygonsOfADisabledSubGroupAreCountedButNotRead) {
    // The bar's maximum takes in all 6 + 4 = 10 polygons, while the tables receive only the 6 that
    // are enabled.
    std::uint32_t g = group("ten");
    for (int i = 0; i < 6; ++i) triangle(g, {i * 20.0, 0, 0}, {i * 20.0, 10, 0}, {i * 20.0 + 10, 0, 0});
    std::uint32_t off = group("off", g);
    for (int i = 0; i < 4; ++i) triangle(off, {i * 20.0, 50, 0}, {i * 20.0, 60, 0}, {i * 20.0 + 10, 50, 0});
    engine::group_disable(off, 1);
    take(g);
    ASSERT_GE(tape.log.size(), 3u);
    EXPECT_EQ(tape.log[0], "caption Extracting Triangles");
    EXPECT_EQ(tape.log[1], "max 10");
    EXPECT_EQ(simp.Backup().NumOfTriangles(), 6);
    // A wholly disabled group gives empty tables.
    engine::group_disable(g, 1);
    take(g);
    EXPECT_EQ(simp.Backup().NumOfTriangles(), 0);
}

TEST_F(BridgeTest, CornersMergeOnlyAtBitIdenticalPositions) {
    struct Case {
        // The two triangles share the edge (10,0,0)-(0,10,0): 6 corners less 2 shared are 4
        // points, and 3 + 3 - 1 are 5 edges. Moving one shared corner to the next double above 10
        // splits that point and the edge with it, giving 5 and 6.
        double nudge;
        int points, edges;
    } cases[] = {{0, 4, 5}, {std::nextafter(10.0, 20.0) - 10.0, 5, 6}};
    for (const Case &c : cases) {
        std::uint32_t g = group("pair");
        triangle(g, {0, 0, 0}, {0, 10, 0}, {10, 0, 0});
        triangle(g, {10 + c.nudge, 0, 0}, {0, 10, 0}, {10, 10, 0});
        take(g);
        EXPECT_EQ(simp.Backup().NumOfPoints(), c.points) << c.nudge;
        EXPECT_EQ(simp.Backup().NumOfTriangles(), 2);
        EXPECT_EQ(simp.Backup().NumOfEdges(), c.edges) << c.nudge;
    }
}

TEST_F(BridgeTest, TheOutputIsATriangleGroupUnderTheFatherWithTheSourcesAttributes) {
    std::uint32_t g = group("src");
    std::uint32_t p = triangle(g, {0, 0, 0}, {0, 10, 0}, {10, 0, 0}, {10, 20, 40});
    // Only the first triangle is coloured, so finding this colour on the first polygon of the
    // result also shows that the order of the source is kept.
    engine::polygon_set_color_fill(p, 10, 200, 30);
    triangle(g, {30, 0, 0}, {30, 10, 0}, {40, 0, 0});
    std::uint32_t made = take(g);
    ASSERT_NE(made, 0u);
    EXPECT_EQ(engine::entity_name(made), "Simplified_version");
    EXPECT_EQ(engine::group_father(made), holder);
    std::vector<std::uint32_t> polys = polygons_of(made);
    ASSERT_EQ(polys.size(), 2u);
    int red = 0, green = 0, blue = 0;
    engine::polygon_color(polys[0], red, green, blue);
    EXPECT_EQ((std::array<int, 3>{red, green, blue}), (std::array<int, 3>{10, 200, 30}));
    // Brightness 10, 20, 40: the source's mean 23.33... sets every point to 23.
    for (std::uint32_t pt : points_of(polys[0])) EXPECT_NEAR(engine::point_brightness(pt), 23, 0.01);
    std::vector<std::uint32_t> pts = points_of(polys[0]);
    ASSERT_EQ(pts.size(), 3u);
    double xyz[3], uv[2];
    // The second corner went in at (0, 10, 0), and the helper gave it u = 0.25 * 1 and v = 0.5.
    engine::point_xyz(pts[1], xyz);
    engine::point_bitmap_xy(pts[1], uv);
    EXPECT_EQ((std::array<double, 5>{xyz[0], xyz[1], xyz[2], uv[0], uv[1]}), (std::array<double, 5>{0, 10, 0, 0.25, 0.5}));
    // The rotate reference point is the reduced group's location.
    double want[3], got[3];
    engine::group_location(g, want);
    engine::group_rotate_reference_point(made, got);
    EXPECT_EQ((std::array<double, 3>{got[0], got[1], got[2]}), (std::array<double, 3>{want[0], want[1], want[2]}));
    // The bar: the second triangle steps it, then back to 0 with an empty label.
    ASSERT_GE(tape.log.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(tape.log.end() - 3, tape.log.end()),
              (std::vector<std::string>{"value 1", "value 0", "caption "}));
}

TEST_F(BridgeTest, IntensityRoundsHalvesToEven) {
    struct Case {
        // Halves go to the even neighbour: 22.5 falls to 22 but 23.5 rises to 24, and -0.5 becomes
        // 0.
        double intensity;
        double brightness;
    } cases[] = {{22.5, 22}, {23.5, 24}, {23.4, 23}, {-0.5, 0}};
    for (const Case &c : cases) {
        simp.Reset();
        // The 50 in each corner matches none of the expected values, so the brightness found on
        // the points must come from the intensity passed beside them.
        Corner a{0, 0, 0, 0, 0, 50, 0, 0, 1}, b{0, 10, 0, 0, 0, 50, 0, 0, 1}, d{10, 0, 0, 0, 0, 50, 0, 0, 1};
        simp.AddTriangle(a, b, d, {0, 0, 1, 0}, 0, c.intensity, {1, 2, 3});
        const auto made = static_cast<std::uint32_t>(output.Build(simp, static_cast<std::int32_t>(holder)));
        ASSERT_NE(made, 0u);
        for (std::uint32_t pt : points_of(polygons_of(made).at(0))) EXPECT_NEAR(engine::point_brightness(pt), c.brightness, 0.01) << c.intensity;
    }
}

TEST_F(BridgeTest, WithoutProgressBarOrLabelTheTablesComeOutTheSame) {
    std::uint32_t g = sphere("ball", 8, 5);
    take(g, true);
    // A copy, not a reference, because the second reading fills the same backup again.
    const reduction::SimpTables with = simp.Backup().Tables();
    // Emptied here so that any entry found after the second reading would have to come from that
    // reading.
    tape.log.clear();
    take(g, false);
    EXPECT_TRUE(tape.log.empty());
    ASSERT_EQ(simp.Backup().NumOfPoints(), with.NumOfPoints());
    ASSERT_EQ(simp.Backup().NumOfTriangles(), with.NumOfTriangles());
    // The tables count from 1, so the last index is the number of points itself.
    for (std::int32_t i = 1; i <= with.NumOfPoints(); ++i)
        EXPECT_EQ(simp.Backup().Points[static_cast<std::size_t>(i)].Pos, with.Points[static_cast<std::size_t>(i)].Pos);
}

TEST_F(BridgeTest, NoValidTriangleLeavesOneEmptyGroupUnderTheFatherAndNoFatherBuildsNothing) {
    simp.Reset();
    // A return of 0 does not mean that nothing was made: the empty group exists and hangs under
    // the father.
    EXPECT_EQ(output.Build(simp, 0), 0);
    EXPECT_EQ(groups_named("Simplified_version"), 1);
    for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g))
        if (engine::entity_name(g) == "Simplified_version") {
            EXPECT_EQ(engine::group_father(g), holder);
            EXPECT_EQ(count(g), 0);
        }
    Corner a{0, 0, 0, 0, 0, 50, 0, 0, 1}, b{0, 10, 0, 0, 0, 50, 0, 0, 1}, d{10, 0, 0, 0, 0, 50, 0, 0, 1};
    simp.AddTriangle(a, b, d, {0, 0, 1, 0}, 0, 50, {1, 2, 3});
    // The tables now hold a valid triangle, so the absent father is the only reason left for
    // building nothing.
    output.Father = 0;
    // Together with the unchanged number of result groups, this shows that no polygon ended up
    // loose under the root either.
    const int before = count(root);
    EXPECT_EQ(output.Build(simp, 0), 0);
    EXPECT_EQ(groups_named("Simplified_version"), 1);
    EXPECT_EQ(count(root), before);
}

}  // namespace
}  // namespace braxel::test

namespace braxel::test {
namespace {

TEST_F(BridgeTest, AHalvedGroupRestoresToItsTablesAsRead) {
    std::uint32_t g = sphere("ball", 12, 7);
    take(g);
    // Copied before the reduction, as the reference for every comparison below.
    const reduction::SimpTables read = simp.Backup().Tables();
    simp.Reduce(count(g) / 2, static_cast<std::int32_t>(g), false, nullptr, nullptr, true, false, false);
    // Without a real reduction the comparison after the restore would prove nothing, so the test
    // stops here if none took place.
    ASSERT_LT(simp.CurNumOfTris(), read.NumOfTriangles());
    simp.RestoreGeomFromCopy();
    // These are the reducer's working tables, which the restore refills, and not the backup that
    // was compared in the other tests.
    const reduction::SimpTables &now = simp.Tables();
    ASSERT_EQ(now.NumOfPoints(), read.NumOfPoints());
    ASSERT_EQ(now.NumOfTriangles(), read.NumOfTriangles());
    ASSERT_EQ(now.NumOfEdges(), read.NumOfEdges());
    // Slot 0 is skipped because entries count from 1. Validity is checked as well as position,
    // since a collapsed point must come back into use.
    for (std::size_t i = 1; i < read.Points.size(); ++i) {
        EXPECT_TRUE(now.Points[i].Valid);
        EXPECT_EQ(now.Points[i].Pos, read.Points[i].Pos);
        EXPECT_EQ(now.PointLists[i].AdjTris, read.PointLists[i].AdjTris);
        // Compared with an empty quadric and not with the one read: error gathered during the
        // reduction must not survive the restore.
        EXPECT_EQ(now.PointQuadric(static_cast<std::int32_t>(i)), reduction::Quadric4{});
    }
    for (std::size_t i = 1; i < read.Triangles.size(); ++i) {
        EXPECT_TRUE(now.Triangles[i].Valid);
        EXPECT_EQ(now.Triangles[i].PtIndxs, read.Triangles[i].PtIndxs);
        EXPECT_EQ(now.TriangleLooks[i].TexUV, read.TriangleLooks[i].TexUV);
    }
}

}  // namespace
}  // namespace braxel::test
