// The point exports as a caller sees them: values, normals, brightness, colours and bad handles.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/frame/handle_table.h"
#include "polygon_fixture.h"
#include "vornix.h"

namespace {

// Calls the point exports by handle and compares their answers with the point record behind the
// handle. Success is told in two ways: the position, bitmap and colour calls give 0 on failure,
// while the normal calls and the brightness setter give 0 on success and -1 on failure. A bad
// handle shows a box, whereas refused numbers go to the report text, so the tests watch both
// channels.
class PointExports : public vxtest::polygon_test {
protected:
    polygon *triangle = make({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    // Reads triangle, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    vornix_handle first = triangle->points->handle;
};

// What the caller passes in, the bytes the point should then hold, and what the getter should give
// back.
struct normal_case {
    const char *name;
    double given[3];
    int stored[3];
    double read[3];
};

// The vector is brought to length 1 and scaled by 127: (1, 1, 0) gives 0.7071 * 127 = 89.8, stored
// as 90. Reading normalises the bytes again, so (90, 90, 0) comes back as 0.7071 twice.
const normal_case normal_cases[] = {
    {"diagonal rounds up", {1, 1, 0}, {90, 90, 0}, {0.70710678, 0.70710678, 0}},
    {"long vector", {0, 0, 2}, {0, 0, 127}, {0, 0, 1}},
    {"negative", {0, -3, 0}, {0, -127, 0}, {0, -1, 0}},
};

TEST_F(PointExports, NormalsAreStoredAsRoundedBytesAndReadNormalised) {
    for (const normal_case &c : normal_cases) {
        SCOPED_TRACE(c.name);
        double given[3] = {c.given[0], c.given[1], c.given[2]};
        ASSERT_EQ(VORNIX_point_set_normal(first, given), 0);
        EXPECT_EQ(given[0], c.given[0]) << "the caller's vector must not change";
        const point *p = triangle->points;
        EXPECT_EQ((std::vector<int>{p->normal[0], p->normal[1], p->normal[2]}),
                  (std::vector<int>{c.stored[0], c.stored[1], c.stored[2]}));
        double read[3];
        ASSERT_EQ(VORNIX_point_get_normal(first, read), 0);
        for (int i = 0; i < 3; i++) EXPECT_NEAR(read[i], c.read[i], 1e-6);
    }
}

TEST_F(PointExports, AFreshPointHasNoNormalAndRecoversUpwards) {
    vxtest::report_capture reports;
    // Filled with nines to show that the getter writes a usable normal even though it returns -1.
    double read[3] = {9, 9, 9};
    EXPECT_EQ(VORNIX_point_get_normal(first, read), -1);
    EXPECT_EQ((std::vector<double>{read[0], read[1], read[2]}), (std::vector<double>{0, 0, 1}));
    EXPECT_EQ(triangle->points->normal[2], 127);
    EXPECT_EQ(reports.text(), "VORNIX_point_get_normal: point has a bad normal. Recovering\n");
    EXPECT_EQ(VORNIX_point_get_normal(first, read), 0) << "the recovered normal is kept";
}

TEST_F(PointExports, AZeroNormalIsRefusedAndTheOldOneKept) {
    double up[3] = {0, 0, 1}, zero[3] = {0, 0, 0};
    // A legal normal goes in first, so that there is an old one to keep: its z of 1 is stored as
    // 127.
    VORNIX_point_set_normal(first, up);
    vxtest::report_capture reports;
    EXPECT_EQ(VORNIX_point_set_normal(first, zero), -1);
    EXPECT_EQ(reports.text(), "VORNIX_point_set_normal: The given normal is not legal. Probably all zeros\n");
    EXPECT_EQ(triangle->points->normal[2], 127);
}

TEST_F(PointExports, BrightnessRoundTripsThroughTheShadingLevel) {
    // 250 shows that a percentage above 100 is kept and not cut down.
    for (double percent : {100.0, 50.0, 0.0, 250.0}) {
        EXPECT_EQ(VORNIX_point_set_brightness(first, percent), 0);
        EXPECT_NEAR(VORNIX_point_get_brightness(first), percent, 1e-9) << percent;
    }
    VORNIX_point_set_brightness(first, 100);
    EXPECT_DOUBLE_EQ(triangle->points->brightness, 8.5) << "natural colours are level 8, stored as 8.5";
}

TEST_F(PointExports, ValuesAreWrittenAndReadBack) {
    double xyz[3] = {4, 5, 6}, uv[2] = {0.25, 0.75}, uv2[2] = {2, 3}, out[3];
    EXPECT_NE(VORNIX_point_set_xyz(first, xyz), 0);
    EXPECT_NE(VORNIX_point_get_xyz(first, out), 0);
    EXPECT_EQ((std::vector<double>{out[0], out[1], out[2]}), (std::vector<double>{4, 5, 6}));
    // The triangle was built in z = 0, so its fourth plane number is 0. With the first corner at
    // (4, 5, 6) the three points no longer share a plane with the origin, and a recomputed plane
    // would have a number other than 0 here.
    EXPECT_EQ(triangle->plane[3], 0) << "setting a position does not recompute the plane";

    // The second argument of the setters is never read.
    for (vornix_handle ignored : {0u, 12345u}) {
        EXPECT_NE(VORNIX_point_set_bitmap_xy(first, ignored, uv), 0);
        EXPECT_NE(VORNIX_point_get_bitmap_xy(first, out), 0);
        EXPECT_EQ(out[0], 0.25);
        EXPECT_EQ(out[1], 0.75);
    }
    EXPECT_NE(VORNIX_point_set_second_bitmap_xy(first, 777, uv2), 0);
    EXPECT_NE(VORNIX_point_get_second_bitmap_xy(first, out), 0);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], 3);

    unsigned char rgb[3] = {10, 20, 30}, read[3];
    EXPECT_EQ(VORNIX_point_set_rgb(first, 0, rgb), 30) << "the blue byte";
    EXPECT_NE(VORNIX_point_get_rgb(first, read), 0);
    EXPECT_EQ((std::vector<int>{read[0], read[1], read[2]}), (std::vector<int>{10, 20, 30}));
}

TEST_F(PointExports, NewPointsTakeTheDefaultVertexColour) {
    unsigned char rgb[3];
    VORNIX_point_get_rgb(first, rgb);
    EXPECT_EQ((std::vector<int>{rgb[0], rgb[1], rgb[2]}), (std::vector<int>{255, 255, 255}));

    // Points take the default colour when they are made, so the option has to change before the
    // second triangle is built.
    load_options.default_vertex_rgb[0] = load_options.default_vertex_rgb[1] = load_options.default_vertex_rgb[2] = 146;
    polygon *grey = make({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    VORNIX_point_get_rgb(grey->points->handle, rgb);
    EXPECT_EQ((std::vector<int>{rgb[0], rgb[1], rgb[2]}), (std::vector<int>{146, 146, 146}));
}

TEST_F(PointExports, TheWalkVisitsThePointsInOrder) {
    std::vector<double> xs;
    // Handle 0 marks the end of the list, so the walk does not wrap round to the first point.
    for (vornix_handle h = first; h; h = VORNIX_point_get_next_point(h)) {
        double xyz[3];
        VORNIX_point_get_xyz(h, xyz);
        xs.push_back(xyz[0]);
    }
    EXPECT_EQ(xs, (std::vector<double>{0, 1, 1}));
}

TEST_F(PointExports, BadHandlesChangeNothingAndGiveTheFailureValue) {
    point *removed = polygon_remove_point(triangle, triangle->points);
    // Read before point_free, because the record must not be touched afterwards.
    const vornix_handle freed = removed->handle;
    point_free(removed);
    const vornix_handle not_a_point = triangle->handle;
    double xyz[3] = {7, 7, 7}, normal[3] = {0, 0, 1};
    unsigned char rgb[3] = {1, 2, 3};
    // Three ways to be bad: no handle at all, one whose point is gone, and a live one that belongs
    // to a polygon.
    for (vornix_handle bad : {vornix_handle{0}, freed, not_a_point}) {
        SCOPED_TRACE(bad);
        // Emptied for each handle, so that the count below covers this round's calls alone.
        boxes.clear();
        EXPECT_EQ(VORNIX_point_get_next_point(bad), 0u);
        EXPECT_EQ(VORNIX_point_get_xyz(bad, xyz), 0);
        EXPECT_EQ(VORNIX_point_set_xyz(bad, xyz), 0);
        EXPECT_EQ(VORNIX_point_set_rgb(bad, 0, rgb), 0);
        EXPECT_EQ(VORNIX_point_get_brightness(bad), 0.0);
        EXPECT_EQ(VORNIX_point_set_brightness(bad, 50), -1);
        EXPECT_EQ(VORNIX_point_set_normal(bad, normal), -1);
        EXPECT_EQ(VORNIX_point_get_normal(bad, normal), -1);
        // A getter that fails leaves the caller's array as it was.
        EXPECT_EQ(xyz[0], 7);
        // One box for each of the eight calls, in the order of the calls, so index 1 belongs to
        // the second.
        ASSERT_EQ(boxes.boxes().size(), 8u);
        EXPECT_EQ(boxes.boxes()[1].caption, "VORNIX_point_get_xyz");
    }
}

// Each setter with a NaN or an infinity in one place; the point is read back whole afterwards.
struct non_finite_case {
    // Also the start of the expected report, so it must be spelled exactly like the export.
    const char *name;
    int failure;
    int (*set)(vornix_handle point, double bad);
};

// Each setter gets one bad number among finite ones, so a check that looked at only one place of
// the array would not pass them all.
const non_finite_case non_finite_cases[] = {
    {"VORNIX_point_set_xyz", 0, [](vornix_handle h, double bad) {
         const double xyz[3] = {1, bad, 3};
         return VORNIX_point_set_xyz(h, xyz);
     }},
    {"VORNIX_point_set_bitmap_xy", 0, [](vornix_handle h, double bad) {
         const double xy[2] = {bad, 0.5};
         return VORNIX_point_set_bitmap_xy(h, 0, xy);
     }},
    {"VORNIX_point_set_second_bitmap_xy", 0, [](vornix_handle h, double bad) {
         const double xy[2] = {0.5, bad};
         return VORNIX_point_set_second_bitmap_xy(h, 0, xy);
     }},
    {"VORNIX_point_set_brightness", -1, [](vornix_handle h, double bad) { return VORNIX_point_set_brightness(h, bad); }},
    {"VORNIX_point_set_normal", -1, [](vornix_handle h, double bad) {
         const double normal[3] = {0, 0, bad};
         return VORNIX_point_set_normal(h, normal);
     }},
};

TEST_F(PointExports, NonFiniteNumbersAreRefusedAndChangeNothing) {
    const double up[3] = {0, 0, 1};
    VORNIX_point_set_normal(first, up);
    // A copy of the whole record, since a pointer would show the changed values on both sides of
    // the comparison.
    const point before = *triangle->points;
    for (const non_finite_case &c : non_finite_cases) {
        for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
            SCOPED_TRACE(std::string(c.name) + " with " + std::to_string(bad));
            // A new capture for each call, so the text compared is that call's report alone.
            vxtest::report_capture reports;
            EXPECT_EQ(c.set(first, bad), c.failure);
            EXPECT_EQ(reports.text(), std::string(c.name) + ": the numbers must be finite (got NaN or an infinity)\n");
            const point *p = triangle->points;
            EXPECT_EQ((std::vector<double>{p->x, p->y, p->z, p->u, p->v, p->u2, p->v2, p->brightness}),
                      (std::vector<double>{before.x, before.y, before.z, before.u, before.v, before.u2, before.v2,
                                           before.brightness}));
            EXPECT_EQ((std::vector<int>{p->normal[0], p->normal[1], p->normal[2]}), (std::vector<int>{0, 0, 127}));
        }
    }
    EXPECT_TRUE(boxes.boxes().empty()) << "a refused number shows no box";
}

TEST_F(PointExports, ANullArrayIsRefused) {
    vxtest::report_capture reports;
    EXPECT_EQ(VORNIX_point_get_xyz(first, nullptr), 0);
    EXPECT_EQ(VORNIX_point_set_normal(first, nullptr), -1);
    // One capture spans both calls, so the text also fixes the order of the two reports.
    EXPECT_EQ(reports.text(), "VORNIX_point_get_xyz: NULL argument\nVORNIX_point_set_normal: NULL argument\n");
}

}  // namespace
