#pragma once
// The editor's geometry toolbox: vectors, planes, lines, angles in degrees and 2-D turns. None of
// it touches the engine or editor state. A division by zero or a result that is not finite raises
// the run time's error (11, 6) to the caller; nothing is written by the step that fails.
#include <array>
#include <cstdint>
#include <vector>

#include "geometry/vector_core.h"

namespace braxel::maths {

using Vec3 = std::array<double, 3>;
using Plane = std::array<double, 4>;  // a·x + b·y + c·z + d = 0
using Vec2 = std::array<double, 2>;
using Pixel = std::array<std::int32_t, 2>;

// The two values of pi the toolbox uses: one inside Atn2, one in degree conversions.
constexpr double kAtnPi = geometry::kAtnPi;
constexpr double kPi = geometry::kPi;

void set_vector(Vec3 &v, double x, double y, double z);
// Inline: the transforms of a selection add a step to each of hundreds of thousands of points.
inline void add_vector(Vec3 &dst, const Vec3 &src) {
    for (int i = 0; i < 3; ++i) dst[i] += src[i];
}
// result = from - subtract
void sub_vector(const Vec3 &subtract, const Vec3 &from, Vec3 &result);
void mul_vector(Vec3 &v, double factor);
void Normalize_vector(const Vec3 &src, Vec3 &dst);
void Reverse_Vector(Vec3 &v);
double GetVecLength(const Vec3 &v);
double GetSquaredDistBetwPts(const Vec3 &a, const Vec3 &b);
double GetDistBetwPts(const Vec3 &a, const Vec3 &b);
// dst = source + distance · direction (direction first negated in place when reverse), z + offset.
void MovePoint(Vec3 &dst, const Vec3 &source, Vec3 &direction, bool reverse, double distance, double z_offset);

// Polar angle in radians of (denominator, numerator), in (-pi/2, 3pi/2).
double Atn2(double denominator, double numerator);
// Degrees between two vectors; a zero vector logs a warning and gives 0.
double angleBetVectors(const Vec3 &a, const Vec3 &b);
double GetAngleBetwPlaneAndVector(const Plane &plane, const Vec3 &v);
void GetPlaneDefinedByPtsPQR(const Vec3 &p, const Vec3 &q, const Vec3 &r, Plane &result);
double GetDistanceOfPtFromPlane(const Vec3 &pt, const Plane &plane);
// Foot of the perpendicular onto a plane through the origin.
void ImageOfPointOnPlane(const Vec3 &source, const Plane &plane, Vec3 &image);
// 0 with the intersection; -1 (intersection untouched) for a parallel or degenerate line.
int IntersectionOfLineAndPlane(const Vec3 &p1, const Vec3 &p2, const Plane &plane, Vec3 &intersection);
// 0 with the crossing point of two segments (ends count); -1 when they do not cross.
int IntersectSegments2D(const Pixel &l1p1, const Pixel &l1p2, const Vec2 &l2p1, const Vec2 &l2p2, Vec2 &out);
// Degrees as radians; a turn too large for its radians to be finite is an overflow (6).
double Radians(double degrees);
// Turns (x, y) by degrees; a point so far out that its distance is not finite is an overflow (6).
void RotateXY(double x, double y, double angle, double &new_x, double &new_y);
void RotatePoint2D(const Vec2 &point, const Vec2 &centre, double angle, Vec2 &result);
// Right-handed turn by degrees about axis 0 X, 1 Y, 2 Z through the centre; other codes: none.
void RotatePointAboutAxis(Vec3 &point, double angle, int axis, const Vec3 &centre);
bool VectorsEqual(const Vec3 &a, const Vec3 &b);

// Distance over every index of the first point (2-D and 3-D points alike).
double GetDistBetwPts(const std::vector<double> &a, const std::vector<double> &b);
// The same for screen points; a difference or sum outside 32 bits is an overflow (6).
double GetDistBetwPts_Long(const Pixel &a, const Pixel &b);
// Foot of the perpendicular on the unbounded line through p1 and p2, over every index of source.
void ImageOfPtOnLine(const std::vector<double> &source, const std::vector<double> &p1,
                     const std::vector<double> &p2, std::vector<double> &image);
void ImageOfPtOnLine_long(const Pixel &source, const Pixel &p1, const Pixel &p2, Pixel &image);
// Copies the destination's indexes from the source; a shorter source logs a warning and stops.
void CopyLinearArray(std::vector<double> &destination, const std::vector<double> &source);

// Matrices indexed from 0 to their upper bounds; the sum and product leave row and column 0 out.
struct Matrix {
    int upper1 = 0, upper2 = 0;
    std::vector<double> cells;  // (upper1 + 1) x (upper2 + 1)
    Matrix() = default;
    Matrix(int u1, int u2) : upper1(u1), upper2(u2), cells(static_cast<std::size_t>((u1 + 1) * (u2 + 1)), 0.0) {}
    double &at(int i, int j) { return cells[static_cast<std::size_t>(i * (upper2 + 1) + j)]; }
    double at(int i, int j) const { return cells[static_cast<std::size_t>(i * (upper2 + 1) + j)]; }
};
// 0, or -1 after a box when the bounds differ (the result untouched).
int MatrixADD(const Matrix &a, const Matrix &b, Matrix &result);
int MatrixMultiply(const Matrix &a, const Matrix &b, Matrix &result);
void MatrixTranspose(const Matrix &a, Matrix &result);

double GetScalerProduct3D(const Vec3 &a, const Vec3 &b);
void GetVectorProduct3D(const Vec3 &a, const Vec3 &b, Vec3 &result);

}  // namespace braxel::maths
