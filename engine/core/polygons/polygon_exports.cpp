// The polygon exports that name, walk, shape and move polygons. Each checks its handles first.
#include <cmath>
#include <initializer_list>
#include <string>

#include "core/bsp/bsp_node.h"
#include "core/bsp/walk.h"
#include "core/bsp/world_module.h"
#include "core/frame/checks.h"
#include "core/groups/group.h"
#include "core/groups/group_index.h"
#include "core/log/report.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/polygons/polygon_export_helpers.h"
#include "core/world/world_state.h"
#include "vornix_impl_polygon.h"

namespace {

using vx_polygon_exports::checked_polygon;

// Takes handles from callers, turns them into polygon and point records, runs the core's geometry
// calls on them and gives back handles, numbers or values written into the caller's arrays. Handle
// 0 stands for no record, which is what handle_of makes of a null pointer. An export given a
// polygon handle passes it through checked_polygon and, when that yields null, returns its own
// failure value, so 0, -1 or NULL must be read per export. Those that move, turn or scale a
// polygon also ask move_guard before changing it, and most of them take box_centre as the fixed
// point.
vornix_handle handle_of(const polygon *p) { return p ? p->handle : 0; }
vornix_handle handle_of(const point *p) { return p ? p->handle : 0; }

// The guard of the exports that move geometry: a polygon of a dynamic object always moves, a layer
// polygon where the export allows it, any other only in editor mode. 0 when the call may go on.
int move_guard(const char *export_name, const polygon *poly, bool layer_allowed) {
    // Duplicate, move_to_match_point and rotate_to_match_polygon pass false here, so for them a
    // layer polygon gets no exception and needs an owner or editor mode like any other.
    const bool layer = layer_allowed && poly->layer_id == LAYER_POLYGON_ID;
    return polygon_move_guard(export_name, poly->rare().owner != nullptr || layer);
}

void box_centre(const polygon *poly, double *centre) {
    for (int axis = 0; axis < 3; ++axis) centre[axis] = (poly->box[axis] + poly->box[axis + 3]) / 2;
}

// std::isfinite is false for NaN as well as for both infinities, so one bad number rejects the
// whole list. An empty list passes.
bool finite_all(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// Shared by the two add-point exports; xyzuvb holds x, y, z, u, v and the brightness in percent.
// All six numbers are tested before the polygon is touched, so a NaN in any of them leaves it
// without a new point. Returns the new point's handle, or 0 on failure.
vornix_handle add_point(const char *export_name, vornix_handle polygon_handle, const double *xyzuvb, bool at_head) {
    polygon *poly = checked_polygon(polygon_handle, export_name, {xyzuvb});
    if (!poly) return 0;
    if (!finite_all({xyzuvb[0], xyzuvb[1], xyzuvb[2], xyzuvb[3], xyzuvb[4], xyzuvb[5]})) {
        reportf("%s: the numbers must be finite (got NaN or an infinity)\n", export_name);
        return 0;
    }
    // The brightness is left out of this array on purpose: it is a percentage and goes through
    // point_set_brightness_percent once the point exists. The remaining entries start at 0.
    const double values[POINT_COORDS] = {xyzuvb[0], xyzuvb[1], xyzuvb[2], xyzuvb[3], xyzuvb[4], 0, 0, 0};
    point *added = nullptr;
    // The two core calls report success differently: the head version returns 0 and the new point
    // is then the first of the list, while the append version returns the point itself. Both are
    // brought down to one pointer, null on failure.
    if (at_head) added = polygon_add_point_to_head(poly, values) == 0 ? poly->points : nullptr;
    else added = polygon_append_point(poly, values);
    if (!added) return 0;
    point_set_brightness_percent(added, xyzuvb[5]);
    return added->handle;
}

// The point with the smallest (or, with `furthest`, the largest) squared distance; the first on ties.
point *extreme_point(const polygon *poly, const double *p, bool furthest) {
    // A null best marks that no point was seen yet, so the first point is taken whatever its
    // distance and a polygon without points gives null. Squared distances order points just as
    // distances do, which saves the root.
    point *best = nullptr;
    double best_distance = 0;
    for (point *q = poly->points; q; q = q->next) {
        const double at[3] = {q->x, q->y, q->z};
        const double d = get_square_distance(at, p);
        // The comparisons are strict, which keeps the earlier point on a tie: with squared
        // distances 4, 1, 1 the nearest is the second point, not the third.
        if (!best || (furthest ? d > best_distance : d < best_distance)) {
            best = q;
            best_distance = d;
        }
    }
    return best;
}

// Shared by the three rotate exports, with axis 0, 1 or 2 for x, y or z. Returns -1 for a bad
// handle, the guard's own code when the move is refused, and 0 once the polygon is turned.
int rotate_about(const char *export_name, vornix_handle polygon_handle, int axis, double degrees) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return -1;
    if (int refused = move_guard(export_name, poly, true)) return refused;
    double centre[3];
    box_centre(poly, centre);
    // The core call takes radians, so 90 degrees becomes about 1.5708. Turning about the box
    // centre keeps the polygon in place instead of swinging it around the origin.
    polygon_rotate_about_axis(poly, centre, axis, degrees * M_PI / 180.0);
    return 0;
}

}  // namespace

namespace vornix_impl {

vornix_handle VORNIX_polygon_get_first_polygon(const char *) { return handle_of(polygon_get_first_polygon()); }

// A result of 0 ends a walk, but a bad handle gives 0 too; only the latter is logged.
vornix_handle VORNIX_polygon_get_next(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    return poly ? handle_of(polygon_get_next(poly)) : 0;
}

vornix_handle VORNIX_polygon_get_handle_using_name(const char *export_name, const char *name) {
    if (!name) {
        show_warning_box((std::string(export_name) + ": got a NULL pointer\n").c_str());
        return 0;
    }
    return handle_of(polygon_find_using_name(name));
}

// Searches just the list at the root node of the main module, one polygon after another, and
// returns the first with that id. Without a loaded main module or a root node the answer is 0,
// with no report.
vornix_handle VORNIX_polygon_get_handle_using_id_num(const char *, int id) {
    const world_module *main = world_lists.main_module;
    if (!main || !main->bsp_root) return 0;
    for (const polygon *p = main->bsp_root->polygons; p; p = p->next)
        if (p->id == id) return p->handle;
    return 0;
}

// Hands out the polygon's own name, not a copy, so the pointer must not be relied on after the
// polygon is renamed or deleted.
const char *VORNIX_polygon_get_name(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    return poly ? poly->name : nullptr;
}

// An empty name is refused like a NULL one, with a report and -1, and the old name stays.
int VORNIX_polygon_set_name(const char *export_name, vornix_handle polygon_handle, const char *name) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return -1;
    if (!name || !*name) {
        reportf("%s: can set an empty name\n", export_name);
        return -1;
    }
    if (polygon_set_name(poly, name) != 0) {
        show_warning_box((std::string(export_name) + ": failed to alloc mem\n").c_str());
        return -1;
    }
    return 0;
}

// Gives 0 both for a bad handle and for a polygon that belongs to no group.
vornix_handle VORNIX_polygon_get_group(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    return poly && poly->group ? poly->group->handle : 0;
}

// Both handles are checked before the polygon is changed, so a bad one leaves its group as it was.
// Unlike many setters here, success is 1 and failure 0.
int VORNIX_polygon_set_group(const char *export_name, vornix_handle polygon_handle, vornix_handle group_handle) {
    if (!check_handle(group_handle, export_name, VORNIX_KIND_GROUP)) return 0;
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return 0;
    polygon_set_group(poly, lookup<group>(group_handle));
    return 1;
}

int VORNIX_polygon_is_in_group(const char *export_name, vornix_handle polygon_handle, vornix_handle group_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly || !check_handle(group_handle, export_name, VORNIX_KIND_GROUP)) return 0;
    return group_is_groupA_included_in_enabled_parts_of_groupB(poly->group, lookup<group>(group_handle));
}

// polygon_keep_loose is called on a new polygon before its handle goes out, here as in duplicate,
// join and split. An export added later that makes polygons has to do the same.
vornix_handle VORNIX_polygon_create(const char *) {
    polygon *poly = init_poly();
    polygon_keep_loose(poly);
    return handle_of(poly);
}

int VORNIX_polygon_delete(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return 0;
    polygon_delete_from_world(poly);
    return 1;
}

vornix_handle VORNIX_polygon_duplicate(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    // The guard's code is turned into 0, because this export returns a handle and a nonzero
    // refusal code would look like one.
    if (!poly || move_guard(export_name, poly, false)) return 0;
    polygon *copy = duplicate_polygon(poly);
    polygon_keep_loose(copy);
    return handle_of(copy);
}

// Stores the pointer alone; the memory behind it stays the caller's to keep alive and to free.
// Passing NULL clears the stored pointer, and the NULL returned then looks the same as the answer
// for a bad handle.
int *VORNIX_polygon_attach_my_own_data(const char *export_name, vornix_handle polygon_handle, int *my_own_data) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return nullptr;
    poly->set_rare(&polygon_rare::own_data, my_own_data);
    return my_own_data;
}

int *VORNIX_polygon_get_my_own_data(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    return poly ? poly->rare().own_data : nullptr;
}

int VORNIX_polygon_set_release_save_flag(const char *export_name, vornix_handle polygon_handle, int flag) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return -1;
    // Just the low eight bits of the flag are kept, and the value returned is read back from the
    // record: 300 is stored and returned as 44.
    poly->set_rare(&polygon_rare::release_save, static_cast<std::uint8_t>(flag));
    return poly->rare().release_save;
}

int VORNIX_polygon_get_release_save_flag(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    return poly ? poly->rare().release_save : -1;
}

// Returns the new state rather than a success code: 1 here and 0 from VORNIX_polygon_enable, with
// -1 for a bad handle in both.
int VORNIX_polygon_disable(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return -1;
    return poly->disabled = 1;
}

int VORNIX_polygon_enable(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return -1;
    return poly->disabled = 0;
}

// The -1 for a bad handle counts as true in C, so callers have to compare with 1 instead of
// testing for nonzero.
int VORNIX_polygon_is_disabled(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    return poly ? poly->disabled : -1;
}

int VORNIX_polygon_make_collisional(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return 0;
    poly->collisional = 1;
    return 1;
}

int VORNIX_polygon_make_non_collisional(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return 0;
    poly->collisional = 0;
    return 1;
}

// A bad handle gives 0, the same answer as a polygon that is not collisional.
int VORNIX_polygon_is_collisional(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    return poly ? poly->collisional : 0;
}

int VORNIX_polygon_get_orientation(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    return poly ? poly->rare().orientation : -1;
}

// Stores the number as given, with no range test. A stored -1 cannot be told from the bad-handle
// answer of the getter or of this call.
int VORNIX_polygon_set_orientation(const char *export_name, vornix_handle polygon_handle, int orientation) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return -1;
    poly->set_rare(&polygon_rare::orientation, orientation);
    return orientation;
}

int VORNIX_polygon_get_num_of_points(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    return poly ? poly->num_points : 0;
}

vornix_handle VORNIX_polygon_get_first_point(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    return poly ? handle_of(poly->points) : 0;
}

vornix_handle VORNIX_polygon_add_point(const char *export_name, vornix_handle polygon_handle,
                                       const double values[6]) {
    return add_point(export_name, polygon_handle, values, false);
}

vornix_handle VORNIX_polygon_add_point_to_head(const char *export_name, vornix_handle polygon_handle,
                                               const double values[6]) {
    return add_point(export_name, polygon_handle, values, true);
}

// Returns 0 for a bad handle, -1 when the point is not this polygon's, and otherwise the result of
// polygon_calculate_values.
int VORNIX_polygon_delete_point(const char *export_name, vornix_handle polygon_handle, vornix_handle point_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return 0;
    point *p = checked_record<point>(point_handle, export_name);
    if (!p) return 0;
    // The owner is compared first, so for a point of another polygon the removal is not even tried
    // and neither polygon changes.
    if (p->polygon != poly || polygon_remove_point(poly, p) != p) {
        reportf("%s: internal error !!\n", export_name);
        return -1;
    }
    // The order matters: the point is out of the list before it is freed, and the polygon's values
    // are worked out from the points that remain.
    point_free(p);
    return polygon_calculate_values(poly);
}

// The position is compared with the points as stored, with no conversion. For a polygon of a
// dynamic object it therefore has to be given in the object's space.
vornix_handle VORNIX_polygon_get_closest_point(const char *export_name, vornix_handle polygon_handle, const double p[3]) {
    polygon *poly = checked_polygon(polygon_handle, export_name, {p});
    return poly ? handle_of(extreme_point(poly, p, false)) : 0;
}

vornix_handle VORNIX_polygon_get_furthest_point(const char *export_name, vornix_handle polygon_handle, const double p[3]) {
    polygon *poly = checked_polygon(polygon_handle, export_name, {p});
    return poly ? handle_of(extreme_point(poly, p, true)) : 0;
}

// Copies the plane held in the record without working it out again, unlike the tests below that
// call calculate_poly_plane first.
int VORNIX_polygon_get_plane(const char *export_name, vornix_handle polygon_handle, double plane[4]) {
    polygon *poly = checked_polygon(polygon_handle, export_name, {plane});
    if (!poly) return 0;
    copy_plane(plane, poly->plane);
    return 1;
}

int VORNIX_polygon_is_valid(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    return poly ? polygon_is_valid(poly) : 0;
}

int VORNIX_polygon_is_convex(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    return poly ? is_poly_convex(poly) : 0;
}

int VORNIX_polygon_are_all_points_on_one_plane(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    // The plane is worked out afresh from the points, so the test does not depend on an older one.
    // Points that give no plane count as a no.
    if (!poly || calculate_poly_plane(poly) != 0) return 0;
    return polygon_are_all_points_on_plane(poly, 0.001);
}

int VORNIX_polygon_count_redundant_points(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    // Fewer than three points are answered with 0 before the core search is called.
    if (!poly || poly->num_points < 3) return 0;
    int count = 0;
    // The answer comes through count, which starts at 0; the call's own return value is not
    // needed. The tolerance is the one VORNIX_polygon_remove_redundant_points uses, and the two
    // must stay equal for the count to match what is removed.
    does_poly_has_redandent_points(poly, 1e-10, &count);
    return count;
}

int VORNIX_polygon_remove_redundant_points(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly || poly->num_points < 3) return 0;
    // Nothing is removed unless the search answers 1. No count is wanted here, hence the null
    // pointer.
    if (does_poly_has_redandent_points(poly, 1e-10, nullptr) != 1) return 0;
    return remove_polys_redandent_points(poly, 1e-10);
}

int VORNIX_polygon_flip_visible_side(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    return poly ? polygon_flip_visible_side(poly) : -1;
}

// Both handles are checked before any work. When no joined polygon comes back, handle_of turns the
// null pointer into 0.
vornix_handle VORNIX_polygon_join(const char *export_name, vornix_handle a_handle, vornix_handle b_handle) {
    polygon *a = checked_polygon(a_handle, export_name);
    if (!a) return 0;
    polygon *b = checked_polygon(b_handle, export_name);
    if (!b) return 0;
    polygon *joined = join_polygons(a, b, 0.001);
    polygon_keep_loose(joined);
    return handle_of(joined);
}

// Makes two new polygons from the parts on either side of the plane and writes their handles to
// front[0] and back[0]. The result is negative on failure, and callers should look at it before
// using the handles.
int VORNIX_polygon_split(const char *export_name, vornix_handle polygon_handle, const double plane[4],
                         vornix_handle front[1], vornix_handle back[1]) {
    polygon *poly = checked_polygon(polygon_handle, export_name, {plane, front, back});
    if (!poly) return -1;
    // Only relation 4 goes on to the split. Any other is a normal outcome, not an error: both
    // handles are 0, the result is 0 and no piece has been allocated.
    if (get_plane_poly_relations(plane, poly, 1e-6) != 4) {
        front[0] = back[0] = 0;
        return 0;
    }
    polygon *front_piece = init_poly();
    // The second piece is tried only if the first was made, so the single null test on back_piece
    // below covers a failure of either.
    polygon *back_piece = front_piece ? init_poly() : nullptr;
    if (!back_piece) {
        free_polygon(front_piece);
        return -1;
    }
    const int result = split_polygon(poly, plane, front_piece, back_piece, 0);
    if (result < 0) {
        // No half-made pieces are handed out.
        free_polygon(front_piece);
        free_polygon(back_piece);
        front[0] = back[0] = 0;
        return result;
    }
    // Both pieces belong to this function until here, which is why the failing path frees them;
    // they are kept and given out only once the split has succeeded.
    polygon_keep_loose(front_piece);
    polygon_keep_loose(back_piece);
    front[0] = front_piece->handle;
    back[0] = back_piece->handle;
    return result;
}

int VORNIX_polygon_is_point_inside_polygon(const char *export_name, vornix_handle polygon_handle, const double p[3]) {
    polygon *poly = checked_polygon(polygon_handle, export_name, {p});
    // A polygon whose plane cannot be worked out has no inside to test, so the answer is 0.
    if (!poly || calculate_poly_plane(poly) != 0) return 0;
    return is_point_inside_polygon(p, poly, -0.001);
}

int VORNIX_polygon_is_point_inside_polygon_concave(const char *export_name, vornix_handle polygon_handle,
                                                   const double p[3]) {
    polygon *poly = checked_polygon(polygon_handle, export_name, {p});
    return poly ? is_point_inside_polygon_concave(p, poly) : 0;
}

int VORNIX_polygon_check_intersection_with_line_segment(const char *export_name, vornix_handle polygon_handle,
                                                        const double start[3], const double end[3], double hit[3]) {
    polygon *poly = checked_polygon(polygon_handle, export_name, {start, end, hit});
    return poly ? polygon_intersect_line_segment(start, end, poly, hit) : 0;
}

int VORNIX_polygon_check_intersection_with_another_polygon(const char *export_name, vornix_handle polygon_handle,
                                                           vornix_handle other_handle, double hit[3]) {
    polygon *poly = checked_polygon(polygon_handle, export_name, {hit});
    if (!poly) return 0;
    polygon *other = checked_polygon(other_handle, export_name);
    return other ? do_polygons_intersect(poly, other, 0, hit) : 0;
}

// Returns 1 for any valid polygon handle, even with a NULL center, which is why center is not
// among the arrays checked_polygon tests. A polygon without points also gives 1, with (0, 0, 0)
// written and a report; the owner's transformation is then skipped, so the zeros stay zeros.
int VORNIX_polygon_get_center(const char *export_name, vornix_handle polygon_handle, double center[3]) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return 0;
    if (!center) return 1;
    if (!vx_polygon_exports::mean_of_points(poly, center)) {
        reportf("%s: polygon have no points !\n", export_name);
        return 1;
    }
    // A polygon of a dynamic object keeps its points in the object's space.
    if (poly->rare().owner) mul_vec_mat2(center, poly->rare().owner->transformation);
    return 1;
}

int VORNIX_polygon_get_location(const char *export_name, vornix_handle polygon_handle, double location[3]) {
    polygon *poly = checked_polygon(polygon_handle, export_name, {location});
    if (!poly) return 0;
    box_centre(poly, location);
    // The box is in the object's space when the polygon has an owner, so the centre is carried
    // through the object's transformation before it is returned.
    if (poly->rare().owner) mul_vec_mat2(location, poly->rare().owner->transformation);
    return 1;
}

int VORNIX_polygon_move(const char *export_name, vornix_handle polygon_handle, const double offset[3]) {
    polygon *poly = checked_polygon(polygon_handle, export_name, {offset});
    if (!poly) return -1;
    if (int refused = move_guard(export_name, poly, true)) return refused;
    polygon_move(poly, offset);
    return 0;
}

int VORNIX_polygon_set_location(const char *export_name, vornix_handle polygon_handle, const double location[3]) {
    polygon *poly = checked_polygon(polygon_handle, export_name, {location});
    if (!poly) return -1;
    if (int refused = move_guard(export_name, poly, true)) return refused;
    // The box centre is the reference point for the placement. For a polygon without an owner it
    // is the same point VORNIX_polygon_get_location reports.
    double centre[3];
    box_centre(poly, centre);
    polygon_set_location(poly, centre, location);
    return 0;
}

int VORNIX_polygon_move_to_match_point(const char *export_name, vornix_handle polygon_handle, vornix_handle a_handle,
                                       vornix_handle b_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return 0;
    point *a = checked_record<point>(a_handle, export_name);
    if (!a) return 0;
    point *b = checked_record<point>(b_handle, export_name);
    if (!b) return 0;
    if (int refused = move_guard(export_name, poly, false)) return refused;
    // The step that carries a onto b: a at (1, 0, 0) and b at (4, 2, 0) move the whole polygon by
    // (3, 2, 0). Only the difference counts, and neither point is tested for belonging to the
    // polygon.
    const double offset[3] = {b->x - a->x, b->y - a->y, b->z - a->z};
    polygon_move(poly, offset);
    return 0;
}

int VORNIX_polygon_rotate(const char *export_name, vornix_handle polygon_handle, const double matrix[9]) {
    polygon *poly = checked_polygon(polygon_handle, export_name, {matrix});
    if (!poly) return -1;
    if (int refused = move_guard(export_name, poly, true)) return refused;
    double m[16];
    init_identity_mat(m);
    // Copies the 3x3 matrix into the upper left of a 4x4 one, whose rows are four apart:
    // matrix[5], row 1 and column 2, lands in m[6]. The last row and column keep their identity
    // values, so no translation is added.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) m[4 * row + column] = matrix[3 * row + column];
    double centre[3];
    box_centre(poly, centre);
    polygon_transform(poly, centre, m);
    return 0;
}

int VORNIX_polygon_rotate_x(const char *export_name, vornix_handle polygon_handle, double degrees) {
    return rotate_about(export_name, polygon_handle, 0, degrees);
}
int VORNIX_polygon_rotate_y(const char *export_name, vornix_handle polygon_handle, double degrees) {
    return rotate_about(export_name, polygon_handle, 1, degrees);
}
int VORNIX_polygon_rotate_z(const char *export_name, vornix_handle polygon_handle, double degrees) {
    return rotate_about(export_name, polygon_handle, 2, degrees);
}

int VORNIX_polygon_scale(const char *export_name, vornix_handle polygon_handle, double scale_x, double scale_y,
                         double scale_z) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return -1;
    if (int refused = move_guard(export_name, poly, true)) return refused;
    // Tested before the matrix is built, so a 0, NaN or infinite factor leaves the polygon as it
    // was. Negative factors pass and mirror the polygon.
    if (!vx_polygon_exports::usable_scale(export_name, scale_x, scale_y, scale_z)) return -1;
    const double factors[3] = {scale_x, scale_y, scale_z};
    double m[16], centre[3];
    init_scale_mat(m, factors);
    // Scaling about the box centre keeps the polygon where it is: a box from x = 2 to 6 scaled by
    // 2 spans 0 to 8, still centred on 4.
    box_centre(poly, centre);
    polygon_transform(poly, centre, m);
    return 0;
}

// Turns the polygon so that its axis system lines up with that of the reference, which is only
// read. Every check and matrix step that can fail comes before polygon_transform, so a return of
// -1 leaves the polygon's points unmoved.
int VORNIX_polygon_rotate_to_match_polygon(const char *export_name, vornix_handle polygon_handle,
                                           vornix_handle reference_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return -1;
    polygon *reference = checked_polygon(reference_handle, export_name);
    if (!reference) return -1;
    if (move_guard(export_name, poly, false)) return -1;
    double a_axes[9], b_axes[9];
    if (polygon_get_axis_system(poly, a_axes, a_axes + 3, a_axes + 6) != 0) {
        reportf("%s: polygon_get_axis_system failed\n", export_name);
        return -1;
    }
    double a[16], b[16], m[16];
    init_identity_mat(a);
    // The three axes become the rows of the matrix; the fourth entry of each row stays 0 from the
    // identity.
    for (int row = 0; row < 3; ++row) copy_vec(a + 4 * row, a_axes + 3 * row);
    if (invert_mat3(a, a) != 0) {
        reportf("%s: failed inverting the matrix\n", export_name);
        return -1;
    }
    if (polygon_get_axis_system(reference, b_axes, b_axes + 3, b_axes + 6) != 0) {
        reportf("%s: polygon_get_axis_system failed 2\n", export_name);
        return -1;
    }
    init_identity_mat(b);
    for (int row = 0; row < 3; ++row) copy_vec(b + 4 * row, b_axes + 3 * row);
    // With the axes as rows, A times m must give B, so m is the inverse of A times B. By now a
    // already holds the inverse, and swapping the two factors would give a different rotation.
    mul_mat_mat(m, a, b);
    double centre[3];
    box_centre(poly, centre);
    polygon_transform(poly, centre, m);
    return 0;
}

}  // namespace vornix_impl
