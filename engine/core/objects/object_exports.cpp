// The object exports: each checks its handle, then works through the dynamic object operations.
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "core/bsp/bsp_node.h"
#include "core/bsp/walk.h"
#include "core/bsp/world_module.h"
#include "core/camera/camera.h"
#include "core/chase/chase_codes.h"
#include "core/frame/checks.h"
#include "core/groups/group.h"
#include "core/log/report.h"
#include "core/math/matrix.h"
#include "core/math/scalar.h"
#include "core/math/vector.h"
#include "core/memory/block_copy.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/records/intrusive_list.h"
#include "core/records/new_record.h"
#include "core/text/jstring.h"
#include "core/tracks/track.h"
#include "core/world/world_state.h"
#include "vornix_impl_object.h"
#include "vxplatform/clock.h"

namespace {

// The object behind a handle, or NULL after the check's log line and box (or a NULL-array report).
dynamic_object *checked(vornix_handle handle, const char *export_name, std::initializer_list<const void *> arrays = {}) {
    // The handle is settled before the arrays are looked at, so a call that is wrong in both ways
    // reports only the handle. A caller that gets NULL returns its own failure value without a
    // further message.
    dynamic_object *o = checked_record<dynamic_object>(handle, export_name);
    if (!o) return nullptr;
    // Only the pointers are compared with null; the length of an array is the caller's to keep.
    // The first null one ends the check, so a call with several gives one report.
    for (const void *array : arrays) {
        if (!array) {
            reportf("%s: NULL argument\n", export_name);
            return nullptr;
        }
    }
    return o;
}

// A null record becomes handle 0, so the result of a search or a link can be returned without a
// test at each export.
vornix_handle handle_of(const dynamic_object *o) { return o ? o->handle : 0; }

// Row i of the 4x4 matrix starts at element 4 * i, so i = 2 copies elements 8, 9 and 10. Rows 0 to
// 2 are the x, y and z axes; the location is in elements 12 to 14.
void rows_of(const dynamic_object *o, int i, double *out) { copy_vec(out, o->total_move + 4 * i); }

// The space flag is tested before anything moves, so a refused call leaves the object in place and
// returns what the warning box returns. The track update runs last, with the move already applied.
int move_checked(dynamic_object *o, int space, const double *v) {
    if (space != 0 && space != OBJECT_SPACE && space != CAMERA_SPACE_OF_OBJECTS)
        return show_warning_box("VORNIX_object_move: invalid space_flag\n");
    dynamic_move(o, v, space);
    dynamic_track_update(o);
    return 1;
}

// Turns a vector field to a new direction with the given length. With length 10 and direction (0,
// 3, 4) the unit vector is (0, 0.6, 0.8) and the field becomes (0, 6, 8). The work is done in a
// local copy, so the caller's direction stays unchanged.
void set_direction_keeping_length(double *field, double length, const double *direction) {
    double d[3];
    copy_vec(d, direction);
    // A direction that normalize_vector cannot handle is replaced by the x axis, so the field
    // still gets a vector of the asked length.
    if (normalize_vector(d) != 0) set_vec(d, 1, 0, 0);
    mul_vec_scalar(field, d, length);
}

}  // namespace

namespace vornix_impl {

// There is no handle to check here, so the export name goes unused. The search runs over the
// world's object list, and no match gives 0.
vornix_handle VORNIX_object_get_object_using_name(const char *, const char *name) {
    return handle_of(dynamic_find_using_name(world_lists.dynamic_objects, name));
}

vornix_handle VORNIX_object_get_first_object(const char *) { return handle_of(world_lists.dynamic_objects); }

// Reads the link from the object behind the handle, so a caller that deletes objects during a walk
// must fetch the next handle before deleting the current one. The end of the list gives 0.
vornix_handle VORNIX_object_get_next_object(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    return o ? handle_of(o->next) : 0;
}

// Returns the object's own string, not a copy. A caller that needs the text after a rename or a
// delete has to copy it first.
const char *VORNIX_object_get_name(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    return o ? o->name : nullptr;
}

const char *VORNIX_object_get_type_name(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    return o ? o->type_name : nullptr;
}

// An empty name is refused before the old one is touched. Other records that hold this name as
// text, such as the chased_name of a chaser, are not changed here, though their pointers to the
// object remain.
int VORNIX_object_set_name(const char *export_name, vornix_handle object, const char *name) {
    dynamic_object *o = checked(object, export_name);
    if (!o) return -1;
    if (!name || !*name) {
        reportf("%s: can set an empty name\n", export_name);
        return -1;
    }
    if (dynamic_set_text(&o->name, name) != 0) {
        reportf("%s: failed allocating new name\n", export_name);
        return -1;
    }
    return 0;
}

// Unlike the name, the type name may be empty or null: the text goes to dynamic_set_text untested,
// and a null there clears the field.
int VORNIX_object_set_type_name(const char *export_name, vornix_handle object, const char *name) {
    dynamic_object *o = checked(object, export_name);
    if (!o) return -1;
    if (dynamic_set_text(&o->type_name, name) != 0) {
        reportf("%s: failed allocating new name\n", export_name);
        return -1;
    }
    return 0;
}

// The setter puts no range on the number, so -1 can be a stored value as well as the sign of a
// failed check.
int VORNIX_object_get_object_type_number(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    return o ? o->object_type : -1;
}

int VORNIX_object_get_control_type_number(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    return o ? o->control_type : -1;
}

// The result is the number just stored and not a success flag: storing 5 returns 5, and storing 0
// returns 0.
int VORNIX_object_set_object_type_number(const char *export_name, vornix_handle object, int number) {
    dynamic_object *o = checked(object, export_name);
    if (!o) return 0;
    return o->object_type = number;
}

int VORNIX_object_set_control_type_number(const char *export_name, vornix_handle object, int number) {
    dynamic_object *o = checked(object, export_name);
    if (!o) return 0;
    return o->control_type = number;
}

const char *VORNIX_object_get_track_name(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    return o ? o->track_name : nullptr;
}

// An object without a track gives 0, the same value that VORNIX_object_set_track takes to detach
// one.
vornix_handle VORNIX_object_get_track_handle(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    return o && o->track ? o->track->handle : 0;
}

// Keeps the track's name and pointer in step, because connect_tracks_to_dynamic_objects finds the
// track again by its name. A pointer changed alone would be lost at the next connection.
int VORNIX_object_set_track(const char *export_name, vornix_handle object, vornix_handle track_handle) {
    dynamic_object *o = checked(object, export_name);
    if (!o) return -1;
    // Track handle 0 is a request to detach and not an error, so it is dealt with before the
    // handle check.
    if (!track_handle) {
        dynamic_set_text(&o->track_name, nullptr);
        o->track = nullptr;
        return 0;
    }
    track *t = checked_record<track>(track_handle, export_name);
    if (!t) return -1;
    // The name is set before the pointer, so when the text cannot be stored the object still
    // points to its former track.
    if (dynamic_set_text(&o->track_name, t->name) != 0) return -1;
    o->track = t;
    dynamic_update_track_target(o);
    o->next_track_point = dynamic_get_next_track_point_index(o);
    return 0;
}

int VORNIX_object_get_track_offset(const char *export_name, vornix_handle object, double offset[3]) {
    dynamic_object *o = checked(object, export_name, {offset});
    if (!o) return -1;
    copy_vec(offset, o->track_offset);
    return 0;
}

// connect_one_track subtracts this offset from the object's location when it looks for the nearest
// point of a cyclic track. Setting it here does not choose next_track_point again.
int VORNIX_object_set_track_offset(const char *export_name, vornix_handle object, const double offset[3]) {
    dynamic_object *o = checked(object, export_name, {offset});
    if (!o) return -1;
    copy_vec(o->track_offset, offset);
    return 0;
}

int VORNIX_object_get_next_point_on_track(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    return o ? o->next_track_point : -1;
}

// An index outside the track is stored clamped, and -1 tells the caller that it was changed. On a
// track of 5 points, 7 stores 4 and returns -1, while 4 stores 4 and returns 0. An object without
// a track is left as it is.
int VORNIX_object_set_next_point_on_track(const char *export_name, vornix_handle object, int index) {
    dynamic_object *o = checked(object, export_name);
    if (!o || !o->track) return -1;
    // For a track of 0 points the last index would be -1, and std::clamp needs its upper bound to
    // be no lower than its lower one. The limit of 0 keeps the bounds in order.
    const int last = std::max(0, o->track->point_count - 1);
    const int clamped = std::clamp(index, 0, last);
    o->next_track_point = clamped;
    return clamped == index ? 0 : -1;
}

// The track update follows the new location, in the same order as in move_checked, so that it runs
// on the place the object was put.
int VORNIX_object_set_location1(const char *export_name, vornix_handle object, const double location[3]) {
    dynamic_object *o = checked(object, export_name, {location});
    if (!o) return 0;
    dynamic_set_location(o, location);
    dynamic_track_update(o);
    return 1;
}

// Reads the location from the translation row of total_move. There is no result to test: after a
// failed check the three outputs keep what they held before the call.
void VORNIX_object_get_location(const char *export_name, vornix_handle object, double *x, double *y, double *z) {
    dynamic_object *o = checked(object, export_name, {x, y, z});
    if (!o) return;
    *x = o->total_move[12];
    *y = o->total_move[13];
    *z = o->total_move[14];
}

int VORNIX_object_get_location1(const char *export_name, vornix_handle object, double location[3]) {
    dynamic_object *o = checked(object, export_name, {location});
    if (!o) return 0;
    dynamic_get_location(o, location);
    return 1;
}

// Packs the three components for move_checked, which tests the space flag.
// VORNIX_object_move_including_sons uses the same helper, so both accept the same flags.
int VORNIX_object_move(const char *export_name, vornix_handle object, int space, double x, double y, double z) {
    dynamic_object *o = checked(object, export_name);
    if (!o) return 0;
    const double v[3] = {x, y, z};
    return move_checked(o, space, v);
}

int VORNIX_object_set_direction1(const char *export_name, vornix_handle object, const double direction[3]) {
    dynamic_object *o = checked(object, export_name, {direction});
    if (!o) return 0;
    dynamic_set_direction(o, direction);
    return 1;
}

// The three outputs may lie anywhere in the caller's memory, so the direction is first read into a
// local array and then handed out one by one.
void VORNIX_object_get_direction(const char *export_name, vornix_handle object, double *x, double *y, double *z) {
    dynamic_object *o = checked(object, export_name, {x, y, z});
    if (!o) return;
    double d[3];
    dynamic_get_direction(o, d);
    *x = d[0];
    *y = d[1];
    *z = d[2];
}

int VORNIX_object_get_direction1(const char *export_name, vornix_handle object, double direction[3]) {
    dynamic_object *o = checked(object, export_name, {direction});
    if (!o) return 0;
    dynamic_get_direction(o, direction);
    return 1;
}

// The axes need not be of unit length or exactly perpendicular, since they are orthonormalized
// first. Axes for which that fails return -1 before the object is touched.
int VORNIX_object_set_axis_system(const char *export_name, vornix_handle object, const double x[3], const double y[3],
                                  const double z[3]) {
    dynamic_object *o = checked(object, export_name, {x, y, z});
    if (!o) return -1;
    // orthonormalize_axis_system works in place and the caller's vectors are const, so it gets
    // copies.
    double a[3], b[3], c[3];
    copy_vec(a, x);
    copy_vec(b, y);
    copy_vec(c, z);
    if (orthonormalize_axis_system(a, b, c) != 0) return -1;
    dynamic_set_axis_system(o, a, b, c);
    return 0;
}

int VORNIX_object_get_axis_system(const char *export_name, vornix_handle object, double x[3], double y[3], double z[3]) {
    dynamic_object *o = checked(object, export_name, {x, y, z});
    if (!o) return 0;
    dynamic_get_axis_system(o, x, y, z);
    return 1;
}

// This and the two exports after it read one row of total_move each, so an axis comes without the
// separate scale field being consulted.
int VORNIX_object_get_x_axis(const char *export_name, vornix_handle object, double x[3]) {
    dynamic_object *o = checked(object, export_name, {x});
    if (!o) return 0;
    rows_of(o, 0, x);
    return 1;
}

int VORNIX_object_get_y_axis(const char *export_name, vornix_handle object, double y[3]) {
    dynamic_object *o = checked(object, export_name, {y});
    if (!o) return 0;
    rows_of(o, 1, y);
    return 1;
}

int VORNIX_object_get_z_axis(const char *export_name, vornix_handle object, double z[3]) {
    dynamic_object *o = checked(object, export_name, {z});
    if (!o) return 0;
    rows_of(o, 2, z);
    return 1;
}

// Each use defines two exports for one axis: the first passes its angle through convert, the
// second takes radians as they are. For x, 90 degrees reach dynamic_rotate_x as about 1.5708. A
// space other than OBJECT_SPACE is taken as 0, so unlike in a move no flag is refused.
#define VX_ROTATE(axis, convert)                                                                          \
    int VORNIX_object_rotate_##axis(const char *export_name, vornix_handle object, double angle, int space) { \
        dynamic_object *o = checked(object, export_name);                                                  \
        if (!o) return 0;                                                                                  \
        dynamic_rotate_##axis(o, convert(angle), space == OBJECT_SPACE ? OBJECT_SPACE : 0);                \
        return 0;                                                                                          \
    }                                                                                                      \
    int VORNIX_object_rotate_##axis##_radians(const char *export_name, vornix_handle object, double angle,  \
                                              int space) {                                                 \
        dynamic_object *o = checked(object, export_name);                                                  \
        if (!o) return 0;                                                                                  \
        dynamic_rotate_##axis(o, angle, space == OBJECT_SPACE ? OBJECT_SPACE : 0);                         \
        return 0;                                                                                          \
    }
// The three uses differ only in the axis pasted into the names. The macro is undefined right after
// them, so it does not reach the rest of the program.
VX_ROTATE(x, deg_to_rad)
VX_ROTATE(y, deg_to_rad)
VX_ROTATE(z, deg_to_rad)
#undef VX_ROTATE

double VORNIX_object_get_cos_pitch(const char *export_name, vornix_handle object) {
    // A cosine lies between -1 and 1, so -9999 cannot be mistaken for a result. The bank and head
    // exports use the same value.
    dynamic_object *o = checked(object, export_name);
    return o ? dynamic_get_cos_pitch(o) : -9999;
}

double VORNIX_object_get_cos_bank(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    return o ? dynamic_get_cos_bank(o) : -9999;
}

double VORNIX_object_get_cos_head(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    return o ? dynamic_get_cos_head(o) : -9999;
}

int VORNIX_object_get_transformation_matrix(const char *export_name, vornix_handle object, double matrix[16]) {
    dynamic_object *o = checked(object, export_name, {matrix});
    if (!o) return 0;
    copy_mat(matrix, o->total_move);
    return 0;
}

// Replaces the whole placement. Both matrices receive the caller's values and are equal
// afterwards, while VORNIX_object_set_scale lets them differ through the scale.
int VORNIX_object_set_transformation_matrix(const char *export_name, vornix_handle object, const double matrix[16]) {
    dynamic_object *o = checked(object, export_name, {matrix});
    if (!o) return 0;
    copy_mat(o->total_move, matrix);
    copy_mat(o->transformation, matrix);
    // The scale goes back to 1 along with the matrices. An old factor left here would come into
    // play again at the next dynamic_rebuild_transformation.
    set_vec(o->scale, 1, 1, 1);
    return 1;
}

// Uses total_move as it stands at the call, so the result holds only until the object moves or
// turns again.
int VORNIX_object_convert_point_to_world_space(const char *export_name, vornix_handle object, const double p[3],
                                               double out[3]) {
    dynamic_object *o = checked(object, export_name, {p, out});
    if (!o) return -1;
    mul_vec_mat3(out, p, o->total_move);
    return 0;
}

int VORNIX_object_convert_point_to_object_space(const char *export_name, vornix_handle object, const double p[3],
                                                double out[3]) {
    dynamic_object *o = checked(object, export_name, {p, out});
    if (!o) return -1;
    double inverse[16];
    // The inverse is worked out anew on each call, because total_move may have changed since the
    // last one. A matrix without an inverse returns -1 and leaves the output unwritten.
    if (invert_mat(inverse, o->total_move) != 0) return -1;
    mul_vec_mat3(out, p, inverse);
    return 0;
}

// An object chases one target at a time, so the other two pointers are cleared when one is set.
// The target's name is stored too, because connect_chase_objects drops all three pointers and
// looks the target up by name. The chase type is not touched.
int VORNIX_object_set_object_to_chase(const char *export_name, vornix_handle object, vornix_handle chased) {
    dynamic_object *o = checked(object, export_name);
    // The second handle is looked at only if the first one passed, so a bad object gives one
    // report. A null target then stands for the failure of either.
    dynamic_object *target = o ? checked(chased, export_name) : nullptr;
    if (!target) return 0;
    o->chased_camera = nullptr;
    o->chased_group = nullptr;
    o->chased_object = target;
    dynamic_set_text(&o->chased_name, target->name);
    return 1;
}

// Works as the object variant does, with the camera as the one target left. Both handles are
// settled before any pointer is cleared, so a failed call keeps the old chase.
int VORNIX_object_set_camera_to_chase(const char *export_name, vornix_handle object, vornix_handle camera_handle) {
    dynamic_object *o = checked(object, export_name);
    camera *c = o ? checked_record<camera>(camera_handle, export_name) : nullptr;
    if (!c) return 0;
    o->chased_object = nullptr;
    o->chased_group = nullptr;
    o->chased_camera = c;
    dynamic_set_text(&o->chased_name, c->name);
    return 1;
}

// The kind check and the test for a zero handle both come before the lookup, because the group
// found is used for its name without a further test.
int VORNIX_object_set_group_to_chase(const char *export_name, vornix_handle object, vornix_handle group_handle) {
    dynamic_object *o = checked(object, export_name);
    if (!o || !check_handle(group_handle, export_name, VORNIX_KIND_GROUP)) return 0;
    if (!group_handle) return show_warning_box("VORNIX_object_set_group_to_chase: got a NULL handle\n");
    group *g = lookup<group>(group_handle);
    o->chased_object = nullptr;
    o->chased_camera = nullptr;
    o->chased_group = g;
    dynamic_set_text(&o->chased_name, g->name);
    return 1;
}

// The setters and connect_chase_objects leave at most one of the three targets set. A caller that
// does not know the kind asks this export and the next two in turn and takes the handle that is
// not 0.
vornix_handle VORNIX_object_get_chased_object(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    return o && o->chased_object ? o->chased_object->handle : 0;
}

vornix_handle VORNIX_object_get_chased_camera(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    return o && o->chased_camera ? o->chased_camera->handle : 0;
}

vornix_handle VORNIX_object_get_chased_group(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    return o && o->chased_group ? o->chased_group->handle : 0;
}

int VORNIX_object_get_chase_offset(const char *export_name, vornix_handle object, double offset[3]) {
    dynamic_object *o = checked(object, export_name, {offset});
    if (!o) return -1;
    copy_vec(offset, o->chase_offset);
    return 0;
}

int VORNIX_object_set_chase_offset(const char *export_name, vornix_handle object, const double offset[3]) {
    dynamic_object *o = checked(object, export_name, {offset});
    if (!o) return -1;
    copy_vec(o->chase_offset, offset);
    return 0;
}

double VORNIX_object_get_chase_softness(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    return o ? o->chase_softness : -1;
}

// The softness is held between 0 and 1: 1.5 is stored as 1 and -0.2 as 0. The -1 that the getter
// returns on a failed check is therefore never a value set here.
void VORNIX_object_set_chase_softness(const char *export_name, vornix_handle object, double softness) {
    dynamic_object *o = checked(object, export_name);
    if (o) o->chase_softness = std::clamp(softness, 0.0, 1.0);
}

int VORNIX_object_get_chase_type(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    return o ? o->chase_type : -1;
}

// Setting the type the object already has changes nothing, neither its tick nor its stored name.
void VORNIX_object_set_chase_type(const char *export_name, vornix_handle object, int chase_type) {
    dynamic_object *o = checked(object, export_name);
    if (!o || o->chase_type == chase_type) return;
    // last_tick is zeroed only when a chase starts from none. A switch from one chase type to
    // another keeps it, so timing runs on.
    if (o->chase_type == CHASE_NONE) o->last_tick = 0;
    o->chase_type = chase_type;
    char name[CHASE_NAME_BUFFER_SIZE];
    // The name is built again from the new number and the falling state, because
    // connect_chase_objects derives the type from the name. With the old name left in place, the
    // next connection would bring the old type back.
    chase_convert_number_to_string(name, sizeof name, chase_type, o->falling_from_track, o->falling_height);
    dynamic_set_text(&o->chase_type_name, name);
    dynamic_track_update(o);
}

int VORNIX_object_set_chase_distance(const char *export_name, vornix_handle object, double distance) {
    dynamic_object *o = checked(object, export_name);
    if (!o) return 0;
    o->chase_distance = distance;
    return 1;
}

double VORNIX_object_get_chase_distance(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    return o ? o->chase_distance : 0.0;
}

// Stores the height and the ignore flag and switches falling on. The result is the ignore flag as
// stored, so a call with ignore 0 returns 0 after doing its work.
int VORNIX_object_set_falling_from_track(const char *export_name, vornix_handle object, double height, int ignore) {
    dynamic_object *o = checked(object, export_name);
    if (!o) return 0;
    o->falling_height = height;
    o->falling_from_track = 1;
    return o->ignore_dynamic_while_falling = ignore;
}

// Only the switch is cleared. The height and the ignore flag stay in the object, and
// VORNIX_object_get_falling_from_track_params still gives them.
int VORNIX_object_unset_falling_from_track(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    if (!o) return 0;
    o->falling_from_track = 0;
    return 1;
}

// All three outputs are required; one null pointer means that none is written. The result repeats
// the falling flag.
int VORNIX_object_get_falling_from_track_params(const char *export_name, vornix_handle object, int *falling,
                                                double *height, int *ignore) {
    dynamic_object *o = checked(object, export_name, {falling, height, ignore});
    if (!o) return 0;
    *falling = o->falling_from_track;
    *height = o->falling_height;
    *ignore = o->ignore_dynamic_while_falling;
    return o->falling_from_track;
}

// Copies the stored field as it stands, whether or not falling is switched on at the moment.
int VORNIX_object_get_location_on_track_before_falling(const char *export_name, vornix_handle object,
                                                       double location[3]) {
    dynamic_object *o = checked(object, export_name, {location});
    if (!o) return 0;
    copy_vec(location, o->location_before_falling);
    return 1;
}

int VORNIX_object_get_speed(const char *export_name, vornix_handle object, double speed[3]) {
    dynamic_object *o = checked(object, export_name, {speed});
    if (!o) return 0;
    copy_vec(speed, o->speed);
    return 1;
}

int VORNIX_object_get_force(const char *export_name, vornix_handle object, double force[3]) {
    dynamic_object *o = checked(object, export_name, {force});
    if (!o) return 0;
    copy_vec(force, o->force);
    return 1;
}

// The speed is kept as a vector and as a length in absolute_speed, so the vector is handed to
// dynamic_set_speed and not written into the field here. The force below is treated in the same
// way.
int VORNIX_object_set_speed(const char *export_name, vornix_handle object, const double speed[3]) {
    dynamic_object *o = checked(object, export_name, {speed});
    if (o) dynamic_set_speed(o, speed);
    return 0;
}

int VORNIX_object_set_force(const char *export_name, vornix_handle object, const double force[3]) {
    dynamic_object *o = checked(object, export_name, {force});
    if (o) dynamic_set_force(o, force);
    return 0;
}

// Reads the stored length and does not compute it from the speed vector, so code that writes the
// vector directly has to keep absolute_speed in step.
double VORNIX_object_get_absolute_speed(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    return o ? o->absolute_speed : 0.0;
}

double VORNIX_object_get_absolute_force(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    return o ? o->absolute_force : 0.0;
}

int VORNIX_object_set_absolute_speed(const char *export_name, vornix_handle object, double speed) {
    dynamic_object *o = checked(object, export_name);
    if (!o) return 0;
    dynamic_set_absolute_speed(o, speed);
    return 1;
}

int VORNIX_object_set_absolute_force(const char *export_name, vornix_handle object, double force) {
    dynamic_object *o = checked(object, export_name);
    if (!o) return 0;
    dynamic_set_absolute_force(o, force);
    return 1;
}

// Turns the speed and keeps its size: the vector is built again with length absolute_speed, which
// stays as it was. At an absolute speed of 0 the result is the zero vector, which retains nothing
// of the direction given.
int VORNIX_object_set_speed_direction(const char *export_name, vornix_handle object, const double direction[3]) {
    dynamic_object *o = checked(object, export_name, {direction});
    if (!o) return 0;
    set_direction_keeping_length(o->speed, o->absolute_speed, direction);
    return 1;
}

// The force counterpart, with absolute_force as the length to keep.
int VORNIX_object_set_force_direction(const char *export_name, vornix_handle object, const double direction[3]) {
    dynamic_object *o = checked(object, export_name, {direction});
    if (!o) return 0;
    set_direction_keeping_length(o->force, o->absolute_force, direction);
    return 1;
}

// A failed check gives -1 here and for friction and elasticity below, while the absolute speed and
// force above give 0.
double VORNIX_object_get_max_speed(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    return o ? o->max_speed : -1;
}

double VORNIX_object_get_friction(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    return o ? o->friction : -1;
}

double VORNIX_object_get_elasticity(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    return o ? o->elasticity : -1;
}

int VORNIX_object_set_max_speed(const char *export_name, vornix_handle object, double value) {
    dynamic_object *o = checked(object, export_name);
    if (!o) return 0;
    o->max_speed = value;
    return 1;
}

int VORNIX_object_set_elasticity(const char *export_name, vornix_handle object, double value) {
    dynamic_object *o = checked(object, export_name);
    if (!o) return 0;
    o->elasticity = value;
    return 1;
}

// Only the upper end is limited: 1.4 is stored as 1, and values below 1 go in as they are.
void VORNIX_object_set_friction(const char *export_name, vornix_handle object, double value) {
    dynamic_object *o = checked(object, export_name);
    if (o) o->friction = std::min(value, 1.0);
}

// The field holds the opposite of the flag. Flag 1 stores and returns 0; any other flag stores and
// returns 1, which leaves the advancing to the caller.
int VORNIX_object_advance_automatically(const char *export_name, vornix_handle object, int flag) {
    dynamic_object *o = checked(object, export_name);
    if (!o) return 0;
    return o->manual_advance = flag != 1;
}

// One setting shared by all objects, so it takes no handle. It is stored as 1 or 0 while the
// getter answers 1 or 2: setting units 2 stores and returns 0, and the getter then reports 2.
int VORNIX_object_set_speed_units(const char *, int units) { return motion_settings.object_speed_units = units == 1; }

int VORNIX_object_get_speed_units(const char *) { return motion_settings.object_speed_units == 1 ? 1 : 2; }

int VORNIX_object_reset_distance_counter(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    if (!o) return 0;
    o->distance_counter = 0;
    return 1;
}

double VORNIX_object_get_distance_counter(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    return o ? o->distance_counter : 0.0;
}

// The box is worked out at the call, with the minimum in elements 0 to 2 and the maximum in 3 to
// 5. The object's world_box_min and world_box_max are not used, since dynamic_insert_all_into_bsp
// refreshes them only when it places the objects.
int VORNIX_object_get_bounding_box(const char *export_name, vornix_handle object, double box[6]) {
    dynamic_object *o = checked(object, export_name, {box});
    if (!o) return 0;
    dynamic_get_world_box(o, box);
    return 0;
}

// Starts from a byte copy of the source and then replaces what the two must not share, such as the
// handle, the list links and the texts. With copy_polygons set the copy gets a module of its own;
// otherwise, or if that fails, it draws the source's module and is marked with shares_module.
vornix_handle VORNIX_object_duplicate(const char *export_name, vornix_handle object, int copy_polygons) {
    dynamic_object *source = checked(object, export_name);
    if (!source) return 0;
    dynamic_object *copy = init_dynamic_object();
    if (!copy) {
        reportf("%s: failed to alloc mem\n", export_name);
        return 0;
    }
    // The handle given to the new record is saved across the memcpy, which overwrites it. Without
    // this both objects would carry the source's handle.
    const vornix_handle own_handle = copy->handle;
    std::memcpy(static_cast<void *>(copy), source, sizeof *copy);
    copy->handle = own_handle;
    copy->disabled = 0;
    // The copied links lead into the source's places in the world list and in the node lists. They
    // are cleared so that the copy is in no list until it is added below, and in no BSP node until
    // the next placement.
    copy->next = copy->node_next = nullptr;
    copy->bsp_node_of[0] = copy->bsp_node_of[1] = nullptr;
    copy->is_copy = 1;
    // After the memcpy these fields hold the source's own strings. Each needs its own duplicate,
    // or freeing one object would leave the other with dangling pointers. A new text field in
    // dynamic_object has to be added to this list.
    char **texts[] = {&copy->module_name, &copy->type_name, &copy->name, &copy->track_name, &copy->chased_name,
                      &copy->chase_type_name, &copy->father_name};
    bool failed = false;
    for (char **field : texts) {
        // The field is emptied before dynamic_set_text sees it, so the source's string is not
        // taken for an old text of the copy. The loop runs on after a failure, because the
        // remaining fields must be detached from the source before the copy is freed.
        const char *original = *field;
        *field = nullptr;
        if (original && dynamic_set_text(field, original) != 0) failed = true;
    }
    if (failed) {
        // The copy has not entered the world list yet, so there is nothing to unlink before it is
        // freed.
        free_dynamic_object(copy);
        reportf("%s: failed to alloc mem\n", export_name);
        return 0;
    }
    // mark_modules_used_by_dynamic_objects sets this flag for the objects present at the digest. A
    // copy can be made later, so its module is marked here.
    if (source->module) source->module->used_by_dynamic_object = 1;
    dynamic_add_to_list(&world_lists.dynamic_objects, copy);
    // For a shared module the work ends here: the module pointer that came with the memcpy stays,
    // and shares_module records that the module is not the copy's own.
    if (!copy_polygons) {
        copy->shares_module = 1;
        return copy->handle;
    }
    copy->shares_module = 0;
    // A source without a module ends up in the same branch as a failed duplication. The caller
    // still gets a valid handle, because the object itself is already complete and in the world
    // list.
    world_module *m = source->module ? module_duplicate(&world_lists.modules, source->module) : nullptr;
    if (!m) {
        reportf("%s: failed to duplicate module, recovering\n", export_name);
        // Sharing is the only sound way to keep drawing the source's polygons without owning them.
        copy->shares_module = 1;
        return copy->handle;
    }
    // The copy still points to the source's module and bears its name from the text loop. The
    // pointer, the polygons' link to their object and the module name all have to change together.
    copy->module = m;
    set_bsp_polygons_dynamic_object(copy, m->bsp_root);
    dynamic_set_text(&copy->module_name, m->name);
    return copy->handle;
}

// dynamic_delete returns 0 for success, which is turned into the 1 that callers of this export
// expect. The handle must not be used after that.
int VORNIX_object_delete(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    if (!o) return 0;
    return dynamic_delete(o, export_name) == 0 ? 1 : 0;
}

// A disabled object keeps its handle and its place in the world list. dynamic_insert_all_into_bsp
// passes it over, so it is left out of the tree from the next placement on.
int VORNIX_object_disable(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    if (!o) return 0;
    o->disabled = 1;
    return 1;
}

int VORNIX_object_enable(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    if (!o) return 0;
    o->disabled = 0;
    return 1;
}

int VORNIX_object_is_enabled(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    return o && !o->disabled ? 1 : 0;
}

// An object holds one event at a time, so a new call replaces the one that is waiting. A delay of
// 0 cancels it, and otherwise the event number is returned.
int VORNIX_object_set_event(const char *export_name, vornix_handle object, int delay_ms, int event) {
    dynamic_object *o = checked(object, export_name);
    if (!o) return 0;
    if (delay_ms == 0) {
        o->event_time = 0;
        o->event = 0;
        return 0;
    }
    o->event_time = vxp::tick_count() + static_cast<std::uint32_t>(delay_ms);
    // A sum that wraps to exactly 0, as 4294967196 plus 100 does in 32 bits, would read as no
    // event at all. It is stored as 1, one tick later.
    if (o->event_time == 0) o->event_time = 1;  // 0 means no event
    return o->event = event;
}

// The search covers only the tree of the object's own module, so a polygon of the same name
// elsewhere in the world is not found. An object without a module gives 0.
vornix_handle VORNIX_object_get_polygon(const char *export_name, vornix_handle object, const char *name) {
    dynamic_object *o = checked(object, export_name);
    if (!o || !o->module) return 0;
    polygon *p = bsp_find_polygon_by_name(o->module->bsp_root, name);
    return p ? p->handle : 0;
}

int VORNIX_object_get_number_of_polygons(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    return o && o->module ? bsp_count_polygons(o->module->bsp_root) : 0;
}

// No array size is passed, so the caller's array must have room for as many handles as
// VORNIX_object_get_number_of_polygons reports. An object without polygons counts as success and
// leaves the array unwritten.
int VORNIX_object_get_all_polygons(const char *export_name, vornix_handle object, vornix_handle polygons[]) {
    dynamic_object *o = checked(object, export_name, {polygons});
    if (!o) return -1;
    if (!o->module) return 0;
    const int n = bsp_count_polygons(o->module->bsp_root);
    if (n == 0) return 0;
    // The tree walk delivers record pointers while the caller wants handles, so the pointers go
    // through a temporary list that is freed before returning.
    auto **list = static_cast<polygon **>(j_alloc(sizeof(polygon *) * n));
    if (!list) return -1;
    int count = 0;
    bsp_get_all_polygons(o->module->bsp_root, list, &count);
    for (int i = 0; i < count && i < n; ++i) polygons[i] = list[i]->handle;
    j_free(list);
    return 0;
}

// Puts a polygon that no module holds yet into the root node of the object's module. The object
// must have a module with a root, and the polygon must pass polygon_is_valid, or nothing is
// changed.
int VORNIX_object_add_polygon(const char *export_name, vornix_handle object, vornix_handle polygon_handle) {
    dynamic_object *o = checked(object, export_name);
    polygon *p = o ? checked_record<polygon>(polygon_handle, export_name) : nullptr;
    if (!p || !polygon_is_valid(p) || !o->module || !o->module->bsp_root) return -1;
    bsp_node *root = o->module->bsp_root;
    // A polygon is in one list at most: pushed into a second one, both lists would be corrupted.
    if (const world_module *holder = module_holding_polygon(world_lists.modules, p)) {
        // A polygon already in this object counts as success, so the call can be repeated. One
        // that another module holds is refused and not moved over.
        if (holder == o->module) return 0;
        reportf("%s: the polygon is in the world already\n", export_name);
        return -1;
    }
    // The search above starts from the world's module list. This one asks the object's own tree
    // directly, so it also holds for a module that is not in that list.
    if (bsp_contains_polygon(root, p)) return 0;
    // Ties the polygon to its new place: the object becomes its owner, the module its holder, and
    // it no longer counts as loose.
    p->set_rare(&polygon_rare::owner, o);
    p->module = o->module;
    p->loose = 0;
    // The polygons of a 3D animation stay in triangle order: a new one goes behind them.
    if (o->animation_3d && root->polygons)
        intrusive_list<polygon>::push_back(&root->polygons, p);
    else
        intrusive_list<polygon>::push_front(&root->polygons, p);
    // The module's box follows its polygons.
    bsp_calculate_bounding_boxes(root);
    // The list of all polygons has to follow each addition and removal. Adding many polygons one
    // by one therefore pays for a rebuild and a new bounding box every time.
    rebuild_all_polygons_list();
    return 0;
}

// Removes the polygon from the object and frees it, so its handle must not be used afterwards.
// Each refusal comes before the first change.
int VORNIX_object_delete_polygon(const char *export_name, vornix_handle object, vornix_handle polygon_handle) {
    dynamic_object *o = checked(object, export_name);
    polygon *p = o ? checked_record<polygon>(polygon_handle, export_name) : nullptr;
    if (!p || !o->module || !o->module->bsp_root) return -1;
    bsp_node *root = o->module->bsp_root;
    // Only the root's own list is searched below, so the module must be a single node. A tree with
    // children could hold the polygon further down.
    if (root->front || root->back) {
        reportf("%s: doesnt work when using CREATE_BSP_FOR_DYNAMIC_OBJECTS\n", export_name);
        return -1;
    }
    // Unlinking also tests ownership: a polygon that is not in this root's list makes it fail, and
    // nothing is freed.
    if (polygon_remove_from_list(&root->polygons, p) != 0) return -1;
    // The marked polygon is a bare pointer in the world state, so it is dropped before the record
    // behind it goes away.
    if (world_lists.marked_polygon == p) world_lists.marked_polygon = nullptr;
    free_polygon(p);
    // The module's box may shrink without the polygon, and the list of all polygons must not keep
    // a pointer to the freed record.
    bsp_calculate_bounding_boxes(root);
    rebuild_all_polygons_list();
    return 0;
}

// Looks through the whole tree of the module and not only the root's list, so it also answers for
// objects whose module is split into nodes.
int VORNIX_object_is_polygon_part_of(const char *export_name, vornix_handle object, vornix_handle polygon_handle) {
    dynamic_object *o = checked(object, export_name);
    polygon *p = o ? checked_record<polygon>(polygon_handle, export_name) : nullptr;
    return p && o->module && bsp_contains_polygon(o->module->bsp_root, p) ? 1 : 0;
}

int VORNIX_object_make_collisional(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    if (!o) return 0;
    o->collisional = 1;
    return 1;
}

int VORNIX_object_make_non_collisional(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    if (!o) return 0;
    o->collisional = 0;
    return 1;
}

int VORNIX_object_is_collisional(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    return o ? o->collisional : 0;
}

// This switch is separate from the collisional flag above: changing one leaves the other as it is.
int VORNIX_object_enable_collision_test_for_chase_physics(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    if (!o) return 0;
    o->collision_test_for_physics = 1;
    return 1;
}

int VORNIX_object_cancel_collision_test_for_chase_physics(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    if (!o) return 0;
    o->collision_test_for_physics = 0;
    return 1;
}

int VORNIX_object_is_collision_test_for_chase_physics(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    return o ? o->collision_test_for_physics : 0;
}

// The angles come in degrees and are kept in radians, so 180 is stored as about 3.1416. The space
// is stored without a test and handed back by the getter.
int VORNIX_object_set_physics_rotation(const char *export_name, vornix_handle object, int space, double x, double y,
                                       double z) {
    dynamic_object *o = checked(object, export_name);
    if (!o) return 0;
    o->physics_rotation_space = space;
    set_vec(o->physics_rotation, deg_to_rad(x), deg_to_rad(y), deg_to_rad(z));
    return 1;
}

// Converts the stored radians back to degrees. The result is the space given to the setter and not
// a success flag, so 0 is an ordinary answer.
int VORNIX_object_get_physics_rotation(const char *export_name, vornix_handle object, double rotation[3]) {
    dynamic_object *o = checked(object, export_name, {rotation});
    if (!o) return 0;
    for (int i = 0; i < 3; ++i) rotation[i] = rad_to_deg(o->physics_rotation[i]);
    return o->physics_rotation_space;
}

// The centre is given in world space but kept in object space, so it travels with the object. For
// an unrotated object at (10, 0, 0), the centre (12, 0, 0) is stored as (2, 0, 0); once the object
// is at (20, 0, 0), the getter gives (22, 0, 0).
int VORNIX_object_set_rotation_center(const char *export_name, vornix_handle object, const double centre[3]) {
    dynamic_object *o = checked(object, export_name, {centre});
    if (!o) return -1;
    double inverse[16];
    // Without an inverse the point cannot be brought into object space, so the call returns -1 and
    // the old centre stays.
    if (invert_mat(inverse, o->total_move) != 0) return -1;
    mul_vec_mat3(o->rotation_centre, centre, inverse);
    return 0;
}

int VORNIX_object_get_rotation_center(const char *export_name, vornix_handle object, double centre[3]) {
    dynamic_object *o = checked(object, export_name, {centre});
    if (!o) return -1;
    mul_vec_mat3(centre, o->rotation_centre, o->total_move);
    return 0;
}

int VORNIX_object_set_father_object(const char *export_name, vornix_handle object, vornix_handle father) {
    dynamic_object *o = checked(object, export_name);
    if (!o) return 0;
    dynamic_object *f = nullptr;
    // Father handle 0 skips the check and leaves the pointer null, which asks for no father. Any
    // other handle must be a valid object, or the present father is kept.
    if (father && !(f = checked(father, export_name))) return 0;
    return dynamic_set_father(o, f);
}

vornix_handle VORNIX_object_get_father_object(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    return o ? handle_of(o->father) : 0;
}

// Handle 0 is allowed on either side and reaches dynamic_is_included_in as null. A handle that is
// not 0 but fails its check gives -1, apart from the answer itself.
int VORNIX_object_is_objectA_included_in_objectB(const char *export_name, vornix_handle a, vornix_handle b) {
    dynamic_object *oa = nullptr, *ob = nullptr;
    if (a && !(oa = checked(a, export_name))) return -1;
    if (b && !(ob = checked(b, export_name))) return -1;
    return dynamic_is_included_in(oa, ob);
}

vornix_handle VORNIX_object_get_first_son(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    return o ? handle_of(dynamic_get_first_son(o)) : 0;
}

// To walk the sons, start with VORNIX_object_get_first_son and pass each handle back here with the
// same object until 0 comes. The direct-son pair below is a walk of its own, and the two should
// not be mixed.
vornix_handle VORNIX_object_get_next_son(const char *export_name, vornix_handle object, vornix_handle son) {
    dynamic_object *o = checked(object, export_name);
    dynamic_object *s = o ? checked(son, export_name) : nullptr;
    return s ? handle_of(dynamic_get_next_son(o, s)) : 0;
}

vornix_handle VORNIX_object_get_first_direct_son(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    return o ? handle_of(dynamic_get_first_direct_son(o)) : 0;
}

vornix_handle VORNIX_object_get_next_direct_son(const char *export_name, vornix_handle object, vornix_handle son) {
    dynamic_object *o = checked(object, export_name);
    dynamic_object *s = o ? checked(son, export_name) : nullptr;
    return s ? handle_of(dynamic_get_next_direct_son(o, s)) : 0;
}

// Goes through the world list and moves each object that belongs to the tree of the given one by
// the same vector. In OBJECT_SPACE the vector is applied to each member in its own space, so
// members that face different ways move in different directions.
int VORNIX_object_move_including_sons(const char *export_name, vornix_handle object, int space, double x, double y,
                                      double z) {
    dynamic_object *o = checked(object, export_name);
    if (!o) return 0;
    const double v[3] = {x, y, z};
    // Holds the answer of the last move, and stays 0 if no object was moved.
    int result = 0;
    for (dynamic_object *s = world_lists.dynamic_objects; s; s = s->next)
        if (dynamic_is_included_in(s, o)) result = move_checked(s, space, v);
    return result;
}

int VORNIX_object_get_center_of_tree(const char *export_name, vornix_handle object, double centre[3]) {
    dynamic_object *o = checked(object, export_name, {centre});
    if (!o) return 0;
    return dynamic_get_center_of_tree(o, centre);
}

// Turns a target location into one shift for the whole tree, so the members keep their places
// relative to each other. With the reference at (2, 0, 0) and the target at (5, 1, 0), every
// member moves by (3, 1, 0).
int VORNIX_object_set_location_of_tree(const char *export_name, vornix_handle object, const double location[3],
                                       int flag) {
    dynamic_object *o = checked(object, export_name, {location});
    if (!o) return 0;
    double reference[3];
    // With flag 1 the object's own location lands on the target; with any other flag it is the
    // centre of the tree.
    if (flag == 1) dynamic_get_location(o, reference);
    else dynamic_get_center_of_tree(o, reference);
    // Space 0 is passed because both points are in world space, and so is their difference.
    return VORNIX_object_move_including_sons(export_name, object, 0, location[0] - reference[0],
                                             location[1] - reference[1], location[2] - reference[2]);
}

// Rotates an object and its tree about one common point. Axis 1 is x, 2 is y and any other value
// z. Centre kind 1 takes the object's location and 3 the caller's point; other kinds, or kind 3
// without a point, take the centre of the tree.
int VORNIX_object_rotate_including_sons(const char *export_name, vornix_handle object, double degrees, int axis,
                                        int space, int centre_kind, const double centre[3]) {
    dynamic_object *o = checked(object, export_name);
    if (!o) return 0;
    // The centre is fixed once before the loop. Worked out again for each member, it could drift
    // as members already turned change the tree.
    double c[3];
    if (centre_kind == 1) dynamic_get_location(o, c);
    else if (centre_kind == 3 && centre) copy_vec(c, centre);
    else dynamic_get_center_of_tree(o, c);
    const double radians = deg_to_rad(degrees);
    const int rotation_space = space == OBJECT_SPACE ? OBJECT_SPACE : 0;
    for (dynamic_object *s = world_lists.dynamic_objects; s; s = s->next) {
        if (!dynamic_is_included_in(s, o)) continue;
        double saved[3], inverse[16];
        // Rotation uses each object's own centre, kept in object space. The common point is
        // therefore converted for each member and put in place of its centre for this one
        // rotation.
        copy_vec(saved, s->rotation_centre);
        // A member whose matrix has no inverse keeps its own centre and turns about that.
        if (invert_mat(inverse, s->total_move) == 0) mul_vec_mat3(s->rotation_centre, c, inverse);
        if (axis == 1) dynamic_rotate_x(s, radians, rotation_space);
        else if (axis == 2) dynamic_rotate_y(s, radians, rotation_space);
        else dynamic_rotate_z(s, radians, rotation_space);
        // The borrowed centre is taken out again, so a centre set with
        // VORNIX_object_set_rotation_center survives.
        copy_vec(s->rotation_centre, saved);
    }
    return 0;
}

vornix_handle VORNIX_object_create(const char *export_name, const char *name) {
    // The guard is asked before anything is allocated; if it answers with anything but 0, no
    // object is created.
    if (viewer_mode_guard(export_name, true) != 0) return 0;
    dynamic_object *o = dynamic_create_empty(name);
    return o ? o->handle : 0;
}

int VORNIX_object_set_scale(const char *export_name, vornix_handle object, const double scale[3]) {
    dynamic_object *o = checked(object, export_name);
    if (!o) return 0;
    if (!scale) {
        reportf("%s: got NULL instead of a scale vector\n", export_name);
        return 0;
    }
    // A zero factor would flatten the object and leave a transformation without an inverse.
    // Negative factors are let through.
    if (scale[0] == 0 || scale[1] == 0 || scale[2] == 0)
        return show_warning_box_with_caption("VORNIX_object_set_scale: cant scale by zero", "Warning");
    copy_vec(o->scale, scale);
    // The scale takes effect only through the transformation, which has to be rebuilt here.
    // Otherwise the object would keep its old size until something else rebuilt it.
    dynamic_rebuild_transformation(o);
    return 1;
}

int VORNIX_object_get_scale(const char *export_name, vornix_handle object, double scale[3]) {
    dynamic_object *o = checked(object, export_name);
    if (!o) return 0;
    if (!scale) {
        reportf("%s: got NULL instead of a vector\n", export_name);
        return 0;
    }
    copy_vec(scale, o->scale);
    return 1;
}

vornix_handle VORNIX_object_get_group_handle(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    return o && o->group ? o->group->handle : 0;
}

// Copies the motion and placement of one object to another: speed, force, total_move and
// last_tick. Friction, elasticity, the maximum speed and the chase settings are left alone. The
// destination comes first in the parameters, but the source is checked first.
int VORNIX_object_copy_physics(const char *export_name, vornix_handle destination, vornix_handle source) {
    dynamic_object *s = checked(source, export_name);
    dynamic_object *d = s ? checked(destination, export_name) : nullptr;
    if (!d) return 0;
    copy_vec(d->speed, s->speed);
    d->absolute_speed = s->absolute_speed;
    copy_vec(d->force, s->force);
    d->absolute_force = s->absolute_force;
    for (int i = 0; i < 16; ++i) d->total_move[i] = s->total_move[i];
    // The scale is not copied, so the transformation is rebuilt from the new total_move and the
    // destination keeps its own size.
    dynamic_rebuild_transformation(d);
    // With the same last_tick, both objects count their next time step from the same moment.
    d->last_tick = s->last_tick;
    return 1;
}

// The number belongs to the caller and is only stored and handed back. The result is the number
// itself, so attaching 0 returns 0.
int VORNIX_object_attach_my_own_data(const char *export_name, vornix_handle object, int data) {
    dynamic_object *o = checked(object, export_name);
    if (!o) return 0;
    return o->my_own_data = data;
}

int VORNIX_object_get_my_own_data(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked(object, export_name);
    return o ? o->my_own_data : 0;
}

}  // namespace vornix_impl
