// The reduction dialog's engine side on a sphere of 100 000 triangles (250 slices, 201 stacks,
// loaded from a world file written first), each against an anchor measured in the same run:
//  - extraction into the reducer's tables with the backup, against the same export calls alone
//    (the walk and the reads of every polygon into a plain list); goal within 1.5 times;
//  - the output group built from the tables, against creating the same polygons with the same
//    export calls from a prepared list; goal within 1.5 times;
//  - a 50 % Simplify through the dialog's logic with its event pump, against the reducer's Reduce
//    alone to the same target from the same state (its output built by the same bridge); goal
//    within 1.1 times.
// Each row times its subject and its anchor alternately, one of each per iteration (the world's
// lists grow with every group made, so neither side runs on a larger world than the other), in
// the thread's processor time, and reports both with their ratio. Groups made are set aside
// (detached and disabled), not deleted: deleting them walks the world's polygon list and would
// cost more than the rows measured.
#include <benchmark/benchmark.h>

#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include <vxplatform/gdi.h>

#include "bench_folder.h"
#include "engine/reduction_calls.h"
#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "host/drawing_pens.h"
#include "reduction/reduction_bridge.h"
#include "reduction/surface_simplification.h"
#include "simp_probe.h"
#include "vornix.h"

namespace {

using namespace braxel;
using reduction::Corner;
using reduction::SurfSimpli;

constexpr int kSlices = 250, kStacks = 201;  // 2 · 250 · 200 = 100 000 triangles

// The anchor of the extraction: the same export calls, the polygons read into a plain list.
void read_polygons(std::uint32_t g, std::vector<reduction::SimpPolygonIn> &read) {
    read.clear();
    read.reserve(100000);
    double centre[3];
    engine::set_speaker_mode(0);
    engine::group_center_of_mass(g, centre);
    engine::number_of_polygons(g);
    for (std::uint32_t p = engine::group_first_polygon(g); p; p = engine::group_next_polygon(g, p)) {
        reduction::SimpPolygonIn in;
        in.BmpHndl = static_cast<std::int32_t>(engine::polygon_bitmap(p));
        engine::polygon_color(p, in.Clr[0], in.Clr[1], in.Clr[2]);
        in.Intensity = engine::polygon_brightness(p);
        Corner *corners[3] = {&in.Pt1, &in.Pt2, &in.Pt3};
        std::uint32_t pt = engine::polygon_first_point(p);
        for (Corner *c : corners) {
            engine::point_bitmap_xy(pt, c->data() + 3);
            (*c)[5] = engine::point_brightness(pt);
            engine::point_normal(pt, c->data() + 6);
            engine::point_xyz(pt, c->data());
            pt = engine::point_next(pt);
        }
        engine::polygon_plane(p, in.Plane.data());
        read.push_back(in);
    }
}

struct World {
    World() {
        std::string file = std::filesystem::current_path().string() + "/ball.wld";
        std::FILE *f = std::fopen(file.c_str(), "w");
        if (!f) std::abort();
        std::fprintf(f, "BEGIN_DESIGN:\nBEGIN_MODULE: ball\n");
        auto P = [](int i, int j) {
            const double r = 100, t = std::numbers::pi * i / kStacks, p = 2 * std::numbers::pi * (j % kSlices) / kSlices;
            if (i == 0) return std::array<double, 3>{0, 0, r};
            if (i == kStacks) return std::array<double, 3>{0, 0, -r};
            return std::array<double, 3>{r * std::sin(t) * std::cos(p), r * std::sin(t) * std::sin(p), r * std::cos(t)};
        };
        int n = 0;
        auto tri = [&](const std::array<double, 3> &a, const std::array<double, 3> &b, const std::array<double, 3> &c) {
            std::fprintf(f, "\tPOLYGON: t%d\n\t\tCOLOR: 0 128 255\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n"
                            "\t\tROTATED: NO\n\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 3\n", n++);
            for (const auto *q : {&a, &b, &c})
                std::fprintf(f, "\t\t\t%.17g %.17g %.17g 0 0 100\n", (*q)[0], (*q)[1], (*q)[2]);
        };
        for (int i = 0; i < kStacks; ++i)
            for (int j = 0; j < kSlices; ++j) {
                if (i > 0) tri(P(i, j), P(i, j + 1), P(i + 1, j + 1));
                if (i < kStacks - 1) tri(P(i, j), P(i + 1, j + 1), P(i + 1, j));
            }
        std::fprintf(f, "END_MODULE: ball\nBEGIN_MODULE: MAIN\n\tOBJECT:\n\t\tMODULE_NAME: ball\n\t\tMATRIX:\n"
                        "\t\t\t1 0 0 0\n\t\t\t0 1 0 0\n\t\t\t0 0 1 0\n\t\t\t0 0 0 1\n\tEND_OBJECT:\n"
                        "END_MODULE: MAIN\nEND_DESIGN:\n");
        if (std::fclose(f) != 0) std::abort();
        VORNIX_engine_load_world(file.c_str(), "", "", 4);
        root = VORNIX_group_create("the_world");
        ball = VORNIX_group_get_using_name("ball");
        VORNIX_group_set_father_group(ball, root);
        holder = VORNIX_group_create("holder");
        VORNIX_group_set_father_group(holder, root);
        if (engine::number_of_polygons(ball) != 100000) std::abort();
        // The engine works some values out at their first reading: read everything once.
        std::vector<reduction::SimpPolygonIn> warm;
        read_polygons(ball, warm);
    }
    std::uint32_t root = 0, ball = 0, holder = 0;
};

World &world() {
    static bench_folder folder;
    static World w;
    return w;
}

void set_aside(std::uint32_t group) {
    engine::group_set_father(group, 0);
    engine::group_disable(group, 1);
}

// Times one call in milliseconds of this thread's processor time (user and system, page faults
// included): on a shared machine the wall clock also counts the other processes' turns.
double thread_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
template <class F>
double ms(F &&f) {
    const double t0 = thread_ms();
    f();
    return thread_ms() - t0;
}

// The subject's time is the row's; the anchor's and the ratio go with it.
struct Pair {
    double subject = 0, anchor = 0;
    void report(benchmark::State &state) const {
        state.counters["anchor_ms"] = anchor / static_cast<double>(state.iterations());
        state.counters["subject_ms"] = subject / static_cast<double>(state.iterations());
        state.counters["ratio"] = anchor > 0 ? subject / anchor : 0;
    }
};

// ---- Extraction ---------------------------------------------------------------------------------

void BM_ExtractWithBackup(benchmark::State &state) {
    const std::uint32_t g = world().ball;
    EngineMeshSource source;
    SurfSimpli simp;
    simp.SetMeshSource(&source);
    std::vector<reduction::SimpPolygonIn> read;
    // The first extraction of the process grows the heap, every page faulted in once, as the
    // anchor's list grows once in the world's warm-up reading: both are timed from the second.
    reduction::SurfSimpliProbe{simp}.extract(static_cast<std::int32_t>(g));
    Pair t;
    for (auto _ : state) {
        t.anchor += ms([&] { read_polygons(g, read); });
        benchmark::DoNotOptimize(read.data());
        simp.Reset();
        const double d = ms([&] { reduction::SurfSimpliProbe{simp}.extract(static_cast<std::int32_t>(g)); });
        t.subject += d;
        state.SetIterationTime(d / 1000);
    }
    if (simp.Backup().NumOfTriangles() != 100000) state.SkipWithError("not every triangle read");
    t.report(state);
}

// ---- Output -------------------------------------------------------------------------------------

struct OutTri {
    Corner p[3];
    std::int32_t bmp;
    double intensity;
    reduction::Colour3 clr;
};

void BM_BuildOutputGroup(benchmark::State &state) {
    EngineMeshSource source;
    SurfSimpli simp;
    simp.SetMeshSource(&source);
    reduction::SurfSimpliProbe{simp}.extract(static_cast<std::int32_t>(world().ball));
    std::vector<OutTri> tris;
    OutTri o{};
    for (bool end = simp.GetFirstTriangle(o.p[0], o.p[1], o.p[2], o.bmp, o.intensity, o.clr); !end;
         end = simp.GetNextTriangle(o.p[0], o.p[1], o.p[2], o.bmp, o.intensity, o.clr))
        tris.push_back(o);
    EngineOutput output;
    output.Father = world().holder;
    Pair t;
    for (auto _ : state) {
        std::uint32_t by_hand = 0;
        t.anchor += ms([&] {
            by_hand = engine::group_create("Simplified_version");
            engine::group_set_father(by_hand, world().holder);
            double at[3];
            engine::group_location(world().ball, at);
            engine::group_set_rotate_reference_point(by_hand, at);
            for (const OutTri &tri : tris) {
                std::uint32_t p = engine::polygon_create();
                engine::polygon_set_group(p, by_hand);
                for (const Corner &c : tri.p) {
                    const double v[6] = {c[0], c[1], c[2], c[3], c[4], c[5]};
                    engine::polygon_add_point(p, v);
                }
                engine::add_polygon(p);
                engine::polygon_set_color_fill(p, tri.clr[0], tri.clr[1], tri.clr[2]);
                engine::polygon_set_brightness(p, static_cast<int>(std::nearbyint(tri.intensity)));
            }
        });
        set_aside(by_hand);
        std::uint32_t built = 0;
        const double d = ms([&] { built = static_cast<std::uint32_t>(output.Build(simp, static_cast<std::int32_t>(world().ball))); });
        t.subject += d;
        state.SetIterationTime(d / 1000);
        if (engine::number_of_polygons(built) != 100000) state.SkipWithError("not every triangle built");
        set_aside(built);
    }
    t.report(state);
}

// ---- A 50 % run -------------------------------------------------------------------------------

struct NoWindow : SurfaceSimplificationView {
    void Refresh() override {}
    void DispatchEvents() override { ++pumps; }
    void ShowHelp(const std::string &) override {}
    void ShowMessage(const std::string &) override {}
    void Close() override {}
    int pumps = 0;
};

void BM_DialogSimplifyHalf(benchmark::State &state) {
    DrawPenTable pens;
    for (std::uint32_t &p : pens.pens) p = vxp::create_pen(vxp::make_colour(255, 255, 255), 1);
    SurfaceSimplification logic(pens, [] { return true; });
    NoWindow view;
    logic.View = &view;
    EngineMeshSource source;
    EngineOutput output;
    output.Father = world().holder;
    SurfSimpli simp;
    simp.SetMeshSource(&source);
    simp.SetOutput(&output);
    const auto g = static_cast<std::int32_t>(world().ball);
    Pair t;
    for (auto _ : state) {
        // The anchor: the reducer alone from the unreduced first result, as the dialog's run starts.
        simp.Reset();
        simp.FreshSimplification = true;
        set_aside(static_cast<std::uint32_t>(simp.Reduce(100000, g, true, nullptr, nullptr, false, false, false)));
        std::uint32_t made = 0;
        t.anchor += ms([&] { made = static_cast<std::uint32_t>(simp.Reduce(50000, g, true, nullptr, nullptr, false, false, false)); });
        set_aside(made);

        logic.Grp = world().ball;
        logic.Form_Load();
        logic.Form_Activate();
        logic.lblReduction = "50";
        const double d = ms([&] { logic.cmdSimplify_Click(); });
        t.subject += d;
        state.SetIterationTime(d / 1000);
        if (logic.lblSimp != "50000") state.SkipWithError(("left " + logic.lblSimp).c_str());
        logic.Form_Unload();
        set_aside(logic.SimplifiedGroup);
    }
    t.report(state);
    state.counters["pumps"] = view.pumps / static_cast<double>(state.iterations());
    for (std::uint32_t p : pens.pens) vxp::delete_object(p);
}

BENCHMARK(BM_ExtractWithBackup)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildOutputGroup)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DialogSimplifyHalf)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
