#pragma once
// The per-polygon pipeline of the software renderer: cull, clip against the view volume, transform
// to camera space, project, then scan-fill.
struct polygon;
struct camera;
struct bitmap_texture;

// Frustum and fade-plane clipping of clip points (11 doubles each) in place. `capacity` is the
// number of points the array holds. 1 when nothing is left, 2 otherwise.
int clip_polygon_to_view(polygon *poly, double *clip_points, int *count, int capacity, camera *cam);
// Sutherland-Hodgman against one plane, keeping its positive side; at most `capacity` points are
// written (more are reported and dropped). 1 when no point lay strictly in front, else 2.
int clip_poly_plane(const double *input, int *count, double *output, int capacity, const double *plane);
// The plane `distance` ahead of the camera facing it: nearer points lie on its positive side.
void make_fade_plane(const camera *cam, double distance, double *plane);
void transform_points_to_camera_space(const double *clip_points, int count, double *out, const double *matrix);
// Screen points (px, py pairs, py up, from the picture centre): 0, or -1 (reported).
int project_points(const double *camera_points, int count, double *screen_points, const camera *cam);
int project_poly(const double *camera_points, int count, double *screen_points, const camera *cam);
int project_poly_parallel(const double *camera_points, int count, double *screen_points, const camera *cam);

// Clips, projects and fills one polygon: 0 drawn (or never drawn, "$$TRANSPARENT"), 1 nothing left
// after clipping, -1 a failing step.
int render_polygon(polygon *poly, camera *cam);
// Culls (disabled, render group, back faces), sorts blend polygons into their pass, then renders.
// `object_matrix` is the object-to-world matrix of the dynamic object being drawn, or NULL.
void draw_polygon(polygon *poly, camera *cam, const double *object_matrix = nullptr);
// A polygon and its patches in the order of the walk.
void draw_polygon_with_patches(polygon *poly, camera *cam, const double *object_matrix = nullptr);

// 2D bitmap animations. The bitmap a polygon's animation shows this frame as seen from the camera
// (its frame then advances), with the polygon's bitmaps mirrored for the side it is seen from.
bitmap_texture *get_next_texture(polygon *poly, camera *cam);
// 1 when the bitmap is to be drawn mirrored, 0 when not (or it stands in the front or back list),
// -1 when the eye stands straight above or below the polygon.
int should_bitmaps_be_mirrored(polygon *poly, camera *cam, bitmap_texture *bitmap);
void update_bitmap_mirroring(polygon *poly, camera *cam, bitmap_texture *bitmap);
