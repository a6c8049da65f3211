// The movement test of movers against the polygons of the main module and of the other objects.
#include <cmath>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/math/box.h"
#include "core/math/matrix.h"
#include "core/math/plane.h"
#include "core/math/vector.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "motion/motion.h"

int motion_ignore_dynamic_objects = 0;

namespace {

struct hit_search {
    const double *start;
    const double *end;
    double best = INFINITY;
    polygon *polygon_hit = nullptr;
    dynamic_object *object_hit = nullptr;
    double point[3] = {0, 0, 0};
    int crossed = 0;
    double normal_sum[3] = {0, 0, 0};
};

// Visits every polygon of the tree with the segment given in the tree's space (a, b); `to_world`
// carries hits back (NULL for the world).
template <typename Visit>
void visit_tree(const bsp_node *node, Visit &visit) {
    if (!node) return;
    visit_tree(node->front, visit);
    visit_tree(node->back, visit);
    for (polygon *p = node->polygons; p; p = p->next) visit(p);
}

template <typename OnHit>
void search(const dynamic_object *mover, const double *start, const double *end, OnHit on_hit) {
    const world_module *main = world_lists.main_module;
    if (main) {
        auto visit = [&](polygon *p) {
            if (p->disabled || p->owner) return;
            double hit[3];
            if (polygon_intersect_line_segment(start, end, p, hit) == 1) on_hit(p, nullptr, hit, p->plane);
        };
        visit_tree(main->bsp_root, visit);
    }
    if (motion_ignore_dynamic_objects) return;
    for (dynamic_object *o = world_lists.dynamic_objects; o; o = o->next) {
        if (o == mover || o->disabled || !o->collisional || !o->module) continue;
        double inverse[16];
        if (invert_mat(inverse, o->transformation) != 0) continue;
        double a[3], b[3];
        mul_vec_mat3(a, start, inverse);
        mul_vec_mat3(b, end, inverse);
        auto visit = [&](polygon *p) {
            double hit[3];
            if (polygon_intersect_line_segment(a, b, p, hit) != 1) return;
            double world_hit[3], plane[4];
            mul_vec_mat3(world_hit, hit, o->transformation);
            if (transform_plane(plane, p->plane, o->transformation) != 0) copy_plane(plane, p->plane);
            normalize_vector(plane);  // the normal only: a scaled object leaves it unnormalised
            on_hit(p, o, world_hit, plane);
        };
        visit_tree(o->module->bsp_root, visit);
    }
}

}  // namespace

int motion_movement_test(const dynamic_object *mover, const double *start, const double *end, polygon **hit_polygon,
                         double *hit_point, dynamic_object **hit_object) {
    double best = INFINITY, point[3] = {0, 0, 0};
    polygon *best_polygon = nullptr;
    dynamic_object *best_object = nullptr;
    search(mover, start, end, [&](polygon *p, dynamic_object *o, const double *hit, const double *) {
        const double d = get_square_distance(start, hit);
        if (d >= best) return;
        best = d;
        best_polygon = p;
        best_object = o;
        copy_vec(point, hit);
    });
    if (!best_polygon) return 1;
    if (hit_polygon) *hit_polygon = best_polygon;
    if (hit_point) copy_vec(hit_point, point);
    if (hit_object) *hit_object = best_object;
    return 0;
}

int motion_combined_normal(double *out, const dynamic_object *mover, const double *start, const double *end) {
    double sum[3] = {0, 0, 0};
    int n = 0;
    search(mover, start, end, [&](polygon *, dynamic_object *, const double *, const double *plane) {
        if (n >= 1000) return;
        add_vec(sum, plane);
        ++n;
    });
    if (n == 0 || normalize_vector(sum) != 0) return 0;
    copy_vec(out, sum);
    return n;
}

int dynamic_is_move_possible(dynamic_object *o, const double *v, int space, polygon **hit_polygon, double *hit_point,
                             dynamic_object **hit_object) {
    double start[3], end[3];
    dynamic_get_location(o, start);
    dynamic_get_move_target(o, v, space, end);
    return motion_movement_test(o, start, end, hit_polygon, hit_point, hit_object);
}
