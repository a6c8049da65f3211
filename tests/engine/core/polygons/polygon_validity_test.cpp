// The validity pass against the validity rule taken test by test (values, protection of the
// texture coordinates, coplanarity, convexity, the fix of each coordinate, the point limit), on
// random polygons of every kind the rule tells apart, before and after a move: the same result,
// the same reports and every value the same to the bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/log/report.h"
#include "core/settings/engine_settings.h"
#include "polygon_fixture.h"

namespace {

// The rule as written, one test after another.
int valid_test_by_test(polygon *poly) {
    if (!poly || polygon_calculate_values(poly) != 0) return 0;
    polygon_protect_texture_coords(poly, 1);
    if (poly->num_points == 3) return 1;
    if (!polygon_are_all_points_on_plane(poly, 0.001)) return 0;
    if (is_poly_convex(poly) == 0) return 0;
    if (engine_settings.coordinates_auto_correct_mode) {
        int ok = 1;
        for (int index : {COORD_U, COORD_V, COORD_U2, COORD_V2, COORD_BRIGHTNESS})
            if (polygon_are_bitmap_cords_ok(poly, index, 1) != 1) ok = 0;
        if (!ok) return 0;
    }
    if (poly->num_points > MAX_POINTS_IN_POLYGON) {
        reportf("polygon_is_valid: warning, polygon has too many points\n");
        return 0;
    }
    return 1;
}

// The pass on `checked` against the rule applied test by test on `reference`, a copy of it: the
// same result, the same reports and the same state to the bit. The result.
int checked_as_the_rule_checks(polygon *checked, polygon *reference) {
    std::string checked_reports, reference_reports;
    int valid = 0, expected = 0;
    {
        vxtest::report_capture reports;
        valid = polygon_is_valid(checked);
        checked_reports = reports.text();
    }
    {
        vxtest::report_capture reports;
        expected = valid_test_by_test(reference);
        reference_reports = reports.text();
    }
    EXPECT_EQ(valid, expected);
    EXPECT_EQ(checked_reports, reference_reports);
    EXPECT_EQ(vxtest::value_bits(checked), vxtest::value_bits(reference));
    return valid;
}

// Random polygons: convex outlines in a random plane, at any size and place, with coordinates that
// follow the corners or stray from them, and the faults the rule looks for.
class random_polygons {
public:
    explicit random_polygons(unsigned seed) : random_(seed) {}

    // `corners_wanted`, when given, sets the count; the faults come as they would.
    std::vector<double> corners(int &count, int corners_wanted = 0) {
        const int kind = pick(0, 9);
        count = corners_wanted ? corners_wanted : kind == 9 ? pick(98, 104) : pick(3, 12);
        // A plane through a random place, turned at random (or lying along the axes).
        double origin[3], a[3], b[3];
        const double scale = std::pow(10.0, uniform(-3, 4));
        for (double &o : origin) o = uniform(-1, 1) * std::pow(10.0, uniform(-2, 5));
        if (pick(0, 3) == 0) {
            const int axis = pick(0, 2);
            for (int i = 0; i < 3; ++i) a[i] = i == axis ? 1 : 0, b[i] = i == (axis + 1) % 3 ? 1 : 0;
        } else {
            random_unit(a);
            double t[3];
            random_unit(t);
            cross(b, a, t);
            normalise(b);
        }
        std::vector<double> out;
        const double turn = uniform(0, 6.3);
        for (int i = 0; i < count; ++i) {
            // Corners on an ellipse, in order: convex. Kind 1 pushes one corner in, kind 2 lifts one
            // off the plane by about the tolerance, kind 3 repeats a corner, kind 4 puts three in a line.
            double angle = turn + 6.283185307179586 * i / count, rx = scale, ry = scale * uniform(0.2, 1);
            double s = rx * std::cos(angle), t = ry * std::sin(angle), lift = 0;
            if (kind == 1 && i == count / 2) s *= 0.2, t *= 0.2;
            if (kind == 2 && i == count - 1) lift = uniform(0.0005, 0.0015) * (pick(0, 1) ? 1 : -1);
            if (kind == 3 && i == 1) s = rx * std::cos(turn), t = ry * std::sin(turn);
            if (kind == 4 && i == 1) s = 0.5 * (rx * std::cos(turn) + rx * std::cos(turn + 12.566370614359172 / count)),
                                     t = 0.5 * (ry * std::sin(turn) + ry * std::sin(turn + 12.566370614359172 / count));
            double normal[3];
            cross(normal, a, b);
            for (int k = 0; k < 3; ++k) out.push_back(origin[k] + s * a[k] + t * b[k] + lift * normal[k]);
        }
        return out;
    }

    // Coordinates for the corners: affine in position (with rounding of its own), all zero, off by
    // a little or a lot, or not set.
    void coordinates(polygon *poly) {
        double map[5][4];
        for (auto &m : map)
            for (double &c : m) c = uniform(-2, 2);
        const int kind = pick(0, 6);
        int i = 0;
        for (point *p = poly->points; p; p = p->next, ++i) {
            double *values[5] = {&p->u, &p->v, &p->u2, &p->v2, &p->brightness};
            for (int n = 0; n < 5; ++n) {
                const double *m = map[n];
                *values[n] = m[0] * p->x + m[1] * p->y + m[2] * p->z + m[3];
            }
            if (kind == 1) p->u = p->v = 0;
            if (kind == 2) p->u2 = p->v2 = 0, p->brightness = 8.5;
            if (kind == 3 && i == 3) p->v += uniform(-1e-7, 1e-7);
            if (kind == 4 && pick(0, 2) == 0) *values[pick(0, 4)] = COORD_NOT_SET;
            if (kind == 5) p->brightness = 0;
            if (kind == 6 && i > 2) p->u = uniform(-5, 5);
        }
    }

    std::vector<double> offset() {
        const double size = std::pow(10.0, uniform(-4, 3));
        return {uniform(-1, 1) * size, uniform(-1, 1) * size, uniform(-1, 1) * size};
    }
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }

private:
    static void cross(double *out, const double *a, const double *b) {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
    }
    static void normalise(double *v) {
        const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (int i = 0; i < 3; ++i) v[i] /= length;
    }
    void random_unit(double *v) {
        for (int i = 0; i < 3; ++i) v[i] = uniform(-1, 1);
        normalise(v);
    }
    std::mt19937_64 random_;
};

class Validity : public vxtest::polygon_test {
protected:
    // Two copies of one random polygon (turned to face the camera one time in `rotated_one_in`):
    // one for the pass, one for the rule taken test by test.
    void twins(random_polygons &random, int corners_wanted, int rotated_one_in, polygon *&checked,
               polygon *&reference) {
        int count = 0;
        const std::vector<double> corners = random.corners(count, corners_wanted);
        checked = keep(init_poly()), reference = keep(init_poly());
        for (int i = 0; i < count; ++i) {
            const double values[POINT_COORDS] = {corners[3 * i], corners[3 * i + 1], corners[3 * i + 2], 0, 0, 8.5, 0, 0};
            ASSERT_EQ(polygon_add_point(checked, values), 0);
            ASSERT_EQ(polygon_add_point(reference, values), 0);
        }
        checked->rotated = reference->rotated = random.pick(0, rotated_one_in - 1) == 0;
        random.coordinates(checked);
        for (point *p = checked->points, *q = reference->points; p; p = p->next, q = q->next) {
            q->u = p->u, q->v = p->v, q->u2 = p->u2, q->v2 = p->v2, q->brightness = p->brightness;
        }
    }
    void release_twins(polygon *checked, polygon *reference) {
        for (polygon *poly : {checked, reference}) {
            free_polygon(poly);
            forget(poly);
        }
    }
};

TEST_F(Validity, TheOnePassMatchesTheRuleTestByTestToTheBit) {
    random_polygons random(58);
    int outcomes[2] = {0, 0};
    for (int round = 0; round < 4000; ++round) {
        engine_settings.coordinates_auto_correct_mode = random.pick(0, 5) != 0;
        // Now and then a polygon turned to face the camera, whose box covers every turn.
        polygon *checked = nullptr, *reference = nullptr;
        twins(random, 0, 10, checked, reference);
        if (HasFatalFailure()) return;
        // Checked as made, then after a move of every corner by one offset (a gizmo step).
        for (int step = 0; step < 2; ++step) {
            SCOPED_TRACE("round " + std::to_string(round) + " step " + std::to_string(step));
            if (step == 1) {
                const std::vector<double> d = random.offset();
                for (polygon *poly : {checked, reference})
                    for (point *p = poly->points; p; p = p->next) p->x += d[0], p->y += d[1], p->z += d[2];
            }
            const int valid = checked_as_the_rule_checks(checked, reference);
            if (HasFailure()) return;
            ++outcomes[valid];
        }
        release_twins(checked, reference);
    }
    // Both outcomes were seen often: the faults were not all caught, nor all missed.
    EXPECT_GT(outcomes[0], 1000);
    EXPECT_GT(outcomes[1], 1000);
}

// The same polygon checked again and again, with or without a change between two checks: a pass
// that finds the corners as the last one left them must still give what the rule gives, and any
// change since (one bit of one value, the correction mode, a result written over from outside, a
// point more) must be seen. Quads above all, with now and then another count; the polygons of one
// round are freed before the next is made, so a new polygon often takes the place of an old one.
TEST_F(Validity, CheckedAgainAfterAChangeOrNoneTheResultsAreTheRules) {
    random_polygons random(61);
    int outcomes[2] = {0, 0}, unchanged_valid = 0;
    for (int round = 0; round < 1500; ++round) {
        engine_settings.coordinates_auto_correct_mode = random.pick(0, 3) != 0;
        const int corners_wanted = random.pick(0, 5) == 0 ? 0 : 4;
        polygon *checked = nullptr, *reference = nullptr;
        twins(random, corners_wanted, 20, checked, reference);
        if (HasFatalFailure()) return;
        for (int step = 0; step < 8; ++step) {
            // Step 0 is the first check; then a change, or none.
            const int change = step == 0 ? -1 : random.pick(0, 6);
            SCOPED_TRACE("round " + std::to_string(round) + " step " + std::to_string(step) + " change " +
                         std::to_string(change));
            if (change == 1) {
                // One value of one corner moves by the smallest step there is.
                const int corner = random.pick(0, checked->num_points - 1), index = random.pick(0, POINT_COORDS - 1);
                const double up = random.pick(0, 1) ? INFINITY : -INFINITY;
                for (polygon *poly : {checked, reference}) {
                    double &value = point_coord(polygon_get_nth_point(poly, corner), index);
                    value = std::nextafter(value, up);
                }
            } else if (change == 2) {
                engine_settings.coordinates_auto_correct_mode = !engine_settings.coordinates_auto_correct_mode;
            } else if (change == 3) {
                // The results overwritten by someone else.
                const double noise = random.uniform(-10, 10);
                for (polygon *poly : {checked, reference}) {
                    poly->plane[random.pick(0, 3)] += noise;
                    poly->box[random.pick(0, 5)] += noise;
                    poly->centre[random.pick(0, 2)] += noise;
                    poly->brightness += 3;
                    poly->min_brightness -= 2;
                }
            } else if (change == 4) {
                // Every corner moved by one offset (a gizmo step).
                const std::vector<double> d = random.offset();
                for (polygon *poly : {checked, reference})
                    for (point *p = poly->points; p; p = p->next) p->x += d[0], p->y += d[1], p->z += d[2];
            } else if (change == 6) {
                // The last corner's level far off its fit: the fix brings it back, and the polygon's
                // brightness is that of the levels it leaves.
                for (polygon *poly : {checked, reference}) polygon_get_nth_point(poly, poly->num_points - 1)->brightness += 7;
            } else if (change == 5 && checked->num_points < 6) {
                // A corner more at the end of the list, at the middle of the first edge.
                for (polygon *poly : {checked, reference}) {
                    const point *a = poly->points, *b = a->next;
                    double values[POINT_COORDS];
                    for (int n = 0; n < POINT_COORDS; ++n) values[n] = (point_coord(a, n) + point_coord(b, n)) / 2;
                    ASSERT_EQ(polygon_add_point(poly, values), 0);
                }
            }
            const int valid = checked_as_the_rule_checks(checked, reference);
            if (HasFailure()) return;
            ++outcomes[valid];
            if (change == 0 && valid) ++unchanged_valid;
        }
        release_twins(checked, reference);
    }
    EXPECT_GT(outcomes[0], 1000);
    EXPECT_GT(outcomes[1], 1000);
    EXPECT_GT(unchanged_valid, 500);
}

}  // namespace

namespace {

// A quad whose u is 0 at the first three corners and not at the last: the first pass fits u to 0
// there, so every corner's u is zero and the pass after it starts u afresh.
TEST_F(Validity, AFixThatLeavesACoordinateZeroEverywhereIsStartedByTheNextPass) {
    engine_settings.coordinates_auto_correct_mode = 1;
    polygon *checked = make(vxtest::unit_square()), *reference = make(vxtest::unit_square());
    for (polygon *poly : {checked, reference}) {
        for (point *p = poly->points; p; p = p->next) p->u = 0, p->u2 = p->x + 1, p->v2 = p->y + 1;
        polygon_get_nth_point(poly, 3)->u = 0.5;
    }
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE("pass " + std::to_string(pass));
        EXPECT_EQ(polygon_is_valid(checked), valid_test_by_test(reference));
        EXPECT_EQ(vxtest::value_bits(checked), vxtest::value_bits(reference));
    }
    double u_sum = 0;
    for (const point *p = checked->points; p; p = p->next) u_sum += std::fabs(p->u);
    EXPECT_GT(u_sum, 0) << "u was started again";
}

}  // namespace
