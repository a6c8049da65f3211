// The light maps of a real level, through the engine alone: the dungeon of bench_dungeon.h (36
// closed rooms, 13 536 polygons, 12 lights, 3.5 million texels), one VORNIX_polygon_create_lightmap
// per polygon in the world's order at the light map dialog's opening values, as the dialog's
// Compute makes them. Rows: ray tracing on and off (what the shadow rays add), on one CPU and on
// every CPU of the machine (what the engine's threads give), chosen by the bench for all its
// threads whatever CPU the program was started on.
//
// The anchor of the shadow rays is the same rays through a tracer made for them: every texel's
// segment to every light it faces (the rays the engine traces with ray tracing on), each an
// occlusion query of Embree over the same quads cut into triangles, on one CPU (its counter
// "rays_per_second" over processor time; scripts/bench_rows.py gives both tracers' rays a second
// in wall and processor time, the engine's over the time the rays add). In editor mode the
// engine's ray test leaves out the polygons that turn their backs to the current camera, and so
// does the anchor's scene; the counter "disagreed" counts the rays, of a sample, where the engine's
// collision test answers otherwise (0 when both trace the same rays against the same polygons).
// Built only where Embree is installed.
//
// Every iteration starts from the level without maps (the maps of the last one are taken off and
// unloaded, untimed).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#ifdef VX_BENCH_EMBREE
#include <embree3/rtcore.h>
#endif

#include "bench_cpus.h"
#include "bench_dungeon.h"
#include "bench_folder.h"
#include "vornix.h"

namespace {

using vxbench::dungeon_vector;

constexpr int rooms_side = 6;

struct Dungeon {
    Dungeon() {
        VORNIX_engine_set_speaker_mode(0);
        if (VORNIX_engine_load_world(nullptr, "", "", 4) != 0) std::abort();
        polygons = vxbench::build_dungeon(plan, 0);
        order = vxbench::dungeon_world_order(0);
        VORNIX_camera_get_location1(VORNIX_camera_get_current(), eye);
    }
    vxbench::dungeon_plan plan{rooms_side, rooms_side};
    double eye[3] = {0, 0, 0};  // the current camera's location
    std::vector<vornix_handle> polygons, order;
};

Dungeon &dungeon() {
    static bench_folder folder;  // the engine's logs
    static Dungeon made;
    return made;
}

// The unit normal of a quad from o along e1 and e2: the way it faces.
dungeon_vector unit_normal(const dungeon_vector &e1, const dungeon_vector &e2) {
    dungeon_vector n{e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (double &c : n) c /= length;
    return n;
}

// The segments the engine traces with ray tracing on: from each light to each texel's centre that
// faces it (the texel's normal, the polygon's, points to the light's side of its plane), in the
// dungeon's quads; `ray(from, to)` for each. The count.
template <class Ray>
long long for_each_shadow_ray(const vxbench::dungeon_plan &plan, Ray &&ray) {
    std::vector<dungeon_vector> lights;
    vxbench::walk_dungeon(
        plan, [](const dungeon_vector &, const dungeon_vector &, const dungeon_vector &) {},
        [&](int, const double *at, const unsigned char *) { lights.push_back({at[0], at[1], at[2]}); });
    const int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(vxbench::dungeon_tile_texels()))));
    long long rays = 0;
    vxbench::walk_dungeon(
        plan,
        [&](const dungeon_vector &o, const dungeon_vector &e1, const dungeon_vector &e2) {
            const dungeon_vector n = unit_normal(e1, e2);
            for (int a = 0; a < side; ++a)
                for (int b = 0; b < side; ++b) {
                    const double s = (a + 0.5) / side, t = (b + 0.5) / side;
                    const double p[3] = {o[0] + s * e1[0] + t * e2[0], o[1] + s * e1[1] + t * e2[1],
                                         o[2] + s * e1[2] + t * e2[2]};
                    for (const auto &l : lights) {
                        const double towards = n[0] * (l[0] - p[0]) + n[1] * (l[1] - p[1]) + n[2] * (l[2] - p[2]);
                        if (towards <= 1e-6) continue;
                        ray(l.data(), p);
                        ++rays;
                    }
                }
        },
        [](int, const double *, const unsigned char *) {});
    return rays;
}

void BM_DungeonMaps(benchmark::State &state) {
    Dungeon &d = dungeon();
    if (static_cast<int>(d.polygons.size()) != state.range(0) * vxbench::dungeon_polygons_per_room()) std::abort();
    const bool ray_tracing = state.range(1) != 0;
    const vxbench::cpus_allowed cpus(state.range(2) != 0);
    int maps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        vxbench::dungeon_take_maps_off(d.polygons);
        state.ResumeTiming();
        maps = vxbench::dungeon_create_lightmaps(d.order, ray_tracing);
    }
    static const long long rays = for_each_shadow_ray(d.plan, [](const double *, const double *) {});
    state.counters["maps"] = maps;
    state.counters["texels"] = static_cast<double>(vxbench::dungeon_map_texels(d.polygons));
    state.counters["rays"] = ray_tracing ? static_cast<double>(rays) : 0;
    state.counters["cpus"] = cpus.count();
}
BENCHMARK(BM_DungeonMaps)
    ->ArgNames({"rooms", "ray_tracing", "all_cpus"})
    ->ArgsProduct({{rooms_side * rooms_side}, {1, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

#ifdef VX_BENCH_EMBREE
// The quads the engine's ray test meets, as triangles in one Embree scene built once with its best
// quality (the tracer at its best for a level that does not move). In editor mode the engine's
// collision test leaves out the polygons that turn their backs to the current camera; so does the
// scene, so that both answer the same questions.
struct EmbreeDungeon {
    EmbreeDungeon(const vxbench::dungeon_plan &plan, const double *eye) {
        device = rtcNewDevice("threads=1");
        if (!device) std::abort();
        scene = rtcNewScene(device);
        rtcSetSceneBuildQuality(scene, RTC_BUILD_QUALITY_HIGH);
        rtcSetSceneFlags(scene, RTC_SCENE_FLAG_ROBUST);  // watertight: rays through the seams of tiles hit them
        std::vector<float> v;
        std::vector<unsigned> t;
        vxbench::walk_dungeon(
            plan,
            [&](const dungeon_vector &o, const dungeon_vector &e1, const dungeon_vector &e2) {
                const dungeon_vector n = unit_normal(e1, e2);
                if (n[0] * (eye[0] - o[0]) + n[1] * (eye[1] - o[1]) + n[2] * (eye[2] - o[2]) <= 1e-5) return;
                const auto first = static_cast<unsigned>(v.size() / 3);
                for (const auto &c : vxbench::dungeon_corners(o, e1, e2))
                    for (double x : c) v.push_back(static_cast<float>(x));
                for (unsigned k : {0u, 1u, 2u, 0u, 2u, 3u}) t.push_back(first + k);
            },
            [](int, const double *, const unsigned char *) {});
        triangles = t.size() / 3;
        RTCGeometry g = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
        std::copy(v.begin(), v.end(), static_cast<float *>(rtcSetNewGeometryBuffer(
                                          g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), v.size() / 3)));
        std::copy(t.begin(), t.end(), static_cast<unsigned *>(rtcSetNewGeometryBuffer(
                                          g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), triangles)));
        rtcCommitGeometry(g);
        rtcAttachGeometry(scene, g);
        rtcReleaseGeometry(g);
        rtcCommitScene(scene);
    }
    ~EmbreeDungeon() {
        rtcReleaseScene(scene);
        rtcReleaseDevice(device);
    }
    // True when something lies between the light and the point, hits within 0.001 of the point
    // aside (the engine's rule, which also leaves the point's own polygon out).
    bool occluded(const double *from, const double *to) const {
        RTCIntersectContext context;
        rtcInitIntersectContext(&context);
        RTCRay ray{};
        ray.org_x = static_cast<float>(from[0]);
        ray.org_y = static_cast<float>(from[1]);
        ray.org_z = static_cast<float>(from[2]);
        const double d[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
        ray.dir_x = static_cast<float>(d[0]);
        ray.dir_y = static_cast<float>(d[1]);
        ray.dir_z = static_cast<float>(d[2]);
        ray.tnear = 0;
        ray.tfar = static_cast<float>(1 - 0.001 / std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
        ray.mask = ~0u;
        rtcOccluded1(scene, &context, &ray);
        return ray.tfar < 0;
    }
    RTCDevice device = nullptr;
    RTCScene scene = nullptr;
    std::size_t triangles = 0;
};

// The engine's answer for the same segment, through its collision test: the nearest hit from the
// light, a shadow when it lies farther than 0.001 from the point (the point's own polygon is hit
// at the point itself).
bool engine_occluded(const double *from, const double *to) {
    vornix_handle hit = 0, object = 0;
    double at[3];
    if (VORNIX_engine_is_movement_possible(from, to, &hit, at, &object) != 0) return false;
    const double dx = at[0] - to[0], dy = at[1] - to[1], dz = at[2] - to[2];
    return dx * dx + dy * dy + dz * dz > 1e-6;
}

void BM_DungeonEmbreeOccluded(benchmark::State &state) {
    Dungeon &d = dungeon();
    const vxbench::cpus_allowed cpus(false);
    static const EmbreeDungeon embree(d.plan, d.eye);
    // Untimed: the segments alone (what the rows' time holds besides the tracer's), and a check
    // that the tracer and the engine answer alike on every 101st segment.
    static long long sampled = 0, disagreed = 0;
    static double segments_seconds = 0;
    if (sampled == 0) {
        const auto start = std::chrono::steady_clock::now();
        long long n = 0;
        for_each_shadow_ray(d.plan, [&](const double *, const double *) { ++n; });
        segments_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(n);
        for_each_shadow_ray(d.plan, [&](const double *from, const double *to) {
            if (n-- % 101 != 0) return;
            ++sampled;
            disagreed += embree.occluded(from, to) != engine_occluded(from, to);
        });
    }
    long long rays = 0, occluded = 0;
    for (auto _ : state) {
        rays = 0;
        occluded = 0;
        rays = for_each_shadow_ray(d.plan, [&](const double *from, const double *to) { occluded += embree.occluded(from, to); });
    }
    state.counters["rays"] = static_cast<double>(rays);
    state.counters["occluded"] = static_cast<double>(occluded);
    state.counters["segments_ms"] = segments_seconds * 1e3;
    state.counters["rays_per_second"] =
        benchmark::Counter(static_cast<double>(rays) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["sampled"] = static_cast<double>(sampled);
    state.counters["disagreed"] = static_cast<double>(disagreed);
    state.counters["triangles"] = static_cast<double>(embree.triangles);
    state.counters["cpus"] = cpus.count();
}
BENCHMARK(BM_DungeonEmbreeOccluded)->ArgName("rooms")->Arg(rooms_side * rooms_side)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
