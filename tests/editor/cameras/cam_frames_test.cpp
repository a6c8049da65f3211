// The panels below the cameras tree: placing, the scroll strip, the camera panel's spin boxes and
// Save Current, the background panel's fields.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "editor/cameras/cameras_fixture.h"

namespace braxel::test {
namespace {

TEST(ScrollStripTest, TheHandleTravelsTheOverflowAndTheContentFollowsTwipForTwip) {
    struct Case {
        const char *what;
        double window;        // the content window's height (content 4515)
        double press, drag;   // the pointer over the handle
        double handle_top, content_top;
    };
    // A panel at 1000 twips, 3000 high: the strip from 1080, 2900 high.
    const Case cases[] = {
        {"fits: no travel", 4515, 0, 500, 1080, -100},
        {"300 over: to the bottom", 4215, 0, 300, 1380, -400},
        {"300 over: further does nothing", 4215, 0, 5000, 1380, -400},
        {"300 over: above the top", 4215, 100, 0, 1080, -100},
        {"300 over: part way", 4215, 50, 150, 1180, -200},
    };
    for (const Case &c : cases) {
        ScrollStrip s;
        s.BarHeight = 2900;
        s.BarTop = 1080;
        s.HandleTop = 1080;
        s.Layout(1000, 3000, CamFrame::kContentTwips, c.window);
        s.Press(c.press);
        s.Drag(1, c.drag);
        EXPECT_EQ(s.HandleTop, c.handle_top) << c.what;
        EXPECT_EQ(s.ContentTop, c.content_top) << c.what;
        s.Drag(2, 0);  // another button moves nothing
        EXPECT_EQ(s.HandleTop, c.handle_top) << c.what;
    }
}

TEST(ScrollStripTest, ALayoutFollowsThePanelAndReturnsTheContentToItsTop) {
    ScrollStrip s;
    s.Layout(1000, 3000, 4515, 4215);
    s.Press(0);
    s.Drag(1, 300);
    EXPECT_EQ(s.ContentTop, -400);
    // A taller panel: the strip follows and the content is back at its top.
    s.Layout(1000, 3100, 4515, 4315);
    EXPECT_EQ(s.BarHeight, 3000);
    EXPECT_EQ(s.HandleHeight, 2800);
    EXPECT_EQ(s.ContentTop, -100);
    s.Drag(1, 5000);
    // Now it fits: the handle takes the strip's height and the content is back at its top (left
    // scrolled, its top could not be reached again).
    s.Layout(1000, 5000, 4515, 4700);
    EXPECT_EQ(s.BarTop, 1080);
    EXPECT_EQ(s.BarHeight, 4900);
    EXPECT_EQ(s.HandleHeight, s.BarHeight);
    EXPECT_EQ(s.ContentTop, -100);
    // An overflow taller than the strip keeps a handle a pointer can take, and the content moves in
    // proportion to it: the end of the strip shows the end of the content.
    s.Layout(0, 1000, 4515, 100);
    EXPECT_EQ(s.HandleHeight, 300);
    s.Press(0);
    s.Drag(1, 5000);
    EXPECT_EQ(s.HandleTop, 80 + 900 - 300);
    EXPECT_DOUBLE_EQ(s.ContentTop, -100 - (4515 - 100));
    s.Press(0);
    s.Drag(1, -300);  // half way back
    EXPECT_DOUBLE_EQ(s.ContentTop, -100 - (4515 - 100) / 2.0);
    // Other constants (the light panel's) move the strip and the content's rest.
    ScrollStrip light({10, 20, -50, 15});
    light.Layout(100, 1000, 2000, 1500);
    EXPECT_EQ(light.BarTop, 110);
    EXPECT_EQ(light.BarHeight, 980);
    EXPECT_EQ(light.ContentTop, -50);
}

// The wheel slides the content a notch at a time, in either direction, and stops at either end;
// a content that fits does not move.
TEST(ScrollStripTest, TheWheelSlidesTheContentAndStopsAtTheEnds) {
    struct Case {
        const char *what;
        double window;   // the content's window (content 4515, strip 2900 high)
        std::vector<double> notches;
        double content_top;
        bool last_moved;
    };
    const double notch = ScrollStrip::kWheelNotch;
    const Case cases[] = {
        {"fits", 4515, {-1}, -100, false},
        {"one notch down", 2515, {-1}, -100 - notch, true},
        {"down and up again", 2515, {-1, -1, 1}, -100 - notch, true},
        {"up at the top", 2515, {1}, -100, false},
        {"to the end and past it", 2515, {-3, -3, -3, -1}, -100 - 2000, false},
        // 4415 over a 2900 strip: the shortest handle, and a notch still moves the content a notch.
        {"short handle", 100, {-2}, -100 - 2 * notch, true},
        {"short handle to the end", 100, {-50}, -100 - 4415, true},
    };
    for (const Case &c : cases) {
        ScrollStrip s;
        s.Layout(1000, 3000, 4515, c.window);
        bool moved = false;
        for (double n : c.notches) moved = s.Wheel(n);
        EXPECT_NEAR(s.ContentTop, c.content_top, 1e-9) << c.what;
        EXPECT_EQ(moved, c.last_moved) << c.what;
        EXPECT_GE(s.HandleTop, s.BarTop) << c.what;
        EXPECT_LE(s.HandleTop + s.HandleHeight, s.BarTop + s.BarHeight + 1e-9) << c.what;
    }
}

TEST(CamFramePlaceTest, APanelSitsBelowTheTreeAsTallAsTheTabLeavesIt) {
    FramePlace p = place_cam_frame({400, 120, 3000, 9000});
    EXPECT_EQ(p, (FramePlace{3400, 120, 5500, 5200}));
}

class CamFrameTest : public CamerasTest {
protected:
    void SetUp() override {
        c1 = cam("Front");
        c2 = cam("Back");
        b1 = background("Sky");
        refill();
        double at[3] = {10, 20, 30}, dir[3] = {0, 0, 1};
        engine::camera_set_location(c1, at);
        engine::camera_set_direction1(c1, dir);
        engine::camera_set_zoom(c1, 60);
    }
    double v(CamField f) { return frame_view->values[f]; }
    std::uint32_t c1 = 0, c2 = 0, b1 = 0;
};

TEST_F(CamFrameTest, SelectingACameraFillsThePanelAndEditsGoToTheCameraAndItsMarker) {
    click(2, c1);
    EXPECT_EQ(v(CamField::FOV), 60);
    EXPECT_EQ(v(CamField::LocY), 20);
    EXPECT_EQ(v(CamField::DirZ), 1);
    history().SetSaveMarker();
    std::int32_t records = history().count();
    frame_view->values[CamField::LocX] = 500;
    frame->LocationChanged();
    double at[3];
    engine::camera_location(c1, at);
    EXPECT_EQ(at[0], 500);
    double marker_at[3];
    engine::group_location(markers.CameraGrps.GetCamGrp(c1), marker_at);
    EXPECT_NEAR(marker_at[0], 500, 1e-6);
    // Normalised direction read back into the boxes.
    frame_view->values[CamField::DirX] = 1;
    frame->DirectionChanged();
    EXPECT_NEAR(v(CamField::DirX), 0.70710678, 1e-6);
    EXPECT_NEAR(v(CamField::DirZ), 0.70710678, 1e-6);
    // A zero direction is not sent; the boxes show the camera's again.
    frame_view->values = {{CamField::DirX, 0}, {CamField::DirY, 0}, {CamField::DirZ, 0}};
    frame->DirectionChanged();
    EXPECT_NEAR(v(CamField::DirX), 0.70710678, 1e-6);
    frame_view->values[CamField::FOV] = 45;
    frame->FOVChanged();
    EXPECT_EQ(engine::camera_zoom(c1), 45);
    frame_view->values[CamField::DistFromEye] = 2;
    frame->DistFromEyeChanged();
    EXPECT_NEAR(engine::camera_distance_from_eye(c1), 2, 1e-9);
    // No record, but the world counts as changed.
    EXPECT_EQ(history().count(), records);
    EXPECT_TRUE(history().SaveRequired());
}

TEST_F(CamFrameTest, HandlersActOnlyOnTheCameraThePanelWasFilledFrom) {
    click(5, b1);
    frame_view->values[CamField::FOV] = 10;
    frame_view->values[CamField::LocX] = 77;
    frame->FOVChanged();
    frame->LocationChanged();
    EXPECT_EQ(engine::camera_zoom(c1), 60);
    EXPECT_EQ(boxes->boxes().size(), 0u);
    // Filled from the first camera, the boxes commit to it (their focus leaving) after the
    // selection moved to the second camera without a fill, or to a background.
    click(2, c1);
    sel().SetPrevSelEntityToCurrSelEntity();
    sel().CurrSelEntityHandle = c2;
    frame_view->values[CamField::LocX] = 77;
    frame->LocationChanged();
    double at[3];
    engine::camera_location(c1, at);
    EXPECT_EQ(at[0], 77);
    engine::camera_location(c2, at);
    EXPECT_EQ(at[0], 0);
    click(5, b1);
    frame_view->values[CamField::FOV] = 10;
    frame->FOVChanged();
    EXPECT_EQ(engine::camera_zoom(c1), 10);
    EXPECT_EQ(engine::camera_zoom(c2), 90);
    // The camera deleted: the boxes commit nowhere.
    click(2, c1);
    ctx.commands().run("mnuCamTrkBkMenuDelete");
    frame_view->values[CamField::FOV] = 20;
    frame->FOVChanged();
    EXPECT_EQ(engine::camera_zoom(c1), 10);
    EXPECT_EQ(engine::camera_zoom(c2), 90);
}

TEST_F(CamFrameTest, ThePanelIsFilledWhenTheTabShowsItAndAfterAGizmoMoveOnTheTab) {
    click(2, c1);
    frame_view->values.clear();
    select->tabs().SelectTab(2);
    EXPECT_EQ(v(CamField::LocZ), 30);
    // Create > Camera: the new camera's values, not the last camera's.
    ctx.commands().find("mnuCamera")->run();
    EXPECT_EQ(v(CamField::LocZ), 0);
    EXPECT_EQ(v(CamField::FOV), 90);
}

TEST_F(CamFrameTest, SaveCurrentCopiesTheFocusedViewIntoTheSelectedNodesCamera) {
    std::uint32_t g = group("G");
    sel().CurrSelEntityType = kEntityGroup;
    sel().CurrSelEntityHandle = g;
    sel().PrevSelEntityType = kEntityNone;
    std::int32_t records = history().count();
    tree->nodes().select(cam_tree_key(2, c2));
    frame->mnuCamTrkBkMenuSaveCurrent_Click();
    std::uint32_t source = views.ViewportCams[static_cast<std::size_t>(views.PicBoxFocused)].lngSceneCamera;
    double a[3], b[3];
    engine::camera_location(source, a);
    engine::camera_location(c2, b);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-9);
    EXPECT_EQ(engine::camera_zoom(c2), engine::camera_zoom(source));
    EXPECT_EQ(pair(), std::make_pair(2, c2));
    EXPECT_EQ(prev().first, kEntityNone);
    EXPECT_EQ(history().count(), records);
}

TEST_F(CamFrameTest, BackgroundFieldsCommitOnEnterAndShowTheEngineAgainOnLeaving) {
    click(5, b1);
    struct Case {
        BkgField field;
        const char *typed;
        bool enter;
        const char *shown;
    };
    engine::background_set_distance(b1, 1000);
    engine::background_set_bottom(b1, 0);
    const Case cases[] = {
        {BkgField::Dist, "12a", true, "1000"},    {BkgField::Bottom, "-100", false, "0"},
        {BkgField::Bottom, "-100", true, "-100"}, {BkgField::Dist, "2.5e3", true, "2500"},
        {BkgField::IntStp, "0.1", true, "0.1"},   {BkgField::BottomInt, " 7 ", true, "7"},
    };
    for (const Case &c : cases) {
        bkg_view->texts[c.field] = c.typed;
        bkg->Change(c.field);
        EXPECT_TRUE(bkg_view->bolds[c.field]) << c.typed;
        if (c.enter) bkg->KeyPress(c.field, 13);
        else bkg->LostFocus(c.field);
        EXPECT_EQ(bkg_view->texts[c.field], c.shown) << c.typed;
        EXPECT_FALSE(bkg_view->bolds[c.field]) << c.typed;
    }
    EXPECT_EQ(engine::background_bottom(b1), -100);
    // The name moves the node to the end of its root and records nothing.
    background("Dawn");
    refill();
    click(5, b1);
    std::int32_t records = history().count();
    bkg_view->texts[BkgField::Name] = "Night";
    bkg->KeyPress(BkgField::Name, 13);
    EXPECT_EQ(children("BACKGROUND").back(), cam_tree_key(5, b1));
    EXPECT_EQ(label(5, b1), "Night");
    EXPECT_EQ(history().count(), records);
    // A bitmap chosen: the field shows the file; one that does not load keeps the old bitmap.
    std::uint32_t old = engine::background_bitmap(b1);
    chooser.answers = {"/no/such.bmp"};
    bkg->cmbBkgMap_Click();
    EXPECT_EQ(bkg_view->texts[BkgField::Map], "/no/such.bmp");
    EXPECT_EQ(engine::background_bitmap(b1), old);
    chooser.answers = {pictures.copy_in(std::string(VX_FIXTURES_DIR) + "/pictures/gradient24.bmp")};
    bkg->cmbBkgMap_Click();
    EXPECT_NE(engine::background_bitmap(b1), old);
    EXPECT_EQ(boxes->boxes().size(), 0u);
}

TEST_F(CamFrameTest, BackgroundFieldsDoNothingWhileAnotherKindIsSelected) {
    click(5, b1);
    double before = engine::background_distance(b1);
    // Save Current changes the pair without the follow-up: the background panel stays shown.
    tree->nodes().select(cam_tree_key(2, c1));
    frame->mnuCamTrkBkMenuSaveCurrent_Click();
    bkg_view->texts[BkgField::Dist] = "5";
    bkg->KeyPress(BkgField::Dist, 13);
    EXPECT_EQ(engine::background_distance(b1), before);
    EXPECT_EQ(boxes->boxes().size(), 0u);
}

TEST_F(CamFrameTest, FuzzedFieldTextsAndSpinValuesNeverSendANonNumberOrANonFiniteValue) {
    click(5, b1);
    std::mt19937 rng(39);
    const BkgField numeric[] = {BkgField::Dist, BkgField::IntStp, BkgField::Bottom, BkgField::BottomInt};
    for (int i = 0; i < 400; ++i) {
        std::string text;
        int n = static_cast<int>(rng() % 12);
        for (int k = 0; k < n; ++k) text += static_cast<char>(rng() % 256);
        if (i % 5 == 0) text = i % 2 ? "1e999" : "nan";
        BkgField f = numeric[rng() % 4];
        double before = f == BkgField::Dist ? engine::background_distance(b1) : f == BkgField::Bottom ? engine::background_bottom(b1)
                        : f == BkgField::IntStp ? engine::background_intensity_step(b1) : engine::background_bottom_intensity(b1);
        bkg_view->texts[f] = text;
        bkg->KeyPress(f, 13);
        std::optional<double> parsed = parse_number(text);
        double after = f == BkgField::Dist ? engine::background_distance(b1) : f == BkgField::Bottom ? engine::background_bottom(b1)
                       : f == BkgField::IntStp ? engine::background_intensity_step(b1) : engine::background_bottom_intensity(b1);
        EXPECT_TRUE(std::isfinite(after));
        if (!parsed) { EXPECT_EQ(after, before) << text; }
        // Names take any bytes.
        bkg_view->texts[BkgField::Name] = text;
        bkg->KeyPress(BkgField::Name, 13);
    }
    click(2, c1);
    const double odd[] = {std::nan(""), INFINITY, -INFINITY, 1e308, -0.0};
    for (double x : odd)
        for (CamField f : {CamField::LocX, CamField::DirY, CamField::FOV, CamField::DistFromEye}) {
            frame_view->values[f] = x;
            frame->LocationChanged();
            frame->DirectionChanged();
            frame->FOVChanged();
            frame->DistFromEyeChanged();
            double at[3], dir[3];
            engine::camera_location(c1, at);
            engine::camera_direction(c1, dir);
            for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(at[i]) && std::isfinite(dir[i]));
            EXPECT_TRUE(std::isfinite(engine::camera_zoom(c1)));
        }
    EXPECT_EQ(errors_reported(), 0);
}

}  // namespace
}  // namespace braxel::test
