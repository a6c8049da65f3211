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
    const Case cases[] = {{"v 0 0 0\nv 1 x 0\n", 2}, {"v 1 2\n", 1}, {"\n\nvt\n", 3}, {"v 1,5 0 0\n", 1},
                          {"v 1 2 nanx\n", 1},       {"vt 0 1e\n", 1}};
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

// A position no polygon can keep (not a finite number, or farther out than the reader is asked to
// take along any axis) leaves out the faces that use it, each counted with its line and why, and
// the faces beside it come in; the bound itself and a number too small for a double (read as 0)
// are kept. So is a texture coordinate that is not finite. Without a bound every finite position
// is kept.
TEST(ObjModel, PositionsNoPolygonCanKeepLeaveTheirFacesOut) {
    const std::string not_finite = "a corner whose position is not a finite number";
    const std::string far_out = "a corner farther than 1000000000 from the origin along an axis";
    struct Case {
        const char *x;  // the x of the triangle's first corner
        std::string why;  // "" kept
    };
    const Case cases[] = {
        {"nan", not_finite},   {"-nan", not_finite},   {"inf", not_finite},         {"-Infinity", not_finite},
        {"1e999", not_finite}, {"-1e999", not_finite}, {"1e308", far_out},          {"1e12", far_out},
        {"-1000000000.5", far_out}, {"1000000000", ""}, {"-1e9", ""},             {"1e-999", ""},
    };
    const std::string square = "v 900 0 0\nv 910 0 0\nv 910 10 0\nv 900 10 0\nf 1 2 3 4\n";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        const std::string text = square + "v " + c.x + " 0 0\nv 0 1 0\nv 0 0 1\nf 5 6 7\nf 2 3 4\n";
        const Model m = objio::read_obj(text, 0, 1e9);
        const std::vector<Corner> good = {{0}, {1}, {2}, {3}}, other = {{1}, {2}, {3}}, tried = {{4}, {5}, {6}};
        using Faces = std::vector<std::vector<Corner>>;
        EXPECT_EQ(m.faces, c.why.empty() ? Faces({good, tried, other}) : Faces({good, other}));
        std::vector<objio::Refusal> refused;
        if (!c.why.empty()) refused.push_back({9, c.why});
        EXPECT_EQ(m.refused, refused);
        EXPECT_EQ(m.v.size(), 7u);  // the position stays, so later indexes name what they named
        EXPECT_EQ(objio::read_obj(text).refused.size(), std::isfinite(m.v[4][0]) ? 0u : 1u);
    }
    EXPECT_EQ(objio::read_obj(square + "vt nan 0\nf 1/1 2 3\n").refused,
              (std::vector<objio::Refusal>{{7, "a corner whose texture coordinate is not a finite number"}}));
    EXPECT_EQ(objio::read_obj("v 1e-999 0 0\n").v[0][0], 0.0);
}

// Outlines seen along the plane a face most nearly lies in: a simple one, convex or not, is cut
// into triangles that cover exactly its area; one that crosses, runs over or touches itself, and
// so winds round its surface more than once or not at all, is told apart from one that covers
// nothing, and none of it is cut (no lobe cut and another dropped).
TEST(ObjModel, OutlinesThatCrossOrTouchThemselvesAreNotCut) {
    const char *crosses = "an outline that crosses or touches itself";
    const char *nothing = "corners that lie at one place or on one line";
    std::string walked_33 = "v 0 0 0\nv 4 0 0\nv 0 4 0\nf";
    for (int i = 0; i < 33; ++i) walked_33 += " 1 2 3";
    struct Case {
        const char *what;
        std::string text;
        const char *fault;
        double area;  // covered by its triangles, when it has no fault
    };
    const Case cases[] = {
        {"convex pentagon", "v 0 0 0\nv 4 0 0\nv 5 3 0\nv 2 5 0\nv -1 3 0\nf 1 2 3 4 5\n", nullptr, 21},
        {"comb", "v 0 0 0\nv 7 0 0\nv 7 3 0\nv 6 3 0\nv 6 1 0\nv 4 1 0\nv 4 3 0\nv 3 3 0\nv 3 1 0\nv 1 1 0\nv 1 3 0\nv 0 3 0\n"
                 "f 1 2 3 4 5 6 7 8 9 10 11 12\n", nullptr, 13},
        {"comb standing in x = 0", "v 0 0 0\nv 0 7 0\nv 0 7 3\nv 0 6 3\nv 0 6 1\nv 0 4 1\nv 0 4 3\nv 0 3 3\nv 0 3 1\nv 0 1 1\n"
                                   "v 0 1 3\nv 0 0 3\nf 12 11 10 9 8 7 6 5 4 3 2 1\n", nullptr, 13},
        {"pentagram", "v 0 10 0\nv 6 -8 0\nv -9.5 3 0\nv 9.5 3 0\nv -6 -8 0\nf 1 2 3 4 5\n", crosses, 0},
        {"triangle walked twice", "v 0 0 0\nv 4 0 0\nv 0 4 0\nf 1 2 3 1 2 3\n", crosses, 0},
        {"triangle walked 33 times", walked_33 + "\n", crosses, 0},
        {"bow-tie", "v 0 0 0\nv 4 4 0\nv 4 0 0\nv 0 4 0\nf 1 2 3 4\n", crosses, 0},
        {"figure-eight", "v 0 0 0\nv 2 0 0\nv 4 2 0\nv 6 2 0\nv 6 0 0\nv 4 0 0\nv 2 2 0\nv 0 2 0\nf 1 2 3 4 5 6 7 8\n",
         crosses, 0},
        {"uneven figure-eight", "v 0 0 0\nv 2 0 0\nv 4 2 0\nv 8 2 0\nv 8 0 0\nv 4 0 0\nv 2 2 0\nv 0 2 0\nf 1 2 3 4 5 6 7 8\n",
         crosses, 0},
        {"two loops meeting at a corner", "v 0 0 0\nv 2 0 0\nv 1 1 0\nv 2 2 0\nv 0 2 0\nv 1 1 0\nf 1 2 3 4 5 6\n", crosses, 0},
        {"a corner on another edge", "v 0 0 0\nv 4 0 0\nv 4 4 0\nv 2 0 0\nv 0 4 0\nf 1 2 3 4 5\n", crosses, 0},
        {"all on one line", "v 0 0 0\nv 1 0 0\nv 2 0 0\nv 3 0 0\nf 1 2 3 4\n", nothing, 0},
        {"all at one place", "v 5 5 5\nv 5 5 5\nv 5 5 5\nf 1 2 3\n", nothing, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Model m = objio::read_obj(c.text);
        ASSERT_EQ(m.faces.size(), 1u);
        const char *fault = objio::outline_fault(m, m.faces[0]);
        EXPECT_STREQ(fault, c.fault);
        const auto triangles = objio::triangles_of(m, m.faces[0]);
        if (c.fault) {
            EXPECT_TRUE(triangles.empty()) << triangles.size() << " triangles of a face that has no one surface";
            continue;
        }
        double area = 0;
        for (const auto &t : triangles) {
            const auto &p = m.v[static_cast<std::size_t>(t[0].v)], &q = m.v[static_cast<std::size_t>(t[1].v)],
                       &r = m.v[static_cast<std::size_t>(t[2].v)];
            const double u[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]}, w[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
            area += std::hypot(u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]) / 2;
        }
        EXPECT_NEAR(area, c.area, 1e-9);
    }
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
