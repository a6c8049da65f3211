// Point and polygon selection in the selected group, Select All and Invert, and their records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "editor/selection/commands_fixture.h"
#include "editor/selection/triangle_field.h"
#include "engine/selection_calls.h"
#include "selection/selection_records.h"

namespace braxel {
namespace {

using test::Pt;

class EditSelectionTest : public test::SelectionCommandsTest {
protected:
    EditSelectionTest() {
        g = group("mesh");
        s1 = square(g, -100, -100, 100);
        s2 = square(g, 0, -100, 100);
        s3 = square(g, -100, 0, 100);
        s4 = square(g, 0, 0, 100);
        other = group("other");
        square(other, 0, 0, 100, 50);  // hides s4 from above
        frame();
        select_group(g);
    }
    std::vector<std::uint32_t> pts() { return sel.SelPtsArray.items(); }
    std::vector<std::uint32_t> pols() { return sel.SelPolsArray.items(); }
    std::uint32_t pt(std::uint32_t polygon, int i) { return points_of(polygon)[static_cast<std::size_t>(i)]; }
    // The given polygons in the group's order.
    std::vector<std::uint32_t> in_order(std::vector<std::uint32_t> some) {
        std::vector<std::uint32_t> out;
        for (std::uint32_t p : polygons_of(g))
            if (std::find(some.begin(), some.end(), p) != some.end()) out.push_back(p);
        return out;
    }

    std::uint32_t g = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0, other = 0;
};

TEST_F(EditSelectionTest, APointClickTakesThePointsWithinTwoPixels) {
    point_mode();
    auto at = pixel({0, 0, 0});
    click({at[0] + 2, at[1] - 2});
    // The shared corner: each square's own point there, in the group's order.
    EXPECT_EQ(pts(), points_at(g, {0, 0, 0}));
    EXPECT_EQ(pts().size(), 4u);
    EXPECT_EQ(sel.SelPtsAvgCenter, (maths::Vec3{0, 0, 0}));
    click({at[0] + 3, at[1]});
    EXPECT_TRUE(pts().empty());
    EXPECT_EQ(sel.SelPtsAvgCenter, (maths::Vec3{0, 0, 0}));  // an empty selection keeps the centre
    EXPECT_EQ(undo.count(), 2);                                  // pushed even when nothing is selected
}

TEST_F(EditSelectionTest, ACtrlBandAppendsAndTheOwnersStayInGroupOrder) {
    point_mode();
    band({90, 90, 0}, {110, 110, 0});
    EXPECT_EQ(pts(), (std::vector<std::uint32_t>{pt(s4, 2)}));
    keys(true, false);
    band({-110, -110, 0}, {-90, -90, 0});
    EXPECT_EQ(pts(), (std::vector<std::uint32_t>{pt(s4, 2), pt(s1, 0)}));
    EXPECT_EQ(sel.SelPtsPolArray.items(), in_order({s1, s4}));
    keys(false, true);
    band({90, 90, 0}, {110, 110, 0});
    EXPECT_EQ(pts(), (std::vector<std::uint32_t>{pt(s1, 0)}));
}

TEST_F(EditSelectionTest, IgnoreBackfacedSkipsPolygonsFacingAway) {
    std::uint32_t down = polygon(g, {{-30, 120, 0}, {30, 120, 0}, {30, 170, 0}, {-30, 170, 0}});
    point_mode();
    sv.ignore_back = true;
    band({-40, 110, 0}, {40, 180, 0});
    EXPECT_TRUE(pts().empty());
    sv.ignore_back = false;
    band({-40, 110, 0}, {40, 180, 0});
    EXPECT_EQ(pts().size(), 4u);
    EXPECT_EQ(sel.SelPtsPolArray.items(), (std::vector<std::uint32_t>{down}));
}

TEST_F(EditSelectionTest, APolygonClickTakesTheFrontMostPolygonOfTheGroupOnly) {
    polygon_mode();
    click(pixel({-50, -50, 0}));
    EXPECT_EQ(pols(), (std::vector<std::uint32_t>{s1}));
    keys(true, false);
    click(pixel({50, 50, 50}));  // the other group hides s4: nothing added
    EXPECT_EQ(pols(), (std::vector<std::uint32_t>{s1}));
    keys(false, true);
    click(pixel({-50, 50, 0}));  // removing an unselected polygon changes nothing, still recorded
    EXPECT_EQ(pols(), (std::vector<std::uint32_t>{s1}));
    keys(false, false);
    click(pixel({50, 50, 50}));  // a fresh click on the other group empties the selection
    EXPECT_TRUE(pols().empty());
    EXPECT_EQ(undo.count(), 4);
}

TEST_F(EditSelectionTest, ABandTouchesAPolygonOnlyThroughItsCorners) {
    polygon_mode();
    band({-80, -80, 0}, {-20, -20, 0});
    EXPECT_TRUE(pols().empty());
    band({-110, -110, 0}, {-90, -90, 0});
    EXPECT_EQ(pols(), (std::vector<std::uint32_t>{s1}));
    keys(true, false);
    band({-110, -10, 0}, {110, 10, 0});  // every square: only the new ones are appended, in group order
    std::vector<std::uint32_t> expected{s1};
    for (std::uint32_t p : in_order({s2, s3, s4})) expected.push_back(p);
    EXPECT_EQ(pols(), expected);
}

TEST_F(EditSelectionTest, TwoSelectedSquaresSharingAnEdgeTouchSixWeldedSets) {
    polygon_mode();
    EXPECT_GE(welded_builds, 1);  // choosing "Polygon" rebuilt the sets
    band({-110, -110, 0}, {110, -90, 0});
    EXPECT_EQ(pols(), in_order({s1, s2}));
    EXPECT_EQ(sel.NumOfSelPolsRelatedPts(), 6);
    EXPECT_EQ(sel.SelPolsAvgCenter, (maths::Vec3{0, -50, 0}));
}

// The centre of the selected polygons is the mean of their centres summed in selection order, to
// the bit, whether the engine gives the centres of the whole selection in one call or polygon by
// polygon (a polygon without points or a dead one among them: each call warns where it comes).
TEST_F(EditSelectionTest, TheSelectedPolygonsCentreIsTheMeanOfTheirCentresInOrder) {
    // Centres whose sum rounds differently in another order.
    const std::uint32_t a = polygon(g, {{0.1, 0.7, 1e-3}, {0.3, 1e5, 0.2}, {1e-7, 3.3, 0.9}});
    const std::uint32_t b = polygon(g, {{1e9, 0.1, 0.3}, {1e9, 0.7, 0.3}, {1e9 + 0.3, 0.2, 0.3}});
    const std::uint32_t empty = engine::polygon_create();
    engine::polygon_set_group(empty, g);
    const std::uint32_t dead = square(g, 500, 500, 10);
    engine::polygon_delete(dead);
    struct Case {
        const char *name;
        std::vector<std::uint32_t> selected;
        std::size_t boxes;
    } cases[] = {{"live polygons", {s2, a, s4, b, s1, a}, 0},
                 {"a polygon without points", {a, empty, b, s3}, 0},
                 {"a dead polygon", {b, s1, dead, a}, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        maths::Vec3 sum{0, 0, 0};
        boxes->clear();
        for (std::uint32_t p : c.selected) {
            double centre[3] = {0, 0, 0};
            engine::polygon_center(p, centre);
            for (std::size_t i = 0; i < 3; ++i) sum[i] += centre[i];
        }
        for (double &v : sum) v /= static_cast<double>(c.selected.size());
        const std::vector<vxp::box_request> alone = boxes->boxes();
        ASSERT_EQ(alone.size(), c.boxes);

        boxes->clear();
        sel.SelPolsArray.assign(c.selected);
        cmds.ComputeSelPolsAvgCenter();
        EXPECT_EQ(std::memcmp(sel.SelPolsAvgCenter.data(), sum.data(), sizeof sum), 0)
            << sel.SelPolsAvgCenter[0] << " " << sel.SelPolsAvgCenter[1] << " " << sel.SelPolsAvgCenter[2];
        ASSERT_EQ(boxes->boxes().size(), alone.size());
        for (std::size_t i = 0; i < alone.size(); ++i) EXPECT_EQ(boxes->boxes()[i].text, alone[i].text);
    }
}

// The sets the selected polygons touch follow every change of the polygons and of the sets.
TEST_F(EditSelectionTest, TheSetsOfTheSelectedPolygonsFollowThePolygonsAndTheSets) {
    polygon_mode();
    // Where each named set stands, sorted: a set of another place, or one named twice, shows.
    auto places = [&] {
        std::vector<Pt> out;
        for (std::int32_t i : sel.SelPolsRelatedPtsArray().items()) {
            Pt at{};
            engine::point_xyz(sel.Welded.Set(i).Point(1), at.data());
            out.push_back(at);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    auto corners = [&](std::uint32_t polygon) {
        std::vector<Pt> out;
        for (std::uint32_t p : points_of(polygon)) {
            Pt at{};
            engine::point_xyz(p, at.data());
            out.push_back(at);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    band({-110, -110, 0}, {110, -90, 0});
    ASSERT_EQ(sel.NumOfSelPolsRelatedPts(), 6);
    click(pixel({50, 50, 50}));  // a fresh click on the other group unselects every polygon
    ASSERT_TRUE(pols().empty());
    EXPECT_EQ(sel.NumOfSelPolsRelatedPts(), 0);

    // A polygon added above the squares and the sets built again: its sets come first, so every
    // set of the squares has another index now.
    click(pixel({-50, -50, 0}));
    ASSERT_EQ(pols(), (std::vector<std::uint32_t>{s1}));
    polygon(g, {{10, 10, 40}, {10, 60, 40}, {60, 60, 40}});
    cmds.BuildWeldedPointsList(g);
    EXPECT_EQ(places(), corners(s1));

    // Written without a command, and brought back by a record.
    sel.SelPolsArray.assign({s4});
    EXPECT_EQ(places(), corners(s4));
    undo.Pop()->object()->Undo();
    EXPECT_TRUE(pols().empty());
    EXPECT_EQ(sel.NumOfSelPolsRelatedPts(), 0);
}

TEST_F(EditSelectionTest, InvertTwiceGivesThePolygonsBackInGroupOrder) {
    polygon_mode();
    sel.SelPolsArray.assign({s3, s1});
    cmds.mnuSelectInvert_Click();
    EXPECT_EQ(pols(), in_order({s2, s4}));
    cmds.mnuSelectInvert_Click();
    EXPECT_EQ(pols(), in_order({s1, s3}));
    cmds.mnuSelectAll_Click();
    cmds.mnuSelectInvert_Click();
    EXPECT_TRUE(pols().empty());
    EXPECT_EQ(undo.count(), 4);
}

TEST_F(EditSelectionTest, InvertingNoPointsSelectsAllAndLeavesTwoRecords) {
    point_mode();
    cmds.mnuSelectInvert_Click();
    EXPECT_EQ(sel.NumOfSelPts(), 16);
    EXPECT_EQ(undo.count(), 2);
    // Invert of one point: the others, and the owners follow the points.
    sel.SelPtsArray.assign({pt(s1, 0)});
    cmds.mnuSelectInvert_Click();
    EXPECT_EQ(sel.NumOfSelPts(), 15);
    EXPECT_EQ(sel.SelPtsPolArray.items(), polygons_of(g));
    sel.SelPtsArray.assign({pt(s1, 0), pt(s1, 1), pt(s1, 2), pt(s1, 3)});
    cmds.mnuSelectInvert_Click();
    EXPECT_EQ(sel.SelPtsPolArray.items(), in_order({s2, s3, s4}));
}

TEST_F(EditSelectionTest, PointRecordsRestoreTheOwnersWithThePoints) {
    point_mode();
    band({-110, -110, 0}, {-90, -90, 0});
    band({-60, -60, 0}, {-40, -40, 0});  // nothing
    undo.Pop()->object()->Undo();
    EXPECT_EQ(pts(), (std::vector<std::uint32_t>{pt(s1, 0)}));
    EXPECT_EQ(sel.SelPtsPolArray.items(), (std::vector<std::uint32_t>{s1}));
    undo.Pop()->object()->Undo();
    EXPECT_TRUE(pts().empty());
    EXPECT_TRUE(sel.SelPtsPolArray.empty());
    // A polygon deleted since is dropped from a restored list, silently.
    sel.SelPolsArray.assign({s1, s2});
    ActionSelectPols rec(cmds);
    rec.SetOldSelPols(sel.SelPolsArray, 2);
    engine::polygon_delete(s2);
    rec.Undo();
    EXPECT_EQ(pols(), (std::vector<std::uint32_t>{s1}));
    EXPECT_TRUE(boxes->boxes().empty());
}

TEST_F(EditSelectionTest, AnEntityRecordBringsBackThePolygonsItCleared) {
    sel.SelPolsArray.assign({s1, s2, s3, s4});
    // A record built before the follow-up, as the camera tree builds it.
    sel.SetPrevSelEntityToCurrSelEntity();
    sel.CurrSelEntityType = kEntityNone;
    UndoRecord rec = undo.Records.make(kSelectEntityCode);
    rec->object_as<ActionSelect>()->SetNewSelToCurrSel();
    rec->object_as<ActionSelect>()->SetOldSelToPrevSel();
    cmds.ThingsToDoOnSelectedEntityChange();
    EXPECT_TRUE(pols().empty());
    rec->object()->Undo();
    EXPECT_EQ(sel.CurrSelEntityType, kEntityGroup);
    EXPECT_EQ(pols(), (std::vector<std::uint32_t>{s1, s2, s3, s4}));
    rec->object()->Redo();
    EXPECT_EQ(sel.CurrSelEntityType, kEntityNone);
    EXPECT_TRUE(pols().empty());
}

TEST_F(EditSelectionTest, SelectAllObjectsSkipsHiddenGroupsViewportCamerasAndTracks) {
    engine::group_disable(other, 1);
    std::uint32_t cam = engine::camera_create("scene");
    engine::camera_set_save_flag(cam, 1);
    double loc[3] = {1, 2, 3};
    std::uint32_t light = engine::light_create("lamp", loc);
    sel.CurrSelEntityType = kEntityNone;
    tabs.SelectTab(0);
    cmds.mnuSelectAll_Click();
    EXPECT_EQ(sel.CurrentSelection.Groups(), (std::vector<std::uint32_t>{g}));
    EXPECT_TRUE(sel.CurrentSelection.HasCam(cam));
    for (const NavCamera &v : views.ViewportCams) EXPECT_FALSE(sel.CurrentSelection.HasCam(v.lngSceneCamera));
    EXPECT_EQ(sel.CurrentSelection.Lights().size(), engine::light_save_flag(light) == 1 ? 1u : 0u);
    EXPECT_EQ(sel.CurrSelEntityType, kEntityMultiple);
    int records = undo.count();
    cmds.mnuSelectAll_Click();  // the same lists again: no record
    EXPECT_EQ(undo.count(), records);
    // Invert of everything: nothing.
    cmds.mnuSelectInvert_Click();
    EXPECT_EQ(sel.CurrSelEntityType, kEntityNone);
    // Invert of a single group: every other visible entity.
    select_group(g);
    cmds.mnuSelectInvert_Click();
    EXPECT_FALSE(sel.CurrentSelection.HasGrp(g));
    EXPECT_TRUE(sel.CurrentSelection.HasCam(cam));
}

TEST_F(EditSelectionTest, EditTextureCountsAsObjectModeForSelectAll) {
    tabs.SelectTab(1);
    tabs.ChooseObj(message(5));
    cmds.mnuSelectAll_Click();
    EXPECT_TRUE(pols().empty());
    EXPECT_EQ(sel.CurrSelEntityType, kEntityMultiple);  // the mesh and the other group
}

}  // namespace
}  // namespace braxel

namespace braxel {
namespace {

// One triangle more than a polygon selection holds (and so more points than a point selection
// holds): Select All and Invert fail whole, error 9 reported, the selection as it was, no record.
class CapacityTest : public test::SelectionCommandsTest {
protected:
    CapacityTest() {
        std::string file = dir.file("big.wld");
        EXPECT_TRUE(test::write_triangle_field(file, {{"big", kMaxSelPols + 1}}));
        EXPECT_TRUE(worlds->LoadWorld(file));
        big = engine::group_by_name("big");
        select_group(big);
        first = engine::group_first_polygon(big);
    }
    std::uint32_t big = 0, first = 0;
};

TEST_F(CapacityTest, ACommandThatWouldPassASelectionsCapacityChangesNothing) {
    std::uint32_t first_point = engine::polygon_first_point(first);
    for (bool points : {false, true}) {
        if (points) point_mode();
        else polygon_mode();
        sel.SelPolsArray.assign({first});
        sel.SelPtsArray.assign({first_point});
        undo.Reset();
        cmds.mnuSelectAll_Click();
        EXPECT_EQ(sel.SelPolsArray.items(), (std::vector<std::uint32_t>{first})) << points;
        EXPECT_EQ(sel.SelPtsArray.items(), (std::vector<std::uint32_t>{first_point})) << points;
        EXPECT_EQ(undo.count(), 0) << points;
        cmds.mnuSelectInvert_Click();
        if (points) {
            // One point less than all is still three more than the point selection holds.
            EXPECT_EQ(sel.SelPtsArray.items(), (std::vector<std::uint32_t>{first_point}));
            EXPECT_EQ(undo.count(), 0);
        } else {
            // One polygon less than all: exactly the capacity, which fits.
            EXPECT_EQ(sel.NumOfSelPols(), kMaxSelPols);
            EXPECT_EQ(undo.count(), 1);
        }
    }
    EXPECT_NE(log_text().find("Unexpected error found 9"), std::string::npos);
}

}  // namespace
}  // namespace braxel
