#include "render/walk/world_walk.h"

#include <cstring>

#include "core/bsp/bsp_node.h"
#include "core/bsp/static_object.h"
#include "core/bsp/world_module.h"
#include "core/camera/camera.h"
#include "core/log/report.h"
#include "core/math/box.h"
#include "core/math/matrix.h"
#include "core/math/plane.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "render/pipeline/polygon_pipeline.h"
#include "render/renderer_state.h"
#include "vxplatform/clock.h"

walk_state walk;

namespace {

bool reported_depth = false;

void node_box(const bsp_node *node, double *box) {
    double own[6] = {node->box_min[0], node->box_min[1], node->box_min[2],
                     node->box_max[0], node->box_max[1], node->box_max[2]};
    if (walk.object_depth > 0) transform_bounding_box(box, own, walk.object_matrix);
    else std::memcpy(box, own, sizeof own);
}

bool fade_applies(const camera *cam) {
    return render_settings.atmospheric_effect_intensity != 0.0 || cam->has_culling_depth != 0;
}

void fade_plane_of(const bsp_node *node, double *plane) {
    double distance = node->max_fade_distance;
    if (walk.cam->has_culling_depth == 1 && walk.cam->culling_depth < distance) distance = walk.cam->culling_depth;
    make_fade_plane(walk.cam, distance, plane);
}

void draw_node_polygons(polygon *list) {
    for (polygon *p = list; p; p = p->next) draw_polygon_with_patches(p, walk.cam);
}

int draw_node_dynamic_objects(dynamic_object *list, int) {
    if (!list) return 0;
    if (render_settings.zbuffer_mode == 1) return 1;  // drawn after the world
    // LATER(motion): the node's dynamic objects are drawn here, nearest first, each through its
    // own module tree with its matrix.
    return 0;
}

void draw_static_objects(static_object *list, int inside) {
    for (static_object *o = list; o; o = o->next) {
        if (!o->module || !o->module->bsp_root) continue;
        if (walk.object_depth >= max_object_depth) {
            // Objects that place each other without end: drawn to this depth only.
            if (!reported_depth) report_error(1, "draw_static_objects: objects nested too deeply\n");
            reported_depth = true;
            continue;
        }
        double saved[16];
        std::memcpy(saved, walk.object_matrix, sizeof saved);
        mul_mat_mat(walk.object_matrix, o->matrix, saved);
        ++walk.object_depth;
        bsp_draw_front_to_back(o->module->bsp_root, inside);
        --walk.object_depth;
        std::memcpy(walk.object_matrix, saved, sizeof saved);
    }
}

// Steps shared by the walks: visibility, then the side of the node's plane the eye is on (0 when
// the node is not drawn).
int enter_node(bsp_node *node, int *inside) {
    if (*inside == 0) {
        if (!bsp_node_is_visible(node)) {
            node->node_visible = 0;
            return 0;
        }
        node->node_inside = static_cast<unsigned char>(bsp_node_is_inside(node));
        *inside = node->node_inside;
    }
    node->node_visible = 1;
    walk.node_inside = *inside;
    double plane[4];
    const double *use = node->plane;
    if (walk.object_depth > 0) {
        // LATER(motion): a dynamic object computes its 3D-animation frame here first.
        if (transform_plane(plane, node->plane, walk.object_matrix) == 0) use = plane;
    }
    return get_plane_point_relation_exact(use, walk.cam->camera_to_world + 12);
}

bool time_is_up(int counter) {
    if (renderer.second_pass) {
        ++walk.node_counters[counter];
        return false;
    }
    if (renderer.time_limit_exceeded) return true;
    // At or past the reading (a counter that ran on during a second pass still reads the clock).
    if (walk.node_counters[counter] >= nodes_per_clock_reading) {
        walk.node_counters[counter] = 0;
        if (static_cast<int>(vxp::tick_count() - walk.frame_start) > render_settings.maximum_rendering_time) {
            renderer.time_limit_exceeded = 1;
            return true;
        }
    }
    ++walk.node_counters[counter];
    return false;
}

}  // namespace

int get_dirty_buffer_size(int bytes) {
    int n = (bytes + 15) / 16;
    n += (32 - n % 32) % 32;
    if (n % 32 != 0) report_error(1, "main: I have an error in calculating dirty_buffer_size\n");
    return n;
}

int box_is_outside_plane(const double *b, const double *plane) {
    const double corners[8][3] = {{b[0], b[1], b[5]}, {b[0], b[4], b[5]}, {b[3], b[4], b[5]}, {b[3], b[1], b[5]},
                                  {b[0], b[1], b[2]}, {b[0], b[4], b[2]}, {b[3], b[4], b[2]}, {b[3], b[1], b[2]}};
    for (const auto &c : corners)
        if (get_plane_point_relation_exact(plane, c) == PLANE_SIDE_POSITIVE) return 0;
    return 1;
}

int box_is_inside_plane(const double *b, const double *plane) {
    const double corners[8][3] = {{b[0], b[1], b[5]}, {b[0], b[4], b[5]}, {b[3], b[4], b[5]}, {b[3], b[1], b[5]},
                                  {b[0], b[1], b[2]}, {b[0], b[4], b[2]}, {b[3], b[4], b[2]}, {b[3], b[1], b[2]}};
    for (const auto &c : corners)
        if (get_plane_point_relation_exact(plane, c) == PLANE_SIDE_NEGATIVE) return 0;
    return 1;
}

int bsp_node_is_visible(bsp_node *node) {
    if (renderer.second_pass) return node->node_visible;
    if (!node->box_test) return 1;
    double box[6];
    node_box(node, box);
    for (int i = 0; i < FRUSTUM_PLANES; ++i)
        if (box_is_outside_plane(box, walk.cam->frustum[i].world_plane)) return 0;
    if (!fade_applies(walk.cam)) return 1;
    double plane[4];
    fade_plane_of(node, plane);
    return box_is_outside_plane(box, plane) ? 0 : 1;
}

int bsp_node_is_inside(bsp_node *node) {
    if (renderer.second_pass) return node->node_inside;
    if (!node->box_test) return 0;
    double box[6];
    node_box(node, box);
    for (int i = 0; i < FRUSTUM_PLANES; ++i)
        if (!box_is_inside_plane(box, walk.cam->frustum[i].world_plane)) return 0;
    if (!fade_applies(walk.cam)) return 1;
    double plane[4];
    fade_plane_of(node, plane);
    return box_is_inside_plane(box, plane);
}

// The walk through a node the speed database hides: only the dynamic objects below it are drawn.
static void bsp_draw_objects_front_to_back(bsp_node *node, int inside) {
    if (!node || node->dynamic_count == 0) return;
    if (time_is_up(0)) return;
    const int side = enter_node(node, &inside);
    if (side == 0) return;
    const bool front_first = side != PLANE_SIDE_NEGATIVE;
    bsp_draw_objects_front_to_back(front_first ? node->front : node->back, inside);
    draw_node_dynamic_objects(node->dynamic_objects[front_first ? 0 : 1], inside);
    draw_node_dynamic_objects(node->dynamic_objects[front_first ? 1 : 0], inside);
    bsp_draw_objects_front_to_back(front_first ? node->back : node->front, inside);
}

void bsp_draw_front_to_back(bsp_node *node, int inside) {
    if (!node) return;
    if (speed_database.active && node->pvs_hidden) {
        bsp_draw_objects_front_to_back(node, inside);
        return;
    }
    if (time_is_up(0)) return;
    int side = enter_node(node, &inside);
    if (side == 0) return;
    if (side != PLANE_SIDE_NEGATIVE) {
        bsp_draw_front_to_back(node->front, inside);
        draw_node_dynamic_objects(node->dynamic_objects[0], inside);
        draw_static_objects(node->objects, inside);
        draw_node_polygons(node->polygons);
        draw_node_dynamic_objects(node->dynamic_objects[1], inside);
        bsp_draw_front_to_back(node->back, inside);
    } else {
        bsp_draw_front_to_back(node->back, inside);
        draw_node_dynamic_objects(node->dynamic_objects[1], inside);
        draw_static_objects(node->objects, inside);
        draw_node_polygons(node->polygons);
        draw_node_dynamic_objects(node->dynamic_objects[0], inside);
        bsp_draw_front_to_back(node->front, inside);
    }
}

void bsp_draw_back_to_front(bsp_node *node, int inside) {
    if (!node) return;
    int side = enter_node(node, &inside);
    if (side == 0) return;
    if (side != PLANE_SIDE_NEGATIVE) {
        bsp_draw_back_to_front(node->back, inside);
        draw_node_polygons(node->polygons);
        draw_static_objects(node->objects, inside);
        bsp_draw_back_to_front(node->front, inside);
    } else {
        bsp_draw_back_to_front(node->front, inside);
        draw_node_polygons(node->polygons);
        draw_static_objects(node->objects, inside);
        bsp_draw_back_to_front(node->back, inside);
    }
}

int draw_world(draw_buffer *picture, bsp_node *root, camera *cam, dynamic_object *) {
    renderer.second_pass = 0;
    renderer.pass = 3;
    // LATER(card): on the 3D card the world is handed to the card's drawing here.
    if (!picture || !picture->cells) {
        report_error(1, "draw_world: buffer==NULL\n");
        return -1;
    }
    if (picture->picture_x + cam->width > picture->width || picture->picture_y + cam->height > picture->length) {
        report_error(1, "draw_world: rendered picture doesnt fit to buffer\n");
        return -1;
    }
    int bytes = get_dirty_buffer_size(picture->bytes_per_cell * picture->cell_count);
    if (set_buffer_dimentions(&renderer.coverage, bytes, 1) == -1) {
        report_error(1, "draw_world: failed to set dirty_buffer\n");
        return -1;
    }
    clear_draw_buffer_buffer(&renderer.coverage, 0);
    if (render_settings.zbuffer_mode != 0) {
        if (set_buffer_dimentions(&renderer.zbuffer, cam->width, cam->height) == -1)
            report_error(1, "draw_world: zbuff set_buffer_dimentions() failed ()\n");
        if (renderer.zbuffer.cells) clear_draw_buffer_buffer(&renderer.zbuffer, 0);
        if (!renderer.zbuffer.cells || renderer.zbuffer.picture_width < renderer.zbuffer.picture_x + cam->width ||
            renderer.zbuffer.picture_length < renderer.zbuffer.picture_y + cam->height) {
            report_error(1, "draw_world: used zbuffer is too small\n");
            return -1;
        }
    }
    cam->draw_target = static_cast<char *>(picture->cells) +
                       2 * (picture->picture_x + static_cast<long>(picture->width) * picture->picture_y);
    cam->draw_target_pitch = picture->width;
    walk.object_depth = 0;
    init_identity_mat(walk.object_matrix);
    walk.cam = cam;
    renderer.walk_order = 1;
    reported_depth = false;
    bsp_draw_front_to_back(root, 0);
    walk.frame_start = vxp::tick_count();
    renderer.time_limit_exceeded = 0;
    // LATER(motion): in the z-buffer modes the dynamic objects are drawn here with a depth test,
    // and the frame's dynamic-object events run after the picture.
    return 0;
}
