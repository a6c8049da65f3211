// Vertex normals of a group: kept, flat, or smoothed over the faces that meet at a vertex.
#include <cmath>
#include <vector>

#include "core/groups/group.h"
#include "core/settings/engine_settings.h"
#include "core/math/sort.h"
#include "core/math/vector.h"
#include "core/polygons/polygon.h"
#include "core/bsp/walk.h"

namespace {

// Every polygon and patch of the world walk that lies in the group's enabled parts.
template <typename Visit>
void for_each_polygon_and_patch(const group *g, Visit visit) {
    // With a NULL group the test passes every polygon that has no disabled group above it, and
    // polygons without a group too.
    for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next_including_patches(p))
        if (group_is_groupA_included_in_enabled_parts_of_groupB(p->group, g)) visit(p);
}

// A zero normal doubles as the "not computed yet" mark that group_calculate_vertices_normals tests
// with has_normal.
void clear_normal(point *q) { q->normal[0] = q->normal[1] = q->normal[2] = 0; }

bool has_normal(const point *q) { return q->normal[0] || q->normal[1] || q->normal[2]; }

// Two positions closer than `tolerance` on every axis.
bool same_position(const point *a, const point *b, double tolerance) {
    return std::fabs(a->x - b->x) <= tolerance && std::fabs(a->y - b->y) <= tolerance &&
           std::fabs(a->z - b->z) <= tolerance;
}

// The normalised sum of the face normals of the points, or `fallback` when it has no length.
void mean_face_normal(const std::vector<point *> &points, const double *fallback, double *mean) {
    set_vec(mean, 0, 0, 0);
    // Each face adds its plane normal once, whatever its area. Two faces turned exactly opposite
    // ways cancel out, and the fallback is used.
    for (const point *q : points) add_vec(mean, q->polygon->plane);
    if (normalize_vector(mean) < 0) copy_vec(mean, fallback);
}

}  // namespace

void group_calculate_vertices_normals_by_mode(const group *g) {
    const int mode = engine_settings.vertex_normals_angle;
    if (mode == VERTEX_NORMALS_KEEP) return;
    if (mode == VERTEX_NORMALS_FLAT) {
        group_set_flat_vertex_normals(g);
    } else if (mode == VERTEX_NORMALS_SMOOTH_180) {
        group_smooth_vertex_normals(g, 180);
    } else {
        // Any other setting is itself the angle limit in degrees; one above 180 becomes 30.
        group_smooth_vertex_normals(g, mode > 180 ? 30 : mode);
    }
}

void group_set_flat_vertex_normals(const group *g) {
    for_each_polygon_and_patch(g, [](polygon *p) {
        for (point *q = p->points; q; q = q->next) point_set_normal(q, p->plane);
    });
}

void group_smooth_vertex_normals(const group *g, double max_angle_degrees) {
    // Angles are compared by cosine, so a larger dot product means a smaller angle. At a cube
    // corner the mean of three faces has a dot product of about 0.577 with each: a limit of 30
    // degrees (0.866) leaves the corner flat, one of 60 (0.5) smooths it.
    const double limit = std::cos(max_angle_degrees * M_PI / 180.0);
    // The key length is a setting of the shared sorter, so it is saved here and put back at the
    // end, also when the cells ran out.
    const int previous_length = math_sort_point_get_vector_length();
    math_sort_point_set_vector_length(3);
    math_reset_sort_point_cells();
    bool complete = true;
    for_each_polygon_and_patch(g, [&complete](polygon *p) {
        for (point *q = p->points; q && complete; q = q->next) {
            const double keys[3] = {q->x, q->y, q->z};
            complete = math_add_sort_point_cell(keys, q) >= 0;
        }
    });
    const int count = math_get_number_of_sort_point_cells();
    // A group too large for the sort cells keeps its normals rather than getting half of them.
    if (complete && count > 0) {
        math_sort_point_cells();
        const sort_point_cell *cells = math_get_sort_point_cells();
        std::vector<point *> vertex;
        for (int i = 0; i < count;) {
            vertex.clear();
            vertex.push_back(static_cast<point *>(cells[i].record));
            for (++i; i < count; ++i) {
                auto *q = static_cast<point *>(cells[i].record);
                // Sorting has put equal positions side by side. Each point is compared with the
                // last one taken, not the first, so x values 0, 0.000008 and 0.000016 form one
                // vertex.
                if (!same_position(vertex.back(), q, 0.00001)) break;
                vertex.push_back(q);
            }
            const double up[3] = {0, 0, 1};
            double mean[3];
            mean_face_normal(vertex, up, mean);
            for (point *q : vertex) {
                const double *own = q->polygon->plane;
                clear_normal(q);
                // The choice is made point by point: at one vertex some faces may take the mean
                // while a steeper one keeps its own normal.
                point_set_normal(q, dot_product(own, mean) > limit ? mean : own);
            }
        }
    }
    math_reset_sort_point_cells();
    math_sort_point_set_vector_length(previous_length);
}

void group_calculate_vertices_normals(polygon *first) {
    constexpr std::size_t max_gathered = 6000;
    // Normals left from before would make the loop below skip their points, so all are cleared
    // first.
    for (polygon *p = first; p; p = p->next)
        for (point *q = p->points; q; q = q->next) clear_normal(q);
    std::vector<point *> gathered;
    for (polygon *p = first; p; p = p->next) {
        for (point *q = p->points; q; q = q->next) {
            if (has_normal(q)) continue;
            gathered.clear();
            // The scan restarts at the head of the list and so meets q itself too. Every point
            // without a normal costs a full pass.
            for (polygon *other = first; other && gathered.size() < max_gathered; other = other->next)
                for (point *r = other->points; r && gathered.size() < max_gathered; r = r->next)
                    if (same_position(q, r, 1e-10)) gathered.push_back(r);
            // The fallback must not be zero, or these points would still count as not computed.
            const double along_x[3] = {1, 0, 0};
            double mean[3];
            mean_face_normal(gathered, along_x, mean);
            // No angle limit applies here: all gathered points share the mean, and the outer loop
            // then passes over them.
            for (point *r : gathered) point_set_normal(r, mean);
        }
    }
}
