// Motion steps per second: 1000 objects following a track, and 100 objects bouncing in a box of
// six walls. One step moves every object once, as one frame does; a frame at 60 per second leaves
// 16.7 ms for everything, so the counter "frames_budget_share" is the share of that a step takes.
#include <benchmark/benchmark.h>

#include <string>

#include "core/chase/chase_codes.h"
#include "life/engine_life.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "motion/motion.h"
#include "vornix.h"
#include "vxplatform/clock.h"

namespace {

constexpr double frame_budget_seconds = 1.0 / 60;

void report(benchmark::State &state) {
    state.counters["steps_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["frames_budget_share"] = benchmark::Counter(
        double(state.iterations()) * frame_budget_seconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TrackObjects(benchmark::State &state) {
    vxp::fake_clock clock;
    VORNIX_engine_load_world(nullptr, nullptr, nullptr, 0);
    const double square[12] = {0, 0, 0, 100, 0, 0, 100, 100, 0, 0, 100, 0};
    const vornix_handle track = VORNIX_track_create("square", 1, square, 4);
    for (int i = 0; i < 1000; ++i) {
        const vornix_handle o = VORNIX_object_create(("runner" + std::to_string(i)).c_str());
        VORNIX_object_set_track(o, track);
        VORNIX_object_set_chase_type(o, CHASE_TRACK);
        VORNIX_object_set_absolute_speed(o, 5);
        VORNIX_object_set_location(o, i % 100, 0, 0);
    }
    for (auto _ : state) {
        clock.advance(16);
        advance_all_dynamic_objects();
    }
    report(state);
    engine_shutdown();
}
BENCHMARK(BM_TrackObjects)->Unit(benchmark::kMicrosecond);

polygon *square(double c[4][3]) {
    polygon *p = init_poly();
    for (int i = 0; i < 4; ++i) {
        const double values[8] = {c[i][0], c[i][1], c[i][2], 0, 0, 8.5, 0, 0};
        polygon_add_point(p, values);
    }
    calculate_poly_plane_quietly(p);
    return p;
}

void BM_BouncingObjects(benchmark::State &state) {
    vxp::fake_clock clock;
    VORNIX_engine_load_world(nullptr, nullptr, nullptr, 0);
    const vornix_handle box = VORNIX_object_create("box");
    double faces[6][4][3] = {
        {{-50, -50, 0}, {-50, 50, 0}, {50, 50, 0}, {50, -50, 0}},
        {{-50, -50, 100}, {50, -50, 100}, {50, 50, 100}, {-50, 50, 100}},
        {{-50, -50, 0}, {50, -50, 0}, {50, -50, 100}, {-50, -50, 100}},
        {{-50, 50, 0}, {-50, 50, 100}, {50, 50, 100}, {50, 50, 0}},
        {{-50, -50, 0}, {-50, -50, 100}, {-50, 50, 100}, {-50, 50, 0}},
        {{50, -50, 0}, {50, 50, 0}, {50, 50, 100}, {50, -50, 100}},
    };
    for (auto &face : faces) VORNIX_object_add_polygon(box, square(face)->handle);
    for (int i = 0; i < 100; ++i) {
        const vornix_handle o = VORNIX_object_create(("ball" + std::to_string(i)).c_str());
        VORNIX_object_set_chase_type(o, CHASE_PHYSICS);
        VORNIX_object_set_location(o, (i % 10) * 8 - 36, (i / 10) * 8 - 36, 50);
        const double speed[3] = {1.5, -0.7, 2.5}, force[3] = {0, 0, -0.1};
        VORNIX_object_set_speed(o, speed);
        VORNIX_object_set_force(o, force);
        VORNIX_object_set_elasticity(o, 0.9);
        VORNIX_object_make_non_collisional(o);  // balls pass through one another, never the walls
    }
    for (auto _ : state) advance_all_dynamic_objects();
    report(state);
    // How many balls the walls kept in: all of them, unless the bounces fail.
    int inside = 0;
    for (vornix_handle o = VORNIX_object_get_first_object(); o; o = VORNIX_object_get_next_object(o)) {
        double p[3];
        VORNIX_object_get_location1(o, p);
        if (o != box && p[0] > -50 && p[0] < 50 && p[1] > -50 && p[1] < 50 && p[2] > 0 && p[2] < 100) ++inside;
    }
    state.counters["balls_inside"] = inside;
    engine_shutdown();
}
BENCHMARK(BM_BouncingObjects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
