#pragma once
// The camera record: the viewpoint the engine renders from. A camera looks along minus its x axis;
// its y axis points to the right of the picture and its z axis up (z = x cross y). A world point p
// has camera coordinates p x world_to_camera; points in front of the camera have X < 0. The axes
// are rows 0 to 2 of camera_to_world, the location is row 3.
//
// The record also carries the settings of the motion services (track, chase, falling, physics);
// those services run them, this file only keeps the fields.
#include <cstddef>
#include <cstdint>

#include "vornix_types.h"

struct track;
struct dynamic_object;
struct group;

// Frustum plane indices; the inside of the frustum is the positive side of every plane.
constexpr int FRUSTUM_NEAR = 0;
constexpr int FRUSTUM_LEFT = 1;
constexpr int FRUSTUM_RIGHT = 2;
constexpr int FRUSTUM_TOP = 3;
constexpr int FRUSTUM_BOTTOM = 4;
constexpr int FRUSTUM_PLANES = 5;

// Space flag of moves and rotations: camera coordinates. Any other value means world coordinates.
constexpr int CAMERA_SPACE = 2;

struct frustum_plane {
    double world_plane[4];   // derived from camera_plane, the axes and the location
    double camera_plane[4];  // set when the projection changes
};

struct camera {
    int kind;  // VORNIX_KIND_CAMERA
    frustum_plane frustum[FRUSTUM_PLANES];
    int has_culling_depth;  // 1: the camera's own culling depth is used
    double culling_depth;
    double projection_distance;  // D = -w / (2 tan(fov / 2)), negative
    double distance_from_eye;    // the near distance, > 0
    double world_to_camera[16];
    double camera_to_world[16];
    void *draw_target;  // first pixel of the camera's picture in the draw buffer (the renderer's)
    int half_height, half_width;  // ceil(h / 2), ceil(w / 2)
    int width, height;            // picture size in pixels
    int draw_target_pitch;        // pixels per row of the draw buffer
    double field_of_view;         // horizontal, degrees, 0 < fov < 180
    double location_copy[3];      // always equal to the location
    camera *next;
    char *name;  // owned; unique among the world's cameras
    int frustum_up_to_date;  // 0 after any change until the world-space planes are derived again
    std::uint32_t last_tick;
    int speed_per_second;
    char *track_name;  // owned; "NO_TRACK" when none
    ::track *track;
    double track_offset[3];
    int next_point_on_track;
    char *chase_name;  // owned
    double chase_offset[3];
    char *chase_type_name;  // owned
    double chase_softness;
    camera *chased_camera;
    dynamic_object *chased_object;
    ::group *chased_group;
    int chase_type;
    double chase_distance;
    int falling;
    double fall_height;
    double track_target_point[3];
    int fall_through_dynamic_objects;
    double speed[3];
    double absolute_speed;
    double force[3];
    double friction;
    double elasticity;
    double max_speed;
    double rotation[3];
    int rotation_space;
    int save_flag;
    std::uint8_t part_of_last_world;
    std::uint8_t perspective;  // 1 perspective, 0 parallel
    int parallel_width, parallel_height;        // world units across and down in parallel projection
    double parallel_scale_x, parallel_scale_y;  // pixels per world unit
    vornix_handle handle;
};

// ---- life, lists and names (camera_life.cpp) ----

// A new camera with a handle, not yet in a list; its name is made unique against the world's
// cameras. A field of view outside (0, 180) is reported and replaced by 90. NULL (reported) for a
// NULL name, a negative size, distance_from_eye <= 0, a direction that is (0, 0, 0), or no memory.
camera *camera_init(const char *name, int width, int height, double field_of_view, int has_culling_depth,
                    double culling_depth, const double *location, const double *direction,
                    double distance_from_eye);
// Re-derives the size, culling settings, projection, planes and matrices of an existing camera;
// the motion settings stay. Illegal values: reported, -1, nothing changed. A direction that fails
// is reported and keeps the camera's axes and location; the rest still runs.
int camera_rebuild(camera *c, int width, int height, double field_of_view, int has_culling_depth,
                   double culling_depth, const double *location, const double *direction,
                   double distance_from_eye);
// "default_camera": 100 x 100, fov 90, culling off, at (0, 0, 0) looking along (-1, 0, 0), eye
// distance 4, appended to the list. NULL while a world is being added to the loaded one.
camera *camera_create_default_camera(camera **list);
// Appends at the end: 0; -1 (reported) when the camera or the list is NULL.
int camera_add_camera(camera *c, camera **list);
// Removes the camera from the list and returns it; NULL when it is not there.
camera *camera_unlink(camera **list, camera *c);
// Free the owned texts, release the handle, free the record. Freeing the current camera leaves the
// world without a current camera.
void free_camera(camera *c);
void free_all_cameras(camera *first);

// First camera whose name equals `name` without case; NULL for a NULL name.
camera *camera_find_using_name(camera *first, const char *name);
// Makes the name in `buffer` (of buffer_size bytes) unique among the cameras from `first`: a free
// name stays; otherwise a trailing "_<digits>" is stripped and "_2", "_3", ... appended, the first
// free one taken. 0; -1 (reported, buffer unchanged) when no number is free or the numbered name
// does not fit the buffer.
int camera_find_unique_name(camera *first, char *buffer, std::size_t buffer_size);

// The current camera of the world (NULL when there is none), its frustum brought up to date.
camera *get_current_camera();
// Makes the camera current and brings its frustum up to date; NULL is ignored.
void set_current_camera(camera *c);

// ---- placing and turning (camera_axes.cpp) ----

// Identity matrices, then the direction and the location. -1 (matrices unchanged) when the
// direction is (0, 0, 0).
int init_frustum_matrix(camera *c, const double *location, const double *direction);

// Row 3 of camera_to_world; (0, 0, 0) for a NULL camera.
void camera_get_location(const camera *c, double *out);
// Stores the location and rebuilds world_to_camera's translation; marks the frustum stale.
void camera_set_location(camera *c, const double *p);
// The viewing direction (minus the x axis), its z, and the z of the y axis.
void camera_get_direction(const camera *c, double *out);
double camera_get_direction_z(const camera *c);
double camera_get_y_axis_z(const camera *c);
void camera_get_axis_system(const camera *c, double *x, double *y, double *z);
// Stores the axes (rows 0 to 2), keeps the location; 0. -1 when the axes are singular: then
// nothing changes.
int camera_set_axis_system(camera *c, const double *x, const double *y, const double *z);
// Looks along dir without rolling: the y axis stays horizontal (y = (0, 1, 0) when looking straight
// up or down). -1 (nothing changed) for a zero direction.
int camera_set_direction(camera *c, const double *dir);
// Moves by v: in camera coordinates for CAMERA_SPACE, else in world coordinates. Zero v: nothing.
void camera_move(camera *c, const double *v, int space);
// Turns by radians: about the camera's own axis for CAMERA_SPACE, else about the world axis
// through the location. 0 radians: nothing.
void camera_rotate_x(camera *c, double radians, int space);
void camera_rotate_y(camera *c, double radians, int space);
void camera_rotate_z(camera *c, double radians, int space);
// space CAMERA_SPACE: v x camera_to_world; else location + v.
void camera_get_target_point(const camera *c, const double *v, int space, double *out);

// Angles in degrees. Tilt: elevation of the viewing direction, -90..90, positive looking up. Bank:
// -90..270, 0 with the y axis horizontal and z up. Head angle: 0 looking along -x, 90 along -y,
// -90 along +y, 180 along +x; taken from the horizontal part of the viewing direction.
double camera_get_tilt(const camera *c);
// -1 (reported) outside -90..90; else 0.
int camera_set_tilt(camera *c, double degrees);
double camera_get_bank(const camera *c);
void camera_set_bank(camera *c, double degrees);
double camera_get_head_angle(const camera *c);
void camera_set_head_angle(camera *c, double degrees);

// Speed and its length; setting the absolute speed keeps the direction of speed ((1, 0, 0) when
// speed is zero).
void camera_set_speed(camera *c, const double *v);
void camera_set_absolute_speed(camera *c, double s);

// Binds every camera's track name to the track of that exact name (a closed track also sets the
// next point: the one after the point nearest to the location less the track offset). A missing
// track is reported with the camera's name and the others are still bound: 0, or -1 when one was
// missing.
int connect_tracks_to_cameras(camera *first);

// The point after the track point nearest to the location less the track offset; 0 past the last
// point or without a track.
int camera_get_next_track_point_index(const camera *c);
// With a track: the track target point is the location with the height of the next track point
// plus the track offset's.
void camera_update_track_target_point(camera *c);
// The move test and the fall to the ground live with the collision services.

// ---- projection and frustum (camera_projection.cpp) ----

double camera_get_field_of_view(const camera *c);
double camera_get_culling_depth(const camera *c);
void camera_get_size(const camera *c, int *width, int *height);
// 0 < degrees < 180: stores it and rebuilds the projection, 0. Else reported, -1, nothing changed.
int camera_set_field_of_view(camera *c, double degrees);
// A step <= 0 is ignored; the result is held within 1..179.
void camera_increase_field_of_view(camera *c, double step);
void camera_decrease_field_of_view(camera *c, double step);
// NULL or a negative size: -1. The same size with an up-to-date frustum: 0 without work. Else
// stores the size and rebuilds the projection and both sets of planes; 0.
int camera_set_size(camera *c, int width, int height);
// Stores a picture size (not negative) and its half sizes, ceil(size / 2); nothing else.
void camera_store_size(camera *c, int width, int height);
// D and the camera-space planes of the current projection; in parallel projection also the pixels
// per world unit, (picture size with bit 0 cleared) / parallel size, while both parallel sizes are
// positive.
void camera_update_projection(camera *c);
// World-space planes from the camera-space planes; marks the frustum up to date.
void camera_update_frustum(camera *c);

// Point conversions between world and camera space; the frustum is brought up to date first.
void camera_point_to_camera_space(camera *c, const double *world, double *out);
void camera_point_to_world_space(camera *c, const double *camera_point, double *out);

// Projects a world point into the camera's picture (pixel coordinates, y down): 0 in front and
// inside [0, w) x [0, h); 1 in front and outside; 2 behind the camera (projected mirrored to the
// front); 3 behind and outside. -1 (screen (0, 0)) for a point at depth below 1e-100 or a picture
// of size 0.
int camera_project_point(camera *c, const double *world, double *screen);
