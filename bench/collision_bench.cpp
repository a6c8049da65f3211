// Segment tests and picks against an editor world of 100 000 polygons (a floor of unit squares,
// each scanned per test as editor mode does), and, as the anchor, the ray test of a general physics
// library on the same polygons cut into triangles (a reference, not a goal: it builds a bounding
// volume tree first, which editor mode does not have).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/collision/collision.h"
#include "life/world_load.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "render/rendering_manager.h"
#include "vornix.h"
#include "vxplatform/windows.h"

#ifdef VX_BENCH_BULLET
#include <btBulletCollisionCommon.h>
#endif

namespace {

constexpr int side = 316;  // 316 x 316 squares: 99 856 polygons

// The floor z = 0 of side x side unit squares facing up.
void fill_floor() {
    // The world has to be loaded before the list is fetched below, since the list belongs to its
    // main module. Both callers pair this with engine_close_world, because the library may run a
    // benchmark function several times to settle its iteration count.
    VORNIX_engine_load_world(nullptr, "", "", 4);
    polygon **list = &world_lists.main_module->bsp_root->polygons;
    for (int i = 0; i < side * side; ++i) {
        polygon *p = init_poly();
        // Both operations are on integers, so the squares run row by row: i = 317 gives x = 1, y =
        // 1.
        const double x = i % side, y = i / side;
        // Seen from above the corners go clockwise; this order is what makes the square face up,
        // so reversing it would turn the floor over.
        const double corners[4][8] = {{x, y, 0, 0, 0, 8.5, 0, 0},
                                      {x, y + 1, 0, 0, 1, 8.5, 0, 0},
                                      {x + 1, y + 1, 0, 1, 1, 8.5, 0, 0},
                                      {x + 1, y, 0, 1, 0, 8.5, 0, 0}};
        for (const double *corner : corners) polygon_add_point(p, corner);
        polygon_calculate_values(p);
        polygon_add_to_list(list, p);
    }
}

// Vertical segments through random places of the floor.
std::vector<double> random_segments(int count) {
    // The fixed seed gives the engine's row and the physics anchor the same 256 segments, and
    // repeats them from run to run.
    std::mt19937 random(7);
    // Half a unit is kept from the border, so x and y stay between 0.5 and 315.5 and every segment
    // crosses the floor.
    std::uniform_real_distribution<double> across(0.5, side - 0.5);
    std::vector<double> ends;
    for (int i = 0; i < count; ++i) {
        const double x = across(random), y = across(random);
        // Six numbers a segment, start then end; it meets z = 0 halfway.
        ends.insert(ends.end(), {x, y, 10, x, y, -10});
    }
    return ends;
}

void BM_SegmentTests(benchmark::State &state) {
    fill_floor();
    const std::vector<double> ends = random_segments(256);
    std::size_t i = 0;
    for (auto _ : state) {
        polygon *hit = nullptr;
        double point[3];
        benchmark::DoNotOptimize(
            is_movement_possible_in_world(nullptr, &ends[i], &ends[i + 3], &hit, point, nullptr));
        // Steps by whole segments and wraps: with 1536 numbers, 1530 is followed by 0, so i + 5
        // stays in range.
        i = (i + 6) % ends.size();
    }
    state.SetItemsProcessed(state.iterations());
    engine_close_world(1);
}
BENCHMARK(BM_SegmentTests)->Unit(benchmark::kMillisecond);

void BM_Picks(benchmark::State &state) {
    fill_floor();
    vxp::window_desc desc;
    desc.width = 640;
    desc.height = 480;
    const vxp::window_id window = vxp::register_host_window(desc);
    const vornix_handle eye = VORNIX_camera_get_first_camera();
    VORNIX_camera_set_current(eye, window);
    VORNIX_camera_set_location(eye, side / 2.0, side / 2.0, 50);
    // From height 50 this direction meets the floor 15 along x and 10 along y from the middle, at
    // (173, 168).
    VORNIX_camera_set_direction(eye, 0.3, 0.2, -1);
    int x = 0;
    for (auto _ : state) {
        double point[3];
        vornix_handle object, hit;
        benchmark::DoNotOptimize(VORNIX_engine_2D_point_to_3D(x % 640, 240, point, &object, &hit));
        // 37 shares no factor with 640, so the picks visit all 640 columns of the row before one
        // repeats.
        x += 37;
    }
    state.SetItemsProcessed(state.iterations());
    engine_close_world(1);
    reset_rendering_manager();
    vxp::destroy_window(window);
}
BENCHMARK(BM_Picks)->Unit(benchmark::kMillisecond);

#ifdef VX_BENCH_BULLET
void BM_AnchorPhysicsRayTest(benchmark::State &state) {
    btTriangleMesh mesh;
    for (int i = 0; i < side * side; ++i) {
        const double x = i % side, y = i / side;
        const btVector3 a(x, y, 0), b(x, y + 1, 0), c(x + 1, y + 1, 0), d(x + 1, y, 0);
        // The square is cut along its diagonal a to c, giving two triangles a square.
        mesh.addTriangle(a, b, c);
        mesh.addTriangle(a, c, d);
    }
    // The shape refers to the mesh without copying it, so the mesh must outlive it. The tree is
    // built here, outside the timed loop.
    btBvhTriangleMeshShape shape(&mesh, true);
    btCollisionObject floor;
    floor.setCollisionShape(&shape);
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    world.addCollisionObject(&floor);
    world.updateAabbs();
    const std::vector<double> ends = random_segments(256);
    std::size_t i = 0;
    for (auto _ : state) {
        const btVector3 from(ends[i], ends[i + 1], ends[i + 2]), to(ends[i + 3], ends[i + 4], ends[i + 5]);
        // Made anew for each ray, as it keeps the closest hit so far and would cut later rays
        // short.
        btCollisionWorld::ClosestRayResultCallback result(from, to);
        world.rayTest(from, to, result);
        benchmark::DoNotOptimize(result.hasHit());
        i = (i + 6) % ends.size();
    }
    state.SetItemsProcessed(state.iterations());
    world.removeCollisionObject(&floor);
}
// Reported in microseconds, while the engine's rows are in milliseconds: scale by 1000 before
// comparing.
BENCHMARK(BM_AnchorPhysicsRayTest)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

BENCHMARK_MAIN();
