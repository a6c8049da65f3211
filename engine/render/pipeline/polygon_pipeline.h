#pragma once
// The per-polygon pipeline of the software renderer: cull, clip against the view volume, transform
// to camera space, project, then scan-fill.
struct polygon;
struct camera;
struct bitmap_texture;

// The planes a polygon is clipped against, in clipping order: the five frustum planes, then the
// fade plane (made in `fade_plane`) when fog or the camera's culling depth applies. Their number
// (5 or 6).
int view_planes_of(const polygon *poly, const camera *cam, const double **planes, double *fade_plane);
// The fade plane alone (made in `fade_plane`), or NULL when none applies.
const double *fade_plane_of(const polygon *poly, const camera *cam, double *fade_plane);
// Where points (x, y, z first, `stride` doubles apart) stand against the planes, by the clip's own
// side test: inside every plane, wholly outside the first plane they do not all lie inside (the clip
// would leave nothing), or crossing it (only clipping tells).
constexpr int VIEW_INSIDE = 0, VIEW_OUTSIDE = 1, VIEW_CROSSING = 2;
int view_outcode(const double *points, int stride, int count, const double *const *planes, int plane_count);
// True when the fill would draw no pixel of the screen points (px, py pairs, py up): no pixel row
// (a half-integer py) lies above the lowest point and at or below the highest, and neither the
// polygon nor a triangle of its fan from point 0 is flat (a flat one draws the row it lies on).
bool covers_no_row(const double *screen_points, int count);
// Polygons of up to this many points are tested by their corners before they are copied.
constexpr int quick_test_points = 16;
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

// While one lives, the polygons drawn with its camera share what their corner tests need of it, made
// once: the walk of one picture holds one (the camera does not change during the walk).
class corner_view_scope {
public:
    explicit corner_view_scope(const camera *cam);
    ~corner_view_scope();
    corner_view_scope(const corner_view_scope &) = delete;
    corner_view_scope &operator=(const corner_view_scope &) = delete;
};

// Clips, projects and fills one polygon: 0 drawn (or never drawn, "$$TRANSPARENT"), 1 nothing left
// after clipping, -1 a failing step.
int render_polygon(polygon *poly, camera *cam);
// Culls (disabled, render group, back faces), sorts blend polygons into their pass, then renders.
// `object_matrix` is the object-to-world matrix of the dynamic object being drawn, or NULL.
void draw_polygon(polygon *poly, camera *cam, const double *object_matrix = nullptr);
// A polygon and its patches in the order of the walk.
void draw_polygon_with_patches(polygon *poly, camera *cam, const double *object_matrix = nullptr);
// Every polygon of a list linked by `next` (a node's), each with its patches, in list order.
void draw_polygon_list(polygon *list, camera *cam, const double *object_matrix);

// 2D bitmap animations. The bitmap a polygon's animation shows this frame as seen from the camera
// (its frame then advances), with the polygon's bitmaps mirrored for the side it is seen from.
bitmap_texture *get_next_texture(polygon *poly, camera *cam);
// 1 when the bitmap is to be drawn mirrored, 0 when not (or it stands in the front or back list),
// -1 when the eye stands straight above or below the polygon.
int should_bitmaps_be_mirrored(polygon *poly, camera *cam, bitmap_texture *bitmap);
void update_bitmap_mirroring(polygon *poly, camera *cam, bitmap_texture *bitmap);
