// The polygon reducer on two meshes of about 100 000 triangles: a closed bumpy torus with one
// bitmap and one texture seam, and an open height-field sheet. Each row is timed from the first
// triangle handed in to the last triangle read out, with the reduction dialog's defaults (texture
// seams protected, colour boundaries not, nothing locked), to 10 000, 25 000 and 50 000
// triangles, and to 10 000 with the free target rule (geometry only); the torus row at 100 000
// collapses nothing and shows the fixed cost (taking in, backup, fresh start, read-out). The anchor, in the same run,
// is meshoptimizer's simplifier on the same mesh welded by exact position (float positions, three
// indices a target triangle, an error bound so large that the count decides), timed from the weld.
// Beside each time: the symmetric Hausdorff distance of the result to the input (`hausdorff`), by
// the same sampler for both; and the triangles it kept. Counters print with SI prefixes: 42.3m is
// 0.0423, and a mesh equal to its input reads 0. `BM_TakeInReadOut` is the anchor of the row at
// the input count: the taking in and the read-out alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "mesh_distance.h"
#include "reduction/core/surf_simpli.h"
#include "simp_probe.h"
#ifdef VX_BENCH_MESHOPT
#include <meshoptimizer.h>
#endif

namespace {

using braxel::reduction::Corner;
using braxel::reduction::Pos3;
using braxel::reduction::SimpPolygonIn;
using braxel::reduction::SurfSimpli;

struct Input {
    std::vector<SimpPolygonIn> polys;
    std::vector<meshdist::Tri> tris;
};

void add_tri(Input &in, const Pos3 &a, const Pos3 &b, const Pos3 &c, const std::array<double, 6> &uv, std::int32_t bmp) {
    SimpPolygonIn p;
    const Pos3 *pts[3] = {&a, &b, &c};
    Corner *out[3] = {&p.Pt1, &p.Pt2, &p.Pt3};
    for (int k = 0; k < 3; ++k) *out[k] = {(*pts[k])[0], (*pts[k])[1], (*pts[k])[2], uv[2 * k], uv[2 * k + 1], 1, 0, 0, 1};
    const meshdist::P3 n = meshdist::cross(meshdist::sub(b, a), meshdist::sub(c, a));
    const double l = std::sqrt(meshdist::dot(n, n));
    if (l > 0) {
        const double x = -n[0] / l, y = -n[1] / l, z = -n[2] / l;
        p.Plane = {x, y, z, -(x * a[0] + y * a[1] + z * a[2])};
    }
    p.BmpHndl = bmp;
    p.Clr = {200, 200, 200};
    in.polys.push_back(p);
    in.tris.push_back({a, b, c});
}

// 250 x 200 quads: 100 000 triangles. The seam runs where u wraps from 1 back to 0.
Input torus() {
    Input in;
    const int nu = 250, nv = 200;
    auto at = [&](int i, int j) {
        const double u = 2 * M_PI * (i % nu) / nu, v = 2 * M_PI * (j % nv) / nv;
        const double r = 3 + 0.25 * std::sin(7 * u) * std::cos(5 * v) + 0.1 * std::sin(23 * u + 11 * v);
        return Pos3{(10 + r * std::cos(v)) * std::cos(u), (10 + r * std::cos(v)) * std::sin(u), r * std::sin(v)};
    };
    auto tex_v = [&](int j) { return 0.5 + 0.5 * std::cos(2 * M_PI * (j % nv) / nv); };
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            const double u0 = double(i) / nu, u1 = double(i + 1) / nu;
            add_tri(in, at(i, j), at(i + 1, j), at(i + 1, j + 1), {u0, tex_v(j), u1, tex_v(j), u1, tex_v(j + 1)}, 1);
            add_tri(in, at(i, j), at(i + 1, j + 1), at(i, j + 1), {u0, tex_v(j), u1, tex_v(j + 1), u0, tex_v(j + 1)}, 1);
        }
    return in;
}

// 224 x 224 cells: 100 352 triangles.
Input sheet() {
    Input in;
    const int n = 224;
    auto at = [&](int i, int j) {
        const double x = i * 0.5, y = j * 0.5;
        return Pos3{x, y, 2 * std::sin(x * 0.11) * std::cos(y * 0.07) + 0.6 * std::sin(x * 0.37 + y * 0.23) + 0.15 * std::cos(x * 1.3 - y * 0.9)};
    };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            add_tri(in, at(i, j), at(i + 1, j), at(i + 1, j + 1), {}, 0);
            add_tri(in, at(i, j), at(i + 1, j + 1), at(i, j + 1), {}, 0);
        }
    return in;
}

const Input &mesh(int which) {
    static const Input t = torus(), s = sheet();
    return which == 0 ? t : s;
}

struct Source : braxel::reduction::SimpMeshSource {
    const Input *in = nullptr;
    Pos3 CentreOfMass(std::int32_t) override { return {0, 0, 0}; }
    std::int32_t PolygonCount(std::int32_t) override { return static_cast<std::int32_t>(in->polys.size()); }
    SimpPolygonIn Polygon(std::int32_t, std::int32_t i) override { return in->polys[static_cast<std::size_t>(i - 1)]; }
};

struct ReadOut : braxel::reduction::SimpOutput {
    std::vector<meshdist::Tri> tris;
    std::int32_t Build(SurfSimpli &s, std::int32_t g) override {
        tris.clear();
        Corner a, b, c;
        std::int32_t h;
        double i;
        braxel::reduction::Colour3 k;
        for (bool done = s.GetFirstTriangle(a, b, c, h, i, k); !done; done = s.GetNextTriangle(a, b, c, h, i, k))
            tris.push_back({{a[0], a[1], a[2]}, {b[0], b[1], b[2]}, {c[0], c[1], c[2]}});
        return g;
    }
};

constexpr double samples_per_area = 4;

// The first reduction of a process grows the heap, and every page it touches is faulted in: that
// cost falls on whichever row runs first (it made the row at the input count, the first, look
// slower than reducing to a tenth). One untimed reduction of each mesh before any row.
void warm_heap() {
    static const bool warmed = [] {
        Source source;
        ReadOut out;
        for (int which : {0, 1}) {
            source.in = &mesh(which);
            SurfSimpli simp;
            simp.SetMeshSource(&source);
            simp.SetOutput(&out);
            simp.Reduce(static_cast<std::int32_t>(source.in->polys.size()) / 2, 1, true, nullptr, nullptr, false, false, false);
        }
        return true;
    }();
    benchmark::DoNotOptimize(warmed);
}

// Arguments: mesh (0 torus, 1 sheet), target, free rule (1) or the segment rule (0).
void BM_Reduce(benchmark::State &state) {
    warm_heap();
    const Input &in = mesh(static_cast<int>(state.range(0)));
    const auto target = static_cast<std::int32_t>(state.range(1));
    const bool free_rule = state.range(2) != 0;
    Source source;
    source.in = &in;
    ReadOut out;
    for (auto _ : state) {
        SurfSimpli simp;
        simp.SetMeshSource(&source);
        simp.SetOutput(&out);
        simp.Reduce(target, 1, true, nullptr, nullptr, free_rule, false, false);
        benchmark::DoNotOptimize(out.tris.data());
    }
    state.counters["kept"] = static_cast<double>(out.tris.size());
    state.counters["hausdorff"] = meshdist::hausdorff(in.tris, out.tris, samples_per_area);
}
BENCHMARK(BM_Reduce)
    ->ArgNames({"mesh", "target", "free"})
    ->Args({0, 100000, 0})->Args({0, 10000, 0})->Args({0, 25000, 0})->Args({0, 50000, 0})->Args({0, 10000, 1})
    ->Args({1, 10000, 0})->Args({1, 25000, 0})->Args({1, 50000, 0})->Args({1, 10000, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

// The anchor of the row at the input count: the same mesh only taken in, as the extraction takes
// it in, and read out again, in a fresh reducer: no backup, fresh start or reduction.
void BM_TakeInReadOut(benchmark::State &state) {
    warm_heap();
    const Input &in = mesh(static_cast<int>(state.range(0)));
    Source source;
    source.in = &in;
    ReadOut out;
    for (auto _ : state) {
        SurfSimpli simp;
        simp.SetMeshSource(&source);
        braxel::reduction::SurfSimpliProbe{simp}.take_in(1, source.PolygonCount(1));
        out.Build(simp, 1);
        benchmark::DoNotOptimize(out.tris.data());
    }
    state.counters["kept"] = static_cast<double>(out.tris.size());
}
BENCHMARK(BM_TakeInReadOut)
    ->ArgNames({"mesh"})->Arg(0)->Arg(1)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

#ifdef VX_BENCH_MESHOPT
struct FloatKey {
    float x, y, z;
    bool operator==(const FloatKey &o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};
struct FloatHash {
    std::size_t operator()(const FloatKey &k) const {
        std::uint32_t b[3];
        std::memcpy(b, &k, sizeof b);
        return (static_cast<std::size_t>(b[0]) * 73856093u) ^ (static_cast<std::size_t>(b[1]) * 19349663u) ^
               (static_cast<std::size_t>(b[2]) * 83492791u);
    }
};

void BM_MeshoptAnchor(benchmark::State &state) {
    warm_heap();
    const Input &in = mesh(static_cast<int>(state.range(0)));
    const auto target = static_cast<std::size_t>(state.range(1));
    std::vector<float> vertices;
    std::vector<unsigned> indices, result;
    for (auto _ : state) {
        std::unordered_map<FloatKey, unsigned, FloatHash> welded;
        vertices.clear();
        indices.clear();
        for (const meshdist::Tri &t : in.tris)
            for (const meshdist::P3 *p : {&t.a, &t.b, &t.c}) {
                FloatKey key{static_cast<float>((*p)[0]) + 0.0f, static_cast<float>((*p)[1]) + 0.0f,
                             static_cast<float>((*p)[2]) + 0.0f};
                auto [it, fresh] = welded.emplace(key, static_cast<unsigned>(vertices.size() / 3));
                if (fresh) vertices.insert(vertices.end(), {key.x, key.y, key.z});
                indices.push_back(it->second);
            }
        result.resize(indices.size());
        result.resize(meshopt_simplify(result.data(), indices.data(), indices.size(), vertices.data(), vertices.size() / 3,
                                       3 * sizeof(float), 3 * target, 1e30f, 0, nullptr));
        benchmark::DoNotOptimize(result.data());
    }
    std::vector<meshdist::Tri> kept;
    auto at = [&](unsigned i) { return meshdist::P3{vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]}; };
    for (std::size_t i = 0; i + 2 < result.size(); i += 3) kept.push_back({at(result[i]), at(result[i + 1]), at(result[i + 2])});
    state.counters["kept"] = static_cast<double>(kept.size());
    state.counters["hausdorff"] = meshdist::hausdorff(in.tris, kept, samples_per_area);
}
BENCHMARK(BM_MeshoptAnchor)
    ->ArgNames({"mesh", "target"})
    ->Args({0, 10000})->Args({0, 25000})->Args({0, 50000})->Args({1, 10000})->Args({1, 25000})->Args({1, 50000})
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
#endif

}  // namespace

BENCHMARK_MAIN();
