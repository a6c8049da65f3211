#pragma once
// Scan setup: prepares a polygon's drawing record, its screen-space interpolation, and cuts the
// polygon (or its fan of triangles) into spans.
#include "render/raster/fill_poly_bag.h"

struct polygon;
struct camera;

// Prepares the bag and fills the polygon, fanned from point 0 unless its mapping is linear. 0.
int fill_polygon_fan(fill_poly_bag *bag, camera *cam, polygon *poly, double *clip_points, int count,
                     double *camera_points, double *screen_points);
int prepare_fill_poly_bag(double *camera_points, camera *cam, fill_poly_bag *bag, polygon *poly, int count,
                          double *clip_points, double *screen_points);
// Gradients of 1/x, u/x and v/x from the first three points; a degenerate first triangle takes
// the next point triple that is not, and with none the values become constants.
void prepare_for_interpolation(fill_poly_bag *bag, polygon *poly, double *clip_points, double *camera_points,
                               double *screen_points);
// Scan-converts a convex polygon of screen points (px, py pairs) given clockwise on the screen.
void fill_poly(const double *screen_points, int count, fill_poly_bag *bag);
