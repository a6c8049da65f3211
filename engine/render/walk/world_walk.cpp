/*
 * Draws a frame of the world by walking its BSP tree and, through static and dynamic objects, the
 * trees of their modules. draw_world prepares the coverage bits, the z-buffer and the camera's
 * target, walks front to back and then gives the dynamic objects a pass of their own; with the 3D
 * card it hands over to draw_world_on_card. The walks go through enter_node, which tests
 * visibility and tells on which side of the node's plane the eye lies. The global walk record
 * carries matrix, nesting depth and current object down the recursion, so code that changes the
 * matrix or depth for a module must put it back.
 */
#include "render/walk/world_walk.h"

#include <cstdint>
#include <cstring>

#include "core/bsp/bsp_node.h"
#include "core/bsp/static_object.h"
#include "core/bsp/world_module.h"
#include "core/camera/camera.h"
#include "core/log/report.h"
#include "core/math/box.h"
#include "core/math/matrix.h"
#include "core/math/plane.h"
#include "core/math/vector.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/face_camera.h"
#include "core/polygons/polygon.h"
#include "core/settings/engine_settings.h"
#include "core/world/world_state.h"
#include "formats/anim3d/anim3d.h"
#include "render/pipeline/polygon_pipeline.h"
#include "render/renderer_state.h"
#include "vxplatform/clock.h"

walk_state walk;
// Called by enter_node for a dynamic object whose 3D frame is out of date; a null pointer skips
// the update, but the object is still marked up to date.
int (*walk_update_3d_frame)(dynamic_object *object) = dynamic_update_3D_animation_frame;

// Keeps the walk's flag and the face-camera code's flag equal; setting one of them directly would
// let the two disagree about the same polygon.
void set_inside_dynamic_object(int inside) {
    walk.inside_dynamic_object = inside;
    face_camera_inside_dynamic_object = inside;
}

namespace {

// Keeps the nesting error to one report per software picture: draw_static_objects sets it and
// draw_world clears it.
bool reported_depth = false;

void node_box(const bsp_node *node, double *box) {
    double own[6] = {node->box_min[0], node->box_min[1], node->box_min[2],
                     node->box_max[0], node->box_max[1], node->box_max[2]};
    // At depth 0 the object matrix is the identity, so the node's own box is used unchanged. The
    // result is laid out as minimum x, y, z, then maximum x, y, z, which the corner tables below
    // rely on.
    if (walk.object_depth > 0) transform_bounding_box(box, own, walk.object_matrix);
    else std::memcpy(box, own, sizeof own);
}

bool fade_applies(const camera *cam) {
    return render_settings.atmospheric_effect_intensity != 0.0 || cam->has_culling_depth != 0;
}

void fade_plane_of(const bsp_node *node, double *plane) {
    double distance = node->max_fade_distance;
    // The nearer of the two distances wins: a node fading at 500 under a culling depth of 300 gets
    // its plane at 300.
    if (walk.cam->has_culling_depth == 1 && walk.cam->culling_depth < distance) distance = walk.cam->culling_depth;
    make_fade_plane(walk.cam, distance, plane);
}

void draw_node_polygons(polygon *list) {
    draw_polygon_list(list, walk.cam, walk.inside_dynamic_object ? walk.object_matrix : nullptr);
}

// The camera location carried into the object's own space (for a parallel camera its viewing axis):
// the reference of the object's back faces.
void camera_location_in_object_space(dynamic_object *o) {
    double inverse[16];
    if (invert_mat(inverse, o->transformation) != 0) {
        report_error(1, "dynamic_calculate_camera_location_in_object_space: failed inverting mat\n");
        set_vec(o->camera_location_in_object_space, 0, 0, 0);
        return;
    }
    // Element 12 onward of camera_to_world is the eye's position, which needs the full inverse. A
    // parallel camera has a direction instead, so it is only rotated and the object's translation
    // must not be added.
    if (walk.cam->perspective) mul_vec_mat3(o->camera_location_in_object_space, walk.cam->camera_to_world + 12, inverse);
    else rotate_vec_by_mat_to(o->camera_location_in_object_space, walk.cam->camera_to_world, inverse);
}

// Walks one object's module with its matrix joined to the object matrix.
void draw_one_dynamic_object(dynamic_object *o, int inside) {
    if (!o->module || !o->module->bsp_root) return;
    walk.current_object = o;
    // The parent's matrix is kept on the stack, so nested modules each restore their own level.
    // walk.current_object is not restored here; the callers clear it when they are done.
    double saved[16];
    std::memcpy(saved, walk.object_matrix, sizeof saved);
    mul_mat_mat(walk.object_matrix, o->transformation, saved);
    ++walk.object_depth;
    dynamic_get_direction(o, walk.object_direction);
    if (renderer.walk_order == 2) bsp_draw_back_to_front(o->module->bsp_root, inside);
    else bsp_draw_front_to_back(o->module->bsp_root, inside);
    --walk.object_depth;
    std::memcpy(walk.object_matrix, saved, sizeof saved);
}

// The objects of a node-list chain in list order (the caller has placed the camera in their space).
void draw_dynamic_objects_in_order(dynamic_object *list, int inside, bool first_only) {
    // Reached only with first_only set or with a single object in the list, so a disabled head
    // means there is nothing to draw.
    if (list->disabled) return;
    for (dynamic_object *o = list; o; o = first_only ? nullptr : o->node_next)
        if (!o->disabled) draw_one_dynamic_object(o, inside);
    walk.current_object = nullptr;
}

// Nearest first; objects at the same distance in list order. `first_only` draws the head alone
// (the z-buffer modes draw each object of the world's list on its own).
void draw_dynamic_object_list(dynamic_object *list, int inside, bool first_only) {
    if (first_only || !list->node_next) {
        if (list->disabled) return;
        camera_location_in_object_space(list);
        draw_dynamic_objects_in_order(list, inside, first_only);
        return;
    }
    double eye[3], location[3];
    camera_get_location(walk.cam, eye);
    // A disabled object gets no distance, so a value left from an earlier frame never draws it.
    for (dynamic_object *o = list; o; o = o->node_next) {
        dynamic_get_location(o, location);
        // Squared distances are enough for comparing and are not negative, which leaves -1 free to
        // mean disabled or already drawn.
        o->distance_to_camera = o->disabled ? -1.0 : get_square_distance(location, eye);
    }
    // Each round searches the whole list for the nearest object left and marks it with -1. The
    // strict comparison keeps the earlier of two equals: distances 9, 4, 4 draw the second object,
    // the third, then the first.
    for (;;) {
        dynamic_object *nearest = nullptr;
        for (dynamic_object *o = list; o; o = o->node_next)
            if (o->distance_to_camera >= 0 && (!nearest || o->distance_to_camera < nearest->distance_to_camera))
                nearest = o;
        if (!nearest) break;
        nearest->distance_to_camera = -1.0;
        camera_location_in_object_space(nearest);
        draw_one_dynamic_object(nearest, inside);
    }
    walk.current_object = nullptr;
}

// Returns 1 when drawing is put off to draw_world_dynamic_objects, and 0 otherwise, an empty list
// included.
int draw_node_dynamic_objects_of(dynamic_object *list, int inside, bool first_only) {
    if (!list) return 0;
    // LATER(speed database): while the visibility is built the objects are not drawn.
    // In software the z-buffer modes draw the objects after the world; the card draws them in place.
    if (render_settings.zbuffer_mode == 1 && !engine_settings.card_3d) return 1;
    set_inside_dynamic_object(1);
    draw_dynamic_object_list(list, inside, first_only);
    set_inside_dynamic_object(0);
    walk.current_object = nullptr;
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
        // Saved per object, so the next object in the list starts from the parent's matrix again
        // and not from its sibling's.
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
    // A nonzero value from the parent means its whole box lies inside the view, so the subtree
    // skips the box tests. The callers pass the address of their own by-value parameter: a change
    // here reaches the children but not the node's siblings.
    if (*inside == 0) {
        if (!bsp_node_is_visible(node)) {
            node->node_visible = 0;
            return 0;
        }
        // Visibility and this flag are stored on the node because the second pass reads them back
        // instead of testing the boxes again.
        node->node_inside = static_cast<unsigned char>(bsp_node_is_inside(node));
        *inside = node->node_inside;
    }
    node->node_visible = 1;
    walk.node_inside = *inside;
    double plane[4];
    const double *use = node->plane;
    if (walk.object_depth > 0) {
        dynamic_object *o = walk.current_object;
        // The 3D frame is brought up to date only once a node of the object has passed the
        // visibility test, and the flag stops the object's other nodes from repeating it.
        if (o && !o->frame_3d_up_to_date) {
            if (walk_update_3d_frame) walk_update_3d_frame(o);
            o->frame_3d_up_to_date = 1;
        }
        // The node's plane is carried into the eye's space, so the eye position can be used as it
        // is. If the transform fails, the untransformed plane stays in use.
        if (transform_plane(plane, node->plane, walk.object_matrix) == 0) use = plane;
    }
    return get_plane_point_relation_exact(use, walk.cam->camera_to_world + 12);
}

bool time_is_up(int counter) {
    // The second pass is never cut short; it still counts its nodes, which is why a counter can be
    // past the limit later.
    if (renderer.second_pass) {
        ++walk.node_counters[counter];
        return false;
    }
    // Once the limit is hit, every later call outside the second pass answers true, so the
    // recursion unwinds without entering more nodes.
    if (renderer.time_limit_exceeded) return true;
    // At or past the reading (a counter that ran on during a second pass still reads the clock).
    if (walk.node_counters[counter] >= nodes_per_clock_reading) {
        // The clock is read only after nodes_per_clock_reading nodes on this counter, so the time
        // limit can be overrun by the work done between two readings.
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
    // One bit per 2-byte pixel is one byte per 16 bytes of picture, rounded up and then raised to
    // a multiple of 32: 100 bytes give 7, then 32; 614400 bytes (640 x 480) give exactly 38400.
    int n = (bytes + 15) / 16;
    n += (32 - n % 32) % 32;
    if (n % 32 != 0) report_error(1, "main: I have an error in calculating dirty_buffer_size\n");
    return n;
}

// One corner on the positive side is enough to return 0. A box cut by the plane therefore gets 0
// here and also from box_is_inside_plane: it is drawn, but its children are tested again.
int box_is_outside_plane(const double *b, const double *plane) {
    const double corners[8][3] = {{b[0], b[1], b[5]}, {b[0], b[4], b[5]}, {b[3], b[4], b[5]}, {b[3], b[1], b[5]},
                                  {b[0], b[1], b[2]}, {b[0], b[4], b[2]}, {b[3], b[4], b[2]}, {b[3], b[1], b[2]}};
    for (const auto &c : corners)
        if (get_plane_point_relation_exact(plane, c) == PLANE_SIDE_POSITIVE) return 0;
    return 1;
}

// Returns 1 only when no corner is on the negative side. Visibility planes thus have their
// positive side towards what is seen.
int box_is_inside_plane(const double *b, const double *plane) {
    const double corners[8][3] = {{b[0], b[1], b[5]}, {b[0], b[4], b[5]}, {b[3], b[4], b[5]}, {b[3], b[1], b[5]},
                                  {b[0], b[1], b[2]}, {b[0], b[4], b[2]}, {b[3], b[4], b[2]}, {b[3], b[1], b[2]}};
    for (const auto &c : corners)
        if (get_plane_point_relation_exact(plane, c) == PLANE_SIDE_NEGATIVE) return 0;
    return 1;
}

int bsp_node_is_visible(bsp_node *node) {
    // The answer of the first pass is reused, so both passes agree on which nodes are drawn.
    if (renderer.second_pass) return node->node_visible;
    // A node without a box test counts as visible here but as not inside in bsp_node_is_inside, so
    // its children still get their own tests.
    if (!node->box_test) return 1;
    double box[6];
    node_box(node, box);
    // The box is rejected only when it lies wholly outside a single plane. A box beyond a corner
    // of the frustum can pass all of them, which costs time but drops nothing visible.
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

void bsp_draw_front_to_back(bsp_node *node, int inside) {
    if (!node) return;
    if (speed_database.active && node->pvs_hidden) {
        // A node the speed database hides still shows the dynamic objects below it.
        bsp_draw_objects_front_to_back(node, inside);
        return;
    }
    if (time_is_up(0)) return;
    int side = enter_node(node, &inside);
    if (side == 0) return;
    // dynamic_objects[0] is drawn next to the front child and dynamic_objects[1] next to the back
    // child, so children, lists and the node's own polygons follow one depth order. The other
    // branch is the exact mirror.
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

void bsp_draw_objects_front_to_back(bsp_node *node, int inside) {
    // A zero count ends the descent at once, so only branches that lead to dynamic objects are
    // walked. Static objects and polygons are left out.
    if (!node || node->dynamic_count == 0) return;
    if (time_is_up(1)) return;
    int side = enter_node(node, &inside);
    if (side == 0) return;
    const int first = side != PLANE_SIDE_NEGATIVE ? 0 : 1;
    bsp_draw_objects_front_to_back(first == 0 ? node->front : node->back, inside);
    draw_node_dynamic_objects(node->dynamic_objects[first], inside);
    draw_node_dynamic_objects(node->dynamic_objects[1 - first], inside);
    bsp_draw_objects_front_to_back(first == 0 ? node->back : node->front, inside);
}

// Unlike the front-to-back walk, this one does not ask time_is_up: cutting it short would lose the
// nearest parts, which are drawn last.
void bsp_draw_back_to_front(bsp_node *node, int inside) {
    if (!node) return;
    int side = enter_node(node, &inside);
    if (side == 0) return;
    // With the z-buffer on, the objects were drawn by the first walk already.
    const bool objects = render_settings.zbuffer_mode != 1;
    if (side != PLANE_SIDE_NEGATIVE) {
        bsp_draw_back_to_front(node->back, inside);
        if (objects) draw_node_dynamic_objects(node->dynamic_objects[1], inside);
        draw_node_polygons(node->polygons);
        draw_static_objects(node->objects, inside);
        if (objects) draw_node_dynamic_objects(node->dynamic_objects[0], inside);
        bsp_draw_back_to_front(node->front, inside);
    } else {
        bsp_draw_back_to_front(node->front, inside);
        if (objects) draw_node_dynamic_objects(node->dynamic_objects[0], inside);
        draw_node_polygons(node->polygons);
        draw_static_objects(node->objects, inside);
        if (objects) draw_node_dynamic_objects(node->dynamic_objects[1], inside);
        bsp_draw_back_to_front(node->back, inside);
    }
}

void bsp_draw_objects_back_to_front(bsp_node *node, int inside) {
    if (!node || node->dynamic_count == 0) return;
    int side = enter_node(node, &inside);
    if (side == 0) return;
    // Picks the list on the far side of the plane from the eye, so the far child and its list come
    // before the near ones.
    const int first = side != PLANE_SIDE_NEGATIVE ? 1 : 0;
    bsp_draw_objects_back_to_front(first == 1 ? node->back : node->front, inside);
    draw_node_dynamic_objects(node->dynamic_objects[first], inside);
    draw_node_dynamic_objects(node->dynamic_objects[1 - first], inside);
    bsp_draw_objects_back_to_front(first == 1 ? node->front : node->back, inside);
}

int draw_node_dynamic_objects(dynamic_object *list, int inside) { return draw_node_dynamic_objects_of(list, inside, false); }

int draw_world_dynamic_objects(dynamic_object *list, int inside) {
    // Without a z-buffer the tree walk has already drawn the objects in their place.
    if (render_settings.zbuffer_mode == 0) return 0;
    walk.object_depth = 0;
    // In software, mode 1 makes draw_node_dynamic_objects_of return before drawing, so the switch
    // to 2 is also what lets the objects through. The old mode has to come back afterwards, or the
    // next tree walk would no longer put them off.
    const int saved_mode = render_settings.zbuffer_mode;
    // Every span of an object is tested against the depths the world wrote.
    render_settings.zbuffer_mode = 2;
    init_identity_mat(walk.object_matrix);
    // Each object on its own: the objects that follow it in its node list have their own turn.
    for (dynamic_object *o = list; o; o = o->next) draw_node_dynamic_objects_of(o, inside, true);
    render_settings.zbuffer_mode = saved_mode;
    return 0;
}

int draw_world(draw_buffer *picture, bsp_node *root, camera *cam, dynamic_object *objects) {
    // Cleared before any walk, because a nonzero value would make the nodes answer with stored
    // visibility and turn the time limit off.
    renderer.second_pass = 0;
    renderer.pass = 3;
    set_inside_dynamic_object(0);
    walk.current_object = nullptr;
    if (engine_settings.card_3d) return draw_world_on_card(root, cam, objects);
    if (!picture || !picture->cells) {
        report_error(1, "draw_world: buffer==NULL\n");
        return -1;
    }
    // The camera's picture must fit from the picture box's origin: an origin at x = 10 with a 640
    // wide camera needs 650 cells per row, so a buffer 640 wide is refused.
    if (picture->picture_x + cam->width > picture->width || picture->picture_y + cam->height > picture->length) {
        report_error(1, "draw_world: rendered picture doesnt fit to buffer\n");
        return -1;
    }
    // Sized from all the cells of the buffer, row padding included, not only from the camera's
    // part of it.
    int bytes = get_dirty_buffer_size(picture->bytes_per_cell * picture->cell_count);
    if (set_buffer_dimentions(&renderer.coverage, bytes, 1) == -1) {
        report_error(1, "draw_world: failed to set dirty_buffer\n");
        return -1;
    }
    clear_draw_buffer_buffer(&renderer.coverage, 0);
    if (render_settings.zbuffer_mode != 0) {
        // A failed resize is only reported here; the test below on the cells and the picture box
        // decides whether the frame can go on.
        if (set_buffer_dimentions(&renderer.zbuffer, cam->width, cam->height) == -1)
            report_error(1, "draw_world: zbuff set_buffer_dimentions() failed ()\n");
        if (renderer.zbuffer.cells) clear_draw_buffer_buffer(&renderer.zbuffer, 0);
        if (!renderer.zbuffer.cells || renderer.zbuffer.picture_width < renderer.zbuffer.picture_x + cam->width ||
            renderer.zbuffer.picture_length < renderer.zbuffer.picture_y + cam->height) {
            report_error(1, "draw_world: used zbuffer is too small\n");
            return -1;
        }
    }
    // The address of the picture's first pixel at 2 bytes per cell: origin (10, 2) in a buffer 640
    // wide gives 2 x (10 + 1280) = 2580 bytes.
    cam->draw_target = static_cast<char *>(picture->cells) +
                       2 * (picture->picture_x + static_cast<long>(picture->width) * picture->picture_y);
    // Counted in cells, not bytes, and taken from the buffer's full width so that each row step
    // also passes the padding.
    cam->draw_target_pitch = picture->width;
    walk.object_depth = 0;
    init_identity_mat(walk.object_matrix);
    walk.cam = cam;
    renderer.walk_order = 1;
    reported_depth = false;
    // Lives until draw_world returns, so it spans both the tree walk and the pass over the dynamic
    // objects.
    corner_view_scope corner_view(cam);
    bsp_draw_front_to_back(root, 0);
    walk.frame_start = vxp::tick_count();
    // Cleared between the two passes: if the tree walk ran out of time, a flag left set would stop
    // each object at its first node.
    renderer.time_limit_exceeded = 0;
    draw_world_dynamic_objects(objects, 0);
    // The frame's dynamic-object events run in the frame, after the picture.
    return 0;
}
