// The picking exports: window pixels to polygons, objects and world points and back, the
// movement tests, and the layers.
#include <initializer_list>
#include <string>

#include "core/camera/camera.h"
#include "core/collision/collision.h"
#include "core/collision/picking.h"
#include "core/frame/checks.h"
#include "core/log/report.h"
#include "core/math/plane.h"
#include "core/math/vector.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/glass_types.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "render/rendering_manager.h"
#include "vornix_impl_picking.h"
#include "vxplatform/display.h"

namespace {

// Required pointers only go into the list; optional out pointers are checked where they are
// written. The first NULL is reported and ends the search, so one bad call gives one report line.
// True means the caller must return its failure value at once.
bool null_argument(const char *export_name, std::initializer_list<const void *> arrays) {
    for (const void *array : arrays) {
        if (!array) {
            reportf("%s: NULL argument\n", export_name);
            return true;
        }
    }
    return false;
}

// Handle 0 stands for "nothing", so a hit pointer that a test left NULL can be passed straight
// through.
vornix_handle handle_of(const polygon *p) { return p ? p->handle : 0; }
vornix_handle handle_of(const dynamic_object *o) { return o ? o->handle : 0; }

// Shared body of the two movement exports. The NULL mover means no dynamic object is left out of
// the test. Only start and end are required; each out pointer may be NULL. On -1 the out values
// are untouched.
int movement_test(const char *export_name, bool camera_space, const double *start, const double *end,
                  vornix_handle *polygon_out, double *point_out, vornix_handle *object_out) {
    if (world_guard(export_name)) return -1;
    if (null_argument(export_name, {start, end})) return -1;
    polygon *hit = nullptr;
    dynamic_object *object = nullptr;
    double point[3];
    const int result = camera_space
                           ? is_movement_possible_camera_space(nullptr, start, end, &hit, point, &object)
                           : is_movement_possible_in_world(nullptr, start, end, &hit, point, &object);
    // Written for a free move as well: the caller then gets polygon 0, point (0, 0, 0) and object
    // 0 beside the result 1, so old values never survive a completed test.
    if (polygon_out) *polygon_out = handle_of(hit);
    if (point_out) copy_vec(point_out, point);
    if (object_out) *object_out = handle_of(object);
    return result;
}

// Clips the segment against the five world-space frustum planes; the answer of the first plane,
// replaced by every later answer that is not 2 (inside).
int clip_edge(camera *c, const double *a, const double *b, double *out_a, double *out_b) {
    // Both ends are copied before anything is written, so the out arrays may be the same as the
    // input arrays.
    double segment[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
    int result = 0;
    for (int i = 0; i < FRUSTUM_PLANES; ++i) {
        double clipped[6];
        const int answer = clip_segment_by_plane(segment, c->frustum[i].world_plane, clipped);
        // The result stays 2 only when each plane answers 2. An answer x other than 2 from the
        // second plane followed by 2, 2, 2 gives x, so a later "inside" can't hide an earlier cut.
        if (i == 0 || answer != 2) result = answer;
        // The next plane gets what this one left, so the cuts add up.
        for (int k = 0; k < 6; ++k) segment[k] = clipped[k];
        // Answer 1 ends the walk, and no later plane can replace it; the edge export below relies
        // on seeing it.
        if (answer == 1) break;
    }
    copy_vec(out_a, segment);
    copy_vec(out_b, segment + 3);
    return result;
}

}  // namespace

namespace vornix_impl {

int VORNIX_engine_3D_point_to_2D(const char *export_name, const double point[3], int pixel[2]) {
    if (world_guard(export_name) || null_argument(export_name, {point, pixel})) return -1;
    return project_point_to_window(get_current_camera(), point, pixel);
}

// Unlike the movement exports, all three out arrays are required. Both handles are written on a
// miss too, as 0.
int VORNIX_engine_2D_point_to_3D(const char *export_name, int x, int y, double point[3], vornix_handle object[1],
                                 vornix_handle polygon_out[1]) {
    if (world_guard(export_name) || null_argument(export_name, {point, object, polygon_out})) return -1;
    polygon *hit = nullptr;
    dynamic_object *obj = nullptr;
    const int result = pick_at_pixel(get_current_camera(), x, y, point, &hit, &obj);
    object[0] = handle_of(obj);
    polygon_out[0] = handle_of(hit);
    return result;
}

vornix_handle VORNIX_engine_get_polygon_at_point_2D(const char *export_name, int x, int y) {
    if (world_guard(export_name)) return 0;
    polygon *hit = nullptr;
    double point[3];
    // The result can be ignored: pick_at_pixel leaves the polygon NULL when it fails or misses,
    // which becomes handle 0.
    pick_at_pixel(get_current_camera(), x, y, point, &hit, nullptr);
    return handle_of(hit);
}

// The nearest hit decides. When static geometry lies in front of an object, the answer is 0 and
// not the object behind it.
vornix_handle VORNIX_engine_get_object_at_point_2D(const char *export_name, int x, int y) {
    if (world_guard(export_name)) return 0;
    dynamic_object *object = nullptr;
    double point[3];
    pick_at_pixel(get_current_camera(), x, y, point, nullptr, &object);
    return handle_of(object);
}

int VORNIX_engine_mark_polygon_at_point(const char *export_name, int x, int y) {
    if (world_guard(export_name)) return -1;
    polygon *hit = nullptr;
    double point[3];
    if (pick_at_pixel(get_current_camera(), x, y, point, &hit, nullptr) != 0 || !hit) return -1;
    // Reached only with a hit, so a click into empty space keeps the earlier mark.
    world_lists.marked_polygon = hit;
    return 0;
}

int VORNIX_engine_2D_point_to_3D_point_on_plane(const char *export_name, int x, int y, const double plane[4],
                                                double point[3]) {
    if (world_guard(export_name)) return -1;
    if (!plane || !point) {
        show_warning_box((std::string(export_name) + ":\nBad params\n").c_str());
        return -1;
    }
    // Cleared before the camera and pixel checks, so a pixel that can't be mapped gives (0, 0, 0)
    // with -1.
    set_vec(point, 0, 0, 0);
    camera *c = get_current_camera();
    double d[3];
    if (!c || screen_to_camera_direction(c, x, y, d) != 0) return -1;
    double first[3], second[3];
    // The direction is used as a point here. In perspective the camera sits at the origin of its
    // space, so the point d lies on the line of sight, and the camera's location is the second
    // point of that line.
    camera_point_to_world_space(c, d, first);
    if (c->perspective) {
        camera_get_location(c, second);
    } else {
        // In a parallel view the lines of sight don't meet at the camera. Keeping y and z and
        // changing only the depth x gives a second point on the same line.
        const double far_point[3] = {-1e10, d[1], d[2]};
        camera_point_to_world_space(c, far_point, second);
    }
    return intersect_line_with_plane(plane, first, second, point) == PLANE_CROSSING ? 0 : -1;
}

// On success moved is the new world position, not an offset. It must not be the same array as
// point, because it is set to (0, 0, 0) before point is read.
int VORNIX_engine_translate_movement_on_screen_to_movement_in_world(const char *export_name, const double point[3],
                                                                    double moved[3], int dx, int dy) {
    if (world_guard(export_name) || null_argument(export_name, {point, moved})) return -1;
    return translate_screen_movement(get_current_camera(), point, dx, dy, moved);
}

// Returns 2 when the whole edge is inside the frustum. Without a current camera the out arrays are
// untouched.
int VORNIX_engine_clip_edge(const char *export_name, const double a[3], const double b[3], double clipped_a[3],
                            double clipped_b[3]) {
    if (world_guard(export_name) || null_argument(export_name, {a, b, clipped_a, clipped_b})) return -1;
    camera *c = get_current_camera();
    if (!c) return -1;
    return clip_edge(c, a, b, clipped_a, clipped_b);
}

int VORNIX_engine_3D_edge_to_2D(const char *export_name, const double a[3], const double b[3], int pixel_a[2],
                                int pixel_b[2]) {
    if (world_guard(export_name) || null_argument(export_name, {a, b, pixel_a, pixel_b})) return -1;
    camera *c = get_current_camera();
    if (!c) return -1;
    double ca[3], cb[3];
    const int result = clip_edge(c, a, b, ca, cb);
    if (result == 1) {
        // Fixed pixels for an edge with nothing to draw; callers must go by the result 1, not by
        // these values.
        pixel_a[0] = pixel_a[1] = 0;
        pixel_b[0] = pixel_b[1] = 1000;
        return 1;
    }
    // A clipped end should project inside the picture, so an answer of 1, 2 or 3 counts as an
    // error just like -1. An unknown window size also ends here.
    if (project_point_to_window(c, ca, pixel_a) != 0) {
        reportf("%s: internal error 1\n", export_name);
        return -1;
    }
    if (project_point_to_window(c, cb, pixel_b) != 0) {
        reportf("%s: internal error 2\n", export_name);
        return -1;
    }
    return result;
}

int VORNIX_engine_is_movement_possible(const char *export_name, const double start[3], const double end[3],
                                       vornix_handle polygon_out[1], double point[3], vornix_handle object[1]) {
    return movement_test(export_name, false, start, end, polygon_out, point, object);
}

int VORNIX_engine_is_movement_possible_camera_space(const char *export_name, const double start[3],
                                                    const double end[3], vornix_handle polygon_out[1],
                                                    double point[3], vornix_handle object[1]) {
    return movement_test(export_name, true, start, end, polygon_out, point, object);
}

// A NULL argument gives 0, the same answer as a segment that crosses nothing, and leaves normal
// unwritten.
int VORNIX_engine_get_number_of_collisions(const char *export_name, const double start[3], const double end[3],
                                           double normal[3]) {
    if (null_argument(export_name, {start, end, normal})) return 0;
    return calculate_combined_normal(normal, start, end);
}

int VORNIX_engine_get_resolution(const char *export_name, int *width, int *height, int *bits_per_pixel) {
    if (null_argument(export_name, {width, height, bits_per_pixel})) return -1;
    // This is the display's mode, not the window size by which picking scales its pixels.
    const vxp::display_mode mode = vxp::display_get_mode();
    *width = mode.width;
    *height = mode.height;
    *bits_per_pixel = mode.bits_per_pixel;
    return 0;
}

vornix_handle VORNIX_engine_add_layer(const char *export_name, double left, double top, double right, double bottom,
                                      vornix_handle bitmap, int translucency) {
    // NaN fails both comparisons and is rejected with the values outside 0 to 100.
    auto in_range = [](double v) { return v >= 0 && v <= 100; };
    // Equal edges are refused as well: left 10 with right 10 would have no area.
    if (!in_range(left) || !in_range(top) || !in_range(right) || !in_range(bottom) || !(left < right) ||
        !(top < bottom)) {
        show_warning_box_with_caption((std::string(export_name) + ": Out of range parameters").c_str(), export_name);
        return 0;
    }
    bitmap_texture *texture = nullptr;
    // Bitmap 0 is allowed and gives a layer without a bitmap. A bad handle returns before the
    // polygon is created, so there is nothing to free.
    if (bitmap && !(texture = checked_record<bitmap_texture>(bitmap, export_name))) return 0;
    polygon *p = init_poly();
    if (!p) return 0;
    p->id = p->layer_id = LAYER_POLYGON_ID;
    // Corners run from top left through top right and bottom right to bottom left, in percent of
    // the window. The last two numbers go from 0 to 1 across the rectangle, so the bitmap spans it
    // once.
    const double corners[4][4] = {{left, top, 0, 0}, {right, top, 1, 0}, {right, bottom, 1, 1}, {left, bottom, 0, 1}};
    for (const auto &c : corners) {
        const double values[8] = {c[0], c[1], 0, c[2], c[3], 8.5, 0, 0};
        polygon_add_point(p, values);
    }
    // Must follow the loop above, since it walks the points added there.
    for (point *q = p->points; q; q = q->next) point_set_brightness_percent(q, 100);
    if (texture) polygon_set_bitmap_fill(p, texture);
    // The glass of the 3D card; the software renderer draws layers opaque.
    if (translucency & 0xFF) polygon_set_translucent(p, translucency & 0xFF);
    // Checked before the polygon joins the layer list, so a rejected one can be freed without
    // unlinking it.
    if (polygon_is_valid(p) != 1) {
        free_polygon(p);
        reportf("%s: The added layer is not a valid polygon. Layer will be ignored\n", export_name);
        return 0;
    }
    polygon_add_to_list(&world_lists.layers, p);
    return p->handle;
}

// Answers the first layer in list order that contains the pixel, or 0. It needs the window size
// but no camera.
vornix_handle VORNIX_engine_get_layer_at_2D_point(const char *export_name, int x, int y) {
    int W, H;
    if (!picking_window_size || !picking_window_size(&W, &H) || W <= 0 || H <= 0) return 0;
    for (polygon *p = world_lists.layers; p; p = p->next) {
        if (p->disabled || !p->points) continue;
        // Turns the pixel into the percent units of the layers: x = 200 in a window 800 wide gives
        // 25. Taking z from the layer's first point puts the tested point at the layer's own
        // depth, which is why layers without points are skipped above.
        const double at[3] = {x * 100.0 / W, y * 100.0 / H, p->points->z};
        if (is_point_inside_polygon(at, p, -0.001) == 1) return p->handle;
    }
    return 0;
}

}  // namespace vornix_impl
