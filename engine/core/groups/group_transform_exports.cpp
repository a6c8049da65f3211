// The group exports that move, turn and scale whole groups, and those that restructure the tree.
#include <cmath>
#include <string>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/walk.h"
#include "core/bsp/world_module.h"
#include "core/camera/camera.h"
#include "core/frame/checks.h"
#include "core/groups/group.h"
#include "core/groups/group_export_helpers.h"
#include "core/log/host_progress.h"
#include "core/log/log_window.h"
#include "core/log/report.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "core/polygons/point_moves.h"
#include "core/polygons/polygon.h"
#include "core/polygons/polygon_export_helpers.h"
#include "core/world/world_state.h"
#include "vornix_impl_group.h"

namespace {

using vx_group_exports::arrays_given;
using vx_group_exports::check_group;
using vx_group_exports::check_real_group;

// Radians in one degree. The exports take degrees and the matrix makers take radians, so 90 *
// DEGREES gives about 1.5708.
constexpr double DEGREES = M_PI / 180.0;

// Passes on the answer of the warning box, so an export that ends here returns that answer and not
// a fixed -1.
int refuse(const char *text) { return show_warning_box(text); }

// The 3 x 3 part of m in an identity 4 x 4 (no translation).
void rotation_part(double *out, const double *m) {
    // Matrices are 16 doubles, row after row, so element (row, column) is at 4 * row + column.
    // Starting from the identity keeps the last row and column neutral, whatever m holds there.
    init_identity_mat(out);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) out[4 * row + column] = m[4 * row + column];
}

// The identity with rows 0..2 = the three axes (each three doubles apart).
void rows_matrix(double *m, const double *x, const double *y, const double *z) {
    // Rows begin at 0, 4 and 8. copy_vec fills three doubles of a row, so the fourth keeps the
    // identity's 0.
    init_identity_mat(m);
    copy_vec(m, x);
    copy_vec(m + 4, y);
    copy_vec(m + 8, z);
}

// The group's axis matrix (rotation only); the identity for the world or when it cannot be made.
void group_axes(group *g, double *axes) {
    // The axis system is worked out again at each call and stored in the group, so the axes follow
    // earlier turns. The fallback to the identity makes a group-space request act along the world
    // axes instead of failing.
    if (g && group_calculate_axis_system(g) == 0)
        rotation_part(axes, g->axis_system);
    else
        init_identity_mat(axes);
}

// m := W m C with the current camera's world-to-camera and camera-to-world rotations; false when
// there is no current camera.
bool in_camera_axes(double *m) {
    // Points are row vectors here, so the leftmost matrix acts first: W takes a point to camera
    // axes, m acts there, and C brings it back. Translations are left out, so m stays a pure turn
    // or scale. On false m is unchanged.
    camera *c = get_current_camera();
    if (!c) return false;
    double w[16], cw[16], t[16];
    rotation_part(w, c->world_to_camera);
    rotation_part(cw, c->camera_to_world);
    mul_mat_mat(t, w, m);
    mul_mat_mat(m, t, cw);
    return true;
}

// Turns the group with the rows of a 3 x 3 matrix given as 16 doubles (rotation part used).
void turn_with_rows(group *g, const double *m16) {
    // The copy drops a translation held in m16; group_turn supplies the pivot itself.
    double m[16];
    rotation_part(m, m16);
    group_turn(g, m);
}

// inverse(from) x to, from and to being axis systems as matrix rows; false when from cannot be
// inverted.
bool matching_matrix(double *out, const double *from, const double *to) {
    // The result satisfies from x out = to, so row i of from lands on row i of to. If from is the
    // identity, out is simply to. An inverse is used instead of a transpose, so from need not be
    // orthonormal.
    double inverse[16];
    init_identity_mat(inverse);
    if (invert_mat3(inverse, from) != 0) return false;
    mul_mat_mat(out, inverse, to);
    return true;
}

// Turns the group so that the axis system `from_axes` (three rows of three) takes the place of
// `to_axes`; the matrix used goes to `m` for callers that move a point with it. False, reported,
// when `from_axes` cannot be inverted.
bool turn_matching_axes(const char *export_name, group *g, const double *from_axes, const double *to_axes,
                        double *m) {
    // The nine doubles are three rows packed without gaps, so they must be spread into 4 x 4 rows
    // before they can be inverted or multiplied. The group is turned only once the matrix is known
    // to exist.
    double from[16], to[16];
    rows_matrix(from, from_axes, from_axes + 3, from_axes + 6);
    rows_matrix(to, to_axes, to_axes + 3, to_axes + 6);
    if (!matching_matrix(m, from, to)) {
        reportf("%s: failed inverting the matrix\n", export_name);
        return false;
    }
    turn_with_rows(g, m);
    return true;
}

}  // namespace

namespace vornix_impl {

// space_flag 0 takes the offset along the world axes, 1 along the group's own axes and
// CAMERA_SPACE along the camera's. The offset is copied because the turn into world axes works in
// place and the caller's array is const.
int VORNIX_group_move(const char *export_name, vornix_handle group_handle, const double offset[3], int space_flag) {
    if (int refused = editor_mode_guard(export_name)) return refused;
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g) || !arrays_given(export_name, {offset})) return -1;
    double d[3] = {offset[0], offset[1], offset[2]};
    if (space_flag == CAMERA_SPACE) {
        camera *c = get_current_camera();
        if (!c) return 0;
        // camera_to_world is read on the next line, so a camera marked out of date is updated
        // first. With no current camera nothing moves, yet the answer is 0.
        if (!c->frustum_up_to_date) camera_update_frustum(c);
        rotate_vec_by_mat(d, c->camera_to_world);
    } else if (space_flag == 1) {
        double axes[16];
        group_axes(g, axes);
        rotate_vec_by_mat(d, axes);
    } else if (space_flag != 0) {
        return refuse((std::string(export_name) + ":\n Illegal space_flag!!\n").c_str());
    }
    return group_move_by(g, d);
}

// Places the group's centre of mass, not its reference point, at location. With the centre at (2,
// 0, 0) and a location of (5, 0, 0) the group moves by (3, 0, 0).
int VORNIX_group_set_location(const char *export_name, vornix_handle group_handle, const double location[3]) {
    if (int refused = editor_mode_guard(export_name)) return refused;
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g) || !arrays_given(export_name, {location})) return -1;
    double centre[3];
    group_get_center_of_mass(g, centre);
    const double d[3] = {location[0] - centre[0], location[1] - centre[1], location[2] - centre[2]};
    return group_move_by(g, d);
}

// Moves the group so that a point sitting at a would land on b. Neither point is tested for
// belonging to the group, and b is taken where it stands before the move. A NULL group is refused
// here, although VORNIX_group_move accepts one as the world.
int VORNIX_group_move_to_match_point(const char *export_name, vornix_handle group_handle, vornix_handle a_handle,
                                     vornix_handle b_handle) {
    if (int refused = editor_mode_guard(export_name)) return refused;
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g)) return -1;
    if (!g || !a_handle || !b_handle) return refuse((std::string(export_name) + ": got a NULL handle\n").c_str());
    point *a = checked_record<point>(a_handle, export_name);
    if (!a) return -1;
    point *b = checked_record<point>(b_handle, export_name);
    if (!b) return -1;
    const double d[3] = {b->x - a->x, b->y - a->y, b->z - a->z};
    return group_move_by(g, d);
}

int VORNIX_group_rotate(const char *export_name, vornix_handle group_handle, double degrees, int space_flag,
                        int axis_flag) {
    // The messages of this body carry the name of its radians form.
    constexpr const char *body = "VORNIX_group_rotate_radians";
    if (int refused = editor_mode_guard(body)) return refused;
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g)) return -1;
    // The flags are tested before the zero angle, so a bad flag is refused even when nothing would
    // turn.
    if (space_flag < 0 || space_flag > 2) return refuse((std::string(body) + ":\n Illegal space_flag!!\n").c_str());
    if (axis_flag < 0 || axis_flag > 2) return refuse((std::string(body) + ":\n Illegal axis_flag!!\n").c_str());
    // Leaves before the group's accumulated transform and its polygons are touched.
    if (degrees == 0) return 0;
    double r[16];
    if (axis_flag == 0)
        init_rotate_x_mat(r, degrees * DEGREES);
    else if (axis_flag == 1)
        init_rotate_y_mat(r, degrees * DEGREES);
    else
        init_rotate_z_mat(r, degrees * DEGREES);
    // For the group's own axes the turn becomes inverse(a) x r x a: into the group's axes, the
    // turn, and back out. If the axes cannot be inverted r is left as it is, which turns about the
    // world axis.
    if (space_flag == 1) {
        double a[16], inverse[16], t[16];
        group_axes(g, a);
        init_identity_mat(inverse);
        if (invert_mat3(inverse, a) == 0) {
            mul_mat_mat(t, inverse, r);
            mul_mat_mat(r, t, a);
        }
    } else if (space_flag == CAMERA_SPACE && !in_camera_axes(r)) {
        return 0;
    }
    if (group_has_rotated_polygon(g)) {
        // A polygon that faces the camera cannot be turned: the whole group stays.
        double lengths[3] = {get_vector_length(r), get_vector_length(r + 4), get_vector_length(r + 8)};
        // The rows of r are replaced by a scale of their lengths. A pure turn has rows of length
        // 1, so this gives the identity, and group_turn then leaves things in place.
        init_scale_mat(r, lengths);
    }
    group_turn(g, r);
    return 0;
}

// The nine doubles are the three rows of the matrix. They are used as given, with no test that
// they form a pure rotation, so a scale or shear in them is applied as well. The turn is about the
// group's pivot.
int VORNIX_group_rotate_using_matrix(const char *export_name, vornix_handle group_handle, const double matrix[9]) {
    if (int refused = editor_mode_guard(export_name)) return refused;
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g) || !arrays_given(export_name, {matrix})) return -1;
    double m[16];
    rows_matrix(m, matrix, matrix + 3, matrix + 6);
    group_turn(g, m);
    return 0;
}

int VORNIX_group_transform_using_matrix4x4(const char *export_name, vornix_handle group_handle, const double matrix[16]) {
    if (int refused = editor_mode_guard(export_name)) return refused;
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g) || !arrays_given(export_name, {matrix})) return -1;
    // The accumulated transform takes the whole matrix, its last row and column included, and is
    // updated for a real group only; the world has no such record.
    if (g) mul_mat_in_place(g->accumulated_transform, matrix);
    // No copy of the pivot is taken, unlike in group_turn, because this function does not turn
    // reference points itself and so the pivot stays put during the loop.
    const double *pivot = group_pivot(g);
    for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p))
        if (group_is_groupA_included_in_groupB(p->group, g)) polygon_transform(p, pivot, matrix);
    return 0;
}

// The factors are tested before the matrix is built, so an unusable scale changes nothing. The
// scaling is done about the centre of mass, through group_scale_about_centre, while the turns use
// the group's pivot.
int VORNIX_group_scale(const char *export_name, vornix_handle group_handle, int space_flag, double scale_x,
                       double scale_y, double scale_z) {
    if (int refused = editor_mode_guard(export_name)) return refused;
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g)) return -1;
    if (!vx_polygon_exports::usable_scale(export_name, scale_x, scale_y, scale_z)) return -1;
    const double factors[3] = {scale_x, scale_y, scale_z};
    double s[16];
    init_scale_mat(s, factors);
    if (space_flag == 1) {
        double a[16], inverse[16], t[16];
        group_axes(g, a);
        init_identity_mat(inverse);
        if (invert_mat3(inverse, a) == 0) {
            mul_mat_mat(t, a, s);
            mul_mat_mat(s, t, inverse);
        }
    } else if (space_flag == CAMERA_SPACE && !in_camera_axes(s)) {
        return 0;
    }
    group_scale_about_centre(g, s);
    return 0;
}

// Builds one matrix for the whole turn: move a to the origin, go into axes whose x axis is the
// line, turn about x, then undo the first two steps. Two points that coincide give no direction
// and are refused. The reference points of included groups are carried along with the polygons.
int VORNIX_group_rotate_around_line(const char *export_name, vornix_handle group_handle, const double a[3],
                                    const double b[3], double degrees) {
    if (int refused = editor_mode_guard(export_name)) return refused;
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g) || !arrays_given(export_name, {a, b})) return -1;
    double q[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    if (normalize_vector(q) != 0) {
        reportf("%s: the two points of the line coincide\n", export_name);
        return -1;
    }
    double r[3], third[3] = {0, 0, 0};
    // r is just a helper that must not be parallel to q, so that the two can be made orthonormal.
    // For a line along z, q = (0, 0, 1), the first form would give (0, 0, 1) again, while the
    // second gives (1, 0, 0). The switch at 0.9 keeps clear of that case.
    if (q[2] > -0.9 && q[2] < 0.9)
        set_vec(r, q[1], -q[0], q[2]);
    else
        set_vec(r, q[2], q[1], -q[0]);
    // third goes in as zeros and is filled by this call; a zero row in t could not be inverted
    // below.
    if (orthonormalize_axis_system(q, r, third) != 0) return -1;
    double t[16], s[16], rx[16], to_origin[16], back[16], m[16], step[16];
    rows_matrix(t, q, r, third);
    init_identity_mat(s);
    if (invert_mat3(s, t) != 0) {
        reportf("%s: failed inverting the matrix\n", export_name);
        return -1;
    }
    // t holds the line's axes as rows and s is its inverse, so s leads into those axes and t back
    // out. With row vectors the product is written in the order the steps happen. step and m take
    // turns as target, so that no product is written over one of its own factors.
    init_rotate_x_mat(rx, degrees * DEGREES);
    const double minus_a[3] = {-a[0], -a[1], -a[2]};
    init_translate_mat(to_origin, minus_a);
    init_translate_mat(back, a);
    mul_mat_mat(m, to_origin, s);
    mul_mat_mat(step, m, rx);
    mul_mat_mat(m, step, t);
    mul_mat_mat(step, m, back);
    if (g) mul_mat_in_place(g->accumulated_transform, step);
    // The move to and from the line is already inside step, so the polygons are transformed about
    // the origin. Another pivot would shift them a second time.
    const double origin[3] = {0, 0, 0};
    for (polygon *p = group_get_first_polygon(g); p; p = group_get_next_polygon(g, p))
        polygon_transform(p, origin, step);
    for (group *other = world_lists.groups; other; other = other->next)
        if (group_is_groupA_included_in_enabled_parts_of_groupB(other, g))
            mul_vec_mat2(group_reference_point(other), step);
    return 0;
}

// p and q supply the two axis systems, and the group is turned about its pivot so that p's system
// takes the place of q's. The group is not moved, so the polygons match in direction and not in
// place. p is not tested for belonging to the group.
int VORNIX_group_rotate_to_match_polygon(const char *export_name, vornix_handle group_handle, vornix_handle p_handle,
                                         vornix_handle q_handle, int flip) {
    if (int refused = editor_mode_guard(export_name)) return refused;
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g)) return -1;
    polygon *p = checked_record<polygon>(p_handle, export_name);
    if (!p) return -1;
    polygon *q = checked_record<polygon>(q_handle, export_name);
    if (!q) return -1;
    const double normal[3] = {q->plane[0], q->plane[1], q->plane[2]};
    // A flip of 1 reverses q's normal in the record itself, because the axis systems are worked
    // out from the polygon.
    if (flip == 1) negate_vec(q->plane, q->plane);
    double p_axes[9], q_axes[9];
    const int found = polygon_get_mutual_axis_systems(p, q, p_axes, q_axes);
    // The normal must be put back before the result is looked at; otherwise the failure return
    // would leave q reversed in the world.
    copy_vec(q->plane, normal);
    if (found != 0) {
        reportf("%s: polygon_get_mutual_axis_systems failed\n", export_name);
        return -1;
    }
    double m[16];
    if (!turn_matching_axes(export_name, g, p_axes, q_axes, m)) return -1;
    return 0;
}

int VORNIX_group_rotate_around_line_to_match_polygon(const char *export_name, vornix_handle group_handle,
                                                     vornix_handle p_handle, vornix_handle q_handle, int flip,
                                                     const double a[3], const double b[3]) {
    if (int refused = editor_mode_guard(export_name)) return refused;
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g) || !arrays_given(export_name, {a, b})) return -1;
    polygon *p = checked_record<polygon>(p_handle, export_name);
    if (!p) return -1;
    polygon *q = checked_record<polygon>(q_handle, export_name);
    if (!q) return -1;
    const double line[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    double p_axes[9], q_axes[9];
    // The line is the second axis of both systems, so they start out differing in the polygon
    // normal alone. The third axis is left zero for orthonormalize_axis_system to fill. A normal
    // that lies along the line gives no usable system, and the call is refused.
    copy_vec(p_axes, p->plane);
    copy_vec(p_axes + 3, line);
    set_vec(p_axes + 6, 0, 0, 0);
    copy_vec(q_axes, q->plane);
    // The flip acts on the copied normal, so q's own plane needs no restoring here.
    if (flip == 1) negate_vec(q_axes, q_axes);
    copy_vec(q_axes + 3, line);
    set_vec(q_axes + 6, 0, 0, 0);
    if (orthonormalize_axis_system(p_axes, p_axes + 3, p_axes + 6) != 0 ||
        orthonormalize_axis_system(q_axes, q_axes + 3, q_axes + 6) != 0) {
        reportf("%s: failed inverting the matrix\n", export_name);
        return -1;
    }
    double m[16];
    if (!turn_matching_axes(export_name, g, p_axes, q_axes, m)) return -1;
    double moved[3];
    rotate_vec_by_mat_to(moved, a, m);
    const double d[3] = {moved[0] - a[0], moved[1] - a[1], moved[2] - a[2]};
    group_move_by(g, d);
    return 0;
}

// Works like VORNIX_group_rotate_to_match_polygon, with a direction in place of the second
// polygon. The direction is normalised in the caller's own array, which is why the parameter is
// not const. A direction that cannot be normalised is refused before the group is touched.
int VORNIX_group_rotate_to_match_direction(const char *export_name, vornix_handle group_handle, vornix_handle p_handle,
                                           double direction[3]) {
    if (int refused = editor_mode_guard(export_name)) return refused;
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g) || !arrays_given(export_name, {direction})) return -1;
    polygon *p = checked_record<polygon>(p_handle, "VORNIX_group_rotate_to_match_polygon");
    if (!p) return -1;
    if (normalize_vector(direction) != 0) return -1;
    double p_axes[9], d_axes[9];
    if (polygon_get_direction_axis_systems(p, direction, p_axes, d_axes) != 0) {
        reportf("%s: polygon_get_mutual_axis_systems failed\n", export_name);
        return -1;
    }
    double m[16];
    if (!turn_matching_axes(export_name, g, p_axes, d_axes, m)) return -1;
    return 0;
}

// The world cannot be turned this way, since it has no axis system of its own, so a NULL group is
// refused. The three axes are copied first because they are made orthonormal in place; axes that
// cannot be are refused before the group's record changes.
int VORNIX_group_rotate_to_match_axis_system(const char *export_name, vornix_handle group_handle, const double x[3],
                                             const double y[3], const double z[3]) {
    if (int refused = editor_mode_guard(export_name)) return refused;
    group *g = nullptr;
    if (!check_real_group(group_handle, export_name, &g, ": polygon handle is NULL\n")) return -1;
    if (!arrays_given(export_name, {x, y, z})) return -1;
    double ax[3], ay[3], az[3];
    copy_vec(ax, x);
    copy_vec(ay, y);
    copy_vec(az, z);
    if (orthonormalize_axis_system(ax, ay, az) != 0) return -1;
    group_calculate_axis_system(g);
    // The group's x and y axes point the other way from the axes a caller gives.
    negate_vec(g->axis_system, g->axis_system);
    // Reversing two of the three axes is a half turn about the third, so the system keeps its
    // handedness and the matching matrix stays a rotation, not a mirror. The signs are changed in
    // the group's record, so axis_system is left that way until it is worked out again.
    negate_vec(g->axis_system + 4, g->axis_system + 4);
    double from[16], to[16], m[16];
    rotation_part(from, g->axis_system);
    rows_matrix(to, ax, ay, az);
    if (!matching_matrix(m, from, to)) {
        reportf("%s: failed inverting the matrix\n", export_name);
        return -1;
    }
    turn_with_rows(g, m);
    return 0;
}

// For a NULL handle the caller gets the answer check_real_group put in answer; for another refused
// handle it gets -1. Neither the editor guard nor a polygon deletion is involved here.
int VORNIX_group_ungroup(const char *export_name, vornix_handle group_handle) {
    group *g = nullptr;
    int answer = -1;
    if (!check_real_group(group_handle, export_name, &g, ": got a NULL handle\n", &answer)) return group_handle ? -1 : answer;
    return group_delete(&world_lists.groups, g);
}

// Deletes the polygons first and the group records after them. The answer is the number of
// polygons deleted, with 0 also standing for editor mode, a refused handle or no world tree.
int VORNIX_group_delete_members(const char *export_name, vornix_handle group_handle) {
    if (editor_mode_guard(export_name)) return 0;
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g)) return 0;
    world_module *main = world_lists.main_module;
    if (!main || !main->bsp_root) return 0;
    // The polygons are gathered before deletion, so the walk over the root list does not follow
    // links out of polygons already gone.
    std::vector<polygon *> doomed;
    int target = 0;
    for (polygon *p = main->bsp_root->polygons; p; p = p->next) {
        if (!p->group || group_is_groupA_included_in_groupB(p->group, g)) ++target;
        if (p->group && group_is_groupA_included_in_groupB(p->group, g)) doomed.push_back(p);
    }
    log_window.target = target;
    log_window.progress = 0;
    log_window_set_progress_caption((std::string("Deleting group ") + (g && g->name ? g->name : "")).c_str());
    long long deleted = 0;
    polygons_delete_from_world(doomed, [&] {
        ++log_window.progress;
        log_window_update_progress();
        host_progress_advance(++deleted, static_cast<long long>(doomed.size()));
    });
    // With no group given the whole group list goes at once, so no order among the groups is
    // needed.
    if (!g) {
        group_list_free(&world_lists.groups);
    } else {
        // Depth first: every group below, deepest first, then the group itself.
        std::vector<group *> below;
        for (group *other = world_lists.groups; other; other = other->next)
            if (other != g && group_is_groupA_included_in_groupB(other, g)) below.push_back(other);
        // Counts the group and its fathers: a top group has depth 1, its child 2, a grandchild 3.
        // The sort runs before the first deletion, while the father links it follows are still
        // intact.
        auto depth = [](const group *x) {
            int d = 0;
            for (; x; x = x->father) ++d;
            return d;
        };
        // Larger depths come first, so a group is deleted before its father. Groups of equal depth
        // keep their list order.
        std::stable_sort(below.begin(), below.end(),
                         [&depth](const group *l, const group *r) { return depth(l) > depth(r); });
        for (group *sub : below) group_delete(&world_lists.groups, sub);
        group_delete(&world_lists.groups, g);
    }
    return static_cast<int>(doomed.size());
}

// The copy is placed under the same father as g, so it becomes a sibling of the group it came
// from. 0 means a refused handle or a failed copy.
vornix_handle VORNIX_group_duplicate_tree(const char *export_name, vornix_handle group_handle) {
    group *g = nullptr;
    if (!check_real_group(group_handle, export_name, &g, ": group_handle cant be NULL\n")) return 0;
    group *copy = group_duplicate_tree(g, g->father);
    return copy ? copy->handle : 0;
}

// The NULL test comes before the guards, so a NULL handle is refused first even in editor mode. As
// with the plain copy, the new tree goes under g's father and g stays.
vornix_handle VORNIX_group_create_copy_made_of_triangles(const char *export_name, vornix_handle group_handle) {
    group *g = nullptr;
    if (!check_real_group(group_handle, export_name, &g, ":\ngroup handle cant be NULL\n")) return 0;
    if (world_guard(export_name) || editor_mode_guard(export_name)) return 0;
    group *copy = group_duplicate_tree_triangled(g, g->father);
    return copy ? copy->handle : 0;
}

// -1 means refused, while a world without a tree answers 0. The head of the root polygon list is
// passed by address, so the optimizer can replace the first polygon.
int VORNIX_group_reduce_polygons_count(const char *export_name, vornix_handle group_handle, double tolerance) {
    if (world_guard(export_name) || editor_mode_guard(export_name)) return -1;
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g)) return -1;
    world_module *main = world_lists.main_module;
    if (!main || !main->bsp_root) return 0;
    return optimize_polygon_list(&main->bsp_root->polygons, g, tolerance);
}

// Makes a triangle copy, snaps its points to a grid, reduces it, and copies the result into
// triangles once more. The group given is left alone, and the working copy is deleted at the end.
vornix_handle VORNIX_group_create_reduced_copy(const char *export_name, vornix_handle group_handle, double grid) {
    if (editor_mode_guard(export_name)) return 0;
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g)) return 0;
    const vornix_handle copy_handle =
        VORNIX_group_create_copy_made_of_triangles("VORNIX_group_create_copy_made_of_triangles", group_handle);
    group *copy = lookup<group>(copy_handle);
    // A grid of 0 asks for no snapping, and the division below could not be done, so the plain
    // triangle copy is the answer. A failed copy also leaves here.
    if (!copy || grid == 0) return copy_handle;
    const double per_unit = 1.0 / grid;
    std::vector<polygon *> invalid;
    note_point_positions_changed();
    for (polygon *p = group_get_first_polygon(copy); p; p = group_get_next_polygon(copy, p)) {
        for (point *q = p->points; q; q = q->next) {
            // Rounds to the nearest multiple of grid. With grid 0.5, 1.3 becomes 2.6, then 3.1
            // after adding 0.5, is floored to 3 and gives 1.5. A tie goes upwards: -1.25 gives
            // -1.0.
            q->x = grid * std::floor(q->x * per_unit + 0.5);
            q->y = grid * std::floor(q->y * per_unit + 0.5);
            q->z = grid * std::floor(q->z * per_unit + 0.5);
        }
        // Snapping can draw points together until the polygon is no longer valid. Such polygons
        // are noted now and deleted after the walk, which still needs p to find its successor.
        if (!polygon_is_valid(p)) invalid.push_back(p);
    }
    for (polygon *p : invalid) polygon_delete_from_world(p);
    // A refusal is reported but does not stop the work: the copy is then made from the snapped
    // polygons without the reduction.
    if (VORNIX_group_reduce_polygons_count("VORNIX_group_reduce_polygons_count", copy_handle, 0.0001) == -1)
        reportf("%s: internal error\n", export_name);
    const vornix_handle reduced =
        VORNIX_group_create_copy_made_of_triangles("VORNIX_group_create_copy_made_of_triangles", copy_handle);
    // Must come after the second copy, which is made from this group's polygons.
    VORNIX_group_delete_members("VORNIX_group_delete_members", copy_handle);
    return reduced;
}

}  // namespace vornix_impl
