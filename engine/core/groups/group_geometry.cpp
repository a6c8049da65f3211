// Boxes, centres, the axis system, speeds and the geometry signature of groups.
#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "core/groups/group.h"
#include "core/groups/group_index.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/bsp/walk.h"
#include "core/world/world_state.h"

namespace {

void widen_box(double *box, const double *by) {
    for (int axis = 0; axis < 3; ++axis) {
        box[axis] = std::fmin(box[axis], by[axis]);
        box[axis + 3] = std::fmax(box[axis + 3], by[axis + 3]);
    }
}

void box_midpoint(const double *box, double *centre) {
    for (int axis = 0; axis < 3; ++axis) centre[axis] = (box[axis] + box[axis + 3]) / 2;
}

void start_empty_box(double *box) {
    for (int axis = 0; axis < 3; ++axis) {
        box[axis] = GROUP_FLOAT_MAX;
        box[axis + 3] = -GROUP_FLOAT_MAX;
    }
}

// A box coordinate as an integer, the way the integer boxes keep them: truncated, and held to
// the int32 range so that an absurd coordinate cannot overflow.
std::int32_t truncated(double value) {
    if (!(value > INT_MIN)) return INT_MIN;
    if (!(value < INT_MAX)) return INT_MAX;
    return static_cast<std::int32_t>(value);
}

// Widens the box by the world box of every dynamic object that has a module (the enabled ones
// only when asked).
void widen_by_dynamic_objects(double *box, bool enabled_only) {
    for (const dynamic_object *o = world_lists.dynamic_objects; o; o = o->next) {
        if (enabled_only && o->disabled) continue;
        double object_box[6];
        if (dynamic_get_world_box(o, object_box)) widen_box(box, object_box);
    }
}

}  // namespace

void group_get_bounding_box(const group *g, double *box) {
    start_empty_box(box);
    for_each_group_polygon(g, group_parts::enabled, [box](polygon *p) {
        // A dynamic object's polygons are in its own space: the object's world box counts instead.
        if (p->disabled || p->rare().owner) return;
        polygon_calculate_bounding_box(p, 0);
        widen_box(box, p->box);
    });
    if (!g) widen_by_dynamic_objects(box, true);
}

void group_get_center_of_mass(const group *g, double *centre) {
    double box[6];
    group_get_bounding_box(g, box);
    box_midpoint(box, centre);
}

void group_get_center_of_mass_of(const group *g, polygon *const *members, int count, double *centre) {
    double box[6];
    start_empty_box(box);
    for (int i = 0; i < count; ++i) {
        polygon *p = members[i];
        if (!group_is_groupA_included_in_enabled_parts_of_groupB(p->group, g) || p->disabled || p->rare().owner) continue;
        polygon_calculate_bounding_box(p, 0);
        widen_box(box, p->box);
    }
    box_midpoint(box, centre);
}

namespace {

// Each group's box takes in the boxes of the groups below it: every group is passed to its father
// once all its own sub-groups were passed to it, so a chain of groups nested thousands deep costs
// one step a group instead of one step a level for every polygon.
void widen_groups_by_their_sub_groups() {
    std::unordered_map<const group *, int> waiting;  // sub-groups not yet passed up
    for (const group *g = world_lists.groups; g; g = g->next)
        if (g->father) ++waiting[g->father];
    std::vector<group *> ready;
    for (group *g = world_lists.groups; g; g = g->next)
        if (!waiting.count(g)) ready.push_back(g);
    while (!ready.empty()) {
        group *g = ready.back();
        ready.pop_back();
        group *father = g->father;
        if (!father) continue;
        for (int axis = 0; axis < 3; ++axis) {
            father->box_min[axis] = std::min(father->box_min[axis], g->box_min[axis]);
            father->box_max[axis] = std::max(father->box_max[axis], g->box_max[axis]);
        }
        if (--waiting[father] == 0) ready.push_back(father);
    }
}

}  // namespace

void calculate_groups_and_world_bounding_boxes(const polygon_walk_order *order) {
    for (group *g = world_lists.groups; g; g = g->next) {
        for (int axis = 0; axis < 3; ++axis) {
            g->box_min[axis] = INT_MAX;
            g->box_max[axis] = INT_MIN;
        }
    }
    double *world_box = world_lists.world_box;
    start_empty_box(world_box);
    visit_world_walk(order, [&](polygon *p) {
        if (!p->box_valid) polygon_calculate_bounding_box(p, 0);
        std::int32_t low[3], high[3];
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = truncated(p->box[axis]);
            high[axis] = truncated(p->box[axis + 3]);
        }
        if (group *g = p->group) {
            for (int axis = 0; axis < 3; ++axis) {
                if (low[axis] < g->box_min[axis]) g->box_min[axis] = low[axis];
                if (high[axis] > g->box_max[axis]) g->box_max[axis] = high[axis];
            }
        }
        if (!p->rare().owner) {
            const double whole[6] = {double(low[0]),  double(low[1]),  double(low[2]),
                                     double(high[0]), double(high[1]), double(high[2])};
            widen_box(world_box, whole);
        }
    });
    widen_groups_by_their_sub_groups();
    widen_by_dynamic_objects(world_box, false);
    for (group *g = world_lists.groups; g; g = g->next) {
        double *reference = group_reference_point(g);
        for (int axis = 0; axis < 3; ++axis)
            // In doubles: a group without polygons has min INT_MAX and max INT_MIN, giving -0.5.
            reference[axis] = (double(g->box_min[axis]) + double(g->box_max[axis])) / 2;
    }
    box_midpoint(world_box, world_lists.world_centre);
}

int group_calculate_axis_system(group *g) {
    if (!g) return -1;
    double x[3] = {0, 0, 0}, z[3] = {0, 0, 0};
    bool has_x = false, has_z = false;
    const polygon *remembered = nullptr;
    // Whether the polygon's orientation completes the axes.
    auto consider = [&](const polygon *p) {
        if (p->rare().orientation == ORIENTATION_NONE) return false;
        if (!remembered) remembered = p;
        if (!has_x && (p->rare().orientation == ORIENTATION_BACK || p->rare().orientation == ORIENTATION_FRONT)) {
            mul_vec_scalar(x, p->plane, p->rare().orientation == ORIENTATION_BACK ? 1.0 : -1.0);
            has_x = true;
        }
        if (!has_z && (p->rare().orientation == ORIENTATION_TOP || p->rare().orientation == ORIENTATION_BOTTOM)) {
            mul_vec_scalar(z, p->plane, p->rare().orientation == ORIENTATION_TOP ? 1.0 : -1.0);
            has_z = true;
        }
        return has_x && has_z;
    };
    // First the polygons of the group itself (enabled or not: a disabled group has no enabled
    // parts), then those of its enabled parts.
    if (!find_group_polygon(g, group_parts::own, consider)) find_group_polygon(g, group_parts::enabled, consider);
    double *axes = g->axis_system;
    init_identity_mat(axes);
    double *ax = axes, *ay = axes + 4, *az = axes + 8;
    auto first_edge = [remembered](double *edge) {
        if (!remembered || remembered->num_points < 2) return false;
        const point *p0 = remembered->points, *p1 = p0->next;
        set_vec(edge, p1->x - p0->x, p1->y - p0->y, p1->z - p0->z);
        normalize_vector(edge);
        return true;
    };
    if (has_x && has_z) {
        double y[3], rebuilt_x[3];
        cross_product(y, z, x);
        normalize_vector(y);
        cross_product(rebuilt_x, y, z);
        copy_vec(ax, rebuilt_x);
        copy_vec(ay, y);
        copy_vec(az, z);
        return std::fabs(get_mat_determinant(axes) - 1.0) > 1e-10 ? -1 : 0;
    }
    if (has_z) {
        copy_vec(az, z);
        if (!first_edge(ax)) return -1;
        cross_product(ay, az, ax);
        return 0;
    }
    if (has_x) {
        copy_vec(ax, x);
        if (!first_edge(ay)) return -1;
        cross_product(az, ax, ay);
        return 0;
    }
    for (int row = 0; row < 3; ++row) copy_vec(axes + 4 * row, g->accumulated_transform + 4 * row);
    return 0;
}

void group_set_speed(group *g, const double *speed) {
    if (!g || !speed) return;
    copy_vec(g->speed, speed);
    g->absolute_speed = get_vector_length(speed);
}

void group_set_absolute_speed(group *g, double absolute_speed) {
    if (!g) return;
    g->absolute_speed = absolute_speed;
    if (normalize_vector(g->speed) < 0) set_vec(g->speed, 1, 0, 0);
    mul_vec_scalar(g->speed, g->speed, absolute_speed);
}

void group_get_geometry_signature(const group *g, double *signature) {
    double polygons = 0, points = 0, sum = 0, weighted = 0;
    double k = 0;  // counts the coordinates seen, over all points
    for (polygon *p = group_get_first_polygon(g); p; p = group_get_next_polygon(g, p)) {
        ++polygons;
        for (const point *q = p->points; q; q = q->next) {
            ++points;
            const double coords[3] = {q->x, q->y, q->z};
            for (double c : coords) {
                sum += c;
                weighted += c * k++;
                // Reduced by 1e10 as often as it exceeds 1e10, in one step: repeated subtraction
                // would never end for absurd coordinates.
                if (weighted > 1e10) weighted -= (std::ceil(weighted / 1e10) - 1) * 1e10;
            }
        }
    }
    signature[0] = polygons;
    signature[1] = points;
    signature[2] = sum;
    signature[3] = weighted;
}
