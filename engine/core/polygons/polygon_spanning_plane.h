#pragma once
// The plane of a polygon whose first three corners give none.
#include "core/polygons/polygon.h"

// A polygon's plane is taken from its first three corners. A corner repeated among them (a corner
// welded onto its neighbour) gives none, though the polygon may still span a face. This is the
// plane of the first corner with the first later pair of corners, in list order, that does not
// lie in a line with it, which keeps the polygon's winding: for a quad a, b, b, c the plane of the
// triangle a, b, c. 0 with the plane in `plane`; -1 (`plane` untouched) for NULL, fewer than three
// corners, or corners that all lie on one line. The second corner is sought among the first
// MAX_POINTS_IN_POLYGON after the first, so the work stays linear in a polygon of any length.
int polygon_plane_of_spanning_corners(const polygon *poly, double *plane);
