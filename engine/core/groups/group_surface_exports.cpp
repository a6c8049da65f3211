// The group exports of the surface (fills, bitmaps, light, patches) and of the motion settings a
// group keeps for the dynamic object it may become.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/chase/chase_codes.h"
#include "core/frame/checks.h"
#include "core/groups/group.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "core/groups/group_export_helpers.h"
#include "core/groups/group_patches.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/math/vector.h"
#include "core/polygons/glass_types.h"
#include "core/polygons/polygon.h"
#include "core/text/jstring.h"
#include "core/tracks/track.h"
#include "core/world/world_state.h"
#include "formats/animations/animation2d.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "vornix_impl_group.h"
#include "vornix_impl_polygon.h"

namespace {

using vx_group_exports::arrays_given;
using vx_group_exports::check_group;
using vx_group_exports::check_real_group;

// The next polygon is looked up from p after f has run, so f must leave p alive and in the group.
// The callers here change fills, colours and brightness, which keeps to that rule.
template <typename F>
void for_each_polygon(group *g, F &&f) {
    for (polygon *p = group_get_first_polygon(g); p; p = group_get_next_polygon(g, p)) f(p);
}

// The pointer to member picks which setting of polygon_rare is written, so the ambient, diffuse
// and specular exports share one walk. The write goes through set_rare instead of straight into
// the record, and a group without polygons still answers 0.
int set_on_polygons(const char *export_name, vornix_handle group_handle, int polygon_rare::*field, int value) {
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g)) return -1;
    for_each_polygon(g, [&](polygon *p) { p->set_rare(field, value); });
    return 0;
}

// Writes one colour into the points of the group's polygons, unlike VORNIX_group_set_color, which
// sets the polygon's fill. rgb must hold three bytes; a missing array is refused before the walk
// starts, so a refused call changes no point.
int colour_points(const char *export_name, vornix_handle group_handle, const unsigned char *rgb) {
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g) || !arrays_given(export_name, {rgb})) return -1;
    for_each_polygon(g, [rgb](polygon *p) {
        for (point *q = p->points; q; q = q->next) {
            q->r = rgb[0];
            q->g = rgb[1];
            q->b = rgb[2];
        }
    });
    return 0;
}

// The repeats and the rectangle of a bitmap wrap: 0 when usable, else -1 after the report.
int check_wrap(const char *bad_repeats_name, double repeat_x, double repeat_y, const double *min, const double *max) {
    // Written as !(x > 0) so that NaN is refused along with zero and negative values; a test for x
    // <= 0 would let NaN through.
    if (!(repeat_x > 0) || !(repeat_y > 0)) {
        reportf("%s: bad params (repeat_x<=0 || repeat_y<=0)\n", bad_repeats_name);
        return -1;
    }
    // The repeats are spread over the rectangle's width and height, so a flat side leaves nothing
    // to spread them over. For example min (0, 2) with max (10, 2) has a height of 0 and is
    // refused.
    if (max[0] - min[0] == 0 || max[1] - min[1] == 0) {
        reportf("VORNIX_group_match_bitmap: delta_y==0 || delta_x==0\n");
        return -1;
    }
    return 0;
}

void wrap_polygons(group *g, bitmap_texture *texture, double repeat_x, double repeat_y, const double *min,
                   const double *max) {
    // The same rectangle serves the whole group, so the bitmap runs on from one polygon to the
    // next instead of starting afresh on each.
    for_each_polygon(g, [&](polygon *p) {
        polygon_wrap_bitmap_coords(p, repeat_x, repeat_y, min, max);
        polygon_set_bitmap_fill(p, texture);
    });
}

// The group for the motion setters and getters that test for NULL: the box names the export.
bool motion_group(vornix_handle handle, const char *export_name, group **g) {
    return check_real_group(handle, export_name, g);
}

// The group for those that only touch a value of the record: NULL does nothing, silently.
bool value_group(vornix_handle handle, const char *export_name, group **g) {
    return check_group(handle, export_name, g) && *g;
}

// Keeps a copy of the text in the group's own allocated string, so the caller's buffer may go away
// afterwards. A NULL text clears the setting: the old string is freed and the field takes the
// result of j_free in place of the old pointer. -1 means a refused group or a failed copy.
int set_text(const char *export_name, vornix_handle handle, char *group::*field, const char *text) {
    group *g = nullptr;
    if (!motion_group(handle, export_name, &g)) return -1;
    if (text && !jstrcpy_with_allocating(&(g->*field), text)) return -1;
    if (!text) g->*field = static_cast<char *>(j_free(g->*field));
    return 0;
}

// The group and the array are both checked before the copy, so a refused call leaves the old
// vector in place.
int set_vector(const char *export_name, vornix_handle handle, double (group::*field)[3], const double *v) {
    group *g = nullptr;
    if (!motion_group(handle, export_name, &g) || !arrays_given(export_name, {v})) return -1;
    copy_vec(g->*field, v);
    return 0;
}

// out is written on success alone. A caller that wants a defined value after a refusal must fill
// it first, as VORNIX_group_get_track_offset does.
int get_vector(const char *export_name, vornix_handle handle, double (group::*field)[3], double *out) {
    group *g = nullptr;
    if (!motion_group(handle, export_name, &g) || !arrays_given(export_name, {out})) return -1;
    copy_vec(out, g->*field);
    return 0;
}

// Answers the value just stored. A NULL or bad handle answers 0.0, which a caller cannot tell from
// a stored 0.
double set_value(const char *export_name, vornix_handle handle, double group::*field, double value) {
    group *g = nullptr;
    if (!value_group(handle, export_name, &g)) return 0.0;
    return g->*field = value;
}

// 0.0 stands for a refused or NULL group as well as for a stored zero, so the answer is no test of
// the handle.
double get_value(const char *export_name, vornix_handle handle, double group::*field) {
    group *g = nullptr;
    return value_group(handle, export_name, &g) ? g->*field : 0.0;
}

}  // namespace

namespace vornix_impl {

int VORNIX_group_set_color(const char *export_name, vornix_handle group_handle, const unsigned char rgb[3]) {
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g) || !arrays_given(export_name, {rgb})) return -1;
    for_each_polygon(g, [rgb](polygon *p) { polygon_set_color_fill(p, rgb[0], rgb[1], rgb[2]); });
    return 0;
}

// The bitmap handle is resolved once, before the walk, so a bad handle is refused with no polygon
// changed.
int VORNIX_group_set_bitmap(const char *export_name, vornix_handle group_handle, vornix_handle bitmap) {
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g)) return -1;
    bitmap_texture *texture = checked_record<bitmap_texture>(bitmap, export_name);
    if (!texture) return -1;
    for_each_polygon(g, [texture](polygon *p) { polygon_set_bitmap_fill(p, texture); });
    return 0;
}

// Answers 1 at the first use found. 0 means unused, but also editor mode or a refused handle, so
// it does not prove that the bitmap is free.
int VORNIX_group_is_bitmap_used(const char *export_name, vornix_handle group_handle, vornix_handle bitmap) {
    if (editor_mode_guard(export_name)) return 0;
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g) || !check_handle(bitmap, export_name, VORNIX_KIND_BITMAP)) return 0;
    bitmap_texture *texture = lookup<bitmap_texture>(bitmap);
    if (group_is_bitmap_used(g, texture)) return 1;
    // A frame of a polygon's 2D animation uses the bitmap too.
    for (polygon *p = group_get_first_polygon(g); p; p = group_get_next_polygon(g, p))
        if (p->has_animation && p->rare().anim && animation_uses_bitmap(p->rare().anim, texture)) return 1;
    return 0;
}

// Takes the rectangle from the group's bounding box: box holds the minimum in its first three
// doubles and the maximum in the next three, and check_wrap reads x and y of both. A group with no
// extent in x or y is therefore refused before a polygon is changed.
int VORNIX_group_wrap_a_bitmap(const char *export_name, vornix_handle group_handle, vornix_handle bitmap,
                               int repeat_x, int repeat_y) {
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g)) return -1;
    bitmap_texture *texture = checked_record<bitmap_texture>(bitmap, export_name);
    if (!texture) return -1;
    double box[6];
    group_get_bounding_box(g, box);
    if (check_wrap("VORNIX_group_match_bitmap", repeat_x, repeat_y, box, box + 3) != 0) return -1;
    wrap_polygons(g, texture, repeat_x, repeat_y, box, box + 3);
    return 0;
}

// The same wrap over a rectangle the caller gives as x and y, which lets several groups share one
// layout of the bitmap. The arrays must be tested before check_wrap, which reads them.
int VORNIX_group_wrap_a_bitmap_fixed(const char *export_name, vornix_handle group_handle, vornix_handle bitmap,
                                     int repeat_x, int repeat_y, const double min[2], const double max[2]) {
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g)) return -1;
    bitmap_texture *texture = checked_record<bitmap_texture>(bitmap, export_name);
    if (!texture || !arrays_given(export_name, {min, max})) return -1;
    if (check_wrap(export_name, repeat_x, repeat_y, min, max) != 0) return -1;
    wrap_polygons(g, texture, repeat_x, repeat_y, min, max);
    return 0;
}

// There is no return value, so a direction that cannot be normalised shows up in the report alone,
// and no polygon is touched.
void VORNIX_group_light_group(const char *export_name, vornix_handle group_handle, double direction[3], double base,
                              double factor) {
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g) || !arrays_given(export_name, {direction})) return;
    const double given[3] = {direction[0], direction[1], direction[2]};
    if (normalize_vector(direction) != 0) {
        reportf("%s: bad direction\n", export_name);
        return;
    }
    // A normal that points against the light gives a negative dot product, so the sign is turned
    // and c grows as the polygon faces the light. Polygons facing away are held at c = 0 and get
    // base alone. With base 20, factor 50 and c 0.75 the sum 57.5 is cut to 57.
    for_each_polygon(g, [&](polygon *p) {
        const double c = -dot_product(given, p->plane);
        const int percent = static_cast<int>(base + factor * std::max(c, 0.0));
        VORNIX_polygon_set_brightness("VORNIX_polygon_set_brightness", p->handle, percent);
    });
}

// This and the next two setters hand value on as given, without a clamp, and differ in the
// polygon_rare field alone.
int VORNIX_group_set_ambient(const char *export_name, vornix_handle h, int value) {
    return set_on_polygons(export_name, h, &polygon_rare::ambient, value);
}
int VORNIX_group_set_diffuse(const char *export_name, vornix_handle h, int value) {
    return set_on_polygons(export_name, h, &polygon_rare::diffuse, value);
}
int VORNIX_group_set_specular(const char *export_name, vornix_handle h, int value) {
    return set_on_polygons(export_name, h, &polygon_rare::specular, value);
}

int VORNIX_group_set_light(const char *export_name, vornix_handle h, const unsigned char rgb[3]) {
    return colour_points(export_name, h, rgb);
}

// Goes back to the default point colour of the load options. The colours the points had before
// VORNIX_group_set_light are not kept anywhere here, so they cannot be brought back.
int VORNIX_group_remove_light(const char *export_name, vornix_handle h) {
    return colour_points(export_name, h, load_options.default_vertex_rgb);
}

// type picks which patches go. Here group_delete_patches does the selecting, while the patch
// setters below select through group_for_each_selected_patch.
int VORNIX_group_delete_patches(const char *export_name, vornix_handle group_handle, int type) {
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g)) return -1;
    group_delete_patches(g, type);
    return 0;
}

// 0 is answered even when type selects no patch, so the answer tells of the handle and not of a
// change made.
int VORNIX_group_set_patches_color(const char *export_name, vornix_handle group_handle, int red, int green, int blue,
                                   int type) {
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g)) return -1;
    group_for_each_selected_patch(g, type, [&](polygon *patch) { polygon_set_color_fill(patch, red, green, blue); });
    return 0;
}

// The bitmap handle is checked before the group, so when both are bad the bitmap is the one
// refused first. The record must also be found before the walk starts.
int VORNIX_group_set_patches_bitmap(const char *export_name, vornix_handle group_handle, vornix_handle bitmap,
                                    int type) {
    if (!check_handle(bitmap, "VORNIX_polygon_set_bitmap_fill", VORNIX_KIND_BITMAP)) return -1;
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g)) return -1;
    bitmap_texture *texture = lookup<bitmap_texture>(bitmap);
    if (!texture) return -1;
    group_for_each_selected_patch(g, type, [&](polygon *patch) { polygon_set_bitmap_fill(patch, texture); });
    return 0;
}

// Two int codes stand side by side here: glass_type is the blending to set, type is the selection
// of patches. Swapping them still compiles.
int VORNIX_group_set_patches_translucent(const char *export_name, vornix_handle group_handle, int glass_type,
                                         int type) {
    group *g = nullptr;
    if (!check_group(group_handle, export_name, &g)) return -1;
    // An unknown code would change no patch: it is refused before any is visited.
    if (!glass_of_interface_code(glass_type)) {
        reportf("%s: %d is not a glass type; the patches keep their blending\n", export_name, glass_type);
        return -1;
    }
    group_for_each_selected_patch(g, type, [&](polygon *patch) { polygon_set_translucent(patch, glass_type); });
    return 0;
}

// NULL clears the name. The name is stored without a test that something bears it.
int VORNIX_group_set_name_to_chase(const char *export_name, vornix_handle h, const char *name) {
    return set_text(export_name, h, &group::chase_name, name);
}

// Hands out the group's own string, not a copy. A later VORNIX_group_set_name_to_chase may free or
// replace it, so a caller that keeps the name must copy it.
const char *VORNIX_group_get_chased_name(const char *export_name, vornix_handle h) {
    group *g = nullptr;
    return motion_group(h, export_name, &g) ? g->chase_name : nullptr;
}

int VORNIX_group_set_chase_offset(const char *export_name, vornix_handle h, const double offset[3]) {
    return set_vector(export_name, h, &group::chase_offset, offset);
}
int VORNIX_group_get_chase_offset(const char *export_name, vornix_handle h, double offset[3]) {
    return get_vector(export_name, h, &group::chase_offset, offset);
}

// Holds the value in 0..1: 1.7 is stored as 1.0 and -0.2 as 0.0. A value out of range is no error
// and still answers 0.
int VORNIX_group_set_chase_softness(const char *export_name, vornix_handle h, double softness) {
    group *g = nullptr;
    if (!motion_group(h, export_name, &g)) return -1;
    // NaN is held too: it would otherwise pass both comparisons of a clamp.
    g->chase_softness = std::isnan(softness) ? 0.0 : std::clamp(softness, 0.0, 1.0);
    return 0;
}

// -1.0 marks a refused group. The setter keeps the field within 0..1, so the mark cannot be
// mistaken for a softness set through it.
double VORNIX_group_get_chase_softness(const char *export_name, vornix_handle h) {
    group *g = nullptr;
    return motion_group(h, export_name, &g) ? g->chase_softness : -1.0;
}

// The type is kept as text. The group's falling flag and height go into the conversion, so set
// them with VORNIX_group_set_falling_from_track before this call; a later change there does not
// rewrite the stored name.
int VORNIX_group_set_chase_type(const char *export_name, vornix_handle h, int chase_type) {
    group *g = nullptr;
    if (!motion_group(h, export_name, &g)) return -1;
    char name[CHASE_NAME_BUFFER_SIZE];
    chase_convert_number_to_string(name, sizeof name, chase_type, g->falling, g->falling_height);
    return jstrcpy_with_allocating(&g->chase_type_name, name) ? 0 : -1;
}

// Works the number out from the stored name at each call. The group's falling height and flag are
// passed by address, so this getter can also change the record.
int VORNIX_group_get_chase_type(const char *export_name, vornix_handle h) {
    group *g = nullptr;
    if (!motion_group(h, export_name, &g)) return 0;
    return chase_convert_string_to_number(g->chase_type_name, &g->falling_height, &g->falling);
}

// The pointer is to the group's own string, which the next VORNIX_group_set_chase_type may
// replace.
const char *VORNIX_group_get_chase_type_name(const char *export_name, vornix_handle h) {
    group *g = nullptr;
    return motion_group(h, export_name, &g) ? g->chase_type_name : nullptr;
}

// Goes through value_group, so a NULL group answers -1 without the box the chase setters above
// show.
int VORNIX_group_set_chase_distance(const char *export_name, vornix_handle h, double distance) {
    group *g = nullptr;
    if (!value_group(h, export_name, &g)) return -1;
    g->chase_distance = distance;
    return 0;
}

double VORNIX_group_get_chase_distance(const char *export_name, vornix_handle h) {
    return get_value(export_name, h, &group::chase_distance);
}

// Stores the name alone; the track is looked up later, so it need not exist yet.
int VORNIX_group_set_track_name(const char *export_name, vornix_handle h, const char *name) {
    return set_text(export_name, h, &group::track_name, name);
}

const char *VORNIX_group_get_track_name(const char *export_name, vornix_handle h) {
    group *g = nullptr;
    return motion_group(h, export_name, &g) ? g->track_name : nullptr;
}

// Searches the world's tracks by name at each call, so the answer follows tracks that are added or
// removed later. 0 means a refused group, no name set, or no track of that name.
vornix_handle VORNIX_group_get_track_handle(const char *export_name, vornix_handle h) {
    group *g = nullptr;
    if (!motion_group(h, export_name, &g) || !g->track_name) return 0;
    const track *t = track_find_using_name(world_lists.tracks, g->track_name);
    return t ? t->handle : 0;
}

int VORNIX_group_set_track_offset(const char *export_name, vornix_handle h, const double offset[3]) {
    return set_vector(export_name, h, &group::track_offset, offset);
}

// Zeroed before the group is checked, so a caller that ignores the -1 still reads zeros. The test
// for NULL is needed because get_vector looks at the array only afterwards.
int VORNIX_group_get_track_offset(const char *export_name, vornix_handle h, double offset[3]) {
    if (offset) set_vec(offset, 0, 0, 0);
    return get_vector(export_name, h, &group::track_offset, offset);
}

// Answers the flag just stored, so a track_flag of -1 looks the same as a refusal.
int VORNIX_group_set_falling_from_track(const char *export_name, vornix_handle h, double height, int track_flag) {
    group *g = nullptr;
    if (!motion_group(h, export_name, &g)) return -1;
    g->falling = 1;
    g->falling_height = height;
    return g->falling_track_flag = track_flag;
}

// Clears the falling flag alone. The height and the track flag stay in the record and can still be
// read through VORNIX_group_get_falling_from_track_params.
int VORNIX_group_unset_falling_from_track(const char *export_name, vornix_handle h) {
    group *g = nullptr;
    if (!motion_group(h, export_name, &g)) return -1;
    g->falling = 0;
    return 0;
}

// The three outputs are required and are written together or not at all. The track flag comes back
// both as an output and as the answer.
int VORNIX_group_get_falling_from_track_params(const char *export_name, vornix_handle h, int *falling, double *height,
                                               int *track_flag) {
    group *g = nullptr;
    if (!motion_group(h, export_name, &g) || !arrays_given(export_name, {falling, height, track_flag})) return -1;
    *falling = g->falling;
    *height = g->falling_height;
    return *track_flag = g->falling_track_flag;
}

// Goes through group_set_speed instead of the plain copy of set_vector, so a change to how speed
// is stored belongs there. The getter reads the field directly.
int VORNIX_group_set_speed(const char *export_name, vornix_handle h, const double speed[3]) {
    group *g = nullptr;
    if (!motion_group(h, export_name, &g) || !arrays_given(export_name, {speed})) return -1;
    group_set_speed(g, speed);
    return 0;
}

int VORNIX_group_get_speed(const char *export_name, vornix_handle h, double speed[3]) {
    return get_vector(export_name, h, &group::speed, speed);
}

int VORNIX_group_set_absolute_speed(const char *export_name, vornix_handle h, double speed) {
    group *g = nullptr;
    if (!motion_group(h, export_name, &g)) return -1;
    group_set_absolute_speed(g, speed);
    return 0;
}

// 0.0 is the answer for a refused group and also for a group at rest.
double VORNIX_group_get_absolute_speed(const char *export_name, vornix_handle h) {
    group *g = nullptr;
    return motion_group(h, export_name, &g) ? g->absolute_speed : 0.0;
}

// Takes degrees and stores radians: 90 is kept as about 1.5708. Code that reads physics_rotation
// from the record must expect radians.
int VORNIX_group_set_physics_rotation(const char *export_name, vornix_handle h, int rotation_mode, double rx, double ry,
                                      double rz) {
    group *g = nullptr;
    if (!value_group(h, export_name, &g)) return -1;
    g->rotation_mode = rotation_mode;
    set_vec(g->physics_rotation, rx * M_PI / 180.0, ry * M_PI / 180.0, rz * M_PI / 180.0);
    return 0;
}

// Turns the stored radians back into degrees, undoing the setter's conversion, and answers the
// rotation mode. A stored mode of -1 would look like a refusal.
int VORNIX_group_get_physics_rotation(const char *export_name, vornix_handle h, double degrees[3]) {
    group *g = nullptr;
    if (!value_group(h, export_name, &g) || !arrays_given(export_name, {degrees})) return -1;
    mul_vec_scalar(degrees, g->physics_rotation, 180.0 / M_PI);
    return g->rotation_mode;
}

// A NULL group is refused silently with -1, before the array is looked at.
int VORNIX_group_set_physics_force(const char *export_name, vornix_handle h, const double force[3]) {
    group *g = nullptr;
    if (!value_group(h, export_name, &g) || !arrays_given(export_name, {force})) return -1;
    copy_vec(g->physics_force, force);
    return 0;
}

int VORNIX_group_get_physics_force(const char *export_name, vornix_handle h, double force[3]) {
    group *g = nullptr;
    if (!value_group(h, export_name, &g) || !arrays_given(export_name, {force})) return -1;
    copy_vec(force, g->physics_force);
    return 0;
}

// The friction, elasticity and max speed pairs share set_value and get_value: the setter answers
// what it stored, with no range applied, and 0.0 when there is no group.
double VORNIX_group_set_physics_friction(const char *export_name, vornix_handle h, double value) {
    return set_value(export_name, h, &group::friction, value);
}
double VORNIX_group_get_physics_friction(const char *export_name, vornix_handle h) {
    return get_value(export_name, h, &group::friction);
}
double VORNIX_group_set_physics_elasticity(const char *export_name, vornix_handle h, double value) {
    return set_value(export_name, h, &group::elasticity, value);
}
double VORNIX_group_get_physics_elasticity(const char *export_name, vornix_handle h) {
    return get_value(export_name, h, &group::elasticity);
}
double VORNIX_group_set_physics_maxspeed(const char *export_name, vornix_handle h, double value) {
    return set_value(export_name, h, &group::max_speed, value);
}
double VORNIX_group_get_physics_maxspeed(const char *export_name, vornix_handle h) {
    return get_value(export_name, h, &group::max_speed);
}

// Answers the number just stored, so storing -1 cannot be told from a refusal, here or in the
// getter.
int VORNIX_group_set_control_number(const char *export_name, vornix_handle h, int control_number) {
    group *g = nullptr;
    if (!value_group(h, export_name, &g)) return -1;
    return g->control_number = control_number;
}

int VORNIX_group_get_control_number(const char *export_name, vornix_handle h) {
    group *g = nullptr;
    return value_group(h, export_name, &g) ? g->control_number : -1;
}

}  // namespace vornix_impl
