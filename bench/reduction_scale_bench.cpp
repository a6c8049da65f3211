// The polygon reducer on inputs a user meets at their largest: a height-field grid and a pile of
// copies of one triangle at 10 000, 100 000 and 1 000 000 triangles, a fan of triangles around one
// point and a "book" of triangles on one shared edge at 10 000 and 100 000. Each row is timed from
// the first triangle handed in to the last one read out, with the dialog's defaults (texture seams
// protected, nothing else), to a tenth of the triangles (the duplicates: to none, which keeps one).
// Beside each time: `core_bytes`, the most memory the reducer held at once (its tables, lists,
// indexes and the backup copy; the input and the read-out are set up outside), `bytes_per_tri`
// the same per input triangle, and `kept`. The anchor in the same run, `BM_TakeInAndReadOut`, is
// the fixed part alone: the grid taken in and read out with nothing collapsed.
// Run pinned to one CPU (bench_one_cpu.h), as the project's other speed comparisons are.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench_one_cpu.h"
#include "reduction/core/surf_simpli.h"

// Every allocation of the process is counted while a row runs: what is held beyond the level at
// the start of the reduction is the reducer's.
namespace {
std::atomic<long long> live_bytes{0}, peak_bytes{0};
void note(long long delta) {
    long long now = live_bytes.fetch_add(delta) + delta;
    long long peak = peak_bytes.load();
    while (now > peak && !peak_bytes.compare_exchange_weak(peak, now)) {
    }
}
void *counted(std::size_t n) {
    void *p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    note(static_cast<long long>(malloc_usable_size(p)));
    return p;
}
// Over-aligned records (the reducer's edges, triangles and heap) come through the aligned forms.
void *counted(std::size_t n, std::align_val_t align) {
    void *p = nullptr;
    if (posix_memalign(&p, std::max(static_cast<std::size_t>(align), sizeof(void *)), n ? n : 1) != 0) throw std::bad_alloc();
    note(static_cast<long long>(malloc_usable_size(p)));
    return p;
}
void uncounted(void *p) {
    if (!p) return;
    note(-static_cast<long long>(malloc_usable_size(p)));
    std::free(p);
}
}  // namespace

void *operator new(std::size_t n) { return counted(n); }
void *operator new[](std::size_t n) { return counted(n); }
void operator delete(void *p) noexcept { uncounted(p); }
void operator delete[](void *p) noexcept { uncounted(p); }
void operator delete(void *p, std::size_t) noexcept { uncounted(p); }
void operator delete[](void *p, std::size_t) noexcept { uncounted(p); }
void *operator new(std::size_t n, std::align_val_t a) { return counted(n, a); }
void *operator new[](std::size_t n, std::align_val_t a) { return counted(n, a); }
void operator delete(void *p, std::align_val_t) noexcept { uncounted(p); }
void operator delete[](void *p, std::align_val_t) noexcept { uncounted(p); }
void operator delete(void *p, std::size_t, std::align_val_t) noexcept { uncounted(p); }
void operator delete[](void *p, std::size_t, std::align_val_t) noexcept { uncounted(p); }

namespace {

using braxel::reduction::Corner;
using braxel::reduction::Pos3;
using braxel::reduction::SimpPolygonIn;
using braxel::reduction::SurfSimpli;

void add_tri(std::vector<SimpPolygonIn> &in, const Pos3 &a, const Pos3 &b, const Pos3 &c) {
    SimpPolygonIn p;
    const Pos3 *pts[3] = {&a, &b, &c};
    Corner *out[3] = {&p.Pt1, &p.Pt2, &p.Pt3};
    for (int k = 0; k < 3; ++k) *out[k] = {(*pts[k])[0], (*pts[k])[1], (*pts[k])[2], 0, 0, 1, 0, 0, 1};
    const double ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
    const double vx = c[0] - a[0], vy = c[1] - a[1], vz = c[2] - a[2];
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double l = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (l > 0) p.Plane = {-nx / l, -ny / l, -nz / l, (nx * a[0] + ny * a[1] + nz * a[2]) / l};
    p.Clr = {200, 200, 200};
    in.push_back(p);
}

// n x n cells of a gentle height field: 2 n² triangles.
std::vector<SimpPolygonIn> grid(int triangles) {
    const int n = static_cast<int>(std::lround(std::sqrt(triangles / 2.0)));
    std::vector<SimpPolygonIn> in;
    in.reserve(static_cast<std::size_t>(2 * n * n));
    auto at = [](int i, int j) {
        const double x = i * 0.5, y = j * 0.5;
        return Pos3{x, y, 2 * std::sin(x * 0.11) * std::cos(y * 0.07) + 0.6 * std::sin(x * 0.37 + y * 0.23)};
    };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            add_tri(in, at(i, j), at(i + 1, j), at(i + 1, j + 1));
            add_tri(in, at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    return in;
}

std::vector<SimpPolygonIn> duplicates(int triangles) {
    std::vector<SimpPolygonIn> in;
    for (int i = 0; i < triangles; ++i) add_tri(in, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    return in;
}

// A closed fan: every triangle has the centre as a corner, the rim a gentle wave.
std::vector<SimpPolygonIn> fan(int triangles) {
    std::vector<SimpPolygonIn> in;
    auto rim = [&](int i) {
        const double a = 2 * M_PI * (i % triangles) / triangles;
        return Pos3{10 * std::cos(a), 10 * std::sin(a), 0.5 * std::sin(7 * a)};
    };
    for (int i = 0; i < triangles; ++i) add_tri(in, {0, 0, 1}, rim(i), rim(i + 1));
    return in;
}

// Pages on one spine: every triangle has the edge from (0, 0, 0) to (0, 0, 10) as a side.
std::vector<SimpPolygonIn> book(int triangles) {
    std::vector<SimpPolygonIn> in;
    for (int i = 0; i < triangles; ++i) {
        const double a = 2 * M_PI * i / triangles;
        add_tri(in, {0, 0, 0}, {0, 0, 10}, {5 * std::cos(a), 5 * std::sin(a), 5 + std::sin(3 * a)});
    }
    return in;
}

struct Source : braxel::reduction::SimpMeshSource {
    const std::vector<SimpPolygonIn> *in = nullptr;
    Pos3 CentreOfMass(std::int32_t) override { return {0, 0, 0}; }
    std::int32_t PolygonCount(std::int32_t) override { return static_cast<std::int32_t>(in->size()); }
    SimpPolygonIn Polygon(std::int32_t, std::int32_t i) override { return (*in)[static_cast<std::size_t>(i - 1)]; }
};

// Counts what it reads: the read-out allocates nothing.
struct ReadOut : braxel::reduction::SimpOutput {
    std::int64_t kept = 0;
    std::int32_t Build(SurfSimpli &s, std::int32_t g) override {
        kept = 0;
        Corner a, b, c;
        std::int32_t h;
        double i;
        braxel::reduction::Colour3 k;
        for (bool done = s.GetFirstTriangle(a, b, c, h, i, k); !done; done = s.GetNextTriangle(a, b, c, h, i, k)) ++kept;
        return g;
    }
};

enum Shape { Grid, Duplicates, Fan, Book };

const std::vector<SimpPolygonIn> &input(Shape shape, int triangles) {
    static std::vector<SimpPolygonIn> held;
    static int held_shape = -1, held_count = -1;
    if (held_shape != shape || held_count != triangles) {
        held.clear();
        held.shrink_to_fit();
        held = shape == Grid ? grid(triangles) : shape == Duplicates ? duplicates(triangles)
             : shape == Fan  ? fan(triangles)  : book(triangles);
        held_shape = shape;
        held_count = triangles;
    }
    return held;
}

void run(benchmark::State &state, Shape shape, bool collapse) {
    bench_pin_to_one_cpu_for_gl();
    const std::vector<SimpPolygonIn> &in = input(shape, static_cast<int>(state.range(0)));
    const auto count = static_cast<std::int32_t>(in.size());
    const std::int32_t target = !collapse ? count : shape == Duplicates ? 0 : count / 10;
    Source source;
    source.in = &in;
    ReadOut out;
    long long most = 0;
    for (auto _ : state) {
        const long long before = live_bytes.load();
        peak_bytes.store(before);
        {
            SurfSimpli simp;
            simp.SetMeshSource(&source);
            simp.SetOutput(&out);
            simp.Reduce(target, 1, true, nullptr, nullptr, false, false, false);
        }
        most = std::max(most, peak_bytes.load() - before);
    }
    state.counters["triangles"] = count;
    state.counters["kept"] = static_cast<double>(out.kept);
    state.counters["core_bytes"] = static_cast<double>(most);
    state.counters["bytes_per_tri"] = static_cast<double>(most) / std::max(count, 1);
}

void BM_ReduceGrid(benchmark::State &state) { run(state, Grid, true); }
void BM_ReduceDuplicates(benchmark::State &state) { run(state, Duplicates, true); }
void BM_ReduceFan(benchmark::State &state) { run(state, Fan, true); }
void BM_ReduceBook(benchmark::State &state) { run(state, Book, true); }
void BM_TakeInAndReadOut(benchmark::State &state) { run(state, Grid, false); }

BENCHMARK(BM_TakeInAndReadOut)->ArgName("triangles")->Arg(10000)->Arg(100000)->Arg(1000000)
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReduceGrid)->ArgName("triangles")->Arg(10000)->Arg(100000)->Arg(1000000)
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReduceDuplicates)->ArgName("triangles")->Arg(10000)->Arg(100000)->Arg(1000000)
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReduceFan)->ArgName("triangles")->Arg(2000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReduceBook)->ArgName("triangles")->Arg(2000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
