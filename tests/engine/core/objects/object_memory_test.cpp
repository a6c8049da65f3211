// Closing a world frees every object, copy, sub-object and module the objects made.
#include <gtest/gtest.h>

#include "life/engine_life.h"
#include "life/world_load.h"
#include "core/log/log_window.h"
#include "core/memory/alloc.h"
#include "support/object_world.h"

namespace {

using ObjectMemory = vxtest::world_test;

// Takes the allocator's byte total before a world is loaded and again after it is closed, and
// expects the same number. What the setup calls allocate before the first reading counts on both
// sides; what is allocated later must be given back.
TEST_F(ObjectMemory, ClosingTheWorldLeavesNothingOfTheObjects) {
    engine_init_once();
    log_window_set_progress_caption("General");
    const std::size_t before = get_total_allocated_bytes();
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 0x1), 0);
    const vornix_handle a = VORNIX_object_create("a");
    VORNIX_object_add_polygon(a, vxtest::make_triangle("t")->handle);
    lookup<dynamic_object>(a)->sub_objects = init_dynamic_object();
    // Both duplicates are made after the polygon and sub-object are attached, so they start from
    // an object that has them.
    const vornix_handle shared = VORNIX_object_duplicate(a, 0);
    const vornix_handle owned = VORNIX_object_duplicate(a, 1);
    VORNIX_object_set_name(owned, "owned");
    ASSERT_NE(shared, 0u);
    ASSERT_NE(owned, 0u);
    VORNIX_object_delete(VORNIX_object_create("gone"));
    engine_close_world(1);
    EXPECT_EQ(get_total_allocated_bytes(), before);
}

}  // namespace
