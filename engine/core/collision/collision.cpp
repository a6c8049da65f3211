#include "core/collision/collision.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/camera/camera.h"
#include "core/collision/segment_index.h"
#include "core/groups/group.h"
#include "core/log/report.h"
#include "core/math/box.h"
#include "core/math/matrix.h"
#include "core/math/plane.h"
#include "core/math/vector.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/face_camera.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"

namespace {

// Squared distance that any real crossing beats.
constexpr double no_hit_distance = 1e150;
// How far in front of a polygon the camera must stand for the polygon to count as facing it.
constexpr double facing_tolerance = 0.00001;

// The state of one tree walk: the segment and what it hit.
struct segment_walk {
    const double *start;
    const double *end;
    double direction[3];
    bool found = false;
    polygon *hit = nullptr;
    double point[3] = {0, 0, 0};
};

// The camera location the back-face test compares with: the current camera's, or, while the tree
// of a dynamic object is tested, the same location in that object's space.
const double *object_space_camera_location = nullptr;

bool camera_location_for_back_faces(double *out) {
    if (object_space_camera_location) {
        copy_vec(out, object_space_camera_location);
        return true;
    }
    camera *c = world_lists.current_camera;
    if (!c) return false;
    camera_get_location(c, out);
    return true;
}

// With VX_CHECK_SEGMENT_INDEX set (the test suites set it), every scan through the index is
// compared with a scan of the whole list and a difference stops the process.
bool checking_segment_index() {
    static const bool on = std::getenv("VX_CHECK_SEGMENT_INDEX") != nullptr;
    return on;
}

bool is_eligible(const polygon *p) {
    if (p->disabled || !p->collisional) return false;
    return group_is_groupA_included_in_enabled_parts_of_groupB(p->group, nullptr) &&
           group_is_groupA_included_in_enabled_parts_of_groupB(p->group, world_lists.group_to_render);
}

void node_box(const bsp_node *node, double *box) {
    set_vec6(box, node->box_min[0], node->box_min[1], node->box_min[2], node->box_max[0], node->box_max[1],
             node->box_max[2]);
}

// The crossing test, with the polygon's box first: most polygons a long segment meets in their
// plane lie elsewhere (a pick ray crosses the plane of every polygon of a floor).
bool crosses(const double *start, const double *end, const polygon *p, double *out) {
    if (p->box_valid) {
        double at[3];
        if (intersect_segment_with_plane(p->plane, start, end, at) != PLANE_CROSSING) return false;
        constexpr double slack = 0.01;
        for (int i = 0; i < 3; ++i)
            if (at[i] < p->box[i] - slack || at[i] > p->box[i + 3] + slack) return false;
    }
    return polygon_intersect_line_segment(start, end, p, out) == 1;
}

// A rotated polygon stands for a figure turned to the viewer from any side: its box is the test.
bool hits_as_box(polygon *p, const segment_walk &walk, double *out) {
    if (!p->box_valid) polygon_calculate_bounding_box(p, 1);
    return segment_intersects_box(walk.start, walk.end, p->box, out) == 1;
}

// One polygon of a tree's node list: 1 when the segment crosses it (out written).
bool tree_polygon_hit(polygon *p, const segment_walk &walk, double *out) {
    if (!is_eligible(p)) return false;
    if (p->box_valid && !segment_may_touch_box(walk.start, walk.end, p->box)) return false;
    if (p->rotated) return hits_as_box(p, walk, out);
    double eye[3];
    if (load_options.ignore_back_faced_polygons_for_collision && camera_location_for_back_faces(eye) &&
        get_plane_point_relation(p->plane, eye, facing_tolerance) != PLANE_SIDE_POSITIVE)
        return false;
    return crosses(walk.start, walk.end, p, out);
}

// Faces turned against the movement first, then those turned with it; a polygon parallel to the
// movement belongs to both passes.
void test_node_list(bsp_node *node, segment_walk &walk) {
    for (int pass = 0; pass < 2 && !walk.found; ++pass) {
        for (polygon *p = node->polygons; p; p = p->next) {
            const double along = dot_product(walk.direction, p->plane);
            if (pass == 0 ? along > 0 : along < 0) continue;
            double out[3];
            if (!tree_polygon_hit(p, walk, out)) continue;
            walk.found = true;
            walk.hit = p;
            copy_vec(walk.point, out);
            return;
        }
    }
}

void visit(bsp_node *node, segment_walk &walk) {
    if (!node || walk.found) return;
    if (node->box_test) {
        double box[6];
        node_box(node, box);
        if (!segment_may_touch_box(walk.start, walk.end, box)) return;
    }
    const bool start_behind = get_plane_point_relation_exact(node->plane, walk.start) == PLANE_SIDE_NEGATIVE;
    visit(start_behind ? node->back : node->front, walk);
    if (!walk.found) test_node_list(node, walk);
    visit(start_behind ? node->front : node->back, walk);
}

void write_result(const segment_walk &walk, polygon **out_polygon, double *out_point) {
    if (!walk.found) return;
    if (out_polygon) *out_polygon = walk.hit;
    if (out_point) copy_vec(out_point, walk.point);
}

// The segment against the polygon turned to face the camera; false when it cannot be turned.
bool hits_turned_copy(polygon *p, camera *c, const double *start, const double *end, double *out) {
    std::vector<double> clip_points(static_cast<std::size_t>(p->num_points) * CLIP_POINT_SIZE);
    double plane[4];
    copy_plane(plane, p->plane);
    if (rotate_polygon_to_face_camera(clip_points.data(), p, c) != 0) return false;
    double turned_plane[4];
    copy_plane(turned_plane, p->plane);
    copy_plane(p->plane, plane);  // the stored polygon keeps its own plane
    polygon *copy = duplicate_polygon(p);
    if (!copy) return false;
    const double *values = clip_points.data();
    for (point *q = copy->points; q; q = q->next, values += CLIP_POINT_SIZE) {
        q->x = values[0];
        q->y = values[1];
    }
    copy_plane(copy->plane, turned_plane);
    const bool hit = polygon_intersect_line_segment(start, end, copy, out) == 1;
    free_polygon(copy);
    return hit;
}

}  // namespace

int is_movement_possible(bsp_node *root, const double *start, const double *end, polygon **out_polygon,
                         double *out_point) {
    const bool main_tree = world_lists.main_module && world_lists.main_module->bsp_root == root;
    if (world_status.editor_mode || (!main_tree && !load_options.bsp_for_object_modules))
        return is_movement_possible_editor_mode(root, start, end, out_polygon, out_point);
    if (!root) {
        reportf("is_movement_possible: bsp_root==NULL\n");
        return -1;
    }
    bsp_node *node = root;
    while (node) {
        const int a = get_plane_point_relation_exact(node->plane, start);
        const int b = get_plane_point_relation_exact(node->plane, end);
        if (a != b) break;
        node = a == PLANE_SIDE_NEGATIVE ? node->back : node->front;
    }
    if (!node) return MOVEMENT_POSSIBLE;
    segment_walk walk{start, end, {end[0] - start[0], end[1] - start[1], end[2] - start[2]}};
    visit(node, walk);
    write_result(walk, out_polygon, out_point);
    return walk.found ? MOVEMENT_BLOCKED : MOVEMENT_POSSIBLE;
}

int is_movement_possible_editor_mode(bsp_node *root, const double *start, const double *end,
                                     polygon **out_polygon, double *out_point) {
    if (!root) {
        reportf("is_movement_possible_editor_mode: bsp_root==NULL\n");
        return -1;
    }
    // Without a camera every eligible polygon is still tested (a rotated one as its box, as the
    // tree test does): only the tests that need a viewer are left out.
    camera *c = world_lists.current_camera;
    double eye[3];
    const bool have_eye = camera_location_for_back_faces(eye);
    segment_walk walk{start, end, {end[0] - start[0], end[1] - start[1], end[2] - start[2]}};
    double best = no_hit_distance;
    auto test = [&](polygon *p) {
        if (!is_eligible(p)) return;
        double out[3];
        bool hit;
        if (p->rotated) {
            hit = c ? hits_turned_copy(p, c, start, end, out) : hits_as_box(p, walk, out);
        } else {
            if (load_options.ignore_back_faced_polygons_for_collision && have_eye &&
                get_plane_point_relation(p->plane, eye, facing_tolerance) != PLANE_SIDE_POSITIVE)
                return;
            hit = crosses(start, end, p, out);
        }
        if (!hit) return;
        const double d = get_square_distance(start, out);
        if (d >= best) return;
        best = d;
        walk.found = true;
        walk.hit = p;
        copy_vec(walk.point, out);
    };
    // Where an index of the list serves, only the polygons near the segment, in the list's order.
    static std::vector<polygon *> candidates;
    if (segment_index_candidates(root, start, end, candidates)) {
        for (polygon *p : candidates) test(p);
        if (checking_segment_index()) {
            const segment_walk indexed = walk;
            walk.found = false;
            walk.hit = nullptr;
            best = no_hit_distance;
            for (polygon *p = root->polygons; p; p = p->next) test(p);
            if (walk.found != indexed.found || walk.hit != indexed.hit ||
                std::memcmp(walk.point, indexed.point, sizeof walk.point) != 0) {
                std::fprintf(stderr, "segment index: the polygons near a segment missed the crossing of the list\n");
                std::abort();
            }
        }
    } else {
        for (polygon *p = root->polygons; p; p = p->next) test(p);
    }
    write_result(walk, out_polygon, out_point);
    return walk.found ? MOVEMENT_BLOCKED : MOVEMENT_POSSIBLE;
}

int is_movement_possible_in_world(dynamic_object *mover, const double *start, const double *end,
                                  polygon **out_polygon, double *out_point, dynamic_object **out_object) {
    if (out_polygon) *out_polygon = nullptr;
    if (out_point) set_vec(out_point, 0, 0, 0);
    if (out_object) *out_object = nullptr;
    int result = MOVEMENT_POSSIBLE;
    double best = no_hit_distance;
    bsp_node *root = world_lists.main_module ? world_lists.main_module->bsp_root : nullptr;
    if (root) {
        polygon *hit = nullptr;
        double point[3];
        if (is_movement_possible(root, start, end, &hit, point) == MOVEMENT_BLOCKED) {
            result = MOVEMENT_BLOCKED;
            const double d = get_square_distance(start, point);
            if (d < best) {
                best = d;
                if (out_polygon) *out_polygon = hit;
                if (out_point) copy_vec(out_point, point);
            }
        }
    }
    if (load_options.ignore_dynamic_objects_for_collision) return result;
    // Every enabled, collisional dynamic object other than the mover that the segment can reach is
    // tested in its own space; the nearest hit is kept with the object. The reach is measured on the
    // object's box where it is now (not where the last frame left it), so objects moved since, or
    // built away from their origin, are still met.
    for (dynamic_object *o = world_lists.dynamic_objects; o; o = o->next) {
        if (o == mover || o->disabled || !o->collisional || !o->module || !o->module->bsp_root) continue;
        double box[6];
        dynamic_get_world_box(o, box);
        if (!segment_may_touch_box(start, end, box)) continue;
        double inverse[16];
        if (invert_mat(inverse, o->transformation) != 0) continue;
        double a[3], b[3], local_camera[3], point[3];
        mul_vec_mat3(a, start, inverse);
        mul_vec_mat3(b, end, inverse);
        const double *saved_camera = object_space_camera_location;
        if (camera *c = world_lists.current_camera) {
            camera_get_location(c, local_camera);
            mul_vec_mat3(local_camera, local_camera, inverse);
            object_space_camera_location = local_camera;
        }
        polygon *hit = nullptr;
        const int blocked = is_movement_possible(o->module->bsp_root, a, b, &hit, point) == MOVEMENT_BLOCKED;
        object_space_camera_location = saved_camera;
        if (!blocked) continue;
        double world_point[3];
        mul_vec_mat3(world_point, point, o->transformation);
        const double d = get_square_distance(start, world_point);
        result = MOVEMENT_BLOCKED;
        if (d >= best) continue;
        best = d;
        if (out_polygon) *out_polygon = hit;
        if (out_point) copy_vec(out_point, world_point);
        if (out_object) *out_object = o;
    }
    return result;
}

int is_movement_possible_camera_space(dynamic_object *mover, const double *start, const double *end,
                                      polygon **out_polygon, double *out_point, dynamic_object **out_object) {
    double world_start[3], world_end[3];
    copy_vec(world_start, start);
    copy_vec(world_end, end);
    if (camera *c = get_current_camera()) {
        camera_point_to_world_space(c, start, world_start);
        camera_point_to_world_space(c, end, world_end);
    }
    return is_movement_possible_in_world(mover, world_start, world_end, out_polygon, out_point, out_object);
}

int calculate_combined_normal(double *out, const double *start, const double *end) {
    set_vec(out, 0, 0, 0);
    struct disabled_polygon {
        polygon *p;
        unsigned char was;
    };
    std::vector<disabled_polygon> crossed;
    for (;;) {
        if (static_cast<int>(crossed.size()) >= COMBINED_NORMAL_MAX_POLYGONS) {
            reportf("calculate_combined_normal: the given line intersects too many polygons !!!\n");
            break;
        }
        polygon *hit = nullptr;
        double point[3];
        dynamic_object *object = nullptr;
        if (is_movement_possible_in_world(nullptr, start, end, &hit, point, &object) != MOVEMENT_BLOCKED || !hit) break;
        crossed.push_back({hit, hit->disabled});
        hit->disabled = 1;
        double plane[4];
        polygon_get_plane_in_world_space(hit, object, plane);
        add_vec(out, plane);
    }
    for (auto it = crossed.rbegin(); it != crossed.rend(); ++it) it->p->disabled = it->was;
    normalize_vector(out);
    return static_cast<int>(crossed.size());
}

int camera_is_movement_possible(camera *c, const double *v, int space, polygon **out_polygon, double *out_point) {
    double location[3], target[3];
    camera_get_location(c, location);
    camera_get_target_point(c, v, space, target);
    return is_movement_possible_in_world(nullptr, location, target, out_polygon, out_point, nullptr);
}

int camera_fall_down(camera *c, int fall_through_dynamic_objects) {
    if (!c) return -1;
    double start[3], below[3], ground[3];
    camera_get_location(c, start);
    // Falling through dynamic objects: from an object hit, the test goes on from that object's
    // location downwards with the object as the mover, at most ten rounds in all.
    dynamic_object *mover = nullptr;
    for (int round = 1;; ++round) {
        set_vec(below, start[0], start[1], -GROUP_FLOAT_MAX);
        dynamic_object *hit_object = nullptr;
        if (is_movement_possible_in_world(mover, start, below, nullptr, ground, &hit_object) != MOVEMENT_BLOCKED)
            return -1;
        if (fall_through_dynamic_objects != 1 || !hit_object) break;
        if (round == 10) {
            reportf("camera_fall_down: very strange ! Consider not using fall through dynamic objects\n");
            break;
        }
        mover = hit_object;
        dynamic_get_location(hit_object, start);
    }
    ground[2] += c->fall_height;
    camera_set_location(c, ground);
    return 0;
}

namespace {

// Adds the world-space normal of the polygon a blocked segment hit.
bool probe_segment(const double *a, const double *b, double *normal) {
    polygon *hit = nullptr;
    double point[3];
    dynamic_object *object = nullptr;
    if (is_movement_possible_camera_space(nullptr, a, b, &hit, point, &object) != MOVEMENT_BLOCKED) return true;
    if (hit) {
        double plane[4];
        polygon_get_plane_in_world_space(hit, object, plane);
        add_vec(normal, plane);
    }
    return false;
}

// The corners (-,-), (-,+), (+,+), (+,-) of the square of side s around q in the camera's x-y plane.
void square_corners(const double *q, double s, double corners[4][3]) {
    const double h = s / 2;
    const double signs[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (int i = 0; i < 4; ++i) set_vec(corners[i], q[0] + signs[i][0] * h, q[1] + signs[i][1] * h, q[2]);
}

// Five parallel segments towards p: from the camera and from the corners of a square around it.
int path_probe(const double *p, double s, double *normal) {
    set_vec(normal, 0, 0, 0);
    const unsigned char previous = load_options.ignore_back_faced_polygons_for_collision;
    load_options.ignore_back_faced_polygons_for_collision = 1;
    const double origin[3] = {0, 0, 0};
    bool free = probe_segment(origin, p, normal);
    double corners[4][3];
    square_corners(origin, s, corners);
    for (auto &corner : corners) {
        double to[3];
        copy_vec(to, p);
        add_vec(to, corner);
        free = probe_segment(corner, to, normal) && free;
    }
    load_options.ignore_back_faced_polygons_for_collision = previous;
    normalize_vector(normal);
    return free ? 1 : 0;
}

// The four edges of the square of side s centred on q.
int room_probe(const double *q, double s, double *normal) {
    set_vec(normal, 0, 0, 0);
    double corners[4][3];
    square_corners(q, s, corners);
    bool free = true;
    for (int i = 0; i < 4; ++i) free = probe_segment(corners[i], corners[(i + 1) % 4], normal) && free;
    normalize_vector(normal);
    return free ? 1 : 0;
}

void move_to(camera *c, const double *p) { camera_set_location(c, p); }

}  // namespace

int camera_move_with_collision_detection(camera *c, const double *target, double size) {
    if (!c || !target) return 0;
    set_current_camera(c);
    double t[3];
    camera_point_to_camera_space(c, target, t);
    double np[3], nt[3];
    const int a = path_probe(t, size, np);
    const int b = room_probe(t, size, nt);
    if (a && b) {
        move_to(c, target);
        return 1;
    }

    double location[3], v[3], u[3];
    camera_get_location(c, location);
    copy_vec(v, target);
    sub_vec(v, location);
    copy_vec(u, v);
    // A zero move has no direction: nothing to slide along, and no NaN from a zero division.
    if (normalize_vector(u) != 0) set_vec(u, 0, 0, 0);
    const double k = -dot_product(np, u);
    const bool leaves_surface = k < 0;
    bool slide = false;
    double slide_point[3];
    if (!leaves_surface) {
        const double length = get_vector_length(v);
        const double npu = dot_product(np, u);
        const double slide_length = k < 1e-6 ? length : -dot_product(np, v) * std::sqrt(std::fmax(0.0, 1 - npu * npu)) / k;
        double direction[3] = {np[1], -np[0], 0};
        // A floor (or no normal at all) gives no horizontal direction: there is no slide.
        if (normalize_vector(direction) == 0) {
            if (dot_product(direction, v) < 0) negate_vec(direction, direction);
            mul_vec_scalar(slide_point, direction, slide_length);
            add_vec(slide_point, location);
            slide = true;
        }
    }
    if (leaves_surface && b) {
        move_to(c, target);
        return 1;
    }

    double nc[3];
    const double here[3] = {0, 0, 0};
    const int room_here = room_probe(here, size, nc);
    const double along = dot_product(v, nc);
    if (!room_here && along >= 0) {
        double pushed[3];
        mul_vec_scalar(pushed, nc, along);
        add_vec(pushed, location);
        move_to(c, pushed);
        return 1;
    }

    if (slide && !a) {
        double s_camera[3], n1[3], n2[3];
        camera_point_to_camera_space(c, slide_point, s_camera);
        if (path_probe(s_camera, size, n1) && room_probe(s_camera, size, n2)) {
            move_to(c, slide_point);
            return are_points_close(slide_point, location, 0.001) ? 0 : 1;
        }
    }

    if (room_here) return 0;
    double pushed[3];
    mul_vec_scalar(pushed, nc, get_vector_length(v) * 0.5);
    add_vec(pushed, location);
    move_to(c, pushed);
    return 1;
}
