#pragma once
// Polygons that always turn towards the viewer: their stored points stay as they are, and each
// time they are drawn the points are turned about the vertical line through the polygon's centre
// so that the polygon faces the camera.

struct polygon;
struct camera;

// 1 while the renderer draws a dynamic object: a polygon whose box is out of date then gets its
// box and centre again before it is turned.
extern int face_camera_inside_dynamic_object;

// Sets the polygon's plane to the horizontal unit vector from its centre towards the camera (the
// current camera when `cam` is NULL), d = -(normal . centre), and writes every point as a clip
// point (CLIP_POINT_SIZE doubles each, in point order; clip_points must hold num_points of them),
// turned about the vertical line through the centre from the facing of the first three points to
// the new one; z is unchanged. 0; -1 with nothing changed when there is no camera, the camera
// stands exactly above or below the centre, or the first three points give no plane.
int rotate_polygon_to_face_camera(double *clip_points, polygon *poly, camera *cam);
// The same turn, the polygon left as it is: the clip points as above and, in `plane`, the plane the
// turn would give it. The polygon's centre is read as it stands (the box a renderer of a dynamic
// object would make first is not made). 0, or -1 as above.
int polygon_turned_to_face_camera(const polygon *poly, const camera *cam, double *clip_points, double *plane);
