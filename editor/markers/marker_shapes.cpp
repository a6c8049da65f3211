// The fixed shapes of the camera and light markers, in model units about the marker's centre.
#include <cmath>
#include <string>
#include <vector>

#include "engine/world_calls.h"
#include "markers/light_markers.h"

namespace braxel {
namespace {

// One corner as build_marker hands it to the engine: position and bitmap coordinates go into the
// point's values, grey is written to red, green and blue alike, and the normal is scaled to a
// length of about 127, not 1.
struct ShapePoint {
    double x, y, z, u, v;
    int grey;
    double nx, ny, nz;
};
// A flat polygon with its fill colour. In all three shapes the corners run clockwise when the face
// is seen from outside in right-handed axes; keep that order in a new face, or it will be turned
// the other way from its neighbours.
struct ShapeFace {
    int r, g, b;
    std::vector<ShapePoint> points;
};

// Eleven faces along x: a blue flare from x = 23 to x = 123, then a grey box from x = -123 to x =
// 23. The flare has no face of its own at x = 23; the box's end there, 48.07 to each side against
// the flare's 32.53, closes it. Normals run on axes a quarter turn about z from the positions, so
// the face at x = 123 carries (0, 127, 0).
std::vector<ShapeFace> camera_faces() {
    const double a = 72.189946921663, b = 32.5344625046923, b2 = 32.5344625046922, c = 48.073805995102;
    auto face = [](int r, int g, int bl, double nx, double ny, double nz,
                   std::vector<std::array<double, 6>> pts) {
        ShapeFace f{r, g, bl, {}};
        // Each row holds x, y, z, u, v and grey, all as doubles, hence the cast for the last. The
        // face's one normal is copied to every corner, which keeps its shading flat.
        for (auto &p : pts) f.points.push_back({p[0], p[1], p[2], p[3], p[4], static_cast<int>(p[5]), nx, ny, nz});
        return f;
    };
    return {
        face(0, 0, 255, 0, 127, 0, {{123, a, -a, 2, 2, 132}, {123, -a, -a, 1, 2, 134}, {123, -a, a, 1, 1, 135}, {123, a, a, 2, 1, 133}}),
        face(0, 0, 255, 127, 0, 0, {{23, -b, -b, 2, 2, 139}, {23, -b, b, 2, 1, 141}, {123, -a, a, 1, 1, 140}, {123, -a, -a, 1, 3.21887627346699, 138}}),
        face(0, 0, 255, -127, 0, 0, {{23, b2, -b, 2, 2, 86}, {123, a, -a, 1, 2, 86}, {123, a, a, 1, 1, 86}, {23, b2, b, 2, 1.54932142366032, 86}}),
        face(0, 0, 255, 0, 0, 127, {{23, b2, b, 0.999999999999999, 0.999999999999999, 233}, {123, a, a, 2, 0.999999999999999, 238}, {123, -a, a, 2, 1.99999999999999, 249}, {23, -b, b, 0.999999999999999, 1.45067857633968, 239}}),
        face(0, 0, 255, 0, 0, -127, {{23, b2, -b, 0.999999999999998, 2, 86}, {23, -b, -b, 0.999999999999998, 3, 86}, {123, -a, -a, 2, 3, 86}, {123, a, -a, 2, 0.781123726533014, 86}}),
        face(192, 192, 192, 0, 127, 0, {{23, c, -c, 2, 2, 131}, {23, -c, -c, 1, 2, 133}, {23, -c, c, 1, 1, 134}, {23, c, c, 2, 1, 132}}),
        face(192, 192, 192, 0, -127, 0, {{-123, c, -c, 2, 2, 86}, {-123, c, c, 2, 1, 86}, {-123, -c, c, 1, 1, 86}, {-123, -c, -c, 1, 2, 86}}),
        face(192, 192, 192, 127, 0, 0, {{-123, -c, -c, 1, 1, 141}, {-123, -c, c, 1, 0, 143}, {23, -c, c, 0, 0, 141}, {23, -c, -c, 0, 1, 139}}),
        face(192, 192, 192, -127, 0, 0, {{-123, c, -c, 1, 1, 86}, {23, c, -c, 0, 1, 86}, {23, c, c, 0, 0, 86}, {-123, c, c, 1, 0, 86}}),
        face(192, 192, 192, 0, 0, 127, {{-123, c, c, 1, 1, 223}, {23, c, c, 2, 1, 232}, {23, -c, c, 2, 2, 239}, {-123, -c, c, 1, 2, 229}}),
        face(192, 192, 192, 0, 0, -127, {{-123, c, -c, 1, 1, 86}, {-123, -c, -c, 1, 2, 86}, {23, -c, -c, 2, 2, 86}, {23, c, -c, 2, 1, 86}}),
    };
}

// An eight-sided solid with a corner at each end of the three axes, slightly shorter along z.
// Position, normal and grey belong to the corner and are the same in the four faces that meet
// there; only the bitmap coordinates change from face to face.
std::vector<ShapeFace> omni_faces() {
    struct Corner {
        double x, y, z, nx, ny, nz;
        int grey;
    };
    const double e = 77.037652822156, ey = 77.0376528221561, ez = 76.2313789280073;
    const Corner XN{-e, 0, 0, -127, 0, 0, 86}, XP{e, 0, 0, 127, 0, 0, 136}, YN{0, -ey, 0, 0, -127, 0, 86},
        YP{0, ey, 0, 0, 127, 0, 133}, ZN{0, 0, -ez, 0, 0, -127, 86}, ZP{0, 0, ez, 0, 0, 127, 251};
    auto p = [](const Corner &k, double u, double v) { return ShapePoint{k.x, k.y, k.z, u, v, k.grey, k.nx, k.ny, k.nz}; };
    // The two yellows alternate, so faces that share an edge differ in colour. XP takes u = 0 in
    // some faces and u = 1 in others, because the bitmap's seam runs through it.
    return {
        {255, 255, 0, {p(XN, 0.5, 0.5), p(YN, 0.75, 0.5), p(ZN, 0.75, 1)}},
        {255, 255, 128, {p(YN, 0.75, 0.5), p(XP, 1, 0.5), p(ZN, 1, 1)}},
        {255, 255, 128, {p(ZP, 0, 0), p(YP, 0.25, 0.5), p(XP, 0, 0.5)}},
        {255, 255, 0, {p(ZP, 0.25, 0), p(XN, 0.5, 0.5), p(YP, 0.25, 0.5)}},
        {255, 255, 128, {p(ZP, 0.5, 0), p(YN, 0.75, 0.5), p(XN, 0.5, 0.5)}},
        {255, 255, 0, {p(ZP, 0.75, 0), p(XP, 1, 0.5), p(YN, 0.75, 0.5)}},
        {255, 255, 0, {p(XP, 0, 0.5), p(YP, 0.25, 0.5), p(ZN, 0.25, 1)}},
        {255, 255, 128, {p(YP, 0.25, 0.5), p(XN, 0.5, 0.5), p(ZN, 0.5, 1)}},
    };
}

// A six-sided bar along x. Corner k lies at an angle of 60 * k degrees, starting at -z and turning
// towards +y: corner 1 has y = R * sin 60 = 48.6 and z = -R * cos 60 = -28.07. The entries of ry,
// rz, side_n and both grey tables share this index, so they have to be reordered together.
std::vector<ShapeFace> directional_faces() {
    const double R = 56.136443209233, X = 102.332284555199;
    const double ry[6] = {0, 48.6155858972984, 48.6155858972984, 0, -48.6155858972984, -48.6155858972984};
    const double rz[6] = {-R, -28.0682216046166, 28.0682216046166, R, 28.0682216046166, -28.0682216046166};
    const double side_n[6][2] = {{127, 0}, {64, 110}, {-63, 110}, {-127, 0}, {-64, -110}, {63, -110}};
    const int fgrey[6] = {133, 151, 107, 86, 86, 86}, bgrey[6] = {136, 151, 104, 86, 86, 86};
    // The caps use flat normals along the bar, while F and B give each side corner its own outward
    // normal, shared by the two side faces that meet there.
    auto back_cap = [&](int k, double u, double v) { return ShapePoint{-X, ry[k], rz[k], u, v, 86, 0, 0, -127}; };
    auto front_cap = [&](int k, double u, double v) { return ShapePoint{X, ry[k], rz[k], u, v, 255, 0, 0, 127}; };
    auto F = [&](int k, double u, double v) { return ShapePoint{X, ry[k], rz[k], u, v, fgrey[k], side_n[k][0], side_n[k][1], 0}; };
    auto B = [&](int k, double u, double v) { return ShapePoint{-X, ry[k], rz[k], u, v, bgrey[k], side_n[k][0], side_n[k][1], 0}; };
    // These are 0.5 minus and plus half of sin 60, 0.4330127, which puts the cap corners on a
    // circle in the bitmap.
    const double lo = 0.0669873, hi = 0.9330127;
    return {
        {255, 255, 255, {back_cap(0, 1, 0.5), back_cap(1, 0.75, hi), back_cap(2, 0.25, hi), back_cap(3, 0, 0.5), back_cap(4, 0.25, lo), back_cap(5, 0.75, lo)}},
        {255, 255, 0, {F(5, 5.0 / 6, 0), F(0, 1, 0), B(0, 1, 1), B(5, 5.0 / 6, 1)}},
        {255, 255, 128, {F(4, 2.0 / 3, 0), F(5, 5.0 / 6, 0), B(5, 5.0 / 6, 1), B(4, 2.0 / 3, 1)}},
        {255, 255, 0, {F(3, 0.5, 1), F(4, 2.0 / 3, 1), B(4, 2.0 / 3, 2), B(3, 0.5, 2)}},
        {255, 255, 128, {F(2, 1.0 / 3, 1), F(3, 0.5, 1), B(3, 0.5, 2), B(2, 1.0 / 3, 2)}},
        {255, 255, 0, {F(1, 1.0 / 6, 1), F(2, 1.0 / 3, 1), B(2, 1.0 / 3, 2), B(1, 1.0 / 6, 2)}},
        {255, 255, 128, {F(0, 1, 0), F(1, 7.0 / 6, 0), B(1, 7.0 / 6, 1), B(0, 1, 1)}},
        {0, 0, 0, {front_cap(0, 1, 0.5), front_cap(5, 0.75, lo), front_cap(4, 0.25, lo), front_cap(3, 0, 0.5), front_cap(2, 0.25, hi), front_cap(1, 0.75, hi)}},
    };
}

}  // namespace

// Kind 2 builds the camera, 1 the directional light, and any other value the omni light. The
// result is the handle of a new group holding one polygon per face.
std::uint32_t build_marker(int kind) {
    const char *name = kind == 2 ? "CameraGrp" : "LightGrp";
    std::string face_name = std::string(name) + "_Face";
    std::uint32_t group = engine::group_create(name);
    engine::group_set_father(group, 0);
    std::vector<ShapeFace> faces = kind == 2 ? camera_faces() : kind == 1 ? directional_faces() : omni_faces();
    for (const ShapeFace &f : faces) {
        std::uint32_t polygon = engine::polygon_create();
        engine::polygon_set_group(polygon, group);
        for (const ShapePoint &p : f.points) {
            const double values[6] = {p.x, p.y, p.z, p.u, p.v, 100};
            std::uint32_t point = engine::polygon_add_point(polygon, values);
            engine::point_set_rgb(point, polygon, p.grey, p.grey, p.grey);
            const double normal[3] = {p.nx, p.ny, p.nz};
            engine::point_set_normal(point, normal);
        }
        engine::polygon_set_name(polygon, face_name);
        engine::polygon_set_color_fill(polygon, f.r, f.g, f.b);
        // The polygon is handed over last, once its group, points, name and fill are set.
        engine::add_polygon(polygon);
    }
    return group;
}

}  // namespace braxel
