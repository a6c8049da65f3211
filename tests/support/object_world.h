#pragma once
// A viewer-mode empty world in which objects are made through the exports, with a fake clock.
#include <cmath>
#include <initializer_list>

#include "core/objects/dynamic_object.h"
#include "core/records/new_record.h"
#include "support/polygon_maker.h"
#include "support/world_fixture.h"
#include "vornix.h"

namespace vxtest {

class object_world : public world_test {
protected:
    void SetUp() override { ASSERT_EQ(VORNIX_engine_load_world(nullptr, nullptr, nullptr, 0), 0); }

    static dynamic_object *record(vornix_handle h) { return lookup<dynamic_object>(h); }

    // An object with one square polygon (in its own space) through the four corners, given
    // counter-clockwise as seen from the side it faces.
    static vornix_handle object_with_square(const char *name, std::initializer_list<std::initializer_list<double>> corners) {
        const vornix_handle o = VORNIX_object_create(name);
        const auto *c = corners.begin();
        polygon *p = make_polygon(name, {c[3], c[2], c[1], c[0]});
        VORNIX_object_add_polygon(o, p->handle);
        return o;
    }

    // A floor at z = 0 (normal +z) wide enough for every test.
    static vornix_handle floor_object() {
        return object_with_square("floor", {{-100, -100, 0}, {100, -100, 0}, {100, 100, 0}, {-100, 100, 0}});
    }

    static void expect_location(vornix_handle o, double x, double y, double z, double tolerance = 1e-9) {
        double p[3];
        VORNIX_object_get_location1(o, p);
        EXPECT_NEAR(p[0], x, tolerance);
        EXPECT_NEAR(p[1], y, tolerance);
        EXPECT_NEAR(p[2], z, tolerance);
    }
};

}  // namespace vxtest
