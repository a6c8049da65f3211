// The two forms of the correction's corner work, one value at a time and two lanes at a time, on
// copies full of the values that tell roundings and comparisons apart (unset, zeros of both signs,
// the limits, NaN, infinities, the smallest numbers): every answer and every fitted number the same
// to the bit (any NaN counting as the same NaN). A processor without two-lane registers runs the first form, this one the second.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "core/polygons/corner_fit.h"

#if defined(__SSE2__)
namespace {

namespace one = corner_fit_one_by_one;
namespace two = corner_fit_two_by_two;

// The bits of a number; every NaN alike: which NaN an operation on two NaNs gives follows the order
// of its operands, which the compiler may swap in plain code.
std::uint64_t bits_of(double x) {
    if (std::isnan(x)) return 0x7FF8000000000000ull;
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

class random_copies {
public:
    explicit random_copies(unsigned seed) : random_(seed) {}

    // A value that is ordinary, or one of the edges, or the corner's neighbour's value nudged by a
    // few units in the last place or by about the tolerance (a fitted value and its near misses).
    double value(double near) {
        static const double edges[] = {COORD_NOT_SET, 0.0, -0.0, 1e-6, -1e-6, std::nextafter(1e-6, 1.0), 1e-30,
                                       -1e-30, 5e-324, -5e-324, 1e-300, 1e300, -1e300,
                                       std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                       std::numeric_limits<double>::quiet_NaN(), 8.5, 1.0};
        switch (pick(0, 6)) {
        case 0: return edges[pick(0, static_cast<int>(std::size(edges)) - 1)];
        case 1: return near + static_cast<double>(pick(-2, 2)) * std::ldexp(std::fabs(near) + 1e-300, -52);
        case 2: return near + (pick(0, 1) ? 1 : -1) * uniform(0.5, 2) * COORD_FIT_TOLERANCE;
        default: return uniform(-1, 1) * std::pow(10.0, uniform(-8, 8));
        }
    }

    // Corners in some plane with coordinates that mostly follow the corners, and every kind of fault.
    corner_copy copy() {
        corner_copy c;
        c.count = pick(4, 9);
        const double scale = std::pow(10.0, uniform(-3, 5));
        for (int i = 0; i < c.count; ++i) {
            for (auto &axis : c.axis) axis.at[i] = pick(0, 9) == 0 ? value(0) : std::round(uniform(-1, 1) * scale * 64) / 64;
            const double follows = c.axis[0].at[i] * 0.25 - c.axis[1].at[i] * 0.125;
            const bool exact = pick(0, 1) == 0;
            double *slots[5] = {&c.uv[i][0], &c.uv[i][1], &c.uv2[i][0], &c.uv2[i][1], &c.brightness.at[i]};
            for (double *slot : slots) *slot = exact ? follows : value(follows);
        }
        // Now and then the first three corners in one place: no fit has a direction.
        if (pick(0, 9) == 0)
            for (int i = 1; i < 3; ++i) {
                for (auto &axis : c.axis) axis.at[i] = axis.at[0];
                c.uv[i][0] = c.uv[0][0], c.uv[i][1] = c.uv[0][1], c.uv2[i][0] = c.uv2[0][0];
                c.uv2[i][1] = c.uv2[0][1], c.brightness.at[i] = c.brightness.at[0];
            }
        // What lies past the last corner is never looked at.
        for (int i = c.count; i < kCornerSlots; ++i) c.brightness.at[i] = value(0);
        return c;
    }
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

private:
    double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }
    std::mt19937_64 random_;
};

TEST(CornerFit, BothFormsGiveTheSameAnswersToTheBit) {
    random_copies random(7);
    int changes_seen[2] = {0, 0}, unfitted = 0, outcomes[3] = {0, 0, 0};
    for (int round = 0; round < 20000; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const corner_copy c = random.copy();
        const int first_axis = random.pick(0, 2), second_axis = (first_axis + 1 + random.pick(0, 1)) % 3;
        const corner_values &first = c.axis[first_axis], &second = c.axis[second_axis];

        ASSERT_EQ(one::texture_coordinates_beyond(c, 1e-6), two::texture_coordinates_beyond(c, 1e-6));
        ASSERT_EQ(one::first_three_set(c), two::first_three_set(c));

        coordinate_fit fits[2][kCorrectedCount];
        bool fitted[2][kCorrectedCount];
        one::fit_through_first_three(c, first, second, fits[0], fitted[0]);
        two::fit_through_first_three(c, first, second, fits[1], fitted[1]);
        for (int n = 0; n < kCorrectedCount; ++n) {
            ASSERT_EQ(fitted[0][n], fitted[1][n]) << "coordinate " << n;
            ASSERT_EQ(bits_of(fits[0][n].a), bits_of(fits[1][n].a)) << "coordinate " << n;
            ASSERT_EQ(bits_of(fits[0][n].b), bits_of(fits[1][n].b)) << "coordinate " << n;
            ASSERT_EQ(bits_of(fits[0][n].c), bits_of(fits[1][n].c)) << "coordinate " << n;
            ASSERT_EQ(bits_of(fits[0][n].d), bits_of(fits[1][n].d)) << "coordinate " << n;
            unfitted += !fitted[0][n];
        }
        // A copy of c whose corners are the given records, which hold c's values.
        auto into_records = [&](point *records) {
            corner_copy into = c;
            for (int i = 0; i < c.count; ++i) {
                point &p = records[i];
                p.u = c.uv[i][0], p.v = c.uv[i][1], p.u2 = c.uv2[i][0], p.v2 = c.uv2[i][1];
                p.brightness = c.brightness.at[i];
                into.points[i] = &p;
            }
            return into;
        };
        auto expect_same_records = [&](const point *p, const point *q) {
            for (int i = 0; i < c.count; ++i) {
                ASSERT_EQ(bits_of(p[i].u), bits_of(q[i].u)) << "corner " << i;
                ASSERT_EQ(bits_of(p[i].v), bits_of(q[i].v)) << "corner " << i;
                ASSERT_EQ(bits_of(p[i].u2), bits_of(q[i].u2)) << "corner " << i;
                ASSERT_EQ(bits_of(p[i].v2), bits_of(q[i].v2)) << "corner " << i;
                ASSERT_EQ(bits_of(p[i].brightness), bits_of(q[i].brightness)) << "corner " << i;
            }
        };
        // Fitted and tested at once, where every fit has a direction: the same fits and answer;
        // asked to write, each form leaves the records as write_fitted of the fits does.
        if (one::first_three_set(c)) {
            coordinate_fit at_once[2][kCorrectedCount];
            const int outcome = one::fit_through_first_three_and_test(c, first, second, at_once[0]);
            ASSERT_EQ(outcome, two::fit_through_first_three_and_test(c, first, second, at_once[1]));
            if (outcome >= 0) {
                for (int n = 0; n < kCorrectedCount; ++n) {
                    ASSERT_EQ(bits_of(at_once[1][n].a), bits_of(fits[0][n].a)) << "coordinate " << n;
                    ASSERT_EQ(bits_of(at_once[1][n].b), bits_of(fits[0][n].b)) << "coordinate " << n;
                    ASSERT_EQ(bits_of(at_once[1][n].c), bits_of(fits[0][n].c)) << "coordinate " << n;
                    ASSERT_EQ(bits_of(at_once[1][n].d), bits_of(fits[0][n].d)) << "coordinate " << n;
                }
                ASSERT_EQ(outcome == 1, one::changes_any(c, first, second, fits[0], fitted[0]));
                point written[3][VORNIX_MAX_POINTS_IN_POLYGON] = {};
                if (outcome == 1) one::write_fitted(into_records(written[0]), first, second, fits[0], fitted[0]);
                else into_records(written[0]);
                coordinate_fit unused[kCorrectedCount];
                ASSERT_EQ(outcome, one::fit_through_first_three_and_test(into_records(written[1]), first, second, unused, true));
                ASSERT_EQ(outcome, two::fit_through_first_three_and_test(into_records(written[2]), first, second, unused, true));
                expect_same_records(written[0], written[1]);
                expect_same_records(written[0], written[2]);
            }
            ++outcomes[outcome + 1];
        }
        // Some coordinates left out, as the correction leaves out those it could not fit.
        bool in_use[kCorrectedCount];
        for (bool &use : in_use) use = random.pick(0, 4) != 0;
        for (int n = 0; n < kCorrectedCount; ++n) in_use[n] &= fitted[0][n];
        const bool changes = one::changes_any(c, first, second, fits[0], in_use);
        ASSERT_EQ(changes, two::changes_any(c, first, second, fits[0], in_use));
        ++changes_seen[changes];
        // Written into points holding the copy's values: the same values in both.
        point written[2][VORNIX_MAX_POINTS_IN_POLYGON] = {};
        one::write_fitted(into_records(written[0]), first, second, fits[0], in_use);
        two::write_fitted(into_records(written[1]), first, second, fits[0], in_use);
        expect_same_records(written[0], written[1]);
    }
    // Both answers came often, and so did fits without a direction.
    EXPECT_GT(changes_seen[0], 2000);
    EXPECT_GT(changes_seen[1], 2000);
    EXPECT_GT(unfitted, 100);
    for (int outcome : outcomes) EXPECT_GT(outcome, 100);
}

// A value changes only where it does not stay (it lies beyond the tolerance from the fit, or is
// unset) and its bits differ from the fit's: a fitted value equal to the value, a value off by its
// rounding (or a NaN value, which compares to nothing) changes nothing.
TEST(CornerFit, AValueChangesOnlyWhereItLeavesItsFitForOtherBits) {
    // The middle corner's value on the fit is 0.25, exactly.
    const double exact = 0.25, near = std::nextafter(0.25, 1.0);
    struct row {
        const char *what;
        double value;
        bool changes;
    } rows[] = {
        {"on its fit", exact, false},
        {"one unit in the last place off", near, false},
        {"within the tolerance", exact + 0.5 * COORD_FIT_TOLERANCE, false},
        {"beyond the tolerance", exact + 2 * COORD_FIT_TOLERANCE, true},
        {"unset", COORD_NOT_SET, true},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), false},
        {"an infinity", std::numeric_limits<double>::infinity(), true},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        corner_copy c;
        c.count = 5;
        // The plane value = (first + second) / 4 over a square with a middle corner; every other
        // coordinate lies on it exactly.
        const double first[5] = {0, 1, 1, 0, 0.5}, second[5] = {0, 0, 1, 1, 0.5};
        for (int i = 0; i < c.count; ++i) {
            c.axis[0].at[i] = first[i];
            c.axis[1].at[i] = second[i];
            c.axis[2].at[i] = 0;
            const double on = (first[i] + second[i]) / 4;
            c.uv[i][0] = c.uv[i][1] = c.uv2[i][0] = c.uv2[i][1] = c.brightness.at[i] = on;
        }
        for (int n = 0; n < kCorrectedCount; ++n) {
            corner_copy changed = c;
            double *slots[5] = {&changed.uv[4][0], &changed.uv[4][1], &changed.uv2[4][0], &changed.uv2[4][1],
                                &changed.brightness.at[4]};
            *slots[n] = r.value;
            coordinate_fit fit[kCorrectedCount];
            bool fitted[kCorrectedCount];
            one::fit_through_first_three(changed, changed.axis[0], changed.axis[1], fit, fitted);
            EXPECT_EQ(one::changes_any(changed, changed.axis[0], changed.axis[1], fit, fitted), r.changes) << n;
            EXPECT_EQ(two::changes_any(changed, changed.axis[0], changed.axis[1], fit, fitted), r.changes) << n;
        }
    }
}

}  // namespace
#endif
