#include "core/collision/collision.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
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
// The shadow test's near-hit rule: a crossing within 0.001 of the lit point is its own place.
constexpr double near_hit_distance = 1e-6;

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

// What every polygon test of one segment reads: the segment, the polygon it leaves out, the viewer
// of the back-face test (in the space of the tree tested), the camera the polygons that turn to
// face the viewer are turned to, and the thread's memory. Nothing of the world is written.
struct segment_test {
    const double *start;
    const double *end;
    double direction[3];
    const polygon *skip;
    bool have_eye;
    double eye[3];
    const camera *cam;
    segment_scratch *scratch;
};

segment_test make_test(const double *start, const double *end, const polygon *skip, const double *eye,
                       const camera *cam, segment_scratch &scratch) {
    segment_test t{start, end, {end[0] - start[0], end[1] - start[1], end[2] - start[2]}, skip, eye != nullptr,
                   {0, 0, 0}, cam, &scratch};
    if (eye) copy_vec(t.eye, eye);
    return t;
}

// The movement test's segment: the viewer as camera_location_for_back_faces gives it.
segment_test movement_test(const double *start, const double *end) {
    double eye[3];
    const bool have_eye = camera_location_for_back_faces(eye);
    return make_test(start, end, nullptr, have_eye ? eye : nullptr, world_lists.current_camera, calling_thread_scratch());
}

bool seen_from_behind(const polygon *p, const segment_test &t) {
    return load_options.ignore_back_faced_polygons_for_collision && t.have_eye &&
           get_plane_point_relation(p->plane, t.eye, facing_tolerance) != PLANE_SIDE_POSITIVE;
}

// A rotated polygon stands for a figure turned to the viewer from any side: its box is the test (a
// box not yet made is made for the test alone).
bool hits_as_box(const polygon *p, const segment_test &t, double *out) {
    if (p->box_valid) return segment_intersects_box(t.start, t.end, p->box, out) == 1;
    double box[6], centre[3];
    polygon_bounding_box_of(p, box, centre);
    return segment_intersects_box(t.start, t.end, box, out) == 1;
}

// The segment against the polygon turned to face the camera, made in the thread's memory: a copy of
// the record with copies of its points at their turned places and the turned plane. False when it
// cannot be turned.
bool hits_turned(const polygon *p, const segment_test &t, double *out) {
    static_assert(std::is_trivially_copyable_v<polygon> && std::is_trivially_copyable_v<point>);
    segment_scratch &s = *t.scratch;
    std::size_t n = 0;
    for (const point *q = p->points; q; q = q->next) ++n;
    s.clip_points.resize(n * CLIP_POINT_SIZE);
    double plane[4];
    if (polygon_turned_to_face_camera(p, t.cam, s.clip_points.data(), plane) != 0) return false;
    s.turned_points.resize(n);
    std::size_t i = 0;
    for (const point *q = p->points; q; q = q->next, ++i) {
        point &turned = s.turned_points[i];
        std::memcpy(static_cast<void *>(&turned), q, sizeof turned);
        turned.x = s.clip_points[i * CLIP_POINT_SIZE];
        turned.y = s.clip_points[i * CLIP_POINT_SIZE + 1];
        turned.next = i + 1 < n ? &s.turned_points[i + 1] : nullptr;
    }
    polygon copy;
    std::memcpy(static_cast<void *>(&copy), p, sizeof copy);
    copy.has_rare = 0;  // the crossing test reads none of the rare fields
    copy.points = n ? s.turned_points.data() : nullptr;
    copy.num_points = static_cast<int>(n);
    copy_plane(copy.plane, plane);
    return polygon_intersect_line_segment(t.start, t.end, &copy, out) == 1;
}

// One polygon of a tree's node list: 1 when the segment crosses it (out written).
bool tree_polygon_hit(const polygon *p, const segment_test &t, double *out) {
    if (p == t.skip || !is_eligible(p)) return false;
    if (p->box_valid && !segment_may_touch_box(t.start, t.end, p->box)) return false;
    if (p->rotated) return hits_as_box(p, t, out);
    if (seen_from_behind(p, t)) return false;
    return crosses(t.start, t.end, p, out);
}

// One polygon of the linear scan: a rotated one is turned to the camera (tested as its box without
// one).
bool scan_polygon_hit(const polygon *p, const segment_test &t, double *out) {
    if (p == t.skip || !is_eligible(p)) return false;
    if (p->rotated) return t.cam ? hits_turned(p, t, out) : hits_as_box(p, t, out);
    if (seen_from_behind(p, t)) return false;
    return crosses(t.start, t.end, p, out);
}

// What one tree's test found: the crossing it reports, or that it stopped at a crossing that
// decides the question asked (scan_goal).
struct tree_answer {
    bool found = false;
    bool stopped = false;
    polygon *hit = nullptr;
    double point[3] = {0, 0, 0};
};

// A question that ends a tree's test before its reported crossing is known: any crossing at all,
// or a crossing farther than sqrt(far_from_limit) from the point far_from.
struct scan_goal {
    bool any = false;
    const double *far_from = nullptr;
    double far_from_limit = 0;
};

bool decides(const scan_goal &g, const double *crossing) {
    return g.any || (g.far_from && get_square_distance(crossing, g.far_from) > g.far_from_limit);
}

// Faces turned against the movement first, then those turned with it; a polygon parallel to the
// movement belongs to both passes.
void test_node_list(bsp_node *node, const segment_test &t, tree_answer &a) {
    for (int pass = 0; pass < 2 && !a.found; ++pass) {
        for (polygon *p = node->polygons; p; p = p->next) {
            const double along = dot_product(t.direction, p->plane);
            if (pass == 0 ? along > 0 : along < 0) continue;
            double out[3];
            if (!tree_polygon_hit(p, t, out)) continue;
            a.found = true;
            a.hit = p;
            copy_vec(a.point, out);
            return;
        }
    }
}

void visit(bsp_node *node, const segment_test &t, tree_answer &a) {
    if (!node || a.found) return;
    if (node->box_test) {
        double box[6];
        node_box(node, box);
        if (!segment_may_touch_box(t.start, t.end, box)) return;
    }
    const bool start_behind = get_plane_point_relation_exact(node->plane, t.start) == PLANE_SIDE_NEGATIVE;
    visit(start_behind ? node->back : node->front, t, a);
    if (!a.found) test_node_list(node, t, a);
    visit(start_behind ? node->front : node->back, t, a);
}

// The walk of a tree: from the first node whose plane separates the ends, near to far, the first
// crossing it meets (which is not always the nearest within one node's list). That first crossing
// ends the walk whatever is asked: the answer it reports decides.
tree_answer tree_walk(bsp_node *root, const segment_test &t, const scan_goal &g) {
    tree_answer a;
    bsp_node *node = root;
    while (node) {
        const int from = get_plane_point_relation_exact(node->plane, t.start);
        const int to = get_plane_point_relation_exact(node->plane, t.end);
        if (from != to) break;
        node = from == PLANE_SIDE_NEGATIVE ? node->back : node->front;
    }
    if (!node) return a;
    visit(node, t, a);
    a.stopped = a.found && decides(g, a.point);
    return a;
}

// The linear scan of the root's list, through the index of the polygons near the segment where one
// serves the list. It reports the crossing nearest to the start (the first below no_hit_distance
// in the list's order, later ones only when nearer), and stops at the first crossing that decides
// the goal: the index gives its candidates in no set order, so that a crossing which decides
// whatever the others are is the only one it may stop at.
struct scan_run {
    const segment_test &t;
    const scan_goal &g;
    tree_answer a;
};

bool scan_candidate(void *context, int place, polygon *p) {
    auto &run = *static_cast<scan_run *>(context);
    double out[3];
    if (!scan_polygon_hit(p, run.t, out)) return false;
    if (decides(run.g, out)) {
        run.a.stopped = run.a.found = true;
        run.a.hit = p;
        copy_vec(run.a.point, out);
        return true;
    }
    segment_scratch::crossing c{place, p, {out[0], out[1], out[2]}};
    run.t.scratch->crossings.push_back(c);
    return false;
}

// The polygon that decided the last segment from the start of this one, in the main list.
segment_scratch::decider *decider_of(const segment_test &t, bsp_node *root) {
    segment_scratch &s = *t.scratch;
    if (!s.keep_deciders || !world_lists.main_module || root != world_lists.main_module->bsp_root) return nullptr;
    for (segment_scratch::decider &d : s.deciders)
        if (std::memcmp(d.start, t.start, sizeof d.start) == 0) return &d;
    // A few starts are the lights of a map: more means some other work, whose starts seldom repeat.
    constexpr std::size_t most_starts = 64;
    if (s.deciders.size() == most_starts) s.deciders.clear();
    s.deciders.push_back({{t.start[0], t.start[1], t.start[2]}, nullptr});
    return &s.deciders.back();
}

tree_answer scan_list(bsp_node *root, const segment_test &t, const scan_goal &g, bool through_index, bool *indexed_out) {
    std::vector<segment_scratch::crossing> &crossings = t.scratch->crossings;
    crossings.clear();
    scan_run run{t, g, {}};
    // A polygon of the list whose crossing decides the goal decides it whatever the others are:
    // the one that decided the last segment from this start is tried first.
    segment_scratch::decider *last = through_index && (g.any || g.far_from) ? decider_of(t, root) : nullptr;
    double out[3];
    if (last && last->p && scan_polygon_hit(last->p, t, out) && decides(g, out)) {
        run.a.stopped = run.a.found = true;
        run.a.hit = last->p;
        copy_vec(run.a.point, out);
        if (indexed_out) *indexed_out = false;
        return run.a;
    }
    const bool indexed = through_index && segment_index_visit(root, t.start, t.end, t.scratch->stack, &scan_candidate, &run);
    if (indexed_out) *indexed_out = indexed;
    if (!indexed) {
        int place = 0;
        for (polygon *p = root->polygons; p; p = p->next)
            if (scan_candidate(&run, place++, p)) break;
    }
    if (last && run.a.stopped) last->p = run.a.hit;
    if (run.a.stopped) return run.a;
    if (indexed)
        std::sort(crossings.begin(), crossings.end(),
                  [](const segment_scratch::crossing &a, const segment_scratch::crossing &b) { return a.place < b.place; });
    double best = no_hit_distance;
    for (const segment_scratch::crossing &c : crossings) {
        const double d = get_square_distance(t.start, c.point);
        if (d >= best) continue;
        best = d;
        run.a.found = true;
        run.a.hit = c.p;
        copy_vec(run.a.point, c.point);
    }
    return run.a;
}

tree_answer scan(bsp_node *root, const segment_test &t, const scan_goal &g) {
    bool indexed = false;
    const tree_answer a = scan_list(root, t, g, true, &indexed);
    if (!indexed || !checking_segment_index()) return a;
    const tree_answer whole = scan_list(root, t, g, false, nullptr);
    // A decided scan may have stopped at another crossing than the list's first: only the
    // decision is compared then.
    if (a.stopped != whole.stopped ||
        (!a.stopped && (a.found != whole.found || a.hit != whole.hit ||
                        std::memcmp(a.point, whole.point, sizeof a.point) != 0))) {
        std::fprintf(stderr, "segment index: the polygons near a segment missed the crossing of the list\n");
        std::abort();
    }
    return a;
}

// The test against one tree as is_movement_possible makes it (the root is not NULL): the walk, or
// in editor mode (and for an object's tree when object modules have no trees) the scan.
tree_answer tree_test(bsp_node *root, const segment_test &t, const scan_goal &g) {
    const bool main_tree = world_lists.main_module && world_lists.main_module->bsp_root == root;
    if (world_status.editor_mode || (!main_tree && !load_options.bsp_for_object_modules)) return scan(root, t, g);
    return tree_walk(root, t, g);
}

void write_result(const tree_answer &a, polygon **out_polygon, double *out_point) {
    if (!a.found) return;
    if (out_polygon) *out_polygon = a.hit;
    if (out_point) copy_vec(out_point, a.point);
}

// Every enabled, collisional dynamic object other than the mover that the segment can reach, in
// the world's list: visit(object, start and end in its space, the camera there or NULL) until it
// answers true. The reach is measured on the object's box where it is now (not where the last
// frame left it), so objects moved since, or built away from their origin, are still met.
template <typename Visit>
void for_each_object_reached(const dynamic_object *mover, const double *start, const double *end, Visit &&visit) {
    if (load_options.ignore_dynamic_objects_for_collision) return;
    for (dynamic_object *o = world_lists.dynamic_objects; o; o = o->next) {
        if (o == mover || o->disabled || !o->collisional || !o->module || !o->module->bsp_root) continue;
        double box[6];
        dynamic_get_world_box(o, box);
        if (!segment_may_touch_box(start, end, box)) continue;
        double inverse[16];
        if (invert_mat(inverse, o->transformation) != 0) continue;
        double a[3], b[3], local_camera[3];
        mul_vec_mat3(a, start, inverse);
        mul_vec_mat3(b, end, inverse);
        const double *eye = nullptr;
        if (const camera *c = world_lists.current_camera) {
            camera_get_location(c, local_camera);
            mul_vec_mat3(local_camera, local_camera, inverse);
            eye = local_camera;
        }
        if (visit(o, a, b, eye)) return;
    }
}

}  // namespace

segment_scratch &calling_thread_scratch() {
    static segment_scratch scratch;
    return scratch;
}

int is_movement_possible(bsp_node *root, const double *start, const double *end, polygon **out_polygon,
                         double *out_point) {
    const bool main_tree = world_lists.main_module && world_lists.main_module->bsp_root == root;
    if (world_status.editor_mode || (!main_tree && !load_options.bsp_for_object_modules))
        return is_movement_possible_editor_mode(root, start, end, out_polygon, out_point);
    if (!root) {
        reportf("is_movement_possible: bsp_root==NULL\n");
        return -1;
    }
    const tree_answer a = tree_walk(root, movement_test(start, end), {});
    write_result(a, out_polygon, out_point);
    return a.found ? MOVEMENT_BLOCKED : MOVEMENT_POSSIBLE;
}

int is_movement_possible_editor_mode(bsp_node *root, const double *start, const double *end,
                                     polygon **out_polygon, double *out_point) {
    if (!root) {
        reportf("is_movement_possible_editor_mode: bsp_root==NULL\n");
        return -1;
    }
    // Without a camera every eligible polygon is still tested (a rotated one as its box, as the
    // tree test does): only the tests that need a viewer are left out.
    segment_index_prepare(root);
    const tree_answer a = scan(root, movement_test(start, end), {});
    write_result(a, out_polygon, out_point);
    return a.found ? MOVEMENT_BLOCKED : MOVEMENT_POSSIBLE;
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
    // Each object is tested in its own space; the nearest hit is kept with the object.
    for_each_object_reached(mover, start, end, [&](dynamic_object *o, const double *a, const double *b, const double *eye) {
        const double *saved_camera = object_space_camera_location;
        if (eye) object_space_camera_location = eye;
        polygon *hit = nullptr;
        double point[3];
        const int blocked = is_movement_possible(o->module->bsp_root, a, b, &hit, point) == MOVEMENT_BLOCKED;
        object_space_camera_location = saved_camera;
        if (!blocked) return false;
        double world_point[3];
        mul_vec_mat3(world_point, point, o->transformation);
        const double d = get_square_distance(start, world_point);
        result = MOVEMENT_BLOCKED;
        if (d >= best) return false;
        best = d;
        if (out_polygon) *out_polygon = hit;
        if (out_point) copy_vec(out_point, world_point);
        if (out_object) *out_object = o;
        return false;
    });
    return result;
}

// The shadow test is the world test above with `skip` left out, asked a yes or no: with the near
// rule, "the crossing the world test reports lies farther than 0.001 from `to`"; without it, "the
// world test is blocked". Both are answered exactly as the world test would answer them, while
// most segments stop at their first crossing:
//
// - Without the near rule any crossing of any tree blocks the world test: the first one found
//   decides, in the walk (which stops there anyway) as in the scan.
// - With it, the reported crossing R is the one nearest to `from` of those the trees report (the
//   main tree's walk reports its first crossing, a scan its nearest). A crossing H of the main tree
//   whose distance to `to` is above 0.001 plus a margin decides "farther" on its own: R is no
//   farther from `from` than H (H is the reported one or the scan's nearest is nearer), and a
//   point within 0.001 of `to` lies at least |from - to| - 0.001 from `from` (the triangle
//   inequality holds for any point, R included), while H, computed on the segment, lies within
//   its rounding of it, so that |H - to| <= |from - to| - |H - from| + rounding. The margin (10^-9
//   of the coordinates' size) is millions of times that rounding. A crossing within the margin's
//   band, a segment with huge or no-number coordinates, and every crossing of an object's tree
//   (turned back into world space by its matrix, which may round more) decide nothing early: the
//   test goes on and compares the reported crossing as the world test does. When no crossing
//   decided, every crossing found is compared: none farther means R is not farther either.
bool segment_occluded(const double *from, const double *to, const polygon *skip, bool near_rule,
                      segment_scratch &scratch) {
    const camera *cam = world_lists.current_camera;
    double eye[3];
    if (cam) camera_get_location(cam, eye);
    scan_goal goal;
    goal.any = !near_rule;
    double size = 0;
    for (int i = 0; i < 3; ++i) size = std::fmax(size, std::fmax(std::fabs(from[i]), std::fabs(to[i])));
    if (near_rule && size <= 1e15) {
        const double far = std::sqrt(near_hit_distance) + 1e-9 * (1 + size);
        goal.far_from = to;
        goal.far_from_limit = far * far;
    }
    bool blocked = false;
    double best = no_hit_distance, reported[3] = {0, 0, 0};
    if (bsp_node *root = world_lists.main_module ? world_lists.main_module->bsp_root : nullptr) {
        const tree_answer a = tree_test(root, make_test(from, to, skip, cam ? eye : nullptr, cam, scratch), goal);
        if (a.stopped) return true;
        if (a.found) {
            blocked = true;
            const double d = get_square_distance(from, a.point);
            if (d < best) {
                best = d;
                copy_vec(reported, a.point);
            }
        }
    }
    scan_goal in_object;
    in_object.any = !near_rule;
    bool decided = false;
    for_each_object_reached(nullptr, from, to, [&](dynamic_object *o, const double *a, const double *b, const double *local_eye) {
        const tree_answer found = tree_test(o->module->bsp_root, make_test(a, b, skip, local_eye, cam, scratch), in_object);
        if (!found.found) return false;
        if (!near_rule) return decided = true;
        blocked = true;
        double world_point[3];
        mul_vec_mat3(world_point, found.point, o->transformation);
        const double d = get_square_distance(from, world_point);
        if (d >= best) return false;
        best = d;
        copy_vec(reported, world_point);
        return false;
    });
    if (decided) return true;
    return blocked && (!near_rule || get_square_distance(reported, to) > near_hit_distance);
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
