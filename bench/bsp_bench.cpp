// BSP builds of generated scenes: build time with the split ratio (polygons in the tree per
// polygon given), the node count and the depth, for a fresh plane search, for a rebuild from the
// recorded planes (what an unchanged world's plane cache gives) and for the search that scores every
// candidate (10k polygons only).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "bench_scratch.h"
#include "core/bsp/bsp_build.h"
#include "core/bsp/bsp_node.h"
#include "core/bsp/piece_families.h"
#include "life/engine_life.h"
#include "core/polygons/polygon.h"
#include "core/settings/engine_settings.h"

namespace {

enum scene { rooms, terrain, soup };

polygon *make_polygon(std::initializer_list<std::initializer_list<double>> corners) {
    polygon *p = init_poly();
    for (const auto &c : corners) {
        const double values[8] = {c.begin()[0], c.begin()[1], c.begin()[2], 0, 0, 8.5, 0, 0};
        polygon_add_point(p, values);
    }
    calculate_poly_plane_quietly(p);
    return p;
}

void push(std::vector<polygon *> &out, polygon *p) { out.push_back(p); }

// Closed boxes of six faces on a grid, apart from each other: walls of one row share planes.
void make_rooms(std::vector<polygon *> &out, int count) {
    const int side = 1 + static_cast<int>(std::sqrt(count / 6.0));
    for (int r = 0; static_cast<int>(out.size()) + 6 <= count; ++r) {
        const double x = (r % side) * 10.0, y = (r / side) * 10.0, a = x + 8, b = y + 8, h = 3;
        push(out, make_polygon({{x, y, 0}, {x, b, 0}, {a, b, 0}, {a, y, 0}}));
        push(out, make_polygon({{x, y, h}, {a, y, h}, {a, b, h}, {x, b, h}}));
        push(out, make_polygon({{x, y, 0}, {a, y, 0}, {a, y, h}, {x, y, h}}));
        push(out, make_polygon({{x, b, 0}, {x, b, h}, {a, b, h}, {a, b, 0}}));
        push(out, make_polygon({{x, y, 0}, {x, y, h}, {x, b, h}, {x, b, 0}}));
        push(out, make_polygon({{a, y, 0}, {a, b, 0}, {a, b, h}, {a, y, h}}));
    }
}

// A height field of triangles.
void make_terrain(std::vector<polygon *> &out, int count) {
    const int side = 1 + static_cast<int>(std::sqrt(count / 2.0));
    auto height = [](int i, int j) { return 3 * std::sin(i * 0.3) * std::cos(j * 0.2); };
    for (int c = 0; static_cast<int>(out.size()) + 2 <= count; ++c) {
        const int i = c % side, j = c / side;
        const double x = i, y = j;
        push(out, make_polygon({{x, y, height(i, j)}, {x + 1, y, height(i + 1, j)}, {x + 1, y + 1, height(i + 1, j + 1)}}));
        push(out, make_polygon({{x, y, height(i, j)}, {x + 1, y + 1, height(i + 1, j + 1)}, {x, y + 1, height(i, j + 1)}}));
    }
}

void make_soup(std::vector<polygon *> &out, int count) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(0, 100), offset(-2, 2);
    while (static_cast<int>(out.size()) < count) {
        const double x = coordinate(random), y = coordinate(random), z = coordinate(random);
        push(out, make_polygon({{x, y, z}, {x + offset(random), y + offset(random), z + offset(random)},
                                {x + offset(random), y + offset(random), z + offset(random)}}));
    }
}

// The scene's polygons as a list; *made is how many (a scene rounds the count down to whole rooms).
polygon *make_list(scene kind, int count, int *made = nullptr) {
    std::vector<polygon *> all;
    all.reserve(static_cast<std::size_t>(count));
    if (kind == rooms) make_rooms(all, count);
    else if (kind == terrain) make_terrain(all, count);
    else make_soup(all, count);
    if (made) *made = static_cast<int>(all.size());
    polygon *list = nullptr;
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        (*it)->next = list;
        list = *it;
    }
    return list;
}

enum mode { search, cached, every_candidate };

void BM_BuildTree(benchmark::State &state) {
    bench_scratch scratch;
    engine_init_once();
    const auto kind = static_cast<scene>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    const auto how = static_cast<mode>(state.range(2));
    const double saved[3] = {bsp_build_parameters[0], bsp_build_parameters[1], bsp_build_parameters[2]};
    if (how == every_candidate) {
        bsp_build_parameters[1] = 20000.0;
        bsp_build_parameters[2] = 30000.0;
    }
    std::vector<double> planes(4, 0.0);
    if (how == cached) {
        bsp_build_run first;
        first.written = &planes;
        bsp_node *root = init_bsp_node();
        build_bsp_tree(root, make_list(kind, count), first);
        bsp_free_tree(root);
    }
    int nodes = 0, polygons = 0, max_depth = 0, min_depth = 0, made = count;
    for (auto _ : state) {
        state.PauseTiming();
        polygon *list = make_list(kind, count, &made);
        bsp_node *root = init_bsp_node();
        bsp_build_run run;
        if (how == cached) {
            run.search = 0;
            run.planes = planes.data();
            run.plane_doubles = planes.size();
        }
        state.ResumeTiming();
        build_bsp_tree(root, list, run);
        state.PauseTiming();
        nodes = bsp_get_depths(root, &max_depth, &min_depth);
        polygons = bsp_count_polygons(root);
        bsp_free_tree(root);
        state.ResumeTiming();
    }
    for (int i = 0; i < 3; ++i) bsp_build_parameters[i] = saved[i];
    state.counters["split ratio"] = static_cast<double>(polygons) / made;
    state.counters["nodes"] = nodes;
    state.counters["max depth"] = max_depth;
    state.SetItemsProcessed(state.iterations() * made);
}

void scenes(benchmark::internal::Benchmark *b) {
    for (int kind : {rooms, terrain})
        for (int count : {10'000, 30'000, 100'000})
            for (int how : {search, cached}) b->Args({kind, count, how});
    for (int count : {10'000, 30'000})
        for (int how : {search, cached}) b->Args({soup, count, how});
    for (int kind : {rooms, terrain, soup}) b->Args({kind, 10'000, every_candidate});
}

BENCHMARK(BM_BuildTree)->Apply(scenes)->ArgNames({"scene", "polygons", "mode"})->Unit(benchmark::kMillisecond)->Iterations(1);

// One polygon cut again and again, as a build cuts a floor crossed by many walls: each cut takes
// the last piece made and leaves two in its place, until the family holds `pieces` pieces. Timed:
// the family bookkeeping of the cuts, by the list routines one cut at a time (the way a build went
// before, `routines` 1, quadratic: not run at 100 000) and by the build's own record (`routines`
// 0), in the same run. Ten times the pieces should take about ten times the time.
void BM_SplitOnePolygon(benchmark::State &state) {
    bench_scratch scratch;
    engine_init_once();
    const int pieces = static_cast<int>(state.range(0));
    const bool routines = state.range(1) != 0;
    std::vector<polygon *> made;
    for (int i = 0; i < 2 * pieces; ++i) made.push_back(make_polygon({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    for (auto _ : state) {
        state.PauseTiming();
        for (polygon *p : made) {
            p->set_rare(&polygon_rare::family_head, nullptr);
            p->set_rare(&polygon_rare::family_next, nullptr);
        }
        std::vector<polygon *> open{made[0]};
        std::size_t next = 1;
        piece_families families;
        state.ResumeTiming();
        for (int count = 1; count < pieces; ++count) {
            polygon *source = open.back();
            open.pop_back();
            polygon *front = made[next++], *back = made[next++];
            if (routines) {
                polygon *head = source->rare().family_head;
                add_polygon_family_list(&head, front);
                add_polygon_family_list(&head, back);
                polygon_remove_from_family_list(&head, source);
            } else {
                families.split(source, front, back);
            }
            open.push_back(back);
            open.push_back(front);
        }
        families.settle();
    }
    for (polygon *p : made) free_polygon(p);
}
BENCHMARK(BM_SplitOnePolygon)->ArgNames({"pieces", "routines"})
    ->Args({1000, 0})->Args({10000, 0})->Args({100000, 0})->Args({1000, 1})->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(1);

// A whole build of a world where one polygon is cut into `pieces` pieces: a floor 10 units per
// piece long, crossed by pieces - 1 walls standing 10 apart (listed in a shuffled order), each wall reaching below and above the floor. Every wall's plane cuts the floor piece
// between its neighbours, so the floor leaves the build as `pieces` pieces of one family. Ten times
// the pieces should take at most 15 times the time.
void BM_BuildSplittingOnePolygon(benchmark::State &state) {
    bench_scratch scratch;
    engine_init_once();
    const int pieces = static_cast<int>(state.range(0));
    const double length = 10.0 * pieces;
    int floor_pieces = 0, nodes = 0, max_depth = 0, min_depth = 0;
    std::uint64_t plane_check = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Made in the order of the list, as a world's reader makes them.
        std::vector<int> order;
        for (int i = 1; i < pieces; ++i) order.push_back(i);
        std::shuffle(order.begin(), order.end(), std::mt19937(11));
        std::vector<polygon *> all;
        all.reserve(static_cast<std::size_t>(pieces));
        for (int i : order) {
            const double x = 10.0 * i;
            all.push_back(make_polygon({{x, -5, -5}, {x, 15, -5}, {x, 15, 5}, {x, -5, 5}}));
        }
        polygon *floor = make_polygon({{0, 0, 0}, {0, 10, 0}, {length, 10, 0}, {length, 0, 0}});
        all.push_back(floor);
        polygon *list = nullptr;
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            (*it)->next = list;
            list = *it;
        }
        bsp_node *root = init_bsp_node();
        std::vector<double> planes;
        bsp_build_run run;
        run.written = &planes;
        state.ResumeTiming();
        build_bsp_tree(root, list, run);
        state.PauseTiming();
        // The planes in build order, as a check that a faster build makes the same tree.
        plane_check = 0;
        for (double v : planes) plane_check = plane_check * 31 + static_cast<std::uint64_t>(std::llround(v * 1e6));
        nodes = bsp_get_depths(root, &max_depth, &min_depth);
        floor_pieces = bsp_count_polygons(root) - (pieces - 1);
        bsp_free_tree(root);
        state.ResumeTiming();
    }
    state.counters["floor pieces"] = floor_pieces;
    state.counters["nodes"] = nodes;
    state.counters["max depth"] = max_depth;
    state.counters["plane check"] = static_cast<double>(plane_check % 1000000007);
}
BENCHMARK(BM_BuildSplittingOnePolygon)->ArgNames({"pieces"})->Arg(1000)->Arg(10000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
