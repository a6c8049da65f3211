// Shadow patches: the part of a receiver inside the light's pyramid through a caster's outline,
// textured with the caster's bitmap as the light projects it. Dynamic shadows are the same patches
// made with the fast allocator and dropped all at once.
#include <cmath>
#include <vector>

#include "core/frame/handle_table.h"
#include "core/log/report.h"
#include "core/math/interpolation.h"
#include "core/math/matrix.h"
#include "core/math/plane.h"
#include "core/math/vector.h"
#include "core/memory/alloc.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/polygons/polygon_patches.h"
#include "core/records/new_record.h"
#include "core/world/world_state.h"

namespace {

using clip_polygon = std::vector<double>;  // CLIP_POINT_SIZE doubles a point

int count_of(const clip_polygon &c) { return static_cast<int>(c.size()) / CLIP_POINT_SIZE; }
const double *at(const clip_polygon &c, int i) { return c.data() + CLIP_POINT_SIZE * i; }

// The buffer is sized from `num_points`, which must therefore not be smaller than the real list;
// if the list is shorter, the final resize cuts off the unused tail.
clip_polygon clip_points_of(const polygon *p) {
    clip_polygon c(static_cast<std::size_t>(p->num_points) * CLIP_POINT_SIZE);
    int i = 0;
    for (const point *q = p->points; q; q = q->next) clip_point_from_point(c.data() + CLIP_POINT_SIZE * i++, q);
    c.resize(static_cast<std::size_t>(i) * CLIP_POINT_SIZE);
    return c;
}

// Keeps the part on the positive side of the plane (points within 1e-6 of it count as on it);
// as many points as the cut gives, without limit.
clip_polygon clip_by_plane(const clip_polygon &in, const double *plane) {
    // Walks the edges from each previous point to the current one, adding the crossing before the
    // point so the outline keeps its order. A triangle with one corner behind the plane comes out
    // with four points: two kept and two crossings.
    clip_polygon out;
    const int n = count_of(in);
    if (n < 3) return out;
    auto add = [&out](const double *p) { out.insert(out.end(), p, p + CLIP_POINT_SIZE); };
    bool any_in_front = false;
    double crossing[CLIP_POINT_SIZE];
    for (int i = 0; i < n; ++i) {
        const double *p = at(in, i);
        const double *prev = at(in, i == 0 ? n - 1 : i - 1);
        const int side = get_plane_point_relation(plane, p, 1e-6);
        const int prev_side = get_plane_point_relation(plane, prev, 1e-6);
        if (side == PLANE_SIDE_POSITIVE) any_in_front = true;
        // An edge with an end on the plane is no crossing: that end is added as a point itself,
        // and a crossing would double it.
        const bool crosses = (side == PLANE_SIDE_POSITIVE && prev_side == PLANE_SIDE_NEGATIVE) ||
                             (side == PLANE_SIDE_NEGATIVE && prev_side == PLANE_SIDE_POSITIVE);
        if (crosses && intersect_clip_edge_with_plane(plane, prev, p, crossing) == PLANE_CROSSING) add(crossing);
        if (side != PLANE_SIDE_NEGATIVE) add(p);
    }
    // An outline that merely touches the plane would leave only a degenerate sliver of on-plane
    // points.
    if (!any_in_front) out.clear();
    return out;
}

// Compares the coefficients as they stand, so the same plane facing the other way does not agree.
bool planes_agree(const double *a, const double *b) {
    for (int i = 0; i < 4; ++i)
        if (std::fabs(a[i] - b[i]) > 1e-6) return false;
    return true;
}

// The side plane of the light's pyramid through one caster edge, facing the pyramid's inside
// (where the caster's mean point lies).
bool pyramid_side(double *plane, const double *light, const double *a, const double *b, const double *inside) {
    // Fails when the light and the edge's ends span no plane, as when they lie on one line; the
    // caller then gives up the whole shadow.
    if (points_to_plane(plane, light, a, b) != 0) return false;
    // Negating all four coefficients turns the plane round without moving it, so the winding of
    // the caster's outline does not matter.
    if (plane_value(plane, inside) < 0)
        for (int i = 0; i < 4; ++i) plane[i] = -plane[i];
    return true;
}

// Gives back the polygon itself when no dynamic object owns it, otherwise a new polygon that must
// go through drop_world_space_copy.
polygon *world_space_copy(polygon *p) {
    return p->rare().owner ? duplicate_polygon_mat(p, p->rare().owner->transformation) : p;
}

// The pointer comparison keeps the caller's own polygon from being freed when no copy was made.
void drop_world_space_copy(polygon *copy, const polygon *original) {
    if (!copy || copy == original) return;
    copy->patch_type = 0;  // a copy of a patch hangs in no chain
    free_polygon(copy);
}

// Every piece of the polygon's family, or the polygon alone.
template <typename Visit>
void for_each_piece(polygon *p, Visit visit) {
    // Starting from the head below means that any piece of a family may be passed in and the whole
    // family is still visited.
    if (!p->rare().family_head) {
        visit(p);
        return;
    }
    for (polygon *piece = p->rare().family_head; piece;) {
        // Read before the visit, so the walk does not depend on what the visitor does to the
        // piece.
        polygon *next = piece->rare().family_next;
        visit(piece);
        piece = next;
    }
}

// Handles rather than pointers, so that a patch freed in the meantime can be recognised when the
// list is dropped.
std::vector<vornix_handle> &fast_patches() {
    static std::vector<vornix_handle> handles;
    return handles;
}

}  // namespace

// Rejects pairs that cannot shade, cuts the caster to its part in front of the receiver, then cuts
// the receiver's outline by one plane per remaining caster edge. What is left becomes the patch,
// with texture coordinates projected back along the light's rays. Both polygons must be in world
// space; neither is changed, and the caller owns the patch.
polygon *polygon_add_shadow_patch_not_dynamic(const polygon *receiver, const polygon *caster, const double *light,
                                              int type) {
    if (!receiver || !caster || !light) return nullptr;
    if (caster->num_points < 3) {
        reportf("polygon_create_shadow_patch: bad shadow_poly. Has to have at least three points\n");
        return nullptr;
    }
    if (receiver == caster) return nullptr;
    // The light must be strictly in front; a light lying in the receiver's plane gives no shadow
    // either.
    if (!(plane_value(receiver->plane, light) > 0)) return nullptr;
    // A rotated caster is exempt because its stored plane is not the one used: it is turned
    // towards the receiver below.
    if (!caster->rotated && !(plane_value(caster->plane, light) > 0)) return nullptr;
    // Also catches a dynamic object's polygon paired with itself, which arrives as two separate
    // copies and so passes the pointer test above.
    if (planes_agree(receiver->plane, caster->plane)) return nullptr;

    clip_polygon receiver_points = clip_points_of(receiver);
    clip_polygon caster_points = clip_points_of(caster);
    double mapping[4];
    // `mapping` is the plane the texture is read from: the caster's own, or for a rotated caster
    // the plane of its turned points.
    copy_plane(mapping, caster->plane);
    if (caster->rotated) {
        double turn[16];
        if (polygon_rotate_mat_to_match_referance_polygon(caster, receiver, turn) != 0) return nullptr;
        for (int i = 0; i < count_of(caster_points); ++i) mul_vec_mat2(caster_points.data() + CLIP_POINT_SIZE * i, turn);
        if (points_to_plane(mapping, at(caster_points, 0), at(caster_points, 1), at(caster_points, 2)) != 0)
            return nullptr;
    }
    // The earlier test trusted the caster's `num_points`; this one counts the points really found,
    // and is the first check on the receiver's.
    if (count_of(caster_points) < 3 || count_of(receiver_points) < 3) return nullptr;

    // The part of the caster in front of the receiver casts the shadow.
    const clip_polygon front = clip_by_plane(caster_points, receiver->plane);
    // May differ from the caster's own count, since the cut can add or remove corners; each
    // remaining edge gives one pyramid side.
    const int edges = count_of(front);
    if (edges < 3) return nullptr;
    // The mean of the outline's corners, used to tell the inner side of each pyramid plane.
    double inside[3] = {0, 0, 0};
    for (int i = 0; i < edges; ++i) add_vec(inside, at(front, i));
    mul_vec_scalar(inside, inside, 1.0 / edges);
    clip_polygon shadow = receiver_points;
    for (int i = 0; i < edges; ++i) {
        double side[4];
        // For i = 0 the edge runs from the last point to the first, which closes the pyramid. Each
        // pass narrows the result of the one before, so the shadow is what lies inside all sides;
        // this describes a convex outline.
        if (!pyramid_side(side, light, at(front, i == 0 ? edges - 1 : i - 1), at(front, i), inside)) return nullptr;
        shadow = clip_by_plane(shadow, side);
        if (count_of(shadow) < 3) return nullptr;
    }

    // u and v of the caster spread over its plane, read where the light's ray through each shadow
    // point meets that plane.
    double u_equation[4], v_equation[4];
    // Slots 3 and 4 of a clip point hold u and v. The equations come from the uncut caster points,
    // so cutting off the part behind the receiver does not shift the texture.
    const int u_type = calculate_clip_point_interpolation_equation(caster_points.data(), mapping, 3, u_equation);
    const int v_type = calculate_clip_point_interpolation_equation(caster_points.data(), mapping, 4, v_equation);
    if (u_type < 0 || v_type < 0) return nullptr;
    for (int i = 0; i < count_of(shadow); ++i) {
        double *x = shadow.data() + CLIP_POINT_SIZE * i;
        double ray[3];
        copy_vec(ray, x);
        sub_vec(ray, light);
        const double along = dot_product(mapping, ray);
        // A ray parallel to the caster's plane never meets it, so the point has no texture
        // coordinates and the patch is abandoned.
        if (std::fabs(along) < 1e-35) return nullptr;
        // With the light at z = 10, the caster's plane at z = 4 and a shadow point at z = 0,
        // `along` is -10 and the light's plane value 6, so t = 0.6 and the hit lies at z = 4.
        const double t = -plane_value(mapping, light) / along;
        double hit[3];
        copy_vec(hit, light);
        mul_vec_scalar(ray, ray, t);
        add_vec(hit, ray);
        // Only u and v are replaced; the position stays on the receiver.
        x[3] = get_interpolated_value_using_equation(hit, u_equation, u_type);
        x[4] = get_interpolated_value_using_equation(hit, v_equation, v_type);
    }

    // The record starts from the caster's values, for its look; what depends on where the patch
    // lies is then taken from the receiver.
    polygon *patch = new_patch_record(caster, type);
    if (!patch) return nullptr;
    copy_plane(patch->plane, receiver->plane);
    patch->group = receiver->group;
    patch->set_rare(&polygon_rare::owner, receiver->rare().owner);
    patch->module = receiver->module;
    // The turn of a rotated caster is already worked into the outline, so the patch itself must
    // stay fixed.
    patch->rotated = 0;
    polygon_set_name(patch, "shadow_patch");
    double lift[3] = {0, 0, 0};
    // A receiver that is itself a patch already lies off its father, so no further lift is added.
    if (receiver->patch_type == 0) mul_vec_scalar(lift, receiver->plane, render_settings.patches_offset);
    const unsigned char *colour = load_options.default_vertex_rgb;
    for (int i = 0; i < count_of(shadow); ++i) {
        double values[CLIP_POINT_SIZE];
        for (int k = 0; k < CLIP_POINT_SIZE; ++k) values[k] = at(shadow, i)[k];
        add_vec(values, lift);
        // Replaces the receiver's colours that the clipping carried along.
        for (int k = 0; k < 3; ++k) values[8 + k] = colour[k];
        if (polygon_add_point_from_clip_point(patch, values, nullptr) != 0) {
            free_polygon(patch);
            return nullptr;
        }
    }
    polygon_calculate_bounding_box(patch, 1);
    // Projection from a point can make u and v non-linear across the receiver even if they are
    // linear on the caster, so this is tested on the finished points.
    patch->uv_linear = polygon_are_texture_coords_linear(patch) == 1 ? 1 : 0;
    // Done last, so that a patch freed on a failure above is never remembered.
    if (patch->fast_allocated) remember_fast_patch(patch);
    return patch;
}

// The shadow is computed on world space copies, but the patch is attached to the original
// receiver, since the copies are gone by then. A missing shadow is not reported here.
polygon *polygon_create_shadow_patch(polygon *receiver, polygon *caster, const double *light, int type) {
    if (!receiver || !caster) {
        reportf("polygon_create_shadow_patch: Null params\n");
        return nullptr;
    }
    polygon *r = world_space_copy(receiver);
    polygon *c = world_space_copy(caster);
    polygon *patch = r && c ? polygon_add_shadow_patch_not_dynamic(r, c, light, type) : nullptr;
    drop_world_space_copy(r, receiver);
    drop_world_space_copy(c, caster);
    if (patch) polygon_attach_patch(receiver, patch);
    return patch;
}

// Pairs without a shadow are skipped and do not reset the result, which is NULL only if no pair
// gave a patch. In mode 3, two receiver pieces and three caster pieces make six attempts. Any
// other mode does nothing.
polygon *polygon_add_shadow_patch_family(polygon *receiver, polygon *caster, const double *light, int type, int mode) {
    if (!receiver || !caster) return nullptr;
    polygon *last = nullptr;
    auto make = [&](polygon *r, polygon *c) {
        if (polygon *patch = polygon_create_shadow_patch(r, c, light, type)) last = patch;
    };
    switch (mode) {
    case 3:
        for_each_piece(receiver, [&](polygon *r) { for_each_piece(caster, [&](polygon *c) { make(r, c); }); });
        break;
    case 1:
        for_each_piece(receiver, [&](polygon *r) { make(r, caster); });
        break;
    case 2:
        for_each_piece(caster, [&](polygon *c) { make(receiver, c); });
        break;
    default:
        break;
    }
    return last;
}

void remember_fast_patch(const polygon *patch) {
    // Counts patches made; drop_fast_patches does not lower it.
    ++render_settings.fast_patch_count;
    fast_patches().push_back(patch->handle);
}

int drop_fast_patches() {
    int dropped = 0;
    for (vornix_handle h : fast_patches()) {
        // A patch freed since (with its father, or by a delete) has given its handle back.
        polygon *patch = lookup<polygon>(h);
        if (!patch || !patch->fast_allocated) continue;
        // Unlinking must come before the release, while the record is still readable, or its chain
        // neighbours would keep pointing at it.
        polygon_unlink_patch(patch);
        polygon_free_record(patch);
        ++dropped;
    }
    // Emptying the list makes a second call drop nothing and return 0 until new patches are
    // remembered.
    fast_patches().clear();
    return dropped;
}

