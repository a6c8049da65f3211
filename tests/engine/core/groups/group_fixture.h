#pragma once
// A small editor-mode world for the tests: a main module whose root list is the world walk, its
// own name dictionary, and at the end every group and polygon freed and the memory count back
// where it started.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>

#include "core/groups/group.h"
#include "core/groups/group_index.h"
#include "core/log/log_files.h"
#include "core/memory/alloc.h"
#include "core/names/dictionary.h"
#include "core/bsp/bsp_node.h"
#include "core/polygons/polygon.h"
#include "core/bsp/world_module.h"
#include "core/world/world_state.h"
#include "support/scratch_dir.h"

namespace vxtest {

using xyz = std::array<double, 3>;

class group_world : public ::testing::Test {
protected:
    vxtest::scratch_home home;
    // The logs are opened before the count is taken: their own texts are not the world's.
    int logs_open = open_log_files();
    std::size_t before = get_total_allocated_bytes();

    void SetUp() override {
        shared_tables.name_dictionary = dictionary_init();
        world_status.editor_mode = 1;
        world_module *main = init_module();
        ASSERT_NE(main, nullptr);
        main->bsp_root = init_bsp_node();
        world_lists.main_module = world_lists.modules = main;
    }
    void TearDown() override {
        EXPECT_EQ(group_list_free(&world_lists.groups), 0);
        free_module_list(world_lists.modules);
        world_lists.modules = world_lists.main_module = nullptr;
        dictionary_free(shared_tables.name_dictionary);
        shared_tables.name_dictionary = nullptr;
        EXPECT_EQ(get_total_allocated_bytes(), before);  // every record and text went back
        close_engine_log();
    }
    polygon *&root_list() { return world_lists.main_module->bsp_root->polygons; }

    group *make(const char *name, group *father = nullptr) {
        group *g = group_create(&world_lists.groups, name);
        EXPECT_NE(g, nullptr) << name;
        if (g) g->father = father;
        return g;
    }
    // Disables the group as the disable export does, telling the membership index.
    static void disable(group *g) {
        group_set_disabled(g, 1);
        group_membership_changed();
    }
    // A polygon of the world walk in group g (NULL: directly in the world).
    polygon *add_polygon(group *g, std::initializer_list<xyz> corners,
                         int orientation = ORIENTATION_NONE) {
        polygon *p = init_poly();
        EXPECT_NE(p, nullptr);
        for (const xyz &c : corners) {
            const double values[8] = {c[0], c[1], c[2], 0, 0, 8.5, 0, 0};
            EXPECT_EQ(polygon_add_point(p, values), 0);
        }
        polygon_calculate_values(p);
        p->group = g;
        p->set_rare(&polygon_rare::orientation, orientation);
        polygon_add_to_list(&root_list(), p);
        return p;
    }
    // A unit square in the plane z = height, moved by (dx, dy); its visible side faces up
    // (the points run clockwise seen from there).
    polygon *add_square(group *g, double height = 0, double dx = 0, double dy = 0) {
        return add_polygon(g, {{dx, dy, height}, {dx, dy + 1, height}, {dx + 1, dy + 1, height},
                               {dx + 1, dy, height}});
    }
};

}  // namespace vxtest
