// The lighting of points: the formula per point, a light over its target, and the automatic pass
// before each frame.
#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/camera/camera.h"
#include "core/collision/collision.h"
#include "core/frame/handle_table.h"
#include "core/groups/group.h"
#include "core/lights/light.h"
#include "core/log/report.h"
#include "core/math/matrix.h"
#include "core/math/plane.h"
#include "core/math/vector.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/settings/engine_settings.h"
#include "core/world/world_state.h"

int light_map_in_progress = 0;

namespace {

constexpr double facing_tolerance = 1e-6;

// The geometry signature a group (0: the whole world) had when its vertex normals were last
// computed for lighting; a different one means the geometry changed since.
std::unordered_map<vornix_handle, std::array<double, 4>> &stored_signatures() {
    static std::unordered_map<vornix_handle, std::array<double, 4>> signatures;
    return signatures;
}

bool lighting_on() { return engine_settings.card_3d || light_map_in_progress; }

// A channel from a computed value, within 0 .. 255 whatever a light's factors gave: a value far
// beyond the int range is its nearest end, one that is no number 0.
int channel_of(double value) { return std::isnan(value) ? 0 : static_cast<int>(std::clamp(std::trunc(value), 0.0, 255.0)); }

// Adds the whole part of the amount to every channel.
void add_to_channels(int *rgb, double amount) {
    for (int i = 0; i < 3; ++i) rgb[i] = channel_of(rgb[i] + std::trunc(amount));
}

void store_channels(point *pt, const int *rgb) {
    pt->r = static_cast<std::uint8_t>(rgb[0]);
    pt->g = static_cast<std::uint8_t>(rgb[1]);
    pt->b = static_cast<std::uint8_t>(rgb[2]);
}

// The attenuation of the diffuse and specular terms by distance from the light's location (in the
// point's space); false when the point is out of reach.
bool attenuation(const light *l, const double *location, const double *p, double *f) {
    *f = 1;
    if (l->distance_reach == 0) return false;
    if (l->distance_reach < 0) return true;
    const int type = l->type_of_light;
    double d, reach;
    if (type & LIGHT_EFFECTED_BY_DISTANCE_LINEAR) {
        d = get_distance(p, location);
        reach = l->distance_reach;
    } else if (type & LIGHT_EFFECTED_BY_DISTANCE_SQUARE) {
        d = get_square_distance(p, location);
        reach = l->distance_reach * l->distance_reach;
    } else {
        return true;
    }
    if (d < 1e-10) return true;
    if (d >= reach) return false;
    *f = 1 - d / reach;
    return *f >= 1e-10;
}

// True when an obstacle lies between the light and the point, the point's own polygon left out.
// The light's location and the point are in the polygon's space: the segment is tested in the
// world, where for a polygon of an object any crossing is a shadow, and for others only one
// farther than 0.001 from the point (its neighbours meet it at its own place).
bool in_shadow(const light_in_space &lit, const polygon_light_terms &terms, const double *p, segment_scratch &scratch) {
    if (terms.space) {
        double from[3], to[3];
        mul_vec_mat3(from, lit.location, terms.space->transformation);
        mul_vec_mat3(to, p, terms.space->transformation);
        return segment_occluded(from, to, terms.poly, false, scratch);
    }
    return segment_occluded(lit.location, p, terms.poly, true, scratch);
}

// The diffuse and specular terms of the formula, from the distance cut-off on, added to rgb as a
// point out of shadow gets them.
void add_diffuse_and_specular(int *rgb, const double *p, const double *n, const polygon_light_terms &terms,
                              const light_in_space &lit) {
    const light *l = lit.l;
    const int type = l->type_of_light;
    double f;
    if (!attenuation(l, lit.location, p, &f)) return;
    double direction[3];
    if (type & LIGHT_DIRECTIONAL) {
        copy_vec(direction, lit.direction);
    } else {
        copy_vec(direction, p);
        sub_vec(direction, lit.location);
        if (normalize_vector(direction) != 0) return;
    }
    const double colour[3] = {static_cast<double>(l->red), static_cast<double>(l->green), static_cast<double>(l->blue)};
    if (type & LIGHT_DIFFUSE) {
        double towards[3];
        negate_vec(towards, direction);
        const double k = dot_product(towards, n);
        if (k > 0) {
            const double a = k * terms.diffuse * l->diffuse * f / 256;
            for (int i = 0; i < 3; ++i) rgb[i] = channel_of(rgb[i] + std::trunc(a * colour[i]));
        }
    }
    if (type & LIGHT_SPECULAR) {
        double reflected[3];
        if (plane_get_reflected_direction(n, direction, reflected) != 0) return;
        const double s = dot_product(reflected, lit.view);
        if (s < 0) {
            const double c = -s;
            // The power as a whole number, kept in a double: the caller's factor may be any size.
            const double power = std::trunc(terms.specular_shining * l->specular_shining);
            const double e = (!(power > 0) ? c : std::pow(c, power + 1)) * terms.specular * l->specular * f / 256;
            for (int i = 0; i < 3; ++i) rgb[i] = channel_of(e * colour[i] + rgb[i]);
        }
    }
}

template <typename Visit>
void for_each_target_polygon(light *l, Visit visit) {
    switch (l->entity_kind) {
    case VORNIX_KIND_GROUP: {
        const group *g = l->entity_to_light ? lookup<group>(l->entity_to_light) : nullptr;
        if (l->entity_to_light && !g) return;
        for (polygon *p = group_get_first_polygon(g); p; p = group_get_next_polygon(g, p)) visit(p);
        break;
    }
    case VORNIX_KIND_POLYGON:
        if (polygon *p = lookup<polygon>(l->entity_to_light)) visit(p);
        break;
    case VORNIX_KIND_OBJECT: {
        const dynamic_object *o = lookup<dynamic_object>(l->entity_to_light);
        if (o && o->module) bsp_visit_polygons(o->module->bsp_root, visit);
        break;
    }
    default:
        break;
    }
}

bool known_kind(int kind) {
    return kind == VORNIX_KIND_GROUP || kind == VORNIX_KIND_POLYGON || kind == VORNIX_KIND_OBJECT;
}

int set_target_points(light *l, const std::uint8_t *rgb, const char *caller) {
    if (!known_kind(l->entity_kind)) {
        reportf("%s: internal error, unknown entity type for lighting\n", caller);
        return -1;
    }
    for_each_target_polygon(l, [rgb](polygon *p) {
        for (point *q = p->points; q; q = q->next) {
            q->r = rgb[0];
            q->g = rgb[1];
            q->b = rgb[2];
        }
    });
    return 0;
}

// In editor mode the vertex normals of a group target follow its geometry: recomputed when its
// signature moved since the last time.
void refresh_group_normals(light *l) {
    if (!world_status.editor_mode) return;
    const group *g = l->entity_to_light ? lookup<group>(l->entity_to_light) : nullptr;
    double signature[4];
    group_get_geometry_signature(g, signature);
    auto &stored = stored_signatures()[l->entity_to_light];
    bool changed = false;
    for (int i = 0; i < 4; ++i) changed = changed || std::fabs(signature[i] - stored[i]) > 0.01;
    if (!changed) return;
    group_calculate_vertices_normals_by_mode(g);
    std::copy(signature, signature + 4, stored.begin());
}

}  // namespace

polygon_light_terms polygon_light_terms_of(const polygon *poly, int operation) {
    const polygon_rare &r = poly->rare();
    const int sign = operation == LIGHT_SUBTRACT ? -1 : 1;
    return {poly, r.owner, sign * r.ambient, sign * r.diffuse, sign * r.specular, r.specular_shining};
}

bool light_into_polygon_space(light_in_space &out, const light *l, const polygon_light_terms &terms,
                              const double *view, bool ray_tracing) {
    out.l = l;
    copy_vec(out.location, l->location);
    copy_vec(out.direction, l->direction);
    copy_vec(out.view, view);
    out.ray_tracing = ray_tracing;
    if (!terms.space) return true;
    double inverse[16];
    if (invert_mat(inverse, terms.space->transformation) != 0) return false;
    mul_vec_mat3(out.location, l->location, inverse);
    rotate_vec_by_mat(out.direction, inverse);
    if (normalize_vector(out.direction) != 0) copy_vec(out.direction, l->direction);
    rotate_vec_by_mat(out.view, inverse);
    if (normalize_vector(out.view) != 0) copy_vec(out.view, view);
    return true;
}

void light_add_at_point(int *rgb, const double *p, const std::int8_t *normal, const polygon_light_terms &terms,
                        const light_in_space &lit, segment_scratch &scratch) {
    const light *l = lit.l;
    const int type = l->type_of_light;
    if (type & LIGHT_AMBIENT) add_to_channels(rgb, terms.ambient * l->ambient);
    if (!(type & (LIGHT_DIFFUSE | LIGHT_SPECULAR))) return;
    if (type & LIGHT_DIRECTIONAL) {
        const double plane[4] = {lit.direction[0], lit.direction[1], lit.direction[2],
                                 -dot_product(lit.direction, lit.location)};
        if (get_plane_point_relation(plane, p, facing_tolerance) != PLANE_SIDE_POSITIVE) return;
    }
    double n[3] = {static_cast<double>(normal[0]), static_cast<double>(normal[1]), static_cast<double>(normal[2])};
    if (normalize_vector(n) != 0) {
        reportf("light_calculate_rgb_for_point: point has a bad normal\n");
        return;
    }
    const double facing[4] = {n[0], n[1], n[2], -dot_product(n, p)};
    if (get_plane_point_relation(facing, lit.location, facing_tolerance) != PLANE_SIDE_POSITIVE) return;
    // What the light would add comes first: a shadow takes all of it away, so a ray is traced only
    // where it changes a channel (negative factors take away; a channel at 255 absorbs more).
    int lit_rgb[3] = {rgb[0], rgb[1], rgb[2]};
    add_diffuse_and_specular(lit_rgb, p, n, terms, lit);
    if (lit_rgb[0] == rgb[0] && lit_rgb[1] == rgb[1] && lit_rgb[2] == rgb[2]) return;
    if (lit.ray_tracing && in_shadow(lit, terms, p, scratch)) return;
    for (int i = 0; i < 3; ++i) rgb[i] = lit_rgb[i];
}

namespace {

// Lights the points of the polygon, which lie in the coordinates of `space` (NULL: the world).
int light_polygon_in(polygon *poly, light *l, const double *view, int operation, const dynamic_object *space) {
    polygon_light_terms terms = polygon_light_terms_of(poly, operation);
    terms.space = space;
    light_in_space lit;
    if (!light_into_polygon_space(lit, l, terms, view, l->ray_tracing != 0)) return -1;
    for (point *q = poly->points; q; q = q->next) {
        int rgb[3] = {q->r, q->g, q->b};
        const double p[3] = {q->x, q->y, q->z};
        light_add_at_point(rgb, p, q->normal, terms, lit, calling_thread_scratch());
        store_channels(q, rgb);
    }
    return 0;
}

}  // namespace

void light_calculate_rgb_for_point(point *pt, polygon *poly, light *l, const double *view) {
    // The light as it stands: its location is taken to be in the space of the polygon's points.
    const polygon_light_terms terms = polygon_light_terms_of(poly, LIGHT_ADD);
    light_in_space lit{l, {l->location[0], l->location[1], l->location[2]},
                       {l->direction[0], l->direction[1], l->direction[2]}, {view[0], view[1], view[2]},
                       l->ray_tracing != 0};
    int rgb[3] = {pt->r, pt->g, pt->b};
    const double p[3] = {pt->x, pt->y, pt->z};
    light_add_at_point(rgb, p, pt->normal, terms, lit, calling_thread_scratch());
    store_channels(pt, rgb);
}

int light_polygon(polygon *poly, light *l, const double *view, int operation) {
    return light_polygon_in(poly, l, view, operation, poly->rare().owner);
}

int light_activate(light *l, int operation) {
    if (!lighting_on()) return 0;
    if (operation == LIGHT_SET) {
        const std::uint8_t black[3] = {0, 0, 0};
        light_reset(l, black);
    }
    double view[3] = {1, 0, 0};
    if (camera *c = get_current_camera()) camera_get_direction(c, view);
    switch (l->entity_kind) {
    case VORNIX_KIND_GROUP:
        refresh_group_normals(l);
        break;
    case VORNIX_KIND_POLYGON:
        if (world_status.editor_mode && !light_map_in_progress) {
            if (polygon *p = lookup<polygon>(l->entity_to_light)) group_calculate_vertices_normals_by_mode(p->group);
        }
        break;
    case VORNIX_KIND_OBJECT: {
        // The object's module may be shared with copies placed elsewhere: its polygons are lit in
        // the target's coordinates, whoever owns them.
        dynamic_object *o = lookup<dynamic_object>(l->entity_to_light);
        if (!o || !o->module) return 0;
        // Points its 3D animation moved get normals of their new places, once per move.
        if (o->normals_pending && o->module->bsp_root) {
            group_calculate_vertices_normals(o->module->bsp_root->polygons);
            o->normals_pending = 0;
        }
        double inverse[16];
        if (invert_mat(inverse, o->transformation) != 0) return -1;
        bsp_visit_polygons(o->module->bsp_root, [&](polygon *p) { light_polygon_in(p, l, view, operation, o); });
        return 0;
    }
    default:
        reportf("light_activate: internal error, unknown entity type for lighting\n");
        return -1;
    }
    for_each_target_polygon(l, [&](polygon *p) { light_polygon(p, l, view, operation); });
    return 0;
}

int light_reset(light *l, const std::uint8_t *rgb) { return set_target_points(l, rgb, "light_reset"); }

int light_remove_light(light *l) {
    return set_target_points(l, load_options.default_vertex_rgb, "light_remove_light");
}

void light_activate_all_automatic(light *first) {
    if (!lighting_on()) return;
    for (light *l = first; l; l = l->next) l->done = 0;
    auto automatic = [](const light *l) { return l->activate_before_each_render && !l->disabled && !l->done; };
    light *leader = nullptr;
    for (light *l = first; l && !leader; l = l->next)
        if (automatic(l) && l->operation == LIGHT_SET) leader = l;
    if (leader) {
        light_activate(leader, LIGHT_SET);
        leader->done = 1;
        for (light *l = first; l; l = l->next) {
            if (!automatic(l) || l->operation != LIGHT_SET) continue;
            if (l->entity_to_light != leader->entity_to_light || l->entity_kind != leader->entity_kind) continue;
            light_activate(l, LIGHT_SET);
            l->done = 1;
        }
    }
    for (light *l = first; l; l = l->next) {
        if (!automatic(l)) continue;
        light_activate(l, l->operation);
        l->done = 1;
    }
}
