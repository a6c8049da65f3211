#pragma once
// The six standard primitives (box, plane, cylinder, cone, sphere, torus), each built by one
// builder object as a new group under the world's root group: its polygons made in the engine and
// named "<group>_Face<k>", the group named "<Kind><number>" and given a drawn colour, then handed to
// the sink that adds its tree node and selects it. A builder records nothing for undo; the New
// Object panel does that with the group `Create` returns (0 when it refused and built nothing).
//
// All geometry is in the engine's world frame, z up. Sines and cosines that enter a position are
// rounded to 10 decimals (halves to even), so a quarter turn gives exact zeros; angles, texture
// coordinates and the cone's height are running values, advanced once per cell.
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace braxel {

struct ShellWorldState;

// What follows a build: the new group's node at the top of the group tree (with its subgroups'),
// then the group made the current selection (the previous one kept as the previous entity), the
// selection's follow-up and the status bar.
class GroupCreatedSink {
public:
    virtual ~GroupCreatedSink() = default;
    virtual void GroupCreated(std::uint32_t group, const std::string &name) = 0;
};

// The colours of new primitives: three draws r in [0, 1) (single precision), each channel r x 255
// rounded to the nearest whole number, halves to even. Seeded, so a test sees fixed colours.
class PrimitiveColours {
public:
    explicit PrimitiveColours(std::uint32_t seed = 5489u) : gen_(seed) {}
    void seed(std::uint32_t seed) { gen_.seed(seed); }
    float next();
    std::array<std::uint8_t, 3> draw();

private:
    std::mt19937 gen_;
};

// The full and half turns the builders step by (15 digits, as the primitives have always used).
constexpr double kFullTurn = 6.28318530717958;
constexpr double kHalfTurn = 3.14159265358979;
// The largest side count of a cylinder or cone; a cap is one polygon and the engine takes at most
// 100 points in one.
constexpr std::int32_t kMaxSides = 100;
// Dimensions a builder takes: the New Object panel's range (also what keeps every coordinate,
// normal and texture coordinate finite).
constexpr double kMinDimension = 1e-31;
constexpr double kMaxDimension = 1e31;

// x rounded to 10 decimals, halves to even.
double round10(double x);
bool good_dimension(double d);

// The part every builder shares: the free name, the group under the root, one polygon at a time,
// the face names, the colour and the sink.
class PrimitiveBuilder {
public:
    PrimitiveBuilder(const char *kind, const ShellWorldState &world, PrimitiveColours &colours, GroupCreatedSink &sink);
    virtual ~PrimitiveBuilder() = default;
    PrimitiveBuilder(const PrimitiveBuilder &) = delete;
    PrimitiveBuilder &operator=(const PrimitiveBuilder &) = delete;

    // The first free name of the kind: Kind01, Kind02, ..., Kind99, Kind100 (the engine compares
    // group names without case).
    std::string GetNewGroupName() const;

    // A point as the builders hand it over: position, texture coordinates, unnormalised normal.
    struct Vertex {
        double x, y, z, u, v;
        double nx, ny, nz;
    };

protected:
    // Steps 3 and 4 of a build: the name, the group under the root.
    void begin();
    // One polygon of `count` points in order: made, its points added with their normals, put in
    // the group and offered to the world (which refuses an invalid one; it then stays out).
    void polygon(const Vertex *points, int count);
    // The face names, the colour and the sink; the new group.
    std::uint32_t finish();
    // Names every polygon of the group, the last built first: <group>_Face000, _Face001, ...; and
    // fills each with the colour.
    void NameAndFillFaces(const std::array<std::uint8_t, 3> &rgb);
    // One face of quads in the plane x = corner x over WSegs x HSegs cells of sy x sz from the
    // corner, facing +x when `front`, else -x (the box's x faces, the plane).
    void yz_face(const std::array<double, 3> &corner, bool front, std::int32_t WSegs, std::int32_t HSegs, double sy,
                 double sz);

    std::uint32_t group_ = 0;
    std::string name_;

private:
    const std::string &face_name(std::size_t k);

    std::vector<std::uint32_t> made_;  // the polygons the world took, in the order they were made
    std::string face_;      // "<group>_Face" and the number last formatted
    std::size_t stem_ = 0;  // the length of "<group>_Face"
    const char *kind_;
    const ShellWorldState &world_;
    PrimitiveColours &colours_;
    GroupCreatedSink &sink_;
};

// Depth along x, width along y, height along z, centred on the origin; six faces of quads.
class CreateBox : public PrimitiveBuilder {
public:
    CreateBox(const ShellWorldState &world, PrimitiveColours &colours, GroupCreatedSink &sink)
        : PrimitiveBuilder("Box", world, colours, sink) {}
    std::uint32_t Create(double BoxDepth, double BoxWidth, double BoxHeight, std::int32_t DSegs, std::int32_t WSegs,
                         std::int32_t HSegs);

private:
    void CreateXYFaces(const std::array<double, 3> &corner, bool up);
    void CreateYZFaces(const std::array<double, 3> &corner, bool front);
    void CreateXZFaces(const std::array<double, 3> &corner, bool left);
    double sx_ = 0, sy_ = 0, sz_ = 0;
    std::int32_t d_ = 0, w_ = 0, h_ = 0;
};

// Upright in the plane x = 0, facing +x: width along y, height along z.
class CreatePlane : public PrimitiveBuilder {
public:
    CreatePlane(const ShellWorldState &world, PrimitiveColours &colours, GroupCreatedSink &sink)
        : PrimitiveBuilder("Plane", world, colours, sink) {}
    std::uint32_t Create(double BoxWidth, double BoxHeight, std::int32_t WSegs, std::int32_t HSegs);
};

// Round the z axis, centred on the origin: side quads, then the bottom and top caps. More than 100
// sides shows the limit's box and builds nothing. CSegs is taken and changes nothing.
class CreateCylinder : public PrimitiveBuilder {
public:
    CreateCylinder(const ShellWorldState &world, PrimitiveColours &colours, GroupCreatedSink &sink)
        : PrimitiveBuilder("Cylinder", world, colours, sink) {}
    std::uint32_t Create(double CylRadius, double CylHeight, std::int32_t CSegs, std::int32_t SSegs, std::int32_t HSegs);
};

// Standing on z = 0 with its apex at (0, 0, height): side bands from the base up (triangles in the
// top band), then the base. The same side limit and box as the cylinder.
class CreateCone : public PrimitiveBuilder {
public:
    CreateCone(const ShellWorldState &world, PrimitiveColours &colours, GroupCreatedSink &sink)
        : PrimitiveBuilder("Cone", world, colours, sink) {}
    std::uint32_t Create(double ConRadius, double ConHeight, std::int32_t CSegs, std::int32_t SSegs, std::int32_t HSegs);
};

// SphSegs + 1 bands from the pole at +z to the pole at -z, each of 2 (SphSegs + 1) cells; the pole
// bands are triangles.
class CreateSphere : public PrimitiveBuilder {
public:
    CreateSphere(const ShellWorldState &world, PrimitiveColours &colours, GroupCreatedSink &sink)
        : PrimitiveBuilder("Sphere", world, colours, sink) {}
    std::uint32_t Create(double SphRadius, std::int32_t SphSegs);
};

// A ring in the x-z plane (axis y): Ring_Segs cells round the ring, Side_Segs round the tube.
class CreateTorus : public PrimitiveBuilder {
public:
    CreateTorus(const ShellWorldState &world, PrimitiveColours &colours, GroupCreatedSink &sink)
        : PrimitiveBuilder("Torus", world, colours, sink) {}
    std::uint32_t Create(double TorRadius1, double TorRadius2, std::int32_t Ring_Segs, std::int32_t Side_Segs);
};

// The box a cylinder or cone with too many sides shows.
void ShowSideLimitBox();

}  // namespace braxel
