#include "core/bsp/bsp_planes.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/log/log_window.h"
#include "core/log/report.h"
#include "core/math/plane.h"
#include "core/polygons/polygon.h"
#include "core/settings/engine_settings.h"

namespace {

constexpr int split_count_stopped = 2147483647;

struct search_best {
    double score = 0;
    int splits = 1073741823;
    double plane[4] = {0, 0, 0, 0};
};

// The positions of a list's points, polygon by polygon in list order, in one block. The search
// scores several candidates against the whole list; reading them from one block instead of
// following every polygon's point list again for each keeps a big node's search from waiting on
// memory.
struct flat_list {
    std::vector<double> xyz;          // three a point
    std::vector<std::uint32_t> ends;  // for each polygon, where its points end in xyz
    void fill(const polygon *list) {
        xyz.clear();
        ends.clear();
        for (const polygon *p = list; p; p = p->next) {
            for (const point *q = p->points; q; q = q->next) xyz.insert(xyz.end(), {q->x, q->y, q->z});
            ends.push_back(static_cast<std::uint32_t>(xyz.size()));
        }
    }
    int count() const { return static_cast<int>(ends.size()); }
};

// get_plane_poly_relations of one polygon of the block.
int flat_relation(const double *plane, const double *from, const double *to, double tolerance) {
    int running = PLANE_SIDE_ON;
    for (const double *at = from; at != to; at += 3) {
        const int side = get_plane_point_relation(plane, at, tolerance);
        if (side == PLANE_SIDE_ON) continue;
        if (running != PLANE_SIDE_ON && running != side) return 4;
        running = side;
    }
    return running;
}

// The counts of count_plane_relations over the block.
void count_flat_relations(const flat_list &list, const double *plane, int split_limit, int *splits, int *balance) {
    int on = 0, front = 0, behind = 0, spanning = 0;
    const double *xyz = list.xyz.data();
    std::uint32_t start = 0;
    for (const std::uint32_t end : list.ends) {
        switch (flat_relation(plane, xyz + start, xyz + end, bsp_precision)) {
        case PLANE_SIDE_ON: ++on; break;
        case PLANE_SIDE_POSITIVE: ++front; break;
        case PLANE_SIDE_NEGATIVE: ++behind; break;
        default:
            if (++spanning >= split_limit) {
                *splits = split_count_stopped;
                *balance = 0;
                return;
            }
        }
        start = end;
    }
    *splits = spanning;
    *balance = on + (front < behind ? front : behind);
}

void score_candidate(const flat_list &list, int n, const double *plane, search_best &best) {
    // The limit beyond which a candidate cannot beat the best any more.
    const int limit = static_cast<int>((static_cast<double>(best.splits) + 2.0) * 1.1);
    int splits = 0, balance = 0;
    count_flat_relations(list, plane, limit, &splits, &balance);
    const double score = partition_plane_score(splits, balance, n, bsp_build_parameters[0], bsp_build_parameters[1]);
    if (score > best.score) {
        best.score = score;
        best.splits = splits;
        for (int i = 0; i < 4; ++i) best.plane[i] = plane[i];
    }
}

void position_of(const point *p, double *out) {
    out[0] = p->x;
    out[1] = p->y;
    out[2] = p->z;
}

// The candidates of one polygon, in order: the planes through each edge that stand perpendicular
// to the polygon, the vertical planes through each edge, then the polygon's own plane.
void score_polygon_candidates(const flat_list &list, int n, const polygon *p, search_best &best) {
    for (int pass = 0; pass < 2; ++pass) {
        for (const point *a = p->points; a; a = a->next) {
            const point *b = a->next ? a->next : p->points;
            double first[3], second[3], third[3];
            position_of(a, first);
            position_of(b, second);
            const double *lift = p->plane;
            static const double up[3] = {0, 0, 1};
            if (pass == 1) lift = up;
            for (int i = 0; i < 3; ++i) third[i] = second[i] + lift[i];
            double plane[4];
            if (points_to_plane(plane, first, second, third) != 0) continue;
            score_candidate(list, n, plane, best);
        }
    }
    score_candidate(list, n, p->plane, best);
}

}  // namespace

void count_plane_relations(const polygon *list, const double *plane, int split_limit, int *splits, int *balance) {
    flat_list flat;
    flat.fill(list);
    count_flat_relations(flat, plane, split_limit, splits, balance);
}

double partition_plane_score(int splits, int balance, int n, double division, double split) {
    if (balance == 0 || n <= 0) return -1;
    return split * (1.0 - static_cast<double>(splits) / n) + division * balance / n;
}

int polygon_offers_plane(const polygon *p) {
    if (!p) return 0;
    for (double v : p->plane)
        if (!std::isfinite(v)) return 0;
    return p->plane[0] * p->plane[0] + p->plane[1] * p->plane[1] + p->plane[2] * p->plane[2] > 1e-20;
}

int search_partition_plane(const polygon *list, double *plane) {
    if (list && !list->next) {
        // A polygon without a plane of its own offers none: nothing can be found.
        if (!polygon_offers_plane(list)) return -1;
        for (int i = 0; i < 4; ++i) plane[i] = list->plane[i];
        return 0;
    }
    // Kept from one search to the next: a build searches once a node.
    static flat_list flat;
    flat.fill(list);
    const int n = flat.count();
    search_best best;
    int visited = 0;
    for (const polygon *p = list; p; p = p->next) {
        if (++visited % 10 == 0) log_window_update_progress();
        // A polygon whose plane could not be computed would put every polygon on its zero plane.
        if (!polygon_offers_plane(p)) continue;
        score_polygon_candidates(flat, n, p, best);
        if (best.score >= bsp_build_parameters[2]) break;
    }
    if (best.score <= 0) return -1;
    for (int i = 0; i < 4; ++i) plane[i] = best.plane[i];
    return 0;
}

int get_partition_plane(const polygon *list, double *plane) {
    if (!list) {
        reportf("get_partition_plane: Warning base_poly==NULL\n");
    } else if (search_partition_plane(list, plane) == 0) {
        return 0;
    } else {
        reportf("get_partition_plane: didnt find any partition\n");
    }
    plane[0] = 1;
    plane[1] = plane[2] = plane[3] = 0;
    return -1;
}
