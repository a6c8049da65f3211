// The polygon exports of the surface: fills, bitmaps, brightness, lights, bitmap coordinates, 2D
// animation and patches. Each checks its handles first.
#include <algorithm>
#include <string>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/camera/camera.h"
#include "core/frame/checks.h"
#include "core/frame/not_built.h"
#include "core/log/report.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/glass_types.h"
#include "core/polygons/polygon.h"
#include "core/polygons/polygon_export_helpers.h"
#include "core/polygons/polygon_patches.h"
#include "core/world/world_state.h"
#include "formats/animations/animation2d.h"
#include "formats/bitmaps/bitmap_colours.h"
#include "formats/bitmaps/bitmap_merge.h"
#include "formats/bitmaps/bitmap_merge_colour.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "core/colour/brightness.h"
#include "render/pipeline/polygon_pipeline.h"
#include "vornix_impl_polygon.h"

namespace {

using vx_polygon_exports::checked_polygon;

// The palette level that stands for 100 %.
constexpr int NORMAL_LEVEL = 8;

// Shared by the ambient, diffuse and specular setters, which differ only in the member pointer
// they pass. The value is stored as given and handed back; a refused handle gives -1.
int set_reflection(const char *export_name, vornix_handle polygon_handle, int polygon_rare::*field, int value) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return -1;
    poly->set_rare(field, value);
    return value;
}

// The counterpart of set_reflection. A refused handle gives -1, which looks the same as a stored
// -1.
int get_reflection(const char *export_name, vornix_handle polygon_handle, int polygon_rare::*field) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    return poly ? poly->rare().*field : -1;
}

// Maps a refused handle to 0, so a caller sees the same answer as for coordinates that did not
// pass.
int cords_ok(const char *export_name, vornix_handle polygon_handle, int index) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    return poly ? polygon_are_bitmap_cords_ok(poly, index, 0) : 0;
}

// `which` equal to 2 moves the second pair of coordinates, any other value the first. The shift is
// added as it is, with no wrapping back to a small range.
void shift_piece(polygon *piece, double du, double dv, int which) {
    for (point *p = piece->points; p; p = p->next) {
        if (du != 0) (which == 2 ? p->u2 : p->u) += du;
        if (dv != 0) (which == 2 ? p->v2 : p->v) += dv;
    }
}

// Writes the colour of the corners, not the polygon's own `rgb`, which VORNIX_polygon_get_color
// reads.
void give_points_colour(polygon *poly, unsigned char r, unsigned char g, unsigned char b) {
    for (point *p = poly->points; p; p = p->next) {
        p->r = r;
        p->g = g;
        p->b = b;
    }
}

}  // namespace

namespace vornix_impl {

int VORNIX_polygon_set_color_fill(const char *export_name, vornix_handle polygon_handle, int red, int green, int blue) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return -1;
    polygon_set_color_fill(poly, red, green, blue);
    return 0;
}

// Each output may be null and is then skipped. The blue part is also the return value, so -1 marks
// a refused handle only as long as no stored colour is negative.
int VORNIX_polygon_get_color(const char *export_name, vornix_handle polygon_handle, int *red, int *green, int *blue) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return -1;
    if (red) *red = poly->rgb[0];
    if (green) *green = poly->rgb[1];
    if (blue) *blue = poly->rgb[2];
    return poly->rgb[2];
}

int VORNIX_polygon_set_bitmap_fill(const char *export_name, vornix_handle polygon_handle, vornix_handle bitmap) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    // The bitmap is looked up only once the polygon has passed, so a null texture stands for
    // either failure and the polygon stays unchanged.
    bitmap_texture *texture = poly ? checked_record<bitmap_texture>(bitmap, export_name) : nullptr;
    if (!texture) return -1;
    polygon_set_bitmap_fill(poly, texture);
    return 0;
}

const char *VORNIX_polygon_get_bitmap_name(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    // Hands out the pointer the polygon holds, not a copy: it is not the caller's to free, and it
    // should not be kept across a change of bitmap. Null also means that the polygon has no name.
    return poly ? poly->bitmap_name : nullptr;
}

vornix_handle VORNIX_polygon_get_bitmap_handle(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    return poly ? bitmap_texture_get_handle(poly->bitmap) : 0;
}

int VORNIX_polygon_set_second_bitmap(const char *export_name, vornix_handle polygon_handle, vornix_handle bitmap) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return -1;
    // A zero bitmap handle takes the second bitmap away. A handle that is not zero but fails the
    // check returns -1 and leaves the present one in place.
    bitmap_texture *texture = nullptr;
    if (bitmap && !(texture = checked_record<bitmap_texture>(bitmap, export_name))) return -1;
    polygon_set_second_bitmap(poly, texture);
    return 0;
}

vornix_handle VORNIX_polygon_get_second_bitmap(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    return poly ? bitmap_texture_get_handle(poly->rare().second_bitmap) : 0;
}

const char *VORNIX_polygon_get_second_bitmap_name(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    return poly ? poly->rare().second_bitmap_name : nullptr;
}

// Swaps the two bitmaps in place. VORNIX_polygon_merge_bitmaps relies on a second call of the same
// routine undoing the first.
int VORNIX_polygon_switch_between_primary_and_secondary_bitmaps(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return -1;
    polygon_switch_bitmaps(poly);
    return 0;
}

int VORNIX_polygon_get_transparent_index(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    return poly ? poly->transparent_index : -1;
}

int VORNIX_polygon_get_transparent_rgb(const char *export_name, vornix_handle polygon_handle, int *red, int *green,
                                       int *blue) {
    // The three outputs are written without a null test further down, so they are given to the
    // check together with the handle.
    polygon *poly = checked_polygon(polygon_handle, export_name, {red, green, blue});
    if (!poly) return 0;
    // A negative index means no transparent colour. The outputs are left untouched in that case.
    if (poly->transparent_index < 0 || !poly->bitmap) return -1;
    bitmap_get_transparent_rgb(poly->bitmap, red, green, blue);
    return 0;
}

int VORNIX_polygon_is_rotated(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    return poly ? poly->rotated : 0;
}

int VORNIX_polygon_set_rotated(const char *export_name, vornix_handle polygon_handle, int yes_no_flag) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return -1;
    // Other values bring up a warning and leave the stored flag as it was; code that reads it can
    // count on 0 or 1 from this setter.
    if (yes_no_flag != 0 && yes_no_flag != 1) {
        show_warning_box("VORNIX_polygon_is_rotated: yes_no_flag==bad value\n");
        return 1;
    }
    return poly->rotated = yes_no_flag;
}

// The polygon stores the value multiplied by LIGHT_DIMINUTION_UNIT; dividing here gives back the
// number the setter was passed, up to rounding.
double VORNIX_polygon_get_light_diminution(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    return poly ? poly->light_diminution / LIGHT_DIMINUTION_UNIT : 0.0;
}

// Besides storing the value, this keeps the fade distance and the limit in the BSP root in step
// with it. Setting the field directly would leave both stale.
int VORNIX_polygon_set_light_diminution(const char *export_name, vornix_handle polygon_handle, double value) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return -1;
    // Checked before anything is written, because NaN or an infinity would carry on into the fade
    // distance and the comparison with the root.
    if (!std::isfinite(value)) {
        reportf("%s: the numbers must be finite (got NaN or an infinity)\n", export_name);
        return -1;
    }
    poly->light_diminution = value * LIGHT_DIMINUTION_UNIT;
    polygon_calculate_fade_distance(poly);
    // A polygon with an owner belongs to the owner's module; one without is counted to the main
    // module.
    world_module *module = poly->rare().owner ? poly->rare().owner->module : world_lists.main_module;
    // The root's limit is only ever raised here. With a limit of 500, a polygon fading at 800
    // lifts it to 800, and a later change to 300 leaves it at 800, since other polygons may still
    // need it.
    if (module && module->bsp_root && module->bsp_root->max_fade_distance < poly->fade_distance)
        module->bsp_root->max_fade_distance = poly->fade_distance;
    return 0;
}

// Averages the corners' palette levels and converts the mean against NORMAL_LEVEL. Corners at 4,
// 8, 8 and 12 sum to 32 and average 8, the normal level. A refused handle gives 0.0, a polygon
// without points -1.0.
double VORNIX_polygon_get_brightness(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return 0.0;
    // Also keeps the division below from running with a count of zero.
    if (poly->num_points == 0 || !poly->points) {
        show_warning_box((std::string(export_name) + ": no points in polygon\n").c_str());
        return -1.0;
    }
    double sum = 0;
    for (const point *p = poly->points; p; p = p->next) sum += p->brightness;
    return convert_palette_index_to_light_intensity(sum / poly->num_points, NORMAL_LEVEL);
}

// Sets every corner to the same percentage. The polygon's own brightness is worked out after the
// loop, when all corners have their new value, and the draw type is refreshed last.
int VORNIX_polygon_set_brightness(const char *export_name, vornix_handle polygon_handle, int brightness) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return -1;
    for (point *p = poly->points; p; p = p->next) point_set_brightness_percent(p, brightness);
    polygon_calculate_brightness(poly);
    polygon_update_draw_type(poly);
    return 0;
}

int VORNIX_polygon_is_uniform_brightness(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return -1;
    if (poly->num_points < 2 || !poly->points) {
        show_warning_box((std::string(export_name) + ": no points in polygon\n").c_str());
        return -1;
    }
    // Comparing each later corner with the first is enough: if all equal it, they equal each
    // other. The comparison is exact, with no tolerance.
    for (const point *p = poly->points->next; p; p = p->next)
        if (p->brightness != poly->points->brightness) return 0;
    return 1;
}

// Like the diffuse and specular setters below, this applies no range to the value.
int VORNIX_polygon_set_ambient(const char *export_name, vornix_handle h, int value) {
    return set_reflection(export_name, h, &polygon_rare::ambient, value);
}
int VORNIX_polygon_get_ambient(const char *export_name, vornix_handle h) {
    return get_reflection(export_name, h, &polygon_rare::ambient);
}
int VORNIX_polygon_set_diffuse(const char *export_name, vornix_handle h, int value) {
    return set_reflection(export_name, h, &polygon_rare::diffuse, value);
}
int VORNIX_polygon_get_diffuse(const char *export_name, vornix_handle h) {
    return get_reflection(export_name, h, &polygon_rare::diffuse);
}
int VORNIX_polygon_set_specular(const char *export_name, vornix_handle h, int value) {
    return set_reflection(export_name, h, &polygon_rare::specular, value);
}
int VORNIX_polygon_get_specular(const char *export_name, vornix_handle h) {
    return get_reflection(export_name, h, &polygon_rare::specular);
}

// Returns 1 for success and 0 for a refused handle, unlike the neighbouring setters with 0 and -1.
// Only the low eight bits are kept: 256 is stored as 0 and 300 as 44.
int VORNIX_polygon_set_specular_shining(const char *export_name, vornix_handle polygon_handle, int value) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return 0;
    poly->set_rare(&polygon_rare::specular_shining, static_cast<std::uint8_t>(value));
    return 1;
}

int VORNIX_polygon_get_specular_shining(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    // 0 stands both for a polygon with no shining set and for a refused handle.
    return poly ? poly->rare().specular_shining : 0;
}

int VORNIX_polygon_set_light(const char *export_name, vornix_handle polygon_handle, const unsigned char rgb[3]) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return -1;
    // A null `rgb` changes nothing and still counts as success.
    if (rgb) give_points_colour(poly, rgb[0], rgb[1], rgb[2]);
    return 0;
}

// Puts the corners back to the default colour in the load options as it stands at the time of the
// call, not to the colours they had before VORNIX_polygon_set_light.
int VORNIX_polygon_remove_light(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return -1;
    const unsigned char *rgb = load_options.default_vertex_rgb;
    give_points_colour(poly, rgb[0], rgb[1], rgb[2]);
    return 0;
}

int VORNIX_polygon_set_translucent(const char *export_name, vornix_handle polygon_handle, int glass_type) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return -1;
    // The type is judged by polygon_set_translucent, and a refusal is passed on as -1 with the
    // number in the report.
    if (!polygon_set_translucent(poly, glass_type)) {
        reportf("%s: %d is not a glass type; the polygon keeps its blending\n", export_name, glass_type);
        return -1;
    }
    return 0;
}

int VORNIX_polygon_get_translucent(const char *export_name, vornix_handle polygon_handle) {
    const polygon *poly = checked_polygon(polygon_handle, export_name);
    return poly ? polygon_get_translucent(poly) : -1;
}

// Returns what was stored, not what was passed: the code is narrowed to eight bits, so 257 comes
// back as 1.
int VORNIX_polygon_set_bilinear_filtering(const char *export_name, vornix_handle polygon_handle, int code) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return -1;
    poly->set_rare(&polygon_rare::filtering, static_cast<std::uint8_t>(code));
    return poly->rare().filtering;
}

// This check and the two after it differ only in the coordinate index: u for x, v for y, then
// brightness.
int VORNIX_polygon_are_bitmap_x_cords_ok(const char *export_name, vornix_handle h) {
    return cords_ok(export_name, h, COORD_U);
}
int VORNIX_polygon_are_bitmap_y_cords_ok(const char *export_name, vornix_handle h) {
    return cords_ok(export_name, h, COORD_V);
}
int VORNIX_polygon_are_brightness_cords_ok(const char *export_name, vornix_handle h) {
    return cords_ok(export_name, h, COORD_BRIGHTNESS);
}

int VORNIX_polygon_rotate_bitmap(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    // The result of poly_rotate_texture is passed through unchanged, so its own failure codes
    // reach the caller beside the -1 for a refused handle.
    return poly ? poly_rotate_texture(poly) : -1;
}

int VORNIX_polygon_set_bitmap_rotation(const char *export_name, vornix_handle polygon_handle, int steps) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    return poly ? polygon_set_bitmap_rotation(poly, steps) : -1;
}

int VORNIX_polygon_mirror_horizontal_bitmap(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return -1;
    polygon_mirror_horizontal_bitmap(poly);
    return 0;
}

int VORNIX_polygon_mirror_vertical_bitmap(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return -1;
    polygon_mirror_vertical_bitmap(poly);
    return 0;
}

int VORNIX_polygon_match_bitmap_cords(const char *export_name, vornix_handle reference_handle,
                                      vornix_handle target_handle) {
    polygon *reference = checked_polygon(reference_handle, export_name);
    if (!reference) return -1;
    polygon *target = checked_polygon(target_handle, export_name);
    // match_bitmap_cords tests the corner count of the reference only, so the target's is tested
    // here. The target is the polygon that gets new coordinates; the reference is just read.
    if (!target || reference->num_points < 3 || target->num_points < 3) return -1;
    return match_bitmap_cords(reference, target);
}

// Moves this one polygon. Other pieces of its family keep their coordinates;
// VORNIX_polygon_shift_bitmap_including_fractions is the call that takes them along.
void VORNIX_polygon_shift_bitmap(const char *export_name, vornix_handle polygon_handle, double du, double dv, int which) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (poly) shift_piece(poly, du, dv, which);
}

void VORNIX_polygon_shift_bitmap_including_fractions(const char *export_name, vornix_handle polygon_handle, double du,
                                                     double dv, int which) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return;
    // Without a head there is no family to walk, and the polygon is shifted alone.
    if (!poly->rare().family_head) {
        shift_piece(poly, du, dv, which);
        return;
    }
    // Starts at the head, not at `poly`, so pieces that stand before it in the list are moved as
    // well and the bitmap stays continuous across the cuts.
    for (polygon *piece = poly->rare().family_head; piece; piece = piece->rare().family_next)
        shift_piece(piece, du, dv, which);
}

// Nothing is changed until handles, repeats and extents have passed. The coordinates are then laid
// over the range from `min` to `max`, and the bitmap is set last.
int VORNIX_polygon_wrap_a_bitmap_fixed(const char *export_name, vornix_handle polygon_handle, vornix_handle bitmap,
                                       int repeat_x, int repeat_y, const double min[2], const double max[2]) {
    polygon *poly = checked_polygon(polygon_handle, export_name, {min, max});
    bitmap_texture *texture = poly ? checked_record<bitmap_texture>(bitmap, export_name) : nullptr;
    if (!texture) return -1;
    if (!(repeat_x > 0) || !(repeat_y > 0)) {
        reportf("%s: bad params (repeat_x<=0 || repeat_y<=0)\n", export_name);
        return -1;
    }
    // The extents must not be zero: a range from (0,0) to (4,0) is refused for its second axis. A
    // `max` below `min` passes.
    if (max[0] - min[0] == 0 || max[1] - min[1] == 0) {
        reportf("VORNIX_group_match_bitmap: delta_y==0 || delta_x==0\n");
        return -1;
    }
    polygon_wrap_bitmap_coords(poly, repeat_x, repeat_y, min, max);
    polygon_set_bitmap_fill(poly, texture);
    return 0;
}

// Makes the animation the polygon's fill, with its first bitmap standing in `bitmap` and its name
// as the bitmap name. An animation without a bitmap is refused before the polygon is touched.
int VORNIX_polygon_set_animation(const char *export_name, vornix_handle polygon_handle, vornix_handle animation) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    animation2d *anim = poly ? checked_record<animation2d>(animation, export_name) : nullptr;
    if (!anim) return -1;
    bitmap_texture *first = animation_get_first_bitmap(anim);
    if (!first) {
        reportf("%s: the animation has no bitmap\n", export_name);
        return -1;
    }
    poly->bitmap = first;
    poly->has_animation = 1;
    poly->set_rare(&polygon_rare::anim, anim);
    polygon_set_bitmap_name(poly, anim->name);
    polygon_update_draw_type(poly);
    // The frame number may come from an earlier animation. Frame 5 carried over to one with four
    // frames would index past its times, so it goes back to 0 before it is used below.
    if (poly->rare().animation_frame >= anim->frame_count || poly->rare().animation_frame < 0)
        poly->set_rare(&polygon_rare::animation_frame, 0);
    // If the time gathered so far already covers the present frame, the next one begins with a
    // fresh stamp; after frame 3 of 4 the remainder brings it back to 0. The test for a positive
    // count also keeps that remainder from dividing by zero.
    if (anim->frame_count > 0 && anim->frame_times &&
        poly->rare().animation_stamp >= static_cast<std::uint32_t>(anim->frame_times[poly->rare().animation_frame])) {
        poly->set_rare(&polygon_rare::animation_stamp, 0);
        poly->set_rare(&polygon_rare::animation_frame, (poly->rare().animation_frame + 1) % anim->frame_count);
    }
    return 0;
}

vornix_handle VORNIX_polygon_get_animation(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    // Both the flag and the pointer must be set; an animation record left behind with the flag off
    // does not count.
    return poly && poly->has_animation && poly->rare().anim ? poly->rare().anim->handle : 0;
}

int VORNIX_polygon_get_animation_frame(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    // Reads the stored number without asking whether the polygon has an animation at present.
    return poly ? poly->rare().animation_frame : -1;
}

int VORNIX_polygon_set_animation_frame(const char *export_name, vornix_handle polygon_handle, int frame) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return -1;
    if (!poly->has_animation || !poly->rare().anim) {
        show_warning_box_with_caption("VORNIX_polygon_set_animation_frame: polygon has no animation", "Error");
        reportf("VORNIX_polygon_set_animation_frame: polygon has no animation\n");
        return -1;
    }
    const int last = poly->rare().anim->frame_count - 1;
    // A frame outside the range becomes the last one, on either side: with four frames, 7 and -1
    // both give 3. An animation with no frames gives 0, so the stored frame is never negative.
    poly->set_rare(&polygon_rare::animation_frame, frame < 0 || frame > last ? (last < 0 ? 0 : last) : frame);
    // The new frame starts its time from zero; the old stamp could otherwise end it early.
    poly->set_rare(&polygon_rare::animation_stamp, 0);
    polygon_update_family(poly);
    return 0;
}

// Moves the polygon on to the bitmap that get_next_texture picks for this camera. Both handles are
// checked before anything changes.
int VORNIX_polygon_update_animation(const char *export_name, vornix_handle polygon_handle, vornix_handle camera) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly || !check_handle(camera, export_name, VORNIX_KIND_CAMERA)) return -1;
    if (poly->has_animation) {
        bitmap_texture *old = poly->bitmap;
        poly->bitmap = get_next_texture(poly, lookup<struct camera>(camera));
        // The draw type is refreshed only when the polygon gains or loses its bitmap; going from
        // one bitmap to another does not need it.
        if ((old == nullptr) != (poly->bitmap == nullptr)) polygon_update_draw_type(poly);
    }
    // Runs even when the polygon has no animation.
    polygon_update_family(poly);
    return 0;
}

// The father is checked first, and the patch only if the father passed. On -1 neither polygon has
// been linked.
int VORNIX_polygon_add_patch(const char *export_name, vornix_handle father, vornix_handle patch) {
    polygon *f = checked_polygon(father, export_name);
    polygon *p = f ? checked_polygon(patch, export_name) : nullptr;
    if (!p) return -1;
    // A chain is a line: a polygon that already hangs in one, carries patches, or lies in the
    // world's lists (which would free it a second time) cannot be hung on another.
    if (p == f || p->rare().patch_father || p->rare().next_patch || polygon_is_in_world_lists(p)) {
        reportf("%s: the patch must be a polygon of no list and no chain\n", export_name);
        return -1;
    }
    polygon_attach_patch(f, p);
    return 0;
}

namespace {

// What the callback needs to fill a new patch: a bitmap, or a colour that counts only while
// `bitmap` is null.
struct easy_fill {
    bitmap_texture *bitmap;
    int rgb[3];
};

// Matches the callback form of polygon_add_patch_easy, so the fill arrives as an untyped pointer.
// `context` must point to an easy_fill.
void fill_easy_patch(polygon *patch, const void *context) {
    const auto *fill = static_cast<const easy_fill *>(context);
    if (fill->bitmap) polygon_set_bitmap_fill(patch, fill->bitmap);
    else polygon_set_color_fill(patch, fill->rgb[0], fill->rgb[1], fill->rgb[2]);
}

}  // namespace

// Creates a patch and fills it through fill_easy_patch. The result is the new patch's handle, or 0
// when a check fails or no patch could be made.
vornix_handle VORNIX_polygon_add_patch_easy(const char *export_name, vornix_handle polygon_handle,
                                            const double center[3], double size, const double direction[3],
                                            vornix_handle bitmap, const int rgb[3]) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return 0;
    // Lives on the stack of this call, so the callback must not hold on to the pointer afterwards.
    easy_fill fill{nullptr, {0, 0, 0}};
    if (bitmap) {
        // A bitmap handle that fails the check ends the call; it does not fall back to the colour.
        if (!(fill.bitmap = checked_record<bitmap_texture>(bitmap, export_name))) return 0;
    } else {
        // The colour is read only when no bitmap fills the patch.
        if (!rgb) {
            reportf("%s: NULL argument\n", export_name);
            return 0;
        }
        std::copy(rgb, rgb + 3, fill.rgb);
    }
    polygon *patch = polygon_add_patch_easy(poly, center, size, direction, fill_easy_patch, &fill);
    return patch ? patch->handle : 0;
}

int VORNIX_polygon_delete_patches(const char *export_name, vornix_handle polygon_handle, int type) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return -1;
    // Patches can hang on any piece of a split polygon, so with a family each piece is cleared
    // from the head on; otherwise just this polygon.
    if (!poly->rare().family_head) {
        Polygon_delete_patches(poly, type);
        return 0;
    }
    for (polygon *piece = poly->rare().family_head; piece; piece = piece->rare().family_next) Polygon_delete_patches(piece, type);
    return 0;
}

int VORNIX_polygon_get_patch_type(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    return poly ? poly->patch_type : -1;
}

vornix_handle VORNIX_polygon_get_first_patch(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    // `next_patch` serves both as the father's link to its first patch and as a patch's link to
    // the one after it. The test for patch type 0 keeps a patch from passing off its follower as
    // its own first patch.
    if (!poly || poly->patch_type != 0 || !poly->rare().next_patch) return 0;
    return poly->rare().next_patch->handle;
}

// Called repeatedly from the result of VORNIX_polygon_get_first_patch, this walks the chain until
// it gives 0.
vornix_handle VORNIX_polygon_get_next_patch(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    return poly && poly->rare().next_patch ? poly->rare().next_patch->handle : 0;
}

vornix_handle VORNIX_polygon_get_patch_father(const char *export_name, vornix_handle polygon_handle) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly || !poly->rare().patch_father) return 0;
    // Climbs to the top: if C hangs on B and B on A, asking for C's father gives A. The climb ends
    // only if the links form no ring, so a polygon must not become its own ancestor.
    polygon *top = poly->rare().patch_father;
    while (top->rare().patch_father) top = top->rare().patch_father;
    return top->handle;
}

// Melts the polygon's two bitmaps into one, which becomes its fill, and drops the second. Without
// a first bitmap the polygon's colour takes its place, and `switch_flag` has no effect. Returns
// the merged bitmap's handle, or 0 on failure.
vornix_handle VORNIX_polygon_merge_bitmaps(const char *export_name, vornix_handle polygon_handle, int switch_flag,
                                           int mode, double weight1, double weight2, int level) {
    polygon *poly = checked_polygon(polygon_handle, export_name);
    if (!poly) return 0;
    if (!poly->rare().second_bitmap) {
        show_warning_box((std::string(export_name) + ": polygon must have a second bitmap\n").c_str());
        return 0;
    }
    bitmap_texture *merged = nullptr;
    if (poly->bitmap) {
        const bool switched = switch_flag == 1;
        // The swap comes before the sizes and the merge, since which bitmap stands first decides
        // whose coordinates the result follows.
        if (switched) polygon_switch_bitmaps(poly);
        // Each side takes the larger of the two, so neither bitmap loses detail: 64 x 128 with 256
        // x 32 gives 256 x 128.
        const int width = std::max(bitmap_texture_get_width(poly->bitmap), bitmap_texture_get_width(poly->rare().second_bitmap));
        const int height =
            std::max(bitmap_texture_get_height(poly->bitmap), bitmap_texture_get_height(poly->rare().second_bitmap));
        // The second bitmap (the light map) laid out in the first bitmap's coordinates.
        bitmap_texture *relaid = polygon_create_bitmap_to_match_lightmap_coords(poly, width, height, 2);
        if (relaid) {
            merged = bitmap_merge("VORNIX_bitmap_merge", poly->bitmap, relaid, mode, weight1, weight2, level);
            // The relaid bitmap is only a step on the way and is deleted, unless the merge handed
            // that same bitmap back as its result.
            if (merged != relaid) bitmap_texture_delete(&shared_tables.bitmaps, relaid);
        }
        if (!merged) {
            // Nothing was merged: the polygon stays as it was, its second bitmap kept.
            if (switched) polygon_switch_bitmaps(poly);
            return 0;
        }
    } else {
        merged = bitmap_merge_with_colour(export_name, poly->rare().second_bitmap, poly->rgb, mode, weight1, weight2, level);
        if (!merged) return 0;
    }
    // Reached only with a merged bitmap. The second one is cleared because its picture is now part
    // of the fill and would otherwise be applied twice.
    polygon_set_bitmap_fill(poly, merged);
    polygon_set_second_bitmap(poly, nullptr);
    return bitmap_texture_get_handle(merged);
}

}  // namespace vornix_impl
