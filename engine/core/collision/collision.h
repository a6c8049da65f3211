#pragma once
// The engine's one collision question: does the straight segment from a start point to an end
// point cross a polygon of the world, and if so which one and where. Cameras, lights (shadows),
// picking and the movement exports all ask it.
//
// An eligible polygon is not disabled, is collisional, and its group lies in the enabled parts of
// the whole world and of the group to render.
#include <vector>

#include "core/polygons/point.h"

struct bsp_node;
struct polygon;
struct camera;
struct dynamic_object;

// Results of the tests.
constexpr int MOVEMENT_POSSIBLE = 1;
constexpr int MOVEMENT_BLOCKED = 0;
// At most this many polygons are counted by calculate_combined_normal.
constexpr int COMBINED_NORMAL_MAX_POLYGONS = 1000;

// The test against one BSP tree: 1 possible, 0 blocked (out polygon and point written), -1 for a
// NULL root (reported). The walk goes near to far from the start and stops at the first hit, which
// is not always the nearest one within a node's list. In editor mode (or for an object tree when
// object modules have no trees) the editor-mode scan runs instead. Out pointers may be NULL.
int is_movement_possible(bsp_node *root, const double *start, const double *end, polygon **out_polygon,
                         double *out_point);
// The linear scan of the root's list: of all crossings the one nearest to start wins (ties keep the
// earlier polygon). Without a current camera a rotated polygon is tested as its box and the back
// face test is left out.
int is_movement_possible_editor_mode(bsp_node *root, const double *start, const double *end,
                                     polygon **out_polygon, double *out_point);
// The whole world: the main tree, then the dynamic objects other than the mover. 1 or 0; the out
// values describe the nearest hit, (0, 0, 0), NULL and NULL when the move is free.
int is_movement_possible_in_world(dynamic_object *mover, const double *start, const double *end,
                                  polygon **out_polygon, double *out_point, dynamic_object **out_object);
// The same with start and end in the current camera's coordinates (turned into world coordinates
// first). Without a current camera the points are taken as world points.
int is_movement_possible_camera_space(dynamic_object *mover, const double *start, const double *end,
                                      polygon **out_polygon, double *out_point, dynamic_object **out_object);
// The memory a thread's segment tests reuse, so that a test allocates nothing once it has grown:
// the index's nodes to visit, the crossings of a scan, and the turned copy of a polygon that faces
// the camera. One per thread: the calling thread's is calling_thread_scratch().
//
// While `keep_deciders` is set, a scan of the main list remembers, for each start, the polygon
// whose crossing decided its last segment, and tries it first for the next segment from the same
// start (a light's shadows on neighbouring texels are mostly thrown by one polygon). Its owner sets
// it only while nothing changes the world, and clears the polygons when that may end.
struct segment_scratch {
    struct crossing {
        int place;
        polygon *p;
        double point[3];
    };
    struct decider {
        double start[3];
        polygon *p;
    };
    std::vector<int> stack;
    std::vector<crossing> crossings;
    std::vector<double> clip_points;
    std::vector<point> turned_points;
    bool keep_deciders = false;
    std::vector<decider> deciders;
};
segment_scratch &calling_thread_scratch();

// The shadow test of a point lit from `from` (world coordinates): whether the world test with no
// mover finds the segment from `from` to `to` blocked, `skip` left out of it (the point's own
// polygon); with `near_rule`, a crossing counts only when the one the world test reports lies
// farther than 0.001 from `to` (a point's neighbours meet it at its own place). The answer is the
// world test's, but the test stops at the first crossing that decides it; it changes nothing and
// allocates nothing beyond the scratch, so worker threads may ask at once while nothing changes
// the world (the calling thread prepares the index of the polygons near the segments first).
bool segment_occluded(const double *from, const double *to, const polygon *skip, bool near_rule,
                      segment_scratch &scratch);

// The number of polygons the segment crosses (at most COMBINED_NORMAL_MAX_POLYGONS); out = the
// normalised sum of their plane normals ((0, 0, 0) when none). The disabled bytes of the polygons
// are what they were before, afterwards.
int calculate_combined_normal(double *out, const double *start, const double *end);

// The camera's move test from its location to a target point (v in camera coordinates for
// CAMERA_SPACE, else an offset in world coordinates): 1 possible, 0 blocked.
int camera_is_movement_possible(camera *c, const double *v, int space, polygon **out_polygon, double *out_point);
// Drops the camera to the ground below it plus its fall height: 0; -1 when nothing is below.
int camera_fall_down(camera *c, int fall_through_dynamic_objects);
// Moves the camera towards the target (world coordinates), a square of side `size` around it kept
// free of polygons; slides along walls. 1 when the camera moved (or was pushed), 0 when it stayed.
int camera_move_with_collision_detection(camera *c, const double *target, double size);
