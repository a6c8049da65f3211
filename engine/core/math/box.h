#pragma once
// Axis-aligned boxes of the math library: six doubles, the minimum corner x, y, z then the
// maximum corner x, y, z.

// 1 when inner lies within outer on every axis (faces may touch), else 0.
int is_box_inside_box(const double *outer, const double *inner);
// Per axis the smaller minimum and the larger maximum. dst may be a or b.
void box_union(double *dst, const double *a, const double *b);
// The box that holds all eight corners of `box` transformed by m (with mul_vec_mat3).
// out may be box.
void transform_bounding_box(double *out, const double *box, const double *m);
// 0 when both end points lie below the minimum, or both above the maximum, on some axis; else 1.
int segment_may_touch_box(const double *p0, const double *p1, const double *box);
// Where the segment first enters the box through a face, trying x = max, x = min, y = max,
// y = min, z = max, z = min: 1 with out = the crossing whose other two coordinates lie strictly
// inside the box; 0 with out = (0, 0, 0) otherwise (also for a segment that stays inside).
int segment_intersects_box(const double *p0, const double *p1, const double *box, double *out);
