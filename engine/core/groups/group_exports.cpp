// The group exports that walk, name and measure groups. Each checks its group first.
#include <cmath>
#include <string>

#include "core/bsp/walk.h"
#include "core/frame/checks.h"
#include "core/groups/group.h"
#include "core/groups/group_index.h"
#include "core/groups/group_export_helpers.h"
#include "core/log/report.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "core/polygons/polygon.h"
#include "core/text/jstring.h"
#include "core/world/world_state.h"
#include "vornix_impl_group.h"
#include "vornix_impl_world.h"
#include "core/text/world_safe_name.h"

namespace {

using vx_group_exports::arrays_given;
using vx_group_exports::check_group;
using vx_group_exports::check_real_group;

// A NULL record becomes handle 0, so an empty list, the end of a walk and a failed creation all
// reach the caller as 0.
vornix_handle handle_of(const group *g) { return g ? g->handle : 0; }
vornix_handle handle_of(const polygon *p) { return p ? p->handle : 0; }
// The father's handle kept in the link: the father's record is not read.
vornix_handle handle_of(const group_father_link &father) { return father.handle; }

// The first group of the world list from `from` on, other than g, in g's enabled parts.
group *included_from(group *from, const group *g) {
    // Scans the list in its own order, not in tree order, and follows the father chain of each
    // candidate, so groups nested at any depth are found. The group itself has to be skipped by
    // hand because the membership test counts a group as part of itself. With g NULL nothing is
    // skipped. When g is disabled no group passes, as the test counts g's own flag too.
    for (group *other = from; other; other = other->next)
        if (other != g && group_is_groupA_included_in_enabled_parts_of_groupB(other, g)) return other;
    return nullptr;
}

// Shared body of the four orientation exports below. Handle 0 searches the whole world, and a
// result of 0 means either a failed check or no matching polygon.
vornix_handle polygon_by_orientation(const char *export_name, vornix_handle group_handle, int orientation) {
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g)) return 0;
    return handle_of(group_get_polygon_by_orientation(g, orientation));
}

// The group's axis matrix and its inverse (3 x 3 parts); false when either cannot be made.
bool axes_and_inverse(group *g, double *axes, double *inverse) {
    // This has to come first: it brings g->axis_system up to date, and the copy below reads that
    // field.
    if (group_calculate_axis_system(g) != 0) return false;
    copy_mat(axes, g->axis_system);
    // The callers pass uninitialised arrays. The identity gives every cell a defined value before
    // the 3 x 3 inverse is written.
    init_identity_mat(inverse);
    return invert_mat3(inverse, axes) == 0;
}

}  // namespace

namespace vornix_impl {

vornix_handle VORNIX_group_create(const char *export_name, const char *name) {
    // The object has to live to the end of the function, because name is pointed at the text it
    // hands out.
    const world_safe_text safe(name);  // stored as a world file can hold it
    name = safe.get();
    if (!name) {
        show_warning_box((std::string(export_name) + ": got a NULL string\n").c_str());
        return 0;
    }
    // A group needs a world to belong to, so without a loaded one a load with NULL arguments runs
    // first. It has to precede the creation, so that the group is pushed on the list as the load
    // leaves it. A failed load gives 0 and creates nothing.
    if (!world_status.loaded && VORNIX_engine_load_world("VORNIX_engine_load_world", nullptr, nullptr, nullptr, 0) != 0)
        return 0;
    // The new group goes to the head of the list, so a walk already under way does not meet it.
    // The stored name can differ from the given one, so a caller that needs it should read it
    // back.
    return handle_of(group_create(&world_lists.groups, name));
}

// Starts the walk over all groups, disabled ones included, that VORNIX_group_get_next continues.
vornix_handle VORNIX_group_get_first_group(const char *) { return handle_of(world_lists.groups); }

vornix_handle VORNIX_group_get_next(const char *export_name, vornix_handle group_handle) {
    group *g = nullptr;
    // Handle 0 raises a warning box here, so a loop has to stop at the 0 that ends the list and
    // not pass it back in. To delete groups during a walk, fetch the next handle before deleting
    // the current one.
    return check_real_group(group_handle, export_name, &g) ? handle_of(g->next) : 0;
}

vornix_handle VORNIX_group_get_using_name(const char *, const char *name) {
    // The text is compared as given, without the world_safe_text step that creation and renaming
    // take, so callers should ask for the name in its stored form.
    return handle_of(group_find_using_name(world_lists.groups, name));
}

const char *VORNIX_group_get_name(const char *export_name, vornix_handle group_handle) {
    group *g = nullptr;
    // This is the record's own text, not a copy: it holds only until the group is renamed or
    // freed, and the caller must not free it.
    return check_real_group(group_handle, export_name, &g) ? g->name : nullptr;
}

void VORNIX_group_set_name(const char *export_name, vornix_handle group_handle, const char *name) {
    const world_safe_text safe(name);  // stored as a world file can hold it
    name = safe.get();
    group *g = nullptr;
    // The plain check lets handle 0 through, so that a NULL group and a missing name share the one
    // message below.
    if (!check_group(group_handle, export_name, &g)) return;
    if (!g || !name || !*name) {
        show_warning_box((std::string(export_name) + ": got a NULL handle or null name\n").c_str());
        return;
    }
    // NULL and empty names were turned away above, so of the failures group_set_name reports only
    // lack of memory is left.
    if (group_set_name(g, name) != 0) reportf("%s: cant alloc mem for string!\n", export_name);
}

vornix_handle VORNIX_group_get_father_group(const char *export_name, vornix_handle group_handle) {
    group *g = nullptr;
    // The answer 0 has two meanings: the group lies directly under the world, or the check failed.
    return check_real_group(group_handle, export_name, &g) ? handle_of(g->father) : 0;
}

int VORNIX_group_set_father_group(const char *export_name, vornix_handle group_handle, vornix_handle father_handle) {
    group *g = nullptr, *father = nullptr;
    // Only the group itself has to be real. A father handle of 0 is valid and puts the group
    // directly under the world.
    if (!check_real_group(group_handle, export_name, &g) || !check_group(father_handle, export_name, &father))
        return -1;
    // A father below the group gives -1 as well: with B under A, making B the father of A is
    // refused and A keeps its old father.
    return group_set_father(g, father);
}

int VORNIX_group_is_groupA_included_in_enabled_parts_of_groupB(const char *export_name, vornix_handle a_handle,
                                                               vornix_handle b_handle) {
    group *a = nullptr, *b = nullptr;
    // A failed check gives -1, which is not zero, so callers should compare the result with 1
    // instead of testing it for truth.
    if (!check_group(a_handle, export_name, &a) || !check_group(b_handle, export_name, &b)) return -1;
    return group_is_groupA_included_in_enabled_parts_of_groupB(a, b);
}

int VORNIX_group_is_groupA_included_in_groupB(const char *export_name, vornix_handle a_handle, vornix_handle b_handle) {
    group *a = nullptr, *b = nullptr;
    if (!check_group(a_handle, export_name, &a) || !check_group(b_handle, export_name, &b)) return -1;
    // Disabled flags play no part here. If A lies under a disabled D, and D under B, this gives 1
    // while the enabled-parts export gives 0.
    return group_is_groupA_included_in_groupB(a, b);
}

vornix_handle VORNIX_group_get_first_included_group(const char *export_name, vornix_handle group_handle) {
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g)) return 0;
    return handle_of(included_from(world_lists.groups, g));
}

vornix_handle VORNIX_group_get_next_included_group(const char *export_name, vornix_handle group_handle,
                                                   vornix_handle current_handle) {
    group *g = nullptr, *current = nullptr;
    if (!check_group(group_handle, export_name, &g) || !check_group(current_handle, export_name, &current)) return 0;
    // A current handle of 0 ends the walk without a warning box, unlike in VORNIX_group_get_next.
    // The search resumes behind the current group, so that group must still be alive and the same
    // group_handle has to be passed at each step.
    return current ? handle_of(included_from(current->next, g)) : 0;
}

vornix_handle VORNIX_group_get_first_polygon(const char *export_name, vornix_handle group_handle) {
    group *g = nullptr;
    return check_group(group_handle, export_name, &g) ? handle_of(group_get_first_polygon(g)) : 0;
}

vornix_handle VORNIX_group_get_next_polygon(const char *export_name, vornix_handle group_handle,
                                            vornix_handle polygon_handle) {
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g)) return 0;
    // Checked silently: a walk that reached a deleted polygon ends instead of reading freed memory.
    polygon *p = lookup<polygon>(polygon_handle);
    return p ? handle_of(group_get_next_polygon(g, p)) : 0;
}

int VORNIX_group_get_number_of_polygons(const char *export_name, vornix_handle group_handle) {
    group *g = nullptr;
    // Counts all parts, while the first/next polygon walk visits only the enabled ones. With
    // disabled sub-groups the count can therefore exceed the number of steps in the walk.
    return check_group(group_handle, export_name, &g) ? group_count_polygons(g) : 0;
}

int VORNIX_group_attach_my_own_data(const char *export_name, vornix_handle group_handle, int data) {
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g) || !g) return 0;
    // Returns the stored word. Handle 0 and a failed check also give 0, so a stored 0 cannot be
    // told from a refusal.
    return g->own_data = data;
}

int VORNIX_group_get_my_own_data(const char *export_name, vornix_handle group_handle) {
    group *g = nullptr;
    return check_group(group_handle, export_name, &g) && g ? g->own_data : 0;
}

int VORNIX_group_disable(const char *export_name, vornix_handle group_handle, int flag) {
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g) || !g) return -1;
    // The flag is kept in one byte, so only its low 8 bits count: 256 is stored as 0. The value
    // returned below is the stored one.
    group_set_disabled(g, static_cast<std::uint8_t>(flag));
    // Setting a disabled flag does not move the group list change count, so the membership data
    // has to be told separately, and only after the new flag is in place.
    group_membership_flag_changed();
    return group_disabled(g);
}

int VORNIX_group_is_disable(const char *export_name, vornix_handle group_handle) {
    group *g = nullptr;
    // Handle 0 and a failed check answer 1 too. Only the group's own flag is read: an enabled
    // group below a disabled father gives 0 although it is outside the enabled parts.
    return check_group(group_handle, export_name, &g) && g ? group_disabled(g) : 1;
}

int VORNIX_group_is_static(const char *export_name, vornix_handle group_handle) {
    group *g = nullptr;
    return check_group(group_handle, export_name, &g) && g ? (g->dynamic == 0) : 1;
}

void VORNIX_group_set_static(const char *export_name, vornix_handle group_handle) {
    group *g = nullptr;
    // Clears only the mark; the name and motion values taken from a dynamic object stay in the
    // record. Handle 0 is ignored silently, whereas VORNIX_group_set_dynamic shows a box for it.
    if (check_group(group_handle, export_name, &g) && g) g->dynamic = 0;
}

void VORNIX_group_set_dynamic(const char *export_name, vornix_handle group_handle) {
    group *g = nullptr;
    if (check_real_group(group_handle, export_name, &g, ": group_handle cant be NULL\n")) g->dynamic = 1;
}

int VORNIX_group_load_as_disabled(const char *export_name, vornix_handle group_handle, int flag) {
    group *g = nullptr;
    if (!check_real_group(group_handle, export_name, &g, ": group_handle cant be NULL\n")) return -1;
    // Exactly 1 selects "disabled"; every other value, other nonzero ones included, selects
    // "enabled".
    std::string type = flag == 1 ? "disabled" : "enabled";
    // The old type has to be examined before it is replaced below, because its turn2x mark must
    // survive: "disabled_turn2x" with flag 0 becomes "enabled_turn2x". Any other content of the
    // old text is dropped.
    if (g->object_type && jstristr(g->object_type, "turn2x")) type += "_turn2x";
    return jstrcpy_with_allocating(&g->object_type, type.c_str()) ? 0 : -1;
}

int VORNIX_group_get_load_as_disabled_status(const char *export_name, vornix_handle group_handle) {
    group *g = nullptr;
    if (!check_real_group(group_handle, export_name, &g, ": group_handle cant be NULL\n")) return 1;
    return g->object_type && jstricmp(g->object_type, "disabled") == 0 ? 1 : 0;
}

int VORNIX_group_get_bounding_box(const char *export_name, vornix_handle group_handle, double box[6]) {
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g) || !arrays_given(export_name, {box})) return -1;
    // The box runs along the world axes and covers enabled polygons only, whereas
    // VORNIX_group_get_dimensions measures along the group's own axes and over all parts.
    group_get_bounding_box(g, box);
    return 0;
}

int VORNIX_group_get_center_of_mass(const char *export_name, vornix_handle group_handle, double center[3]) {
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g) || !arrays_given(export_name, {center})) return -1;
    group_get_center_of_mass(g, center);
    return 0;
}

void VORNIX_group_get_location(const char *export_name, vornix_handle group_handle, double *x, double *y, double *z) {
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g) || !arrays_given(export_name, {x, y, z})) return;
    double centre[3];
    // The location is the centre of mass, not the reference point the group turns about. When a
    // check fails the three outputs stay untouched, and with no return value the caller cannot see
    // it.
    group_get_center_of_mass(g, centre);
    *x = centre[0];
    *y = centre[1];
    *z = centre[2];
}

int VORNIX_group_get_rotate_reference_point(const char *export_name, vornix_handle group_handle, double point[3]) {
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g) || !arrays_given(export_name, {point})) return -1;
    // Handle 0 answers with the world's centre, the point the whole world turns about.
    copy_vec(point, g ? group_reference_point(g) : world_lists.world_centre);
    return 0;
}

int VORNIX_group_set_rotate_reference_point(const char *export_name, vornix_handle group_handle, const double point[3]) {
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g) || !arrays_given(export_name, {point})) return -1;
    // The address from group_reference_point is used at once and not kept, since making another
    // group can move the table. For handle 0 this overwrites the world's centre itself.
    copy_vec(g ? group_reference_point(g) : world_lists.world_centre, point);
    return 0;
}

int VORNIX_group_get_dimensions(const char *export_name, vornix_handle group_handle, double dimensions[3]) {
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g) || !arrays_given(export_name, {dimensions})) return -1;
    // Zeroed before anything can fail, so a result of -1 from the axis step leaves (0, 0, 0) and
    // not old values.
    set_vec(dimensions, 0, 0, 0);
    double axes[16], inverse[16];
    if (!axes_and_inverse(g, axes, inverse)) return -1;
    // Reversed infinities make the first point replace both limits, whatever its coordinates.
    double low[3] = {INFINITY, INFINITY, INFINITY}, high[3] = {-INFINITY, -INFINITY, -INFINITY};
    bool any = false;
    // Takes the polygons of disabled sub-groups too, so hiding a part does not change the reported
    // size.
    for_each_group_polygon(g, group_parts::all, [&](polygon *p) {
        for (const point *q = p->points; q; q = q->next) {
            double at[3];
            const double position[3] = {q->x, q->y, q->z};
            // Positions are expressed in the group's own axes before they are compared, so a
            // turned box keeps its width, depth and height. If the values along one axis run from
            // 2 to 5, that dimension is 3.
            rotate_vec_by_mat_to(at, position, inverse);
            for (int axis = 0; axis < 3; ++axis) {
                low[axis] = std::fmin(low[axis], at[axis]);
                high[axis] = std::fmax(high[axis], at[axis]);
            }
            any = true;
        }
    });
    // A group without points has no extent: (0, 0, 0), not the distance between the start values.
    if (any)
        for (int axis = 0; axis < 3; ++axis) dimensions[axis] = high[axis] - low[axis];
    return 0;
}

int VORNIX_group_calculate_axis_system(const char *export_name, vornix_handle group_handle, double x[3], double y[3],
                                       double z[3]) {
    group *g = nullptr;
    // The world has no axis record, so handle 0 gives -1 here without a message.
    if (!check_group(group_handle, export_name, &g) || !g || !arrays_given(export_name, {x, y, z})) return -1;
    const int result = group_calculate_axis_system(g);
    // The axes are the first three cells of the matrix rows, which start at 0, 4 and 8. They are
    // copied even when the calculation reports failure, so the caller has to look at the result
    // before using them.
    copy_vec(x, g->axis_system);
    copy_vec(y, g->axis_system + 4);
    copy_vec(z, g->axis_system + 8);
    return result;
}

int VORNIX_group_convert_point_to_world_space(const char *export_name, vornix_handle group_handle, const double p[3],
                                              double out[3]) {
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g) || !g || !arrays_given(export_name, {p, out})) return -1;
    // The axes are calculated anew on each call, so the result does not depend on an earlier call
    // to the axis export.
    if (group_calculate_axis_system(g) != 0) return -1;
    rotate_vec_by_mat_to(out, p, g->axis_system);
    return 0;
}

int VORNIX_group_convert_point_to_world_space_fast(const char *export_name, vornix_handle group_handle,
                                                   const double p[3], double out[3]) {
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g) || !g || !arrays_given(export_name, {p, out})) return -1;
    // Skips the axis calculation and uses the transform that group_turn accumulates. The two
    // conversions read different matrices, so one cannot simply stand in for the other.
    mul_vec_mat3(out, p, g->accumulated_transform);
    return 0;
}

int VORNIX_group_convert_point_to_group_space(const char *export_name, vornix_handle group_handle, const double p[3],
                                              double out[3]) {
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g) || !g || !arrays_given(export_name, {p, out})) return -1;
    double axes[16], inverse[16];
    // Converts with the inverse of the matrix that VORNIX_group_convert_point_to_world_space uses.
    // Axes that cannot be inverted give -1 and leave out unwritten.
    if (!axes_and_inverse(g, axes, inverse)) return -1;
    rotate_vec_by_mat_to(out, p, inverse);
    return 0;
}

vornix_handle VORNIX_group_get_bottom_polygon(const char *export_name, vornix_handle h) {
    return polygon_by_orientation(export_name, h, ORIENTATION_BOTTOM);
}
vornix_handle VORNIX_group_get_top_polygon(const char *export_name, vornix_handle h) {
    return polygon_by_orientation(export_name, h, ORIENTATION_TOP);
}
vornix_handle VORNIX_group_get_front_polygon(const char *export_name, vornix_handle h) {
    return polygon_by_orientation(export_name, h, ORIENTATION_FRONT);
}
vornix_handle VORNIX_group_get_back_polygon(const char *export_name, vornix_handle h) {
    return polygon_by_orientation(export_name, h, ORIENTATION_BACK);
}

int VORNIX_group_set_orientation(const char *export_name, vornix_handle group_handle, vornix_handle polygon_handle,
                                 int orientation) {
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g)) return -1;
    // Polygon handle 0 passes here because orientation 0 only clears marks and needs no target.
    if (polygon_handle && !check_handle(polygon_handle, export_name, VORNIX_KIND_POLYGON)) return -1;
    // Decides which old marks give way. Opposite sides are cleared as a pair: setting TOP removes
    // TOP and BOTTOM marks but leaves FRONT and BACK alone. Any value outside the two pairs, 0
    // included, clears every mark.
    auto clears = [orientation](int code) {
        if (orientation == ORIENTATION_TOP || orientation == ORIENTATION_BOTTOM)
            return code == ORIENTATION_TOP || code == ORIENTATION_BOTTOM;
        if (orientation == ORIENTATION_FRONT || orientation == ORIENTATION_BACK)
            return code == ORIENTATION_FRONT || code == ORIENTATION_BACK;
        return true;
    };
    // The walk covers the enabled parts only, so marks on polygons in disabled sub-groups stay.
    for (polygon *p = group_get_first_polygon(g); p; p = group_get_next_polygon(g, p))
        if (clears(p->rare().orientation)) p->rare_to_write().orientation = ORIENTATION_NONE;
    if (orientation == 0) return 0;
    // Here a polygon is required, so handle 0 ends in -1. A failed check is reported under the
    // name passed here, not under export_name.
    polygon *target = checked_record<polygon>(polygon_handle, "VORNIX_polygon_set_orientation");
    if (!target) return -1;
    // Has to follow the clearing loop, which would otherwise wipe the new mark when the target
    // lies in the group.
    target->set_rare(&polygon_rare::orientation, orientation);
    return orientation;
}

int VORNIX_group_count_intersections(const char *export_name, vornix_handle a_handle, vornix_handle b_handle) {
    group *a = nullptr, *b = nullptr;
    // Checked, unlike before: a stale handle would otherwise be read as a group.
    if (!check_group(a_handle, export_name, &a) || !check_group(b_handle, export_name, &b)) return 0;
    // A result of 0 can mean no intersections, a failed check or a group counted against its own
    // ancestor.
    return group_count_intersections(a, b);
}

int VORNIX_group_is_rotation_enabled(const char *export_name, vornix_handle group_handle) {
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g)) return -1;
    // The answer is the reverse of the test: a single rotated polygon makes it 0. A failed check
    // gives -1, so a plain truth test would read it as enabled.
    return group_has_rotated_polygon(g) ? 0 : 1;
}

}  // namespace vornix_impl
