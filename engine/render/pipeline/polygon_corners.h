#pragma once
// The corners of a small polygon held by coordinate (all x, all y, all z), so that the tests against
// the view planes, the camera's matrix and the projection treat several corners with one
// instruction. Every value comes from the same IEEE operations in the same order as in the routines
// that take one point at a time (view_outcode, transform_points_to_camera_space, project_points):
// the two ways never disagree by a bit.
#include "core/camera/camera.h"
#include "render/pipeline/polygon_pipeline.h"

struct point;
struct camera;

struct polygon_corners {
    // Whole groups of four: a count that is not a multiple of four is padded with copies of its
    // last corner, which every test treats as that corner.
    static constexpr int capacity = quick_test_points;
    alignas(32) double x[capacity], y[capacity], z[capacity];
    int count = 0;
};

// What the corners of a polygon tell.
enum class corner_verdict {
    too_many,   // more than `capacity` points: the corners were not all read
    outside,    // fewer than three points, or wholly outside a plane: nothing to draw
    crossing,   // only clipping tells
    inside,     // inside every plane; `seen` holds the camera-space corners when the camera's matrix
                // moves and turns only, but the projection is left to the one-point routines (a
                // corner fails its checks, or the matrix is projective)
    projected,  // inside every plane, with `seen` and the screen points sx, sy made
    no_row,     // projected, and covers no pixel row (covers_no_row)
};
struct corner_view;
using corner_pass = corner_verdict (*)(const point *first, polygon_corners &world, const corner_view &view,
                                       const double *fade_plane, polygon_corners &seen, double *sx, double *sy);

// What pass_corners needs of a camera, each value repeated across a vector: made once per picture.
struct corner_view {
    const camera *cam = nullptr;
    corner_pass pass = nullptr;  // the build of the pass for the processor at hand
    alignas(32) double planes[FRUSTUM_PLANES][4][4];  // the frustum planes' a, b, c, d (world space)
    alignas(32) double matrix[12][4];                 // world to camera: m0 m1 m2 m4 m5 m6 m8 ... m14
    // Perspective: the projection distance, the near margin 0.0001, minus the near distance.
    // Parallel: the two scales, the picture's centre x and y, its width and height.
    alignas(32) double projection[6][4];
    bool rigid = false;  // the matrix moves and turns only
    bool perspective = false;
};
void prepare_corner_view(corner_view &view, const camera *cam);

// Reads the corners of the chain of points into `world`, tests them against the frustum planes and
// then the fade plane when there is one (as view_outcode does), and carries a polygon inside them to
// the camera and the screen. sx and sy hold `capacity` values.
inline corner_verdict pass_corners(const point *first, polygon_corners &world, const corner_view &view,
                                   const double *fade_plane, polygon_corners &seen, double *sx, double *sy) {
    return view.pass(first, world, view, fade_plane, seen, sx, sy);
}

// True for a matrix that moves and turns only (no projective column): the division by w changes
// nothing.
bool moves_and_turns_only(const double *m);

// Where pass_corners runs: its build for processors with 256-bit vectors (four corners at a time)
// when the processor has them and it is allowed (the default), else two at a time. Tests forbid it
// to compare the two builds; a view takes the build allowed when it is prepared.
void allow_wide_corners(bool allowed);
bool wide_corners_in_use();
