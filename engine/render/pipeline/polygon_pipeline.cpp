#include "render/pipeline/polygon_pipeline.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/camera/camera.h"
#include "core/groups/group.h"
#include "core/log/engine_log_text.h"
#include "core/log/report.h"
#include "core/math/matrix.h"
#include "core/math/plane.h"
#include "core/math/vector.h"
#include "core/polygons/face_camera.h"
#include "core/polygons/polygon.h"
#include "core/polygons/polygon_fetch.h"
#include "core/text/jstring.h"
#include "core/world/world_state.h"
#include "formats/animations/animation2d.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "render/card_backend.h"
#include "render/pipeline/pixel_rows.h"
#include "render/pipeline/polygon_corners.h"
#include "render/raster/scan_fill.h"
#include "render/renderer_state.h"
#include "render/walk/world_walk.h"
#include "core/settings/engine_settings.h"

namespace {

// Working arrays, grown to the largest polygon seen: clipping adds at most a few points per plane
// to a convex polygon, and never more than doubles a concave one.
struct working_arrays {
    std::vector<double> clip, spare_a, spare_b, camera_points, screen_points;
    int capacity = 0;
    void reserve(int points) {
        if (points <= capacity) return;
        capacity = points;
        clip.assign(static_cast<std::size_t>(points) * CLIP_POINT_SIZE, 0.0);
        spare_a.assign(clip.size(), 0.0);
        spare_b.assign(clip.size(), 0.0);
        camera_points.assign(static_cast<std::size_t>(points) * 3, 0.0);
        screen_points.assign(static_cast<std::size_t>(points) * 2, 0.0);
    }
};
working_arrays work;

// The corner view of the camera of the picture being drawn (cam is NULL between pictures).
corner_view picture_view;

int capacity_for(int points) { return 2 * points + 16; }

bool is_transparent_name(const char *name) {
    return name && name[0] == '$' && jstricmp(name, "$$TRANSPARENT") == 0;
}

// The side test of the clip: a point counts as inside a plane when it lies more than 1e-6 in front
// of it.
inline bool in_front(const double *plane, const double *p) { return plane_value(plane, p) > 1e-6; }

// The clip point of a polygon point, its values copied field by field.
inline void clip_point_of(double *c, const point *p) {
    c[0] = p->x;
    c[1] = p->y;
    c[2] = p->z;
    c[3] = p->u;
    c[4] = p->v;
    c[5] = p->brightness;
    c[6] = p->u2;
    c[7] = p->v2;
    c[8] = p->r;
    c[9] = p->g;
    c[10] = p->b;
}

}  // namespace

int clip_poly_plane(const double *in, int *count, double *out, int capacity, const double *plane) {
    const int n = *count;
    if (n < 3) {
        report_error(1, "clip_poly_plane: less then 3 points in input poly\n");
        return 1;
    }
    int written = 0;
    bool any_in_front = false, overflow = false;
    auto add = [&](const double *p) {
        if (written >= capacity) {
            overflow = true;
            return;
        }
        copy_clip_point(out + CLIP_POINT_SIZE * written++, p);
    };
    double crossing[CLIP_POINT_SIZE];
    int previous = PLANE_SIDE_ON;
    for (int i = 0; i < n; ++i) {
        const double *p = in + CLIP_POINT_SIZE * i;
        int side = get_plane_point_relation(plane, p, 1e-6);
        if (side == PLANE_SIDE_POSITIVE) any_in_front = true;
        const double *prev = in + CLIP_POINT_SIZE * (i == 0 ? n - 1 : i - 1);
        if (side == PLANE_SIDE_NEGATIVE && previous == PLANE_SIDE_POSITIVE) {
            if (intersect_clip_edge_with_plane(plane, prev, p, crossing) == PLANE_CROSSING) add(crossing);
            else add(p);
        } else if (side == PLANE_SIDE_POSITIVE && previous == PLANE_SIDE_NEGATIVE) {
            if (intersect_clip_edge_with_plane(plane, prev, p, crossing) == PLANE_CROSSING) add(crossing);
            add(p);
        } else if (side != PLANE_SIDE_NEGATIVE) {
            add(p);
        }
        previous = side;
    }
    const double *first = in, *last = in + CLIP_POINT_SIZE * (n - 1);
    int first_side = get_plane_point_relation(plane, first, 1e-6);
    int last_side = get_plane_point_relation(plane, last, 1e-6);
    if ((first_side == PLANE_SIDE_POSITIVE && last_side == PLANE_SIDE_NEGATIVE) ||
        (first_side == PLANE_SIDE_NEGATIVE && last_side == PLANE_SIDE_POSITIVE)) {
        if (intersect_clip_edge_with_plane(plane, last, first, crossing) == PLANE_CROSSING) add(crossing);
    }
    if (overflow) report_error(1, "clip_poly_plane: too many points after clipping\n");
    *count = written;
    return any_in_front ? 2 : 1;
}

void make_fade_plane(const camera *cam, double distance, double *plane) {
    const double *near = cam->frustum[FRUSTUM_NEAR].world_plane;
    plane[0] = -near[0];
    plane[1] = -near[1];
    plane[2] = -near[2];
    const double *axis = cam->camera_to_world;
    const double *location = cam->camera_to_world + 12;
    double p[3] = {location[0] - distance * axis[0], location[1] - distance * axis[1],
                   location[2] - distance * axis[2]};
    plane[3] = -(plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2]);
}

const double *fade_plane_of(const polygon *poly, const camera *cam, double *fade_plane) {
    if (render_settings.atmospheric_effect_intensity == 0.0 && cam->has_culling_depth != 1) return nullptr;
    double distance = poly->fade_distance;
    if (cam->has_culling_depth == 1 && cam->culling_depth < distance) distance = cam->culling_depth;
    make_fade_plane(cam, distance, fade_plane);
    return fade_plane;
}

int view_planes_of(const polygon *poly, const camera *cam, const double **planes, double *fade_plane) {
    for (int i = 0; i < FRUSTUM_PLANES; ++i) planes[i] = cam->frustum[i].world_plane;
    if (!fade_plane_of(poly, cam, fade_plane)) return FRUSTUM_PLANES;
    planes[FRUSTUM_PLANES] = fade_plane;
    return FRUSTUM_PLANES + 1;
}

int view_outcode(const double *points, int stride, int count, const double *const *planes, int plane_count) {
    for (int k = 0; k < plane_count; ++k) {
        const double *plane = planes[k];
        const bool first = in_front(plane, points);
        int i = 1;
        for (const double *p = points + stride; i < count && in_front(plane, p) == first; ++i, p += stride) {
        }
        if (i < count) return VIEW_CROSSING;
        if (!first) return VIEW_OUTSIDE;
    }
    return VIEW_INSIDE;
}

bool covers_no_row(const double *screen_points, int count) {
    const double *ys = screen_points + 1;
    double low = ys[0], high = ys[0], sum = 0;
    for (int i = 0; i < count; ++i) {
        const double v = ys[2 * i];
        sum += v;
        if (v < low) low = v;
        if (v > high) high = v;
    }
    // Not a number or infinite: the fill decides.
    if (!(sum - sum == 0)) return false;
    return !rows_between(low, high, ys, 2, count);
}

int clip_polygon_to_view(polygon *poly, double *points, int *count, int capacity, camera *cam) {
    // The clip works in spare arrays as large as the caller's (the renderer's own are that size).
    work.reserve(capacity);
    double *arrays[2] = {work.spare_a.data(), work.spare_b.data()};
    double *source = points;
    int which = 0;
    auto clip_against = [&](const double *plane) {
        // A polygon wholly in front of the plane comes out of the clip as it went in: no copy.
        int i = 0;
        for (const double *p = source; i < *count; ++i, p += CLIP_POINT_SIZE)
            if (!in_front(plane, p)) break;
        if (i == *count && i >= 3) return true;
        double *target = arrays[which];
        which ^= 1;
        int result = clip_poly_plane(source, count, target, capacity, plane);
        source = target;
        return result == 2 && *count >= 3;
    };
    const double *planes[FRUSTUM_PLANES + 1];
    double fade_plane[4];
    const int plane_count = view_planes_of(poly, cam, planes, fade_plane);
    for (int i = 0; i < plane_count; ++i)
        if (!clip_against(planes[i])) return 1;
    if (source != points) std::memcpy(points, source, sizeof(double) * CLIP_POINT_SIZE * *count);
    return 2;
}

namespace {

// Points (x, y, z first, `stride` doubles apart) to camera space.
void transform_to_camera(const double *points, int stride, int count, double *out, const double *m) {
    if (m[3] != 0.0 || m[7] != 0.0 || m[11] != 0.0 || m[15] != 1.0) {
        for (int i = 0; i < count; ++i) mul_vec_mat3(out + 3 * i, points + stride * i, m);
        return;
    }
    // A camera's matrix moves and turns only: the division by w (1) changes nothing. The matrix is
    // read once into locals: the stores to `out` could otherwise alias it.
    const double m0 = m[0], m1 = m[1], m2 = m[2], m4 = m[4], m5 = m[5], m6 = m[6];
    const double m8 = m[8], m9 = m[9], m10 = m[10], m12 = m[12], m13 = m[13], m14 = m[14];
    for (int i = 0; i < count; ++i) {
        const double *v = points + stride * i;
        const double x = v[0], y = v[1], z = v[2];
        double *o = out + 3 * i;
        o[0] = x * m0 + y * m4 + z * m8 + m12;
        o[1] = x * m1 + y * m5 + z * m9 + m13;
        o[2] = x * m2 + y * m6 + z * m10 + m14;
    }
}

}  // namespace

void transform_points_to_camera_space(const double *clip_points, int count, double *out, const double *matrix) {
    transform_to_camera(clip_points, CLIP_POINT_SIZE, count, out, matrix);
}

int project_poly(const double *cp, int count, double *sp, const camera *cam) {
    const double f = cam->projection_distance;
    for (int i = 0; i < count; ++i) {
        double x = cp[3 * i];
        if (x - 0.0001 > -cam->distance_from_eye) {
            report_error(2, "project_poly: x>back_plane in poly !\n");
            char text[64];
            std::snprintf(text, sizeof text, "x=%lf\n", x);
            write_engine_log_text(text);
            return -1;
        }
        sp[2 * i] = f * cp[3 * i + 1] / x;
        sp[2 * i + 1] = f * cp[3 * i + 2] / x;
    }
    return 0;
}

int project_poly_parallel(const double *cp, int count, double *sp, const camera *cam) {
    for (int i = 0; i < count; ++i) {
        double px = cp[3 * i + 1] * cam->parallel_scale_x, py = cp[3 * i + 2] * cam->parallel_scale_y;
        sp[2 * i] = px;
        sp[2 * i + 1] = py;
        double sx = cam->half_width + px, sy = cam->half_height - py;
        if (!(sx >= 0 && sx < cam->width && sy >= 0 && sy < cam->height)) {
            report_error(1, "project_poly_parallel: Bad points\n");
            char text[200];
            std::snprintf(text, sizeof text,
                          "sx,sy=(%lf,%lf) px,py=(%lf,%lf) resx=%d resy=%d midx=%d, midy=%d\n", sx, sy, px, py,
                          cam->width, cam->height, cam->half_width, cam->half_height);
            write_engine_log_text(text);
            return -1;
        }
    }
    return 0;
}

int project_points(const double *cp, int count, double *sp, const camera *cam) {
    return cam->perspective ? project_poly(cp, count, sp, cam) : project_poly_parallel(cp, count, sp, cam);
}

namespace {

// The horizontal direction from the eye to the polygon's centre, and the direction the polygon's
// bitmaps are drawn for: the object's inside a dynamic object, x for a polygon that turns to the
// viewer, else the polygon's normal. False when the eye stands straight above or below the centre.
bool view_and_reference(polygon *poly, const camera *cam, double *direction, double *reference) {
    if (!poly->box_valid) polygon_calculate_bounding_box(poly, 1);
    double eye[3];
    camera_get_location(cam, eye);
    direction[0] = poly->centre[0] - eye[0];
    direction[1] = poly->centre[1] - eye[1];
    direction[2] = 0;
    if (normalize_vector(direction) != 0) return false;
    if (walk.inside_dynamic_object) copy_vec(reference, walk.object_direction);
    else if (poly->rotated) set_vec(reference, 1, 0, 0);
    else copy_vec(reference, poly->plane);
    return true;
}

}  // namespace

int should_bitmaps_be_mirrored(polygon *poly, camera *cam, bitmap_texture *bitmap) {
    animation2d *a = poly ? poly->rare().anim : nullptr;
    if (!a) return 0;
    if (frame_list_uses_bitmap(a->lists[LIST_FRONT], bitmap) || frame_list_uses_bitmap(a->lists[LIST_BACK], bitmap))
        return 0;
    double direction[3], reference[3];
    if (!view_and_reference(poly, cam, direction, reference)) {
        report_error(1, "should_bitmaps_be_mirrored: couldnt calculate rotated object normal\n");
        return -1;
    }
    return is_counterclockwise_xy(direction, reference);
}

void update_bitmap_mirroring(polygon *poly, camera *cam, bitmap_texture *bitmap) {
    const int mirrored = should_bitmaps_be_mirrored(poly, cam, bitmap) == 1 ? 1 : 0;
    if (mirrored == poly->rare().mirrored) return;
    polygon_mirror_horizontal_bitmap(poly);
    poly->set_rare(&polygon_rare::mirrored, static_cast<std::uint8_t>(mirrored));
}

bitmap_texture *get_next_texture(polygon *poly, camera *cam) {
    animation2d *a = poly ? poly->rare().anim : nullptr;
    if (!a || !cam) return nullptr;
    bitmap_texture *bitmap = nullptr;
    if (animation_count_view_lists(a) == 1) {
        bitmap = animate_get_texture_from_list(animation_get_first_frame_list(a), poly->rare().animation_frame);
    } else {
        double direction[3], reference[3];
        if (!view_and_reference(poly, cam, direction, reference)) {
            report_error(1, "get_next_texture: couldnt calculate rotated object normal\n");
            return nullptr;
        }
        bitmap = animate_get_next_texture(a, poly->rare().animation_frame, direction, reference);
    }
    update_bitmap_mirroring(poly, cam, bitmap);
    polygon_advance_animation_frame(poly);
    return bitmap;
}

namespace {

// Fills a polygon whose clip, camera and screen points stand in the working arrays and which
// covers a pixel row.
int fill_covering(polygon *poly, camera *cam, int count) {
    fill_poly_bag bag;
    if (fill_polygon_fan(&bag, cam, poly, work.clip.data(), count, work.camera_points.data(),
                         work.screen_points.data()) == -1) {
        char text[300];
        std::snprintf(text, sizeof text, "poly %s failed\n", poly->bitmap_name ? poly->bitmap_name : "(no bitmap)");
        write_engine_log_text(text);
    }
    ++render_settings.polygons_drawn;
    return 0;
}

int fill_projected(polygon *poly, camera *cam, int count) {
    // A polygon that falls between the pixel rows (a far one, or one seen edge on) is drawn without
    // a single pixel: it needs no drawing record.
    if (covers_no_row(work.screen_points.data(), count)) {
        ++render_settings.polygons_drawn;
        return 0;
    }
    return fill_covering(poly, cam, count);
}

// A polygon wholly inside the view, whose corners `pass_corners` has seen: they go to the screen as
// they are, and its clip points are copied only when it covers a pixel row.
__attribute__((noinline)) int draw_unclipped(polygon *poly, camera *cam, const polygon_corners &corners,
                                             corner_verdict verdict, const polygon_corners &seen, const double *sx,
                                             const double *sy) {
    const int count = corners.count;
    double *camera_points = work.camera_points.data(), *screen_points = work.screen_points.data();
    if (verdict == corner_verdict::projected) {
        for (int i = 0; i < count; ++i) {
            screen_points[2 * i] = sx[i];
            screen_points[2 * i + 1] = sy[i];
        }
    }
    const double *m = cam->world_to_camera;
    if (moves_and_turns_only(m)) {
        for (int i = 0; i < count; ++i) {
            camera_points[3 * i] = seen.x[i];
            camera_points[3 * i + 1] = seen.y[i];
            camera_points[3 * i + 2] = seen.z[i];
        }
    } else {
        double points[polygon_corners::capacity][3];
        for (int i = 0; i < count; ++i) {
            points[i][0] = corners.x[i];
            points[i][1] = corners.y[i];
            points[i][2] = corners.z[i];
        }
        transform_to_camera(points[0], 3, count, camera_points, m);
    }
    if (verdict != corner_verdict::projected) {
        // The one-point projection reports the corner that fails.
        if (project_points(camera_points, count, screen_points, cam) == -1) return -1;
        if (covers_no_row(screen_points, count)) {
            ++render_settings.polygons_drawn;
            return 0;
        }
    }
    // Of a clip point the fill reads the bitmap coordinates u and v only: the position and those
    // are copied, and the values further on in the point record, which would cost another cache
    // line per point, are not.
    double *clip = work.clip.data();
    int copied = 0;
    for (const point *p = poly->points; p && copied < count; p = p->next, clip += CLIP_POINT_SIZE, ++copied) {
        clip[0] = p->x;
        clip[1] = p->y;
        clip[2] = p->z;
        clip[3] = p->u;
        clip[4] = p->v;
    }
    return fill_covering(poly, cam, count);
}

}  // namespace

corner_view_scope::corner_view_scope(const camera *cam) { prepare_corner_view(picture_view, cam); }
corner_view_scope::~corner_view_scope() { picture_view.cam = nullptr; }

namespace {

// The bitmap animation advances once per frame for a whole family of pieces.
__attribute__((noinline)) void advance_animation(polygon *poly, camera *cam) {
    bitmap_texture *old = poly->bitmap;
    poly->bitmap = get_next_texture(poly, cam);
    if ((old == nullptr) != (poly->bitmap == nullptr)) polygon_update_draw_type(poly);
    polygon_update_family(poly);
}

// The corner view of a camera drawn outside the walk of its picture.
__attribute__((noinline)) const corner_view &view_outside_picture(const camera *cam) {
    static corner_view spare;
    prepare_corner_view(spare, cam);
    return spare;
}

// What render_by_corners gives for a polygon that only clipping can draw.
constexpr int needs_clipping = 2;

// Most polygons of a large world lie wholly inside the view or wholly outside one of its planes:
// their corners say so before anything is copied. The result of render_polygon, or needs_clipping.
inline __attribute__((always_inline)) int render_by_corners(polygon *poly, camera *cam) {
    const corner_view &view = picture_view.cam == cam ? picture_view : view_outside_picture(cam);
    double fade_plane[4];
    polygon_corners corners, seen;
    alignas(32) double sx[polygon_corners::capacity], sy[polygon_corners::capacity];
    const corner_verdict verdict =
        pass_corners(poly->points, corners, view, fade_plane_of(poly, cam, fade_plane), seen, sx, sy);
    switch (verdict) {
    case corner_verdict::outside: return 1;
    case corner_verdict::no_row:
        // A polygon that falls between the pixel rows (a far one, or one seen edge on) is drawn
        // without a single pixel: it needs no drawing record.
        ++render_settings.polygons_drawn;
        return 0;
    case corner_verdict::inside:
    case corner_verdict::projected: return draw_unclipped(poly, cam, corners, verdict, seen, sx, sy);
    case corner_verdict::too_many:
    case corner_verdict::crossing: break;
    }
    return needs_clipping;
}

// The polygon's points copied, clipped to the view, carried to the camera and the screen, and
// filled: polygons turned to the camera, large ones, those crossing a plane, and the card's.
__attribute__((noinline)) int render_clipped(polygon *poly, camera *cam) {
    work.reserve(capacity_for(poly->num_points < 3 ? 3 : poly->num_points));
    const int capacity = work.capacity;
    double *clip = work.clip.data();
    int count = 0;
    if (poly->rotated) {
        if (rotate_polygon_to_face_camera(clip, poly, cam) == -1) return -1;
        count = poly->num_points;
    } else {
        for (const point *p = poly->points; p && count < capacity; p = p->next)
            clip_point_of(clip + CLIP_POINT_SIZE * count++, p);
    }
    if (count < 3) return 1;
    // On the 3D card the polygon leaves here: the card clips and projects it.
    if (engine_settings.card_3d) {
        const int culled = card_back_end.draw_polygon(cam, clip, count, poly, walk.node_inside);
        if (!culled) ++render_settings.polygons_drawn;
        return culled;
    }
    if (clip_polygon_to_view(poly, clip, &count, capacity, cam) == 1) return 1;
    transform_points_to_camera_space(clip, count, work.camera_points.data(), cam->world_to_camera);
    int result = project_points(work.camera_points.data(), count, work.screen_points.data(), cam);
    if (result == -1) return -1;
    if (count < 3) return count;
    return fill_projected(poly, cam, count);
}

inline __attribute__((always_inline)) int render_polygon_inline(polygon *poly, camera *cam) {
    if (is_transparent_name(poly->name)) return 0;
    if (poly->has_animation) {
        const polygon_rare &rare = poly->rare();
        if (rare.anim && (!rare.family_head || rare.frame_stamp != render_settings.frame_counter))
            advance_animation(poly, cam);
    }
    if (poly->rotated || engine_settings.card_3d || poly->num_points > quick_test_points) return render_clipped(poly, cam);
    work.reserve(capacity_for(poly->num_points < 3 ? 3 : poly->num_points));
    const int result = render_by_corners(poly, cam);
    return result == needs_clipping ? render_clipped(poly, cam) : result;
}

}  // namespace

int render_polygon(polygon *poly, camera *cam) { return render_polygon_inline(poly, cam); }

namespace {

// A world-space copy of an object's polygon: the record, and its points in storage that grows to
// the largest polygon seen.
struct world_space_copy {
    polygon copy{};
    std::vector<point> points;
};
world_space_copy object_copy;

void make_world_space_copy(world_space_copy &out, polygon *poly, const double *matrix) {
    // The copy's rare fields are its own entry's, taken afresh from the polygon (without the text).
    polygon_rare_drop(&out.copy);
    out.copy = *poly;
    polygon_rare_copy(&out.copy, poly, false);
    out.copy.name = nullptr;
    out.copy.bitmap_name = nullptr;
    // The copy stands alone: mirroring it must not touch the pieces of the polygon's family.
    out.copy.set_rare(&polygon_rare::family_head, nullptr);
    out.copy.set_rare(&polygon_rare::family_next, nullptr);
    out.points.assign(static_cast<std::size_t>(poly->num_points), point{});
    int i = 0;
    for (point *p = poly->points; p && i < poly->num_points; p = p->next, ++i) {
        point &c = out.points[i];
        c = *p;
        double local[3] = {p->x, p->y, p->z}, world[3];
        mul_vec_mat3(world, local, matrix);
        c.x = world[0], c.y = world[1], c.z = world[2];
        c.next = i + 1 < poly->num_points ? &out.points[i + 1] : nullptr;
        c.polygon = &out.copy;
    }
    if (i < poly->num_points) out.points[i > 0 ? i - 1 : 0].next = nullptr;
    out.copy.num_points = i;
    out.copy.points = i > 0 ? out.points.data() : nullptr;
    if (i >= 3) {
        double a[3] = {out.points[0].x, out.points[0].y, out.points[0].z};
        double b[3] = {out.points[1].x, out.points[1].y, out.points[1].z};
        double c[3] = {out.points[2].x, out.points[2].y, out.points[2].z};
        points_to_plane(out.copy.plane, a, b, c);
    }
    out.copy.box_valid = 0;
}

// What drawing a copy changed of its animation goes back to the polygon (the copy's points may have
// been mirrored).
void polygon_copy_back_animation_state(polygon *poly, const polygon *copy) {
    if (!copy->rare().anim) return;
    poly->bitmap = copy->bitmap;
    poly->set_rare(&polygon_rare::mirrored, copy->rare().mirrored);
    poly->set_rare(&polygon_rare::animation_frame, copy->rare().animation_frame);
    poly->set_rare(&polygon_rare::animation_stamp, copy->rare().animation_stamp);
    poly->set_rare(&polygon_rare::anim, copy->rare().anim);
    poly->draw_type = copy->draw_type;
    point *p = poly->points;
    for (const point *c = copy->points; p && c; p = p->next, c = c->next) {
        p->u = c->u;
        p->v = c->v;
    }
    polygon_update_family(poly);
}

inline __attribute__((always_inline)) bool is_back_face(const polygon *poly, const camera *cam) {
    if (poly->rotated) return false;
    if (cam->perspective) {
        // The eye must lie more than 0.00001 in front of the plane (the side test, inline).
        return !(plane_value(poly->plane, cam->camera_to_world + 12) > 0.00001);
    }
    const double *axis = cam->camera_to_world;
    return poly->plane[0] * axis[0] + poly->plane[1] * axis[1] + poly->plane[2] * axis[2] < 0.0;
}

}  // namespace

void draw_polygon(polygon *poly, camera *cam, const double *object_matrix) {
    if (!poly || poly->disabled) return;
    if (speed_database.active && poly->pvs_hidden) return;
    // Without a render group the whole world is drawn, but still only its enabled parts: a
    // disabled group (hidden, or deleted in the editor) takes its polygons with it.
    if (!group_is_groupA_included_in_enabled_parts_of_groupB(poly->group, world_lists.group_to_render)) return;
    polygon *drawn = poly;
    if (object_matrix) {
        // The copy's plane is in world space, so the eye is tested against it as it is.
        make_world_space_copy(object_copy, poly, object_matrix);
        drawn = &object_copy.copy;
        if (world_lists.marked_polygon == poly) world_lists.marked_polygon = drawn;
    }
    bool skip = is_back_face(drawn, cam);
    if (!skip) {
        if (renderer.pass == 1 && poly->blend_pass) {
            if (renderer.blend_count == static_cast<int>(renderer.blend.size())) renderer.blend.emplace_back();
            blend_entry &kept = renderer.blend[static_cast<std::size_t>(renderer.blend_count++)];
            kept.poly = poly;
            kept.object = object_matrix ? walk.current_object : nullptr;
            if (object_matrix) std::memcpy(kept.matrix, object_matrix, sizeof kept.matrix);
            skip = true;
        } else if (renderer.pass == 2 && !poly->blend_pass) {
            skip = true;
        }
    }
    if (!skip) render_polygon(drawn, cam);
    if (object_matrix) {
        polygon_copy_back_animation_state(poly, drawn);
        if (world_lists.marked_polygon == drawn) world_lists.marked_polygon = poly;
    }
}

void draw_polygon_with_patches(polygon *poly, camera *cam, const double *object_matrix) {
    if (renderer.time_limit_exceeded && !renderer.second_pass) return;
    if (!poly) return;
    if (!poly->rare().next_patch) {
        draw_polygon(poly, cam, object_matrix);
        return;
    }
    if (renderer.walk_order == 1) {
        polygon *last = poly;
        int guard = 0;
        while (last->rare().next_patch && guard++ < 100000) last = last->rare().next_patch;
        for (polygon *p = last; p; p = p == poly ? nullptr : p->rare().patch_father)
            draw_polygon(p, cam, object_matrix);
    } else {
        for (polygon *p = poly; p; p = p->rare().next_patch) draw_polygon(p, cam, object_matrix);
    }
}

namespace {

// Drawing a polygon reads its record and then its chain of points, each load waiting on the one
// before: the walk fetches them some polygons ahead (see polygon_fetch.h). Of the record it needs
// the lines that drawing reads; a walk that draws does much with each polygon, so it fetches
// further ahead than one that only visits them. Gains a fifth of the four views' frame at 100 000
// polygons (bench_viewports), where the records outgrow the cache; 10 000 fit in it and show nothing.
constexpr int drawn_record_lines = static_cast<int>((offsetof(polygon, bitmap) + sizeof(polygon::bitmap) + 63) / 64);
constexpr std::uintptr_t polygons_drawn_ahead = 16;

}  // namespace

void draw_polygon_list(polygon *list, camera *cam, const double *object_matrix) {
    if (renderer.time_limit_exceeded && !renderer.second_pass) return;
    // Nothing of this changes while the list is drawn. Without any of it a polygon without
    // patches goes straight from its own tests to its rendering.
    const bool plain =
        !object_matrix && !speed_database.active && !world_lists.group_to_render && renderer.pass == 3;
    // A list holds its polygons group by group: the walk up a group's fathers is done once per run
    // of polygons of one group.
    const group *last_group = nullptr;
    bool last_group_enabled = true;
    for (polygon *p = list; p; p = p->next) {
        fetch_polygons_ahead(p, drawn_record_lines, polygons_drawn_ahead);
        fetch_points_ahead(p, polygons_drawn_ahead);
        if (!plain || p->rare().next_patch) {
            draw_polygon_with_patches(p, cam, object_matrix);
            continue;
        }
        if (p->group != last_group) {
            last_group = p->group;
            last_group_enabled = group_is_groupA_included_in_enabled_parts_of_groupB(p->group, nullptr) != 0;
        }
        if (p->disabled || !last_group_enabled || is_back_face(p, cam)) continue;
        render_polygon_inline(p, cam);
    }
}
