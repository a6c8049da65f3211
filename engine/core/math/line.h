#pragma once
// Lines and segments of the math library, and the orientation tests of three points.
// A line p0-p1 whose direction p1 - p0 lies strictly within +-1e-10 on all three axes is illegal:
// the operations refuse it with the error "<operation>: illegal line".

// Squared distance from p to the infinite line through p0, p1; -1 for an illegal line.
double get_square_distance_between_point_and_line(const double *p, const double *p0, const double *p1);
// The foot of the perpendicular from p: 0; -1 and out = (0, 0, 0) for an illegal line.
int get_closest_point_on_line(const double *p, const double *p0, const double *p1, double *out);
// The foot when it lies on the segment, else the nearer end point (p1 when both are as near):
// 0; -1 and out = (0, 0, 0) for an illegal line.
int get_closest_point_on_segment(const double *p, const double *p0, const double *p1, double *out);
// Squared distance from p to that closest point; -1 for an illegal line.
double get_square_distance_between_point_and_segment(const double *p, const double *p0, const double *p1);

// 1 when p lies on the segment p0-p1 (squared distance <= 1e-10 from it), else 0. A segment
// shorter than 1e-10 on every axis is taken as its point p0.
int is_point_on_segment(const double *p, const double *p0, const double *p1);

// 1 when p0, p1, p2 turn clockwise: c = (p0 - p1) x (p2 - p1), judged by c.z, then c.x, then
// c.y (the first beyond +-1e-6 decides). Degenerate points: the error "is_clockwise: bad points !"
// and 0.
int is_clockwise(const double *p0, const double *p1, const double *p2);

// a.x * b.y - a.y * b.x. When a.z or b.z is exactly 1.0: an error and 0.
double get_z_order_of_vectors(const double *a, const double *b);
// For unit vectors: sqrt(1 - (a . b)^2), negated when get_z_order_of_vectors is negative; 0 when
// 1 - (a . b)^2 < 0.
double get_signed_sine(const double *a, const double *b);
