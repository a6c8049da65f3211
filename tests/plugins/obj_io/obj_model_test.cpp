// The OBJ text: positions, coordinates and faces of any size read with every index form, faces
// naming nothing counted and left out, bad numbers refused by line, and a written model read back
// equal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "obj_model.h"

namespace {

using objio::Corner;
using objio::Model;

std::string fixture(const std::string &name) {
    std::ifstream in(std::string(VX_FIXTURES_DIR) + "/obj/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ObjModel, FixturesReadWithEveryIndexForm) {
    struct Case {
        const char *file;
        std::size_t positions, coordinates;
        std::vector<std::size_t> corners;  // of each face kept
        std::size_t refused;
    };
    const Case cases[] = {
        {"cube.obj", 8, 4, {4, 4, 4, 4, 4, 4}, 0},
        {"ngons.obj", 11, 0, {6, 5}, 0},
        {"negative.obj", 7, 3, {3, 4}, 0},
        {"refused.obj", 4, 0, {3, 4}, 4},  // the bent quad is the engine's to refuse
        {"welded.obj", 6, 4, {4, 4, 4, 4, 4, 4, 4, 5}, 0},  // repeated corners are the plug-in's to mend
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        Model m = objio::read_obj(fixture(c.file));
        EXPECT_EQ(m.v.size(), c.positions);
        EXPECT_EQ(m.vt.size(), c.coordinates);
        std::vector<std::size_t> corners;
        for (const auto &f : m.faces) corners.push_back(f.size());
        EXPECT_EQ(corners, c.corners);
        EXPECT_EQ(m.refused.size(), c.refused);
        EXPECT_EQ(m.face_lines.size(), m.faces.size());
    }
}

TEST(ObjModel, NegativeIndexesCountBackFromWhatWasReadSoFar) {
    Model m = objio::read_obj(fixture("negative.obj"));
    EXPECT_EQ(m.faces[0], (std::vector<Corner>{{0, 0}, {1, 1}, {2, 2}}));
    EXPECT_EQ(m.faces[1], (std::vector<Corner>{{3, -1}, {4, -1}, {5, -1}, {6, -1}}));
    // The slash forms of the cube: "5/1/1" keeps the coordinate, drops the normal.
    Model cube = objio::read_obj(fixture("cube.obj"));
    EXPECT_EQ(cube.faces[1][0], (Corner{4, 0}));
    // A face may name positions that come after it; one naming positions that never come is refused.
    Model forward = objio::read_obj("f 1 2 3\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n");
    EXPECT_EQ(forward.faces.size(), 1u);
    EXPECT_EQ(forward.refused, (std::vector<objio::Refusal>{
                                   {5, "a corner naming a position or texture coordinate that is not in the file"}}));
}

// Indexes at the ends of the 64-bit range name nothing (the smallest cannot be negated) and leave
// their face out; the ones next to them resolve as usual.
TEST(ObjModel, IndexesAtTheEndsOfTheRangeAreRefusedNotNegated) {
    const char *three = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    struct Case {
        const char *face;
        std::size_t refused;
    };
    const Case cases[] = {
        {"f -9223372036854775808/-0 1/+1\n", 1},
        {"f -9223372036854775808 1 2\n", 1},
        {"f 1 2 -9223372036854775807\n", 1},
        {"f 9223372036854775807 1 2\n", 1},
        {"f 1/-9223372036854775808 2 3\n", 1},
        {"f -3 -2 -1\n", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.face);
        Model m = objio::read_obj(std::string(three) + c.face);
        EXPECT_EQ(m.refused.size(), c.refused);
        EXPECT_EQ(m.faces.size(), c.refused ? 0u : 1u);
    }
}

// A face of more corners than the reader is asked to take is counted and left out; the limit
// itself passes, and without a limit every size does.
TEST(ObjModel, FacesOverTheCornerLimitAreRefused) {
    std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    auto face = [](int corners) {
        std::string f = "f";
        for (int i = 0; i < corners; ++i) f += " " + std::to_string(1 + i % 3);
        return f + "\n";
    };
    text += face(100) + face(101) + face(3) + face(100000);
    Model limited = objio::read_obj(text, 100);
    std::vector<std::size_t> corners;
    for (const auto &f : limited.faces) corners.push_back(f.size());
    EXPECT_EQ(corners, (std::vector<std::size_t>{100, 3}));
    EXPECT_EQ(limited.refused, (std::vector<objio::Refusal>{{5, "more than 100 corners"}, {7, "more than 100 corners"}}));
    EXPECT_EQ(objio::read_obj(text).faces.size(), 4u);
}

TEST(ObjModel, ABadNumberIsRefusedWithItsLine) {
    struct Case {
        const char *text;
        int line;
    };
    const Case cases[] = {{"v 0 0 0\nv 1 x 0\n", 2}, {"v 1 2\n", 1}, {"\n\nvt\n", 3}, {"v 1 2 nan\n", 1},
                          {"v 1e999 0 0\n", 1},   {"v 1,5 0 0\n", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        try {
            objio::read_obj(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const objio::ObjError &e) {
            EXPECT_EQ(e.line, c.line) << e.what();
        }
    }
    // A bad face index is no error of the file: the face is left out.
    EXPECT_EQ(objio::read_obj("v 0 0 0\nf 1 a 1\nf 1/x 1 1\nf 1/1/q 1 1\n").refused.size(), 3u);
}

// A corner where the one before it lies goes, whether it names the same index or another at the
// same position, among the first three corners or later, and the last goes when it lies on the
// first; the first of the two is kept with its texture coordinate.
TEST(ObjModel, CornersRepeatingThePlaceBeforeThemGo) {
    const Model m = objio::read_obj(fixture("welded.obj"));
    ASSERT_EQ(m.faces.size(), 8u);
    const std::vector<Corner> a_b_c = {{0, 0}, {1, 1}, {2, 2}};
    const std::vector<std::vector<Corner>> expected = {
        a_b_c,                       // 1 2 2 3: the same index among the first three
        a_b_c,                       // 1 2 3 3: the same index later
        a_b_c,                       // 1 2 3 5: two indexes at one position
        {{0, 0}, {2, 2}, {3, 3}},    // 1 3 5 4: the same, among the first three
        a_b_c,                       // 1 2 3 1: the last on the first
        m.faces[5],                  // 1 2 3 4: nothing repeats, nothing changes
        {{0}, {1}},                  // 1 1 2 2: two places are all there is
        {{0}, {1}, {5}, {3}},        // 1 2 2 6 4: the repeat goes, the bend stays
    };
    for (std::size_t f = 0; f < expected.size(); ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(objio::without_repeated_places(m, m.faces[f]), expected[f]);
    }
    // A run of one place keeps one corner, however long; one place all round leaves one corner.
    const Model runs = objio::read_obj("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 0\nf 1 4 1 2 2 2 3 1 4\nf 1 4 1\n");
    EXPECT_EQ(objio::without_repeated_places(runs, runs.faces[0]), (std::vector<Corner>{{0}, {1}, {2}}));
    EXPECT_EQ(objio::without_repeated_places(runs, runs.faces[1]), (std::vector<Corner>{{0}}));
}

// Each face left out keeps the line it was written on and why, in the order of the lines, also
// those found out only at the end (a coordinate that never comes).
TEST(ObjModel, RefusedFacesKeepTheirLineAndWhy) {
    const std::string names_nothing = "a corner naming a position or texture coordinate that is not in the file";
    EXPECT_EQ(objio::read_obj(fixture("refused.obj")).refused,
              (std::vector<objio::Refusal>{{9, "fewer than three corners"},
                                           {10, names_nothing},
                                           {11, names_nothing},
                                           {12, names_nothing}}));
    EXPECT_EQ(objio::read_obj("v 0 0 0\nf 1 a 1\n").refused, (std::vector<objio::Refusal>{{2, "a corner that is not an index"}}));
}

// The triangles of a face the engine does not take whole cover what the face covers, each turned
// as the face is, its corners the face's own: a bent quad, a flat face that is not convex, corners
// on the line of their neighbours; a face that covers nothing gives none.
TEST(ObjModel, TrianglesCoverAFaceThatIsNotOnePolygon) {
    struct Case {
        const char *what, *text;
        std::size_t triangles;
        double area;  // laid on the plane it most nearly lies in (its projection for a bent one)
    };
    const Case cases[] = {
        {"bent quad", "v 0 0 0\nv 1 0 0\nv 1 1 0.3\nv 0 1 0\nf 1 2 3 4\n", 2, 1.0},
        {"L of six corners, not convex", "v 0 0 0\nv 2 0 0\nv 2 1 0\nv 1 1 0\nv 1 2 0\nv 0 2 0\nf 1 2 3 4 5 6\n", 4, 3.0},
        {"turned the other way", "v 0 0 0\nv 2 0 0\nv 2 1 0\nv 1 1 0\nv 1 2 0\nv 0 2 0\nf 6 5 4 3 2 1\n", 4, 3.0},
        {"a corner mid-edge", "v 0 0 0\nv 1 0 0\nv 2 0 0\nv 2 2 0\nv 0 2 0\nf 1 2 3 4 5\n", 3, 4.0},
        {"all on one line", "v 0 0 0\nv 1 0 0\nv 2 0 0\nf 1 2 3\n", 0, 0.0},
        {"all at one place", "v 5 5 5\nv 5 5 5\nv 5 5 5\nf 1 2 3\n", 0, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Model m = objio::read_obj(c.text);
        ASSERT_EQ(m.faces.size(), 1u);
        const auto triangles = objio::triangles_of(m, m.faces[0]);
        EXPECT_EQ(triangles.size(), c.triangles);
        // The face's own turn: the sign of its area round z (every case lies nearly flat in z).
        auto turn_z = [&m](const std::vector<Corner> &corners) {
            double sum = 0;
            for (std::size_t i = 0; i < corners.size(); ++i) {
                const auto &p = m.v[static_cast<std::size_t>(corners[i].v)];
                const auto &q = m.v[static_cast<std::size_t>(corners[(i + 1) % corners.size()].v)];
                sum += p[0] * q[1] - q[0] * p[1];
            }
            return sum / 2;
        };
        const double face_turn = turn_z(m.faces[0]);
        double area = 0;
        for (const auto &t : triangles) {
            const std::vector<Corner> corners(t.begin(), t.end());
            for (const Corner &corner : corners)
                EXPECT_NE(std::find(m.faces[0].begin(), m.faces[0].end(), corner), m.faces[0].end());
            const double a = turn_z(corners);
            EXPECT_GT(a * face_turn, 0) << "a triangle turned against its face";
            area += std::fabs(a);
        }
        EXPECT_NEAR(area, c.area, 1e-9);
    }
}

TEST(ObjModel, AWrittenModelReadsBackEqual) {
    for (const char *file : {"cube.obj", "ngons.obj", "negative.obj", "refused.obj", "welded.obj"}) {
        SCOPED_TRACE(file);
        Model m = objio::read_obj(fixture(file));
        m.refused.clear();
        m.v.push_back({0.1, -1e-300, 123456789.125});  // digits that need the shortest exact form
        std::string text = objio::write_obj(m);
        EXPECT_EQ(objio::read_obj(text), m);
        EXPECT_EQ(text.find(','), std::string::npos);
    }
}

}  // namespace
