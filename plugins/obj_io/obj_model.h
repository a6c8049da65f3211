#pragma once
// The Wavefront OBJ text the OBJ plug-in reads and writes: positions (`v`), texture coordinates
// (`vt`) and faces (`f`) of any number of corners, each corner a position index with an optional
// texture index ("3", "3/7", "3/7/2", "3//2"), 1-based, or negative to count back from the last
// one read. Every other line (normals, objects, groups, materials, comments) is passed over.
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace objio {

struct Corner {
    std::int32_t v = 0;    // index into Model::v, from 0
    std::int32_t vt = -1;  // index into Model::vt, from 0; -1 none
    bool operator==(const Corner &) const = default;
};

// A face left out: the line it was written on and why, in words for the designer.
struct Refusal {
    int line = 0;
    std::string why;
    bool operator==(const Refusal &) const = default;
};

struct Model {
    std::vector<std::array<double, 3>> v;
    std::vector<std::array<double, 2>> vt;
    std::vector<std::vector<Corner>> faces;
    // The line each face was written on.
    std::vector<int> face_lines;
    // Faces left out: fewer than three corners, more than the reader was asked to take, an index
    // that names nothing, or a corner at a position (or with a texture coordinate) that is not a
    // finite number or lies farther out than the reader was asked to take.
    std::vector<Refusal> refused;
    // The same model: the same positions, coordinates and faces, wherever the lines stood.
    bool operator==(const Model &o) const { return v == o.v && vt == o.vt && faces == o.faces; }
};

// A line the reader cannot take: a position or texture coordinate that is not a number.
class ObjError : public std::runtime_error {
public:
    ObjError(int line, const std::string &what)
        : std::runtime_error("line " + std::to_string(line) + ": " + what), line(line) {}
    int line;
};

// Reads a whole text (LF or CR LF lines). Throws ObjError for a position or coordinate that is
// not a number at all; bad faces are counted in `refused` and left out, and so are faces of more
// than `max_corners` corners when it is not 0, and faces with a corner whose position or texture
// coordinate is not finite ("nan", "inf", a number beyond the range of doubles) or whose position
// lies farther than `farthest` from the origin along an axis. Such a position is kept as read in
// `v`, so that the indexes of the others stay as written.
Model read_obj(std::string_view text, std::size_t max_corners = 0, double farthest = HUGE_VAL);

// Why a face with a corner farther out than `farthest` is left out.
std::string beyond(double farthest);

// Why faces the engine cannot take whole are left out, as the designer is told.
extern const char *const kCoversNothing;
extern const char *const kCrossesItself;

// What keeps a face of the model from being laid flat and cut into triangles: kCoversNothing when
// its corners (without the repeated places) lie at one place or on one line, kCrossesItself when,
// seen along the normal of the plane it most nearly lies in, its outline crosses itself, runs
// over itself or touches itself anywhere but where neighbouring edges meet (a star drawn in one
// stroke, a triangle walked twice, a bow-tie, a figure-eight): such an outline winds round the
// surface more than once or not at all, and no one surface is the face's. nullptr otherwise.
const char *outline_fault(const Model &model, const std::vector<Corner> &face);

// The corners of a face of the model without those at the same position as the corner kept
// before them, and without the last when it lies where the first does: a welded quad a, b, b, c
// gives a, b, c. The first of neighbouring corners at one place is the one kept, with its texture
// coordinate. Positions are compared exactly, as read.
std::vector<Corner> without_repeated_places(const Model &model, const std::vector<Corner> &face);

// The triangles that cover a face of the model exactly: for a face the engine does not take as
// one polygon (bent out of its plane, not convex, or with corners in a line), which still draws a
// surface. The face is laid on the plane it most nearly lies in and ears are cut from it; corners
// that lie on the line of their neighbours add nothing and are passed over. All of them or none:
// empty for a face with an outline fault, whose surface no set of triangles is.
std::vector<std::array<Corner, 3>> triangles_of(const Model &model, const std::vector<Corner> &face);

// OBJ files are written y up by the programs that make them; the world is z up. A quarter turn
// about x takes the file's up (+y) onto the world's (+z) and the file's front (+z) onto the world's
// -y; its inverse takes a world position back into the file. A turn, not a mirror, so every face
// keeps the side it shows. Both are exact: one after the other gives back every coordinate.
inline std::array<double, 3> z_up(const std::array<double, 3> &p) { return {p[0], 0.0 - p[2], p[1]}; }
inline std::array<double, 3> y_up(const std::array<double, 3> &p) { return {p[0], p[2], 0.0 - p[1]}; }

// The text of a model: its positions, coordinates and faces, numbers in the C locale's form with
// as many digits as read them back exactly, LF line ends.
std::string write_obj(const Model &model);

}  // namespace objio
