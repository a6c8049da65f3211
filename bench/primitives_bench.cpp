// The primitive builders on large primitives: a sphere of SphSegs 300 (181 202 polygons) and a box
// of 100 x 100 x 100 segments (60 000 quads), each built in an empty world with its names, colour
// and the selection of the new group. The anchor, in the same run, makes the same polygons through
// the bare exports alone (group, then per polygon: create, points with their normals, group, add),
// from the points and normals the builder handed over, read back once before the timing. Goal: the
// builder within 1.3 times the anchor. The builder is timed with the selection's step and without
// it (naming and colour only). Run pinned to one CPU (taskset -c 0).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "editor/support/fake_view.h"
#include "engine/world_calls.h"
#include "groups/primitives/primitives.h"
#include "host/selection_state.h"
#include "host/status_services.h"
#include "locale/locale_resources.h"
#include "vornix.h"

namespace {

using namespace braxel;

// What the editor does with a new group, without widgets: the selection moves to it (the multiple
// selection takes its bounding box and axes) and the status bar counts the polygons of the world
// and of the group, all of which walk the group in the engine. Switched off, the group is only
// handed over.
struct SelectSink : GroupCreatedSink {
    SelectionState &s;
    StatusServices &status;
    bool select = true;
    SelectSink(SelectionState &sel, StatusServices &st) : s(sel), status(st) {}
    void GroupCreated(std::uint32_t group, const std::string &) override {
        if (!select) return;
        s.SetPrevSelEntityToCurrSelEntity();
        s.CurrSelEntityType = kEntityGroup;
        s.CurrSelEntityHandle = group;
        s.CurrentSelection.Reset();
        s.CurrentSelection.AddGrpHandles(group);
        status.UpdateStatusBar();
    }
};

struct Polygon {
    std::vector<double> values;   // six a point
    std::vector<double> normals;  // three a point
};

struct Fixture {
    Fixture() {
        SetUserLCID(409);
        fresh();
        world.CountPolygons = [](std::uint32_t g) { return VORNIX_group_get_number_of_polygons(g); };
    }
    void fresh() {
        VORNIX_engine_load_world(nullptr, nullptr, nullptr, 4);
        world.RootGroup = VORNIX_group_create("the_world");
        world.WorldLoaded = true;
        selection.CurrSelEntityType = kEntityNone;
        selection.CurrSelEntityHandle = 0;
    }
    // The polygons of a group in the order they were made, as the anchor makes them again.
    std::vector<Polygon> capture(std::uint32_t group) {
        std::vector<Polygon> out;
        for (vornix_handle p = VORNIX_group_get_first_polygon(group); p; p = VORNIX_group_get_next_polygon(group, p)) {
            Polygon poly;
            for (vornix_handle pt = VORNIX_polygon_get_first_point(p); pt; pt = VORNIX_point_get_next_point(pt)) {
                double xyz[3], uv[2], n[3];
                VORNIX_point_get_xyz(pt, xyz);
                VORNIX_point_get_bitmap_xy(pt, uv);
                VORNIX_point_get_normal(pt, n);
                poly.values.insert(poly.values.end(), {xyz[0], xyz[1], xyz[2], uv[0], uv[1], 100});
                poly.normals.insert(poly.normals.end(), {n[0], n[1], n[2]});
            }
            out.push_back(std::move(poly));
        }
        return {out.rbegin(), out.rend()};
    }

    test::FakeView view;
    ShellWorldState world;
    SelectionState selection{world};
    StatusServices status{view, world};
    SelectSink sink{selection, status};
    PrimitiveColours colours{1};
    CreateSphere sphere{world, colours, sink};
    CreateBox box{world, colours, sink};
};

Fixture &fixture() {
    static Fixture f;
    return f;
}

template <class Build>
void run_builder(benchmark::State &st, Build build, bool select = true) {
    Fixture &f = fixture();
    f.sink.select = select;
    std::int64_t polygons = 0;
    for (auto _ : st) {
        st.PauseTiming();
        f.fresh();
        st.ResumeTiming();
        std::uint32_t g = build(f);
        if (!g) std::abort();
        polygons = VORNIX_group_get_number_of_polygons(g);
    }
    st.counters["polygons"] = static_cast<double>(polygons);
}

template <class Build>
void run_anchor(benchmark::State &st, Build build) {
    Fixture &f = fixture();
    f.fresh();
    const std::vector<Polygon> made = f.capture(build(f));
    for (auto _ : st) {
        st.PauseTiming();
        f.fresh();
        st.ResumeTiming();
        vornix_handle g = VORNIX_group_create("Anchor01");
        VORNIX_group_set_father_group(g, f.world.RootGroup);
        for (const Polygon &poly : made) {
            vornix_handle p = VORNIX_polygon_create();
            for (std::size_t i = 0; i < poly.normals.size() / 3; ++i)
                VORNIX_point_set_normal(VORNIX_polygon_add_point(p, &poly.values[6 * i]), &poly.normals[3 * i]);
            VORNIX_polygon_set_group(p, g);
            VORNIX_engine_add_polygon(p);
        }
        benchmark::DoNotOptimize(g);
    }
    st.counters["polygons"] = static_cast<double>(made.size());
}

std::uint32_t sphere(Fixture &f) { return f.sphere.Create(100, 300); }
std::uint32_t box(Fixture &f) { return f.box.Create(100, 100, 100, 100, 100, 100); }

void BM_SphereBuilder(benchmark::State &st) { run_builder(st, sphere); }
void BM_SphereBuilderWithoutSelection(benchmark::State &st) { run_builder(st, sphere, false); }
void BM_SphereAnchor(benchmark::State &st) { run_anchor(st, sphere); }
void BM_BoxBuilder(benchmark::State &st) { run_builder(st, box); }
void BM_BoxBuilderWithoutSelection(benchmark::State &st) { run_builder(st, box, false); }
void BM_BoxAnchor(benchmark::State &st) { run_anchor(st, box); }

}  // namespace

BENCHMARK(BM_SphereAnchor)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SphereBuilder)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SphereBuilderWithoutSelection)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BoxAnchor)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BoxBuilder)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BoxBuilderWithoutSelection)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
