#pragma once
// Polygons built point by point for the tests, freed at the end; what the engine reported.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/frame/handle_table.h"
#include "core/groups/group.h"
#include "core/memory/alloc.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "support/engine_logs.h"
#include "support/report_capture.h"
#include "vxplatform/messages.h"

namespace vxtest {

struct xyz {
    double x, y, z;
};

// A group record of the test's own, outside any list, with an id as every group the engine makes
// has: the engine keeps the groups' disabled flags by id.
struct test_group : group {
    test_group() : group{} {
        kind = GROUP_KIND;
        handle = handle_table::issue(this, GROUP_KIND);
        group_set_disabled(this, 0);
    }
    ~test_group() { handle_table::release(handle); }
    test_group(const test_group &) = delete;
    test_group &operator=(const test_group &) = delete;
};

// Every value the validity pass may write, as bits: plane, box, centre, brightness and every
// point's values, so that two polygons compare to the bit.
inline std::vector<std::uint64_t> value_bits(const polygon *poly) {
    std::vector<double> values(poly->plane, poly->plane + 4);
    values.insert(values.end(), poly->box, poly->box + 6);
    values.insert(values.end(), poly->centre, poly->centre + 3);
    values.push_back(poly->fade_distance);
    values.push_back(poly->brightness);
    values.push_back(poly->min_brightness);
    for (const point *p = poly->points; p; p = p->next) {
        double v[POINT_COORDS];
        point_get_values(p, v);
        values.insert(values.end(), v, v + POINT_COORDS);
    }
    std::vector<std::uint64_t> bits(values.size());
    std::memcpy(bits.data(), values.data(), values.size() * sizeof(double));
    return bits;
}

class polygon_test : public ::testing::Test {
protected:
    log_home home;
    vxp::box_recorder boxes;
    // The logs hold a copy of their folder once open: opened first, they do not count as a leak.
    int logs_open = open_log_files();
    std::size_t memory_at_start = get_total_allocated_bytes();
    std::vector<polygon *> made;

    polygon_test() {
        engine_state.world = world_block_record{};
        world_status = world_status_record{};
        reset_polygon_counters();
    }
    ~polygon_test() override {
        for (polygon *poly : made) free_polygon(poly);
        EXPECT_EQ(get_total_allocated_bytes(), memory_at_start) << "a polygon or point was not freed";
    }

    // A polygon of the given corners (u, v from x, y; brightness level 8.5), values computed.
    polygon *make(const std::vector<xyz> &corners) {
        polygon *poly = keep(init_poly());
        for (const xyz &c : corners) {
            const double values[POINT_COORDS] = {c.x, c.y, c.z, c.x, c.y, 8.5, 0, 0};
            EXPECT_EQ(polygon_add_point(poly, values), 0);
        }
        polygon_calculate_values(poly);
        return poly;
    }
    // The test frees it at the end.
    polygon *keep(polygon *poly) {
        if (poly) made.push_back(poly);
        return poly;
    }
    // The test no longer owns it (it was freed or handed on).
    void forget(polygon *poly) { std::erase(made, poly); }

    static std::vector<std::vector<double>> corners_of(const polygon *poly) {
        std::vector<std::vector<double>> out;
        for (const point *p = poly->points; p; p = p->next) out.push_back({p->x, p->y, p->z});
        return out;
    }
};

// The unit square in z = 0.
inline std::vector<xyz> unit_square() { return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}; }

}  // namespace vxtest
