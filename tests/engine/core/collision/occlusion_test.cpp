// The shadow test (segment_occluded) against the movement test it stands for: on a world of many
// kinds of polygons, with dynamic objects, for shadow rays that end on a polygon (their own left
// out) and for free segments, in editor mode with and without the index of the polygons near a
// segment, and in viewer mode over a BSP tree, the back-face option on and off, with and without
// the polygon that decided the last segment from the same start tried first: the answer is the
// whole-world movement test's, the polygon disabled for it, with and without the near-hit rule.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "core/bsp/bsp_build.h"
#include "core/bsp/bsp_node.h"
#include "core/camera/camera.h"
#include "core/collision/collision.h"
#include "core/collision/segment_index.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "core/objects/dynamic_object.h"
#include "core/settings/engine_settings.h"
#include "support/scene_fixture.h"

namespace {

class Occlusion : public vxtest::scene_test {
protected:
    // The movement test's answer, as shadows were traced with it: the polygon disabled for the
    // test, and with the near rule a crossing farther than 0.001 from `to`.
    static bool movement_answer(const double *from, const double *to, polygon *skip, bool near_rule) {
        const std::uint8_t was = skip->disabled;
        skip->disabled = 1;
        double hit[3];
        const bool blocked = is_movement_possible_in_world(nullptr, from, to, nullptr, hit, nullptr) == MOVEMENT_BLOCKED;
        skip->disabled = was;
        return blocked && (!near_rule || get_square_distance(hit, to) > 1e-6);
    }

    static polygon *loose(std::initializer_list<std::initializer_list<double>> corners) {
        polygon *p = init_poly();
        for (const auto &c : corners) {
            const double values[8] = {c.begin()[0], c.begin()[1], c.begin()[2], 0, 0, 8.5, 0, 0};
            polygon_add_point(p, values);
        }
        polygon_calculate_values(p);
        return p;
    }

    // A floor of tiles with seams, quads of every tilt, slivers, polygons that turn to the viewer
    // and polygons without a valid box; two objects, one of them turned.
    void build_world(std::mt19937 &random) {
        std::uniform_real_distribution<double> place(-40, 40), size(1, 12);
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j) {
                const double x = 10.0 * i - 40, y = 10.0 * j - 40;
                add({{x, y, 0}, {x, y + 10, 0}, {x + 10, y + 10, 0}, {x + 10, y, 0}});
            }
        for (int k = 0; k < 90; ++k) {
            const double x = place(random), y = place(random), z = 2 + std::fabs(place(random)) / 2, s = size(random);
            const double tilt = place(random) / 40;
            polygon *p;
            switch (k % 5) {
            case 0: p = add({{x, y, z}, {x, y + s, z + tilt * s}, {x + s, y + s, z + tilt * s}, {x + s, y, z}}); break;
            case 1: p = add({{x, y, z}, {x, y, z + s}, {x, y + s, z + s}, {x, y + s, z}}); break;
            case 2: p = add({{x, y, z}, {x + 30, y + 0.01, z}, {x + 30, y + 0.02, z + 0.01}}); break;
            case 3: p = add({{x, y, z}, {x + s, y, z}, {x + s, y, z + s}, {x, y, z + s}}); break;
            default: p = add({{x, y, z}, {x, y + s, z}, {x + s, y + s, z}, {x + s, y, z}}); break;  // faces down
            }
            if (k % 9 == 0) {
                p->rotated = 1;
                polygon_calculate_bounding_box(p, 1);
            }
            if (k % 13 == 0) p->box_valid = 0;
        }
        for (int o = 0; o < 2; ++o) {
            dynamic_object *object = dynamic_create_empty(o ? "crate" : "table");
            for (int k = 0; k < 4; ++k) {
                const double z = 3.0 * k + 1;
                polygon *p = loose({{-6, -5, z}, {6, -5, z}, {6, 5, z}, {-6, 5, z}});
                VORNIX_object_add_polygon(object->handle, p->handle);
            }
            polygon *side = loose({{-6, -5, 0}, {-6, -5, 12}, {-6, 5, 12}, {-6, 5, 0}});
            VORNIX_object_add_polygon(object->handle, side->handle);
            if (o) VORNIX_object_rotate_z(object->handle, 35, 0);
            VORNIX_object_set_location(object->handle, o ? 15 : -12, o ? -8 : 10, 1);
        }
    }

    // A point on the polygon (in its own space: an object's polygon's is the object's), now and
    // then on one of its edges, where its neighbours meet it.
    static void point_on(const polygon *p, std::mt19937 &random, double *out) {
        std::uniform_real_distribution<double> unit(0, 1);
        const point *a = p->points, *b = a->next, *c = b->next;
        double s = unit(random), t = unit(random);
        if (s + t > 1) s = 1 - s, t = 1 - t;
        if (random() % 5 == 0) t = 0;  // on the edge a-b
        for (int i = 0; i < 3; ++i) {
            const double pa = (&a->x)[i], pb = (&b->x)[i], pc = (&c->x)[i];
            out[i] = pa + s * (pb - pa) + t * (pc - pa);
        }
    }

};

TEST_F(Occlusion, TheShadowTestAnswersAsTheMovementTest) {
    std::mt19937 random(11);
    build_world(random);
    std::uniform_real_distribution<double> place(-45, 45), height(1, 45);
    struct segment {
        std::array<double, 3> from, to;
        polygon *skip;
        bool near_rule;
    };
    // Starts repeat (a light's rays), so that the polygon that decided the last segment from a
    // start is tried first for the next.
    std::vector<std::array<double, 3>> lights;
    for (int k = 0; k < 12; ++k) lights.push_back({place(random), place(random), height(random)});
    // The segments end on the polygons the world has now: building the BSP tree splits some of
    // the editor's polygons into pieces (and frees them), so viewer mode has segments of its own.
    auto make_segments = [&](std::mt19937 random) {
        std::vector<polygon *> now;
        bsp_visit_polygons(world_lists.main_module->bsp_root, [&](polygon *p) { now.push_back(p); });
        for (dynamic_object *o = world_lists.dynamic_objects; o; o = o->next)
            bsp_visit_polygons(o->module->bsp_root, [&](polygon *p) { now.push_back(p); });
        std::vector<segment> out;
        for (int k = 0; k < 4000; ++k) {
            polygon *p = now[random() % now.size()];
            segment s{lights[random() % lights.size()], {}, p, true};
            if (k % 3 == 0) s.from = {place(random), place(random), height(random)};
            point_on(p, random, s.to.data());
            if (const dynamic_object *o = p->rare().owner) {
                // An object's point is lit in the world: the test gets both ends there, no near rule.
                double world[3];
                mul_vec_mat3(world, s.to.data(), o->transformation);
                s.to = {world[0], world[1], world[2]};
                s.near_rule = false;
            }
            if (k % 10 == 0) s.to = {place(random), place(random), height(random) - 5};  // a free segment
            if (k % 7 == 0) s.near_rule = !s.near_rule;
            out.push_back(s);
        }
        return out;
    };
    std::vector<segment> segments = make_segments(random);
    camera *c = world_lists.current_camera;
    const double eye[3] = {3, -4, 20};
    camera_set_location(c, eye);
    bsp_node *root = world_lists.main_module->bsp_root;

    struct mode {
        const char *what;
        bool viewer, indexed, back_faces, deciders;
    };
    const mode modes[] = {
        {"editor mode", false, false, false, false},
        {"editor mode, back faces ignored", false, false, true, false},
        {"editor mode through the index", false, true, false, false},
        {"editor mode through the index, back faces ignored", false, true, true, false},
        {"editor mode through the index, the last deciding polygon first", false, true, false, true},
        {"viewer mode", true, false, false, false},
        {"viewer mode, back faces ignored", true, false, true, false},
        {"viewer mode, the last deciding polygon first", true, false, false, true},
    };
    segment_scratch scratch;
    for (const mode &m : modes) {
        SCOPED_TRACE(m.what);
        if (m.viewer && world_status.editor_mode) {
            to_viewer_mode();
            segments = make_segments(random);
        }
        load_options.ignore_back_faced_polygons_for_collision = m.back_faces;
        scratch.keep_deciders = m.deciders;
        scratch.deciders.clear();
        const segment_index_use near(m.indexed ? root : nullptr);
        segment_index_prepare(root);
        int shadows = 0, near_misses = 0;
        for (std::size_t k = 0; k < segments.size(); ++k) {
            const segment &s = segments[k];
            const bool expected = movement_answer(s.from.data(), s.to.data(), s.skip, s.near_rule);
            ASSERT_EQ(segment_occluded(s.from.data(), s.to.data(), s.skip, s.near_rule, scratch), expected)
                << "segment " << k;
            shadows += expected;
            near_misses += s.near_rule && !expected && movement_answer(s.from.data(), s.to.data(), s.skip, false);
        }
        EXPECT_GT(shadows, 600) << "the segments meet polygons";
        EXPECT_GT(near_misses, 40) << "the near rule decides some";
    }
}

}  // namespace
