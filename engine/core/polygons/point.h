#pragma once
// The point record: one vertex of a polygon. Points live only in their polygon's point list; the
// polygon operations create them and free them with the polygon.
#include <cstdint>

#include "vornix_types.h"

struct polygon;

struct point {
    int kind;  // VORNIX_KIND_POINT
    // Beside the kind, where it fills the room the doubles would leave: a world holds millions of
    // points, and 96 bytes each instead of 112 is that much less memory to fill and to walk.
    vornix_handle handle;
    double x, y, z;
    // Next to the coordinates: the renderer reads these four of every point in every frame.
    point *next;  // next point of the polygon, NULL for the last
    double u, v;         // first bitmap; 1.0 = one bitmap side, -1 = not set
    double brightness;   // shading level (100 % = the normal level 8, stored as 8.5)
    double u2, v2;       // second bitmap
    std::uint8_t r, g, b;  // vertex colour
    std::uint8_t alpha;
    std::uint8_t fog;
    std::int8_t normal[3];  // unit normal x 127; (0, 0, 0) = no normal
    struct polygon *polygon;  // owning polygon
};
static_assert(sizeof(point) == 96, "a point fits in 96 bytes");

// The eight doubles of a point by coordinate index.
constexpr int COORD_X = 0, COORD_Y = 1, COORD_Z = 2, COORD_U = 3, COORD_V = 4, COORD_BRIGHTNESS = 5,
              COORD_U2 = 6, COORD_V2 = 7;
constexpr int POINT_COORDS = 8;
// Value of a texture coordinate that was not set yet.
constexpr double COORD_NOT_SET = -1.0;
// How far a coordinate may lie from the affine function of position that its polygon's corners
// give it: the check of coordinates refuses a value beyond it, and the correction replaces only
// such a value. A fit through rounded corners misses the values that lie on it by a few units in
// their last place; replacing those too changed the coordinates of every world at each load, so
// that a world saved, opened and saved again never gave the same file.
constexpr double COORD_FIT_TOLERANCE = 1e-8;

// The member holding the coordinate of that index (0 x .. 7 v2; any other index: v2). A loop over
// many points looks it up once.
inline double point::*point_coord_member(int index) {
    switch (index) {
    case COORD_X: return &point::x;
    case COORD_Y: return &point::y;
    case COORD_Z: return &point::z;
    case COORD_U: return &point::u;
    case COORD_V: return &point::v;
    case COORD_BRIGHTNESS: return &point::brightness;
    case COORD_U2: return &point::u2;
    default: return &point::v2;
    }
}
// The coordinate of that index (0 x .. 7 v2; any other index reads v2).
inline double &point_coord(point *p, int index) { return p->*point_coord_member(index); }
inline double point_coord(const point *p, int index) { return p->*point_coord_member(index); }
// Copies the eight doubles out (x, y, z, u, v, brightness, u2, v2).
void point_get_values(const point *p, double *values);

// A new point with the eight values, the current default vertex colour and the back link, and a
// handle; NULL (reported) when memory or handles run out. Linked into no list.
point *point_create(struct polygon *owner, const double *values);
// Releases the handle and frees the record (NULL is fine).
void point_free(point *p);

// Stores a direction as the normal (normalised, each component as floor(127 n + 0.5)): 0; -1 when
// the vector cannot be normalised (normal unchanged). The caller's vector is not changed.
int point_set_normal(point *p, const double *direction);
// The stored normal normalised into `out`: 0; for a point without normal (0, 0, 1) is written,
// (0, 0, 127) stored and -1 returned. `caller` names the reporting function.
int point_get_normal(point *p, double *out, const char *caller);

// Brightness as a percentage and back (the normal palette level stands for 100 %).
double point_get_brightness_percent(const point *p);
void point_set_brightness_percent(point *p, double percent);
