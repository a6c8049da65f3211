// Stepping through the working mesh, an edge's cost, and the overlays as the canvas is told them.
#include <gtest/gtest.h>

#include <sstream>

#include "reduction/reducer_view.h"
#include "simp_fixtures.h"
#include "simp_probe.h"

namespace braxel::reduction::testing {
namespace {

using Log = std::vector<std::string>;

// Projects x, y straight to pixels (10 per unit); a position with z below 0 is behind the camera.
struct Recorder : SimpCanvas {
    Log log;
    bool loaded = true;
    std::uint32_t next = 100;
    std::int32_t Project(const Pos3 &p, std::int32_t &x, std::int32_t &y) override {
        x = static_cast<std::int32_t>(p[0] * 10);
        y = static_cast<std::int32_t>(p[1] * 10);
        return p[2] < 0 ? 1 : 0;
    }
    std::uint32_t SelectPen(SimpPen pen) override {
        static const char *names[] = {"red2", "green2", "blue1", "blue2", "yellow2"};
        log.push_back(std::string("pen ") + names[static_cast<int>(pen)]);
        return ++next;
    }
    void SelectBack(std::uint32_t kept) override { log.push_back("back " + std::to_string(kept)); }
    void SetForeColor(std::int32_t c) override { log.push_back("colour " + std::to_string(c)); }
    void SetDrawWidth(std::int32_t w) override { log.push_back("width " + std::to_string(w)); }
    void Ellipse(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) override {
        std::ostringstream s;
        s << "ellipse " << l << ' ' << t << ' ' << r << ' ' << b;
        log.push_back(s.str());
    }
    void MoveTo(std::int32_t x, std::int32_t y) override { log.push_back("move " + std::to_string(x) + " " + std::to_string(y)); }
    void LineTo(std::int32_t x, std::int32_t y) override { log.push_back("line " + std::to_string(x) + " " + std::to_string(y)); }
    void Polygon(const std::array<std::int32_t, 6> &p) override {
        std::ostringstream s;
        s << "polygon";
        for (std::int32_t v : p) s << ' ' << v;
        log.push_back(s.str());
    }
    bool WorldLoaded() override { return loaded; }
    // Only the shapes, without pens and colours.
    Log shapes() const {
        Log out;
        for (const std::string &l : log)
            if (l.rfind("pen", 0) != 0 && l.rfind("back", 0) != 0 && l.rfind("colour", 0) != 0 && l.rfind("width", 0) != 0)
                out.push_back(l);
        return out;
    }
};

TEST(ReductionDisplay, SteppingSkipsDeadRecordsAndKeepsItsCursorAtTheEnds) {
    SurfSimpli s;
    SurfSimpliProbe probe{s};
    EXPECT_EQ(s.GetFirstValidTri(), 0);
    EXPECT_EQ(s.GetNextValidEdge(), 0);
    EXPECT_EQ(s.GetPrevValidPt(), 0);
    for (int i = 0; i < 4; ++i) add(s, Tri{{double(i), 0, 0}, {double(i) + 1, 0, 0}, {double(i), 1, 0}});
    probe.mesh().Triangles[2].Valid = false;
    EXPECT_EQ(s.GetFirstValidTri(), 1);
    EXPECT_EQ(s.GetNextValidTri(), 3);
    EXPECT_EQ(s.GetNextValidTri(), 4);
    EXPECT_EQ(s.GetNextValidTri(), 0);  // past the end: the cursor stays on 4
    EXPECT_EQ(s.GetPrevValidTri(), 3);
    EXPECT_EQ(s.GetPrevValidTri(), 1);
    EXPECT_EQ(s.GetPrevValidTri(), 0);  // before the first: the cursor stays on 1
    EXPECT_EQ(s.GetNextValidTri(), 3);
    EXPECT_EQ(s.GetFirstValidPt(), 1);
    EXPECT_EQ(s.GetNextValidPt(), 2);
    EXPECT_EQ(s.GetFirstValidEdge(), 1);
    s.Reset();
    EXPECT_EQ(s.DebugCursors(), (std::array<std::int32_t, 3>{0, 0, 0}));
}

TEST(ReductionDisplay, EdgeCostIsTheStoredCostOrMinusOneOutsideTheTable) {
    SurfSimpli s;
    SurfSimpliProbe probe{s};
    add(s, Tri{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    probe.set_cost(2, 2.5);
    probe.mesh().Edges[2].Valid = false;
    EXPECT_EQ(s.GetEdgCost(0), 0);
    EXPECT_EQ(s.GetEdgCost(2), 2.5);  // a dead edge keeps its last cost
    EXPECT_EQ(s.GetEdgCost(4), -1);
    EXPECT_EQ(s.GetEdgCost(-3), -1);
}

struct Drawn {
    ReducerView s;
    SurfSimpliProbe probe{s};
    Recorder canvas;
    Drawn() {
        add(s, Tri{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        add(s, Tri{{1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        s.SetPaintableAreaDC(&canvas);
    }
};

TEST(ReductionDisplay, AnEdgeWithItsTrianglesAndTarget) {
    Drawn d;
    d.probe.mesh().Edges[2].Target = {0.5, 0.5, 0};  // the edge (1,0,0)-(0,1,0), on both triangles
    d.s.DisplayEdgeAndAssTris(2);
    EXPECT_EQ(d.canvas.log, (Log{"pen green2", "colour 65280", "polygon 0 0 10 0 0 10", "back 101",
                                 "pen green2", "colour 65280", "polygon 10 0 10 10 0 10", "back 102",
                                 "pen red2", "colour 255", "width 2", "move 10 0", "line 0 10", "back 103",
                                 "pen yellow2", "colour 65535", "width 1", "ellipse 1 1 9 9", "back 104"}));
}

TEST(ReductionDisplay, ATriangleAPointAndTheConstrainedEdges) {
    Drawn d;
    d.s.DisplayTriAndAssEdges(1);
    EXPECT_EQ(d.canvas.shapes(), (Log{"polygon 0 0 10 0 0 10", "move 0 0", "line 10 0", "move 10 0", "line 0 10",
                                      "move 0 10", "line 0 0"}));
    d.canvas.log.clear();
    d.s.DisplayPtAssEdgsAndAssTris(2);
    EXPECT_EQ(d.canvas.shapes(), (Log{"polygon 0 0 10 0 0 10", "polygon 10 0 10 10 0 10", "move 0 0", "line 10 0",
                                      "move 10 0", "line 0 10", "move 10 0", "line 10 10", "ellipse 7 -3 13 3"}));
    d.canvas.log.clear();
    d.probe.options(false);
    d.probe.mark();
    d.s.DrawAllBorderEdges();
    EXPECT_EQ(std::count(d.canvas.log.begin(), d.canvas.log.end(), "pen blue2"), 4);
    EXPECT_EQ(std::count(d.canvas.log.begin(), d.canvas.log.end(), "colour 16711680"), 4);
}

TEST(ReductionDisplay, NothingIsDrawnForNoneAndBehindTheCameraOnlyThePointGoes) {
    Drawn d;
    // Index 0 and dead records draw nothing; without a surface nothing at all.
    d.s.DisplayTriAndAssEdges(0);
    d.s.DisplayEdgeAndAssTris(0);
    d.s.DisplayPtAssEdgsAndAssTris(0);
    d.s.DisplayPtAssEdgsAndAssTris(99);  // ends silently
    d.s.DisplayMinCostEdge();            // no edge picked since the mesh was made
    EXPECT_TRUE(d.canvas.log.empty());
    d.probe.pick();
    d.canvas.loaded = false;
    d.s.DisplayMinCostEdge();
    EXPECT_TRUE(d.canvas.log.empty());
    d.canvas.loaded = true;
    d.s.DisplayMinCostEdge();
    EXPECT_EQ(d.canvas.shapes().size(), 3u);  // the line and the target mark
    d.canvas.log.clear();
    // A point behind the camera: its triangles and edges are drawn, its circle is not.
    d.probe.mesh().Points[1].Pos = {0, 0, -1};
    d.s.DisplayPtAssEdgsAndAssTris(1);
    Log shapes = d.canvas.shapes();
    EXPECT_EQ(std::count_if(shapes.begin(), shapes.end(), [](const std::string &l) { return l.rfind("ellipse", 0) == 0; }), 0);
    EXPECT_FALSE(shapes.empty());
    // A removed edge is still drawn where its end points now are.
    d.canvas.log.clear();
    d.probe.mesh().Edges[1].Valid = false;
    d.s.DisplayEdge(1, false);
    EXPECT_EQ(d.canvas.shapes(), (Log{"move 0 0", "line 10 0"}));
    d.s.SetPaintableAreaDC(nullptr);
    d.canvas.log.clear();
    d.s.DisplayEdge(1, true);
    d.s.DrawAllBorderEdges();
    EXPECT_TRUE(d.canvas.log.empty());
}

}  // namespace
}  // namespace braxel::reduction::testing
