// The light maps of small levels where shadows fall, texel for texel as they have always been: a
// blocker over a floor, lights on both sides of a wall, lights of limited reach, a directional
// light, negative factors, lights aimed at a group and at a polygon, the polygons of a dynamic
// object, a polygon that turns to the camera, a see-through fence, texels already white, and
// polygons far from the origin; each in editor mode (the linear scan of the world's list) and in
// viewer mode (the world's BSP tree), made on 1, 2 and 8 threads. The digests were taken from the
// light maps as they were made on one thread, every shadow ray a whole-world movement test, before
// rays became occlusion queries (traced only where they change a texel) and the texels were shared
// by the engine's workers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/bsp/bsp_build.h"
#include "core/bsp/bsp_node.h"
#include "core/camera/camera.h"
#include "core/lights/light.h"
#include "core/log/host_progress.h"
#include "core/memory/alloc.h"
#include "core/objects/dynamic_object.h"
#include "core/settings/engine_settings.h"
#include "core/system/worker_pool.h"
#include "render/lightmap/lightmap.h"
#include "support/bitmap_maker.h"
#include "support/progress_recorder.h"
#include "support/report_capture.h"
#include "support/scene_fixture.h"
#include "support/worker_rendezvous.h"

namespace vxtest {
namespace {

using corners = std::initializer_list<std::initializer_list<double>>;

class shadowed_levels : public scene_test {
public:
    using scene_test::add;
    using scene_test::add_wall_x;

    // A light at `at` with the colour, through the exports.
    static vornix_handle lamp(const char *name, std::initializer_list<double> at, unsigned char r, unsigned char g,
                              unsigned char b) {
        const double where[3] = {at.begin()[0], at.begin()[1], at.begin()[2]};
        const vornix_handle l = VORNIX_light_create(name, where);
        const unsigned char rgb[3] = {r, g, b};
        VORNIX_light_set_color(l, rgb);
        return l;
    }
    // A floor of n x n square tiles of side `tile` from (x0, y0) at height z, facing up: the
    // texels along the seams see the next tile's edge at their own point.
    void tiled_floor(double x0, double y0, double z, int n, double tile) {
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const double x = x0 + i * tile, y = y0 + j * tile;
                add({{x, y, z}, {x, y + tile, z}, {x + tile, y + tile, z}, {x + tile, y, z}});
            }
    }
    // A polygon outside every list, its points' normals its plane's (for an object's module).
    static polygon *loose(corners c) {
        polygon *p = init_poly();
        for (const auto &xyz : c) {
            const double values[8] = {xyz.begin()[0], xyz.begin()[1], xyz.begin()[2], 0, 0, 8.5, 0, 0};
            polygon_add_point(p, values);
        }
        polygon_calculate_values(p);
        for (point *q = p->points; q; q = q->next) point_set_normal(q, p->plane);
        return p;
    }


    // Every polygon of the world's tree, then of each object's, in the trees' order.
    static std::vector<polygon *> all_polygons() {
        std::vector<polygon *> out;
        bsp_visit_polygons(world_lists.main_module->bsp_root, [&](polygon *p) { out.push_back(p); });
        for (dynamic_object *o = world_lists.dynamic_objects; o; o = o->next)
            if (o->module) bsp_visit_polygons(o->module->bsp_root, [&](polygon *p) { out.push_back(p); });
        return out;
    }

    // The light map of every polygon (texel size 4, at most 32 a side, ray tracing asked for or
    // not): results, sizes, texels and the reports they gave, as one FNV-1a digest.
    static std::string maps_digest(int ray_tracing) {
        std::uint64_t h = 14695981039346656037ull;
        auto bytes = [&h](const void *data, std::size_t size) {
            for (std::size_t i = 0; i < size; ++i) h = (h ^ static_cast<const unsigned char *>(data)[i]) * 1099511628211ull;
        };
        report_capture reports;
        for (polygon *p : all_polygons()) {
            unsigned char *pixels = nullptr;
            int w = 0, h_ = 0;
            const int result =
                polygon_create_lightmap_rgb24(p, 32, 1, 4.0, LIGHTMAP_SET_SECOND_BITMAP, ray_tracing, &pixels, &w, &h_);
            const int sizes[3] = {result, w, h_};
            bytes(sizes, sizeof sizes);
            if (pixels) bytes(pixels, static_cast<std::size_t>(w) * h_ * 3);
            j_free(pixels);
        }
        bytes(reports.text().data(), reports.text().size());
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
        return text;
    }

protected:
    // Builds the level in a new editor world, in the mode asked for, and digests its maps.
    std::string digest_of(const std::function<void(shadowed_levels &)> &level, bool viewer, int ray_tracing) {
        EXPECT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
        // The back-face option is each level's own choice.
        load_options.ignore_back_faced_polygons_for_collision = 0;
        level(*this);
        if (viewer) to_viewer_mode();
        return maps_digest(ray_tracing);
    }
};

struct level_case {
    const char *what;
    std::function<void(shadowed_levels &)> build;
    int ray_tracing;           // as the light map is asked for
    const char *digests[2];    // editor mode, viewer mode
};

// The levels. Each floor is tiled (the seams meet the near-hit rule) and most lights stand where
// blockers cast shadows on it.
std::vector<level_case> levels() {
    return {
        {"a blocker above a floor",
         [](shadowed_levels &s) {
             s.tiled_floor(-32, -32, 0, 2, 32);
             s.add({{-8, -8, 20}, {8, -8, 20}, {8, 8, 20}, {-8, 8, 20}});  // faces down
             shadowed_levels::lamp("above", {10, 5, 60}, 255, 200, 120);
         },
         1,
         {"62595b0afd755616", "ce12b189cc2f0b36"}},
        {"a closed room with a pillar, a lamp inside and one outside",
         [](shadowed_levels &s) {
             // Walls facing in stand on the floor's edges: the texels along a wall's foot meet
             // the wall at their own point.
             s.tiled_floor(0, 0, 0, 3, 16);
             s.add({{0, 0, 0}, {0, 0, 32}, {0, 48, 32}, {0, 48, 0}});        // x = 0, facing +x
             s.add({{48, 0, 0}, {48, 48, 0}, {48, 48, 32}, {48, 0, 32}});    // x = 48, facing -x
             s.add({{0, 0, 0}, {48, 0, 0}, {48, 0, 32}, {0, 0, 32}});        // y = 0, facing +y
             s.add({{0, 48, 0}, {0, 48, 32}, {48, 48, 32}, {48, 48, 0}});    // y = 48, facing -y
             s.add({{0, 0, 32}, {48, 0, 32}, {48, 48, 32}, {0, 48, 32}});    // the ceiling, facing down
             s.add({{28, 20, 0}, {28, 20, 32}, {28, 28, 32}, {28, 28, 0}});  // the pillar's four sides
             s.add({{36, 20, 0}, {36, 28, 0}, {36, 28, 32}, {36, 20, 32}});
             s.add({{28, 20, 0}, {36, 20, 0}, {36, 20, 32}, {28, 20, 32}});
             s.add({{28, 28, 0}, {28, 28, 32}, {36, 28, 32}, {36, 28, 0}});
             shadowed_levels::lamp("inside", {12, 30, 24}, 255, 220, 160);
             shadowed_levels::lamp("outside", {70, 24, 20}, 160, 200, 255);
         },
         1,
         {"1d970d4ac0cc561f", "0387a2714fe08de7"}},
        {"lights on both sides of a wall",
         [](shadowed_levels &s) {
             s.add_wall_x(0, 24, true);   // faces -x
             s.add_wall_x(0, 24, false);  // faces +x
             s.add({{-12, -4, -4}, {-12, 4, -4}, {-12, 4, 4}, {-12, -4, 4}});  // a post on the -x side
             s.add({{12, -6, -2}, {12, -6, 6}, {12, 2, 6}, {12, 2, -2}});      // one on the +x side
             shadowed_levels::lamp("west", {-30, 3, 1}, 255, 60, 60);
             shadowed_levels::lamp("east", {30, -2, 2}, 60, 60, 255);
         },
         1,
         {"0c27b143b1905c09", "d188b953762bf7bd"}},
        {"lights of limited reach",
         [](shadowed_levels &s) {
             s.tiled_floor(-32, -32, 0, 2, 32);
             s.add({{-20, 0, 10}, {-4, 0, 10}, {-4, 16, 10}, {-20, 16, 10}});
             const vornix_handle linear = shadowed_levels::lamp("linear", {-10, 6, 30}, 255, 255, 255);
             VORNIX_light_set_distance_reach(linear, 45);
             const vornix_handle square = shadowed_levels::lamp("square", {16, -10, 24}, 200, 255, 100);
             VORNIX_light_set_type_of_light(square, LIGHT_EFFECTED_BY_DISTANCE_SQUARE | LIGHT_AMBIENT | LIGHT_DIFFUSE |
                                                        LIGHT_SPECULAR);
             VORNIX_light_set_distance_reach(square, 40);
         },
         1,
         {"dd207e0a45c2952c", "a1c56ae858ecf774"}},
        {"a directional light",
         [](shadowed_levels &s) {
             s.tiled_floor(-32, -32, 0, 2, 32);
             s.add({{-6, -20, 14}, {10, -20, 14}, {10, 4, 14}, {-6, 4, 14}});
             const vornix_handle sun = shadowed_levels::lamp("sun", {5, 8, 80}, 255, 240, 200);
             VORNIX_light_set_type_of_light(sun, LIGHT_DEFAULT_POINTED_LIGHT);
             const double down[3] = {-0.3, -0.2, -1};
             VORNIX_light_set_direction(sun, down);
         },
         1,
         {"805df979e778f412", "51a9999ec7906c4a"}},
        {"negative factors",
         [](shadowed_levels &s) {
             s.tiled_floor(-32, -32, 0, 2, 32);
             s.add({{-12, -12, 16}, {4, -12, 16}, {4, 4, 16}, {-12, 4, 16}});
             // A new light goes to the head of the list: the dark one, made first, takes from
             // what the other gave.
             const vornix_handle dark = shadowed_levels::lamp("dark", {-4, 2, 40}, 255, 180, 90);
             VORNIX_light_set_ambient(dark, -0.5);
             VORNIX_light_set_diffuse(dark, -1.5);
             VORNIX_light_set_specular(dark, -2);
             VORNIX_light_set_specular_shining(dark, 3);
             const vornix_handle base = shadowed_levels::lamp("base", {0, 0, 200}, 255, 255, 255);
             VORNIX_light_set_ambient(base, 1.5);
         },
         1,
         {"605d429f9ab8f753", "9ece132e5229c6a3"}},
        {"lights aimed at a group and at a polygon",
         [](shadowed_levels &s) {
             const vornix_handle others = VORNIX_group_create("others");
             s.tiled_floor(-32, -32, 0, 2, 32);
             polygon *lid = s.add({{-10, -10, 12}, {10, -10, 12}, {10, 10, 12}, {-10, 10, 12}});
             VORNIX_polygon_set_group(lid->handle, others);
             const vornix_handle at_group = shadowed_levels::lamp("at group", {6, 6, 40}, 255, 128, 0);
             VORNIX_light_set_entity_to_light(at_group, others);
             const vornix_handle at_lid = shadowed_levels::lamp("at lid", {-20, 12, 30}, 0, 128, 255);
             VORNIX_light_set_entity_to_light(at_lid, lid->handle);
             const vornix_handle off = shadowed_levels::lamp("off", {0, 0, 30}, 255, 255, 255);
             VORNIX_light_disable(off, 1);
         },
         1,
         {"8b2fdaf1d6e3615d", "f6ceea490f869ec1"}},
        {"the polygons of dynamic objects",
         [](shadowed_levels &s) {
             s.tiled_floor(-32, -32, 0, 2, 32);
             // A table turned about z and moved: its top shades the floor, and its own legs' map
             // is made in its own space.
             dynamic_object *table = dynamic_create_empty("table");
             VORNIX_object_add_polygon(table->handle,
                                       shadowed_levels::loose({{-8, -6, 10}, {8, -6, 10}, {8, 6, 10}, {-8, 6, 10}})->handle);
             VORNIX_object_add_polygon(table->handle,
                                       shadowed_levels::loose({{-8, -6, 0}, {-8, -6, 10}, {-8, 6, 10}, {-8, 6, 0}})->handle);
             VORNIX_object_add_polygon(table->handle,
                                       shadowed_levels::loose({{-4, -4, 14}, {-4, 4, 14}, {4, 4, 14}, {4, -4, 14}})->handle);
             VORNIX_object_rotate_z(table->handle, 30, 0);
             VORNIX_object_set_location(table->handle, 6, -4, 2);
             // One that casts nothing: not collisional.
             dynamic_object *ghost = dynamic_create_empty("ghost");
             VORNIX_object_add_polygon(ghost->handle,
                                       shadowed_levels::loose({{-30, -30, 8}, {30, -30, 8}, {30, 30, 8}, {-30, 30, 8}})->handle);
             ghost->collisional = 0;
             shadowed_levels::lamp("over the table", {2, 3, 50}, 255, 230, 200);
             shadowed_levels::lamp("low", {-30, 20, 6}, 120, 255, 120);
         },
         1,
         {"f39f924fd84d38ee", "96c575d6d74b1b5e"}},
        {"a polygon that turns to the camera",
         [](shadowed_levels &s) {
             s.tiled_floor(-32, -32, 0, 2, 32);
             polygon *tree = s.add({{-4, 0, 2}, {4, 0, 2}, {4, 0, 26}, {-4, 0, 26}});
             tree->rotated = 1;
             camera *c = world_lists.current_camera;
             const double eye[3] = {40, -30, 10};
             camera_set_location(c, eye);
             shadowed_levels::lamp("behind", {-6, 30, 30}, 255, 255, 255);
         },
         1,
         {"7e7aa56a49fd63f7", "370f7e646c3f0661"}},
        {"faces seen from behind by the camera, ignored",
         [](shadowed_levels &s) {
             s.tiled_floor(-32, -32, 0, 2, 32);
             s.add({{-12, -12, 16}, {4, -12, 16}, {4, 4, 16}, {-12, 4, 16}});   // faces down
             s.add({{0, 0, 10}, {0, 16, 10}, {16, 16, 10}, {16, 0, 10}});         // faces up
             camera *c = world_lists.current_camera;
             const double eye[3] = {0, 0, 5};
             camera_set_location(c, eye);
             load_options.ignore_back_faced_polygons_for_collision = 1;
             shadowed_levels::lamp("above", {2, 2, 40}, 255, 255, 255);
         },
         1,
         {"ec1d4642366e94be", "8896db8cf9a2202a"}},
        {"a see-through fence",
         [](shadowed_levels &s) {
             s.tiled_floor(-32, -32, 0, 2, 32);
             polygon *fence = s.add({{-16, -16, 12}, {16, -16, 12}, {16, 16, 12}, {-16, 16, 12}});
             std::vector<unsigned char> pixels(16);
             for (int i = 0; i < 16; ++i) pixels[static_cast<std::size_t>(i)] = (i + i / 4) % 2 ? 255 : 0;
             polygon_bitmap_fill(fence, make_bitmap("fence", 4, 4, {{90, 90, 90}}, pixels, 0));
             const double uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
             int k = 0;
             for (point *q = fence->points; q; q = q->next, ++k) {
                 q->u = uv[k][0];
                 q->v = uv[k][1];
             }
             shadowed_levels::lamp("above", {3, -2, 50}, 255, 255, 255);
         },
         1,
         {"93a2285a69a1368b", "6936c343a2121fbb"}},
        {"texels already white",
         [](shadowed_levels &s) {
             s.tiled_floor(-32, -32, 0, 2, 32);
             s.add({{-12, -12, 16}, {12, -12, 16}, {12, 12, 16}, {-12, 12, 16}});
             // In the list's order: the glare's ambient share whitens every texel, the bright
             // light can add nothing to it, the dark one takes from it where it is not shaded.
             const vornix_handle dark = shadowed_levels::lamp("dark", {-6, 8, 30}, 255, 255, 255);
             VORNIX_light_set_type_of_light(dark, LIGHT_DIFFUSE);
             VORNIX_light_set_diffuse(dark, -3);
             shadowed_levels::lamp("bright", {4, 4, 40}, 255, 255, 255);
             const vornix_handle glare = shadowed_levels::lamp("glare", {0, 0, 300}, 255, 255, 255);
             VORNIX_light_set_ambient(glare, 4);
         },
         1,
         {"7185e5adfa1e7ba1", "0095356923de6e89"}},
        {"a light that traces by itself",
         [](shadowed_levels &s) {
             s.tiled_floor(-32, -32, 0, 2, 32);
             s.add({{-8, -8, 20}, {8, -8, 20}, {8, 8, 20}, {-8, 8, 20}});
             const vornix_handle tracing = shadowed_levels::lamp("tracing", {10, 5, 60}, 255, 255, 255);
             VORNIX_light_set_ray_tracing(tracing, 1);
             shadowed_levels::lamp("plain", {-10, -5, 60}, 100, 100, 255);
         },
         0,
         {"aa835510c86945e7", "b7d48886c546b8e7"}},
        {"far from the origin",
         [](shadowed_levels &s) {
             // Rounding puts many samples off the plane (each reported, in the texels' order).
             const double x = 4e12, y = -3e12;
             s.add({{x, y, 0}, {x + 9, y + 130, 3}, {x + 139, y + 121, 6}, {x + 130, y - 9, 3}});
             s.add({{x + 30, y + 30, 40}, {x + 90, y + 30, 43}, {x + 90, y + 90, 46}, {x + 30, y + 90, 43}});
             shadowed_levels::lamp("far", {x + 62, y + 58, 120}, 255, 255, 255);
         },
         1,
         {"3fbc156236f30130", "bfaa639586166de0"}},
    };
}

// The thread count tests choose, back to the CPUs allowed afterwards.
struct threads_chosen {
    explicit threads_chosen(int n) { vx_pool::worker_threads_set(n); }
    ~threads_chosen() { vx_pool::worker_threads_set(0); }
};

TEST_F(shadowed_levels, the_maps_are_as_they_always_were_on_any_number_of_threads) {
    for (int threads : {1, 2, 8}) {
        const threads_chosen chosen(threads);
        for (const level_case &c : levels()) {
            for (bool viewer : {false, true}) {
                SCOPED_TRACE(std::string(c.what) + (viewer ? ", viewer mode, " : ", editor mode, ") +
                             std::to_string(threads) + " threads");
                const std::string traced = digest_of(c.build, viewer, c.ray_tracing);
                EXPECT_EQ(traced, c.digests[viewer ? 1 : 0]);
                // The level is one where the rays change the maps.
                if (c.ray_tracing == 1 && threads == 1) {
                    EXPECT_NE(digest_of(c.build, viewer, 0), traced);
                }
            }
        }
    }
}

// With N threads allowed, a map's texels are made by N workers (the calling thread one of them),
// and the map is the one a single thread makes.
TEST_F(shadowed_levels, a_maps_texels_are_shared_by_every_worker) {
    polygon *floor = add_floor(0, 64);
    add({{-8, -8, 20}, {8, -8, 20}, {8, 8, 20}, {-8, 8, 20}});
    lamp("above", {10, 5, 60}, 255, 200, 120);
    auto map = [&] {
        std::vector<unsigned char> out;
        unsigned char *pixels = nullptr;
        int w = 0, h = 0;
        EXPECT_EQ(polygon_create_lightmap_rgb24(floor, 64, 1, 2.0, LIGHTMAP_SET_SECOND_BITMAP, 1, &pixels, &w, &h), 0);
        EXPECT_EQ(w * h, 64 * 64);
        if (pixels) out.assign(pixels, pixels + w * h * 3);
        j_free(pixels);
        return out;
    };
    std::vector<unsigned char> alone;
    {
        const threads_chosen one(1);
        alone = map();
    }
    for (int threads : {1, 2, 3, 8}) {
        worker_rendezvous meet(threads);
        EXPECT_EQ(map(), alone) << threads;
        EXPECT_FALSE(meet.timed_out());
        EXPECT_EQ(lightmap_workers_of_last_map(), threads);
    }
}

// What the texels report comes out on the calling thread in the texels' order, between the host's
// calls as a map made row by row gives it: at each call, the reports of the rows before it.
TEST_F(shadowed_levels, a_maps_reports_come_between_the_hosts_calls_in_the_order_of_its_rows) {
    // Far out, rounding puts most samples off the plane: each is reported.
    const double x = 4e12, y = -3e12;
    polygon *far = add({{x, y, 0}, {x + 9, y + 130, 3}, {x + 139, y + 121, 6}, {x + 130, y - 9, 3}});
    lamp("far", {x + 62, y + 58, 120}, 255, 255, 255);
    struct host {
        const report_capture *reports = nullptr;
        std::vector<std::size_t> seen;  // the reports' length at each call
        static int on_progress(void *user, const char *, int, int) {
            auto *self = static_cast<host *>(user);
            self->seen.push_back(self->reports->text().size());
            return 0;
        }
    };
    auto calls = [&](int threads) {
        const threads_chosen chosen(threads);
        progress_recorder clock(host_progress_interval_ms);  // every report reaches the host
        report_capture reports;
        host h{&reports, {}};
        vxp_set_progress_callback(&host::on_progress, &h);
        host_progress_step("Light map", true);
        lightmap_report_rows(0, 100, 100);
        unsigned char *pixels = nullptr;
        int w = 0, rows = 0;
        EXPECT_EQ(polygon_create_lightmap_rgb24(far, 32, 1, 4.0, LIGHTMAP_SET_SECOND_BITMAP, 1, &pixels, &w, &rows), 0);
        j_free(pixels);
        lightmap_report_rows(0, 0, 0);
        host_progress_end();
        h.seen.push_back(reports.text().size());
        return h.seen;
    };
    const std::vector<std::size_t> one = calls(1);
    ASSERT_GE(one.size(), 8u) << "a call every four rows";
    EXPECT_LT(one[1], one[one.size() - 2]) << "the rows report";
    for (int threads : {2, 8}) EXPECT_EQ(calls(threads), one) << threads << " threads";
}

// A host's call that changes the world in the middle of a map is in the texels of the rows after
// it, as when the map was made row by row on one thread.
TEST_F(shadowed_levels, what_the_host_changes_within_a_map_is_in_the_rows_after_its_call) {
    polygon *floor = add_floor(0, 32);
    const vornix_handle blocker = add({{-8, -8, 20}, {8, -8, 20}, {8, 8, 20}, {-8, 8, 20}})->handle;
    lamp("above", {4, 2, 60}, 255, 200, 120);
    auto map = [&] {
        std::vector<unsigned char> out;
        unsigned char *pixels = nullptr;
        int w = 0, h = 0;
        EXPECT_EQ(polygon_create_lightmap_rgb24(floor, 64, 1, 2.0, LIGHTMAP_SET_SECOND_BITMAP, 1, &pixels, &w, &h), 0);
        EXPECT_EQ(h, 32);
        if (pixels) out.assign(pixels, pixels + w * h * 3);
        j_free(pixels);
        return out;
    };
    const double along_y[3] = {0, 12, 0}, back[3] = {0, -12, 0};
    const std::vector<unsigned char> before = map();
    VORNIX_polygon_move(blocker, along_y);
    const std::vector<unsigned char> after = map();
    VORNIX_polygon_move(blocker, back);
    // Rows 0 .. 15 as before the move, 16 .. 31 after it: the move comes at the call of row 16.
    std::vector<unsigned char> expected(before.begin(), before.begin() + 16 * 32 * 3);
    expected.insert(expected.end(), after.begin() + 16 * 32 * 3, after.end());
    ASSERT_NE(expected, before);
    ASSERT_NE(expected, after);
    struct mover {
        vornix_handle blocker;
        const double *by;
        bool moved = false;
        static int on_progress(void *user, const char *, int percent, int) {
            auto *self = static_cast<mover *>(user);
            if (percent == 50 && !self->moved) {
                self->moved = true;
                VORNIX_polygon_move(self->blocker, self->by);
            }
            return 0;
        }
    };
    for (int threads : {1, 2, 8}) {
        const threads_chosen chosen(threads);
        progress_recorder clock(host_progress_interval_ms);  // every report reaches the host
        mover host{blocker, along_y};
        vxp_set_progress_callback(&mover::on_progress, &host);
        host_progress_step("Light map", true);
        lightmap_report_rows(0, 100, 100);
        EXPECT_EQ(map(), expected) << threads << " threads";
        lightmap_report_rows(0, 0, 0);
        host_progress_end();
        EXPECT_TRUE(host.moved);
        VORNIX_polygon_move(blocker, back);
    }
}

}  // namespace
}  // namespace vxtest
