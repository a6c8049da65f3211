// The texture-coordinate editor's window and view: loading, fitting, centring, drawing into the
// off-screen picture and its copy to the view, zoom, pan, resize, keys and closing.
#include <gtest/gtest.h>

#include <cmath>

#include "errors/runtime.h"
#include "texture_map_fixture.h"

namespace braxel::test {
namespace {

const vxp::colour kWhite = vxp::make_colour(248, 252, 248), kRed = vxp::make_colour(248, 0, 0),
                  kBackground = vxp::make_colour(200, 200, 200);

using TextureMapViewTest = TextureMapTest;

TEST_F(TextureMapViewTest, LoadingListsTheGroupsBitmapsAndFitsTheFirst) {
    open_on_T();
    EXPECT_TRUE(editor->Loaded());
    EXPECT_EQ(shown.caption, "Texture Map Editor.");
    ASSERT_EQ(shown.names.size(), 1u);
    EXPECT_EQ(shown.chosen, 0);
    EXPECT_EQ(shown.pressed_tool, kTexSelect);
    EXPECT_TRUE(editor->HasPicture());
    EXPECT_EQ(editor->MapWidth, 64);
    EXPECT_EQ(editor->MapHeight, 32);
    EXPECT_EQ(editor->ImgWidth, 200);
    EXPECT_EQ(editor->ImgHeight, 100);
    EXPECT_DOUBLE_EQ(editor->InitialZoom, 3.125);
    EXPECT_EQ(engine_boxes(), 0);
    // The tool tips by button key.
    EXPECT_NE(std::find(shown.tips_for.begin(), shown.tips_for.end(), "Zoom Extent=Zoom Extents"), shown.tips_for.end());
    EXPECT_NE(std::find(shown.tips_for.begin(), shown.tips_for.end(), "Mirror=Mirror - keep \"X\"/\"1\" or \"Y\"/\"2\" pressed."),
              shown.tips_for.end());
}

TEST_F(TextureMapViewTest, NoGroupSelectedShowsTheSquareAndNoCoordinates) {
    editor->Show();
    editor->Form_Resize();
    EXPECT_TRUE(shown.names.empty());
    EXPECT_FALSE(editor->HasPicture());
    EXPECT_EQ(editor->MapWidth, 256);
    EXPECT_EQ(editor->ImgWidth, 100);
    EXPECT_EQ(editor->ImgLeft, 50);
    EXPECT_EQ(buffer_pixel(10, 10), kBackground);
    EXPECT_EQ(buffer_pixel(50, 10), kWhite);  // the frame
    EXPECT_EQ(shown_pixel(50, 10), kWhite);   // copied to the view
}

TEST_F(TextureMapViewTest, FittingAndCentringFollowTheShapesOfBitmapAndView) {
    struct Case {
        int mw, mh, vw, vh, img_w, img_h, left, top;
    };
    const Case cases[] = {
        {64, 32, 200, 100, 200, 100, 0, 0},   // wide in wide, same shape
        {64, 32, 100, 100, 100, 50, 0, 25},   // wide in square
        {32, 64, 200, 100, 50, 100, 75, 0},   // tall in wide
        {256, 256, 101, 51, 51, 51, 25, 0},   // square in wide
        {3, 2, 5, 1, 2, 1, 1, 0},             // 1.5 rounds half to even
        {3, 2, 25, 100, 25, 17, 0, 42},       // 16.67 rounds up
    };
    open_on_T();
    for (const Case &c : cases) {
        vxp::set_client_size(shown.window, c.vw, c.vh);
        editor->MapWidth = c.mw;
        editor->MapHeight = c.mh;
        editor->MapAspectRatio = static_cast<double>(c.mw) / c.mh;
        editor->SetInitialZoom();
        editor->CenterImgInPicBox();
        EXPECT_EQ(editor->ImgWidth, c.img_w) << c.mw << "x" << c.mh << " in " << c.vw << "x" << c.vh;
        EXPECT_EQ(editor->ImgHeight, c.img_h) << c.mw << "x" << c.mh << " in " << c.vw << "x" << c.vh;
        EXPECT_DOUBLE_EQ(editor->InitialZoom, static_cast<double>(c.img_w) / c.mw);
        EXPECT_EQ(editor->ImgLeft, c.left);
        EXPECT_EQ(editor->ImgTop, c.top);
    }
    // A view without area keeps the last fit.
    vxp::set_client_size(shown.window, 0, 0);
    editor->SetInitialZoom();
    EXPECT_EQ(editor->ImgWidth, 25);
    EXPECT_EQ(editor->ImgHeight, 17);
}

TEST_F(TextureMapViewTest, TheImageIsDrawnCutAndClearedAsThePanAndZoomSay) {
    open_on_T();
    struct Case {
        const char *name;
        double zoom;
        int pan_x;
        bool texture_on;
        int x, y;
        vxp::colour expected;
    };
    const Case cases[] = {
        {"fitted", 1, 0, true, 10, 10, texel(3, 3)},
        {"texture off", 1, 0, false, 10, 10, kBackground},
        {"frame", 1, 0, true, 0, 10, kWhite},
        // 51 pixels cut on the left: e = 16.32 texels, the destination starts a pixel left of the
        // view, so pixel 2 shows texel 17 (not 16, as without the correction).
        {"partly left", 1, -51, true, 2, 10, texel(17, 3)},
        {"wholly right", 1, 300, true, 10, 10, kBackground},
        {"beyond 100 pixels per texel", 40, 0, true, 10, 10, kBackground},
    };
    for (const Case &c : cases) {
        editor->MapZoom = c.zoom;
        editor->PanOffsetX = c.pan_x;
        editor->tbrTextureMapping_ButtonClick("Texture On/Off", c.texture_on);
        editor->SetupWithNewZoom();
        EXPECT_EQ(buffer_pixel(c.x, c.y), c.expected) << c.name;
        EXPECT_EQ(shown_pixel(c.x, c.y), c.expected) << c.name;
    }
    EXPECT_EQ(engine_boxes(), 0);
}

// The engine may hold a bitmap at another size than its picture file (rounded to powers of two):
// the whole picture still fills the image, its right end at the image's right edge.
TEST_F(TextureMapViewTest, APictureLargerThanItsBitmapIsShownWhole) {
    open_on_T();
    editor->MapWidth = 32;
    editor->MapHeight = 16;
    editor->MapAspectRatio = 2;
    editor->SetInitialZoom();
    editor->SetupWithNewZoom();
    ASSERT_EQ(editor->ImgWidth, 200);
    auto shows_texel_near = [&](int x, int y, int tx, int ty) {
        for (int i = tx - 2; i <= tx + 2; ++i)
            for (int j = ty - 2; j <= ty + 2; ++j)
                if (buffer_pixel(x, y) == texel(i, j)) return true;
        return false;
    };
    EXPECT_TRUE(shows_texel_near(196, 50, 62, 16));  // not texel 31: the picture's left half stretched
    EXPECT_TRUE(shows_texel_near(100, 90, 32, 29));
}

TEST_F(TextureMapViewTest, OutlinesMarksAndSelectedOnlyAreDrawnOverTheImage) {
    open_on_T();
    // q0's right side runs from (100, 0) to (100, 50).
    EXPECT_EQ(buffer_pixel(100, 25), kWhite);
    // The point at (0.5, 0.5) selected: a 4 x 4 red mark around (100, 50) with a white inside.
    drag(97, 47, 103, 53);
    ASSERT_EQ(editor->TexSelPts.count(), 1);
    EXPECT_EQ(buffer_pixel(98, 48), kRed);
    EXPECT_EQ(buffer_pixel(101, 51), kRed);
    EXPECT_EQ(buffer_pixel(99, 49), kWhite);
    EXPECT_EQ(buffer_pixel(100, 50), kWhite);
    EXPECT_NE(buffer_pixel(102, 52), kRed);
    // Selected Only without selected polygons: neither outlines nor marks.
    editor->tbrBottom_ButtonClick("Selected Only", true);
    EXPECT_EQ(buffer_pixel(100, 25), texel(32, 8));
    EXPECT_NE(buffer_pixel(98, 48), kRed);
    // A coordinate outside 0 to 1 is drawn outside the frame: q1's corner (1.5, 0.25) at (300, 25)
    // is beyond the view; zoomed out it shows.
    editor->tbrBottom_ButtonClick("Selected Only", false);
    editor->MapZoom = 0.4;
    editor->SetupWithNewZoom();
    auto [x, y] = at(1.5, 0.25);
    EXPECT_EQ(buffer_pixel(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))), kWhite);
}

TEST_F(TextureMapViewTest, ZoomKeepsTheCentreStopsAtItsFloorAndCeiling) {
    open_on_T();
    auto centre_uv = [&] {
        return std::array<double, 2>{(100.0 - editor->ImgLeft - editor->PanOffsetX) / editor->ImgWidth,
                                     (50.0 - editor->ImgTop - editor->PanOffsetY) / editor->ImgHeight};
    };
    editor->tbrTextureMapping_ButtonClick("Pan");
    drag(100, 50, 130, 40);
    EXPECT_EQ(editor->PanOffsetX, 30);
    EXPECT_EQ(editor->PanOffsetY, -10);
    std::array<double, 2> before = centre_uv();
    editor->tbrTextureMapping_ButtonClick("Zoom");
    drag(100, 50, 100, 150, 4);
    EXPECT_GT(editor->MapZoom, 1.5);
    std::array<double, 2> after = centre_uv();
    EXPECT_NEAR(after[0], before[0], 1.0 / editor->ImgWidth);
    EXPECT_NEAR(after[1], before[1], 1.0 / editor->ImgHeight);
    // Far out: exactly 0.01 view pixels per texel.
    drag(100, 50, 100, -5000);
    EXPECT_EQ(editor->MapZoom * editor->InitialZoom, 0.01);
    EXPECT_GE(editor->ImgWidth, 1);
    EXPECT_GE(editor->ImgHeight, 1);
    // Far in: a side never passes 2^30 pixels, and no step overflows.
    for (int i = 0; i < 30; ++i) drag(100, 50, 100, 5000);
    EXPECT_LE(editor->ImgWidth, 1 << 30);
    EXPECT_GT(editor->ImgWidth, 1 << 29);
    EXPECT_EQ(log_text().find("Error"), std::string::npos) << log_text();
    EXPECT_EQ(engine_boxes(), 0);
}

TEST_F(TextureMapViewTest, AResizeScalesThePixelPanAndFitsAgain) {
    open_on_T();
    editor->PanOffsetX = 20;
    editor->PanOffsetY = -10;
    editor->PanX = 7;
    vxp::set_client_size(shown.window, 400, 100);
    editor->Form_Resize();
    EXPECT_EQ(editor->PanOffsetX, 40);
    EXPECT_EQ(editor->PanOffsetY, -10);
    EXPECT_EQ(editor->PanX, 7);
    EXPECT_EQ(editor->ImgWidth, 200);
    EXPECT_EQ(editor->ImgLeft, 100);
    // Minimized: nothing changes.
    vxp::set_client_size(shown.window, 0, 0);
    editor->Form_Resize();
    EXPECT_EQ(editor->PanOffsetX, 40);
    EXPECT_EQ(editor->ImgWidth, 200);
}

TEST_F(TextureMapViewTest, KeysChooseToolsZoomToTheExtentAndRunUndoAndRedo) {
    int undos = 0, redos = 0;
    ctx.commands().add({"mnuUndo", 0, "", {}, [&] { ++undos; }});
    ctx.commands().add({"mnuRedo", 0, "", {}, [&] { ++redos; }});
    open_on_T();
    struct Case {
        std::vector<int> keys;
        int mode;
        const char *cursor;
        int undos, redos;
        bool zoomed;
    };
    const int ctrl = vxp::key_control, shift = vxp::key_shift;
    const Case cases[] = {
        {{ctrl, shift, 'Z'}, kTexSelect, "", 0, 0, true},
        {{ctrl, 'Z'}, kTexSelect, "", 1, 0, false},
        {{ctrl, 'A'}, kTexSelect, "", 0, 1, false},
        {{shift, '1'}, kTexMove, "Pointer", 0, 0, false},
        {{shift, '2'}, kTexRotate, "Pointer", 0, 0, false},
        {{shift, '3'}, kTexScale, "Pointer", 0, 0, false},
        {{shift, 'Z'}, kTexSelect, "", 0, 0, true},
        {{'Z'}, kTexZoom, "Zoom", 0, 0, false},
        {{'P'}, kTexPan, "Pan", 0, 0, false},
        {{'S'}, kTexSelect, "Select", 0, 0, false},
    };
    for (const Case &c : cases) {
        editor->SetToolMode(kTexSelect);
        editor->MapZoom = 1;
        editor->SetupWithNewZoom();
        shown.cursor.clear();
        undos = redos = 0;
        for (int k : c.keys) vxp::set_key_down(k, true);
        editor->Form_KeyDown();
        for (int k : c.keys) vxp::set_key_down(k, false);
        EXPECT_EQ(editor->MapToolMode, c.mode) << c.keys.back();
        EXPECT_EQ(shown.cursor, c.cursor) << c.keys.back();
        EXPECT_EQ(undos, c.undos) << c.keys.back();
        EXPECT_EQ(redos, c.redos) << c.keys.back();
        EXPECT_EQ(editor->MapZoom != 1, c.zoomed) << c.keys.back();
    }
    // A key held down acts once for the rows that want it newly pressed.
    vxp::set_key_down(ctrl, true);
    vxp::set_key_down('Z', true);
    editor->Form_KeyDown();
    editor->Form_KeyDown();
    vxp::clear_keys();
    EXPECT_EQ(undos, 1);
}

TEST_F(TextureMapViewTest, ClosingWithTheWorldAndReopeningStartsAfresh) {
    open_on_T();
    drag(-5, -5, 305, 105);
    editor->tbrTextureMapping_ButtonClick("Pan");
    drag(100, 50, 120, 50);
    ASSERT_GT(editor->TexSelPts.count(), 0);
    worlds->UnloadWorld();
    EXPECT_FALSE(editor->Loaded());
    EXPECT_EQ(shown.closed, 1);
    EXPECT_EQ(editor->BufferDC(), 0u);
    ASSERT_TRUE(worlds->LoadWorld(fixture("empty.wld")));
    editor->Show();
    EXPECT_TRUE(editor->Loaded());
    EXPECT_EQ(editor->MapZoom, 1);
    EXPECT_EQ(editor->PanOffsetX, 0);
    EXPECT_EQ(editor->PanX, 0);
    EXPECT_EQ(editor->MapToolMode, kTexSelect);
    EXPECT_EQ(editor->TexSelPts.count(), 0);
    EXPECT_EQ(editor->TexSelPtsPartOfSelPols.count(), 0);
    EXPECT_EQ(engine_boxes(), 0);
}

TEST_F(TextureMapViewTest, TheLinkLoadsOnTheHeightReadAndShowsOrRestores) {
    select_group(T);
    EXPECT_FALSE(editor->Loaded());
    TextureMapEditorLink *link = ctx.part<TextureMapEditorLink>();
    ASSERT_EQ(link, editor);
    EXPECT_EQ(link->ClientHeight(), 300);
    EXPECT_TRUE(editor->Loaded());
    link->Show();
    link->Restore();
    EXPECT_EQ(shown.shown, 1);
    EXPECT_EQ(shown.restored, 1);
    bool asked = false;
    doc.events().texture_editor_asked.publish(asked);
    EXPECT_TRUE(asked);
}

// Opened again on another group after a new picture was given to it, the view shows that group's
// picture, the one its list names, and not the one of the group it showed before.
TEST_F(TextureMapViewTest, OpenedAgainOnAnotherGroupTheViewShowsThatGroupsPicture) {
    open_on_T();
    ASSERT_EQ(buffer_pixel(196, 50), texel(62, 16));
    editor->Close();
    vxtest::scratch_dir elsewhere;
    std::string file = elsewhere.file("Plain.bmp");
    write_test_bmp(file, 8, 8);  // texels of red y * 8, green x * 4: dark where T's are bright
    std::uint32_t plain = engine::bitmap_load(file.c_str(), -1);
    ASSERT_NE(plain, 0u);
    std::uint32_t U = group("U");
    std::uint32_t u0 = square(U, 40, 100, 10);
    engine::polygon_set_bitmap_fill(u0, plain);
    select_group(U);
    editor->Show();
    editor->Form_Resize();
    ASSERT_EQ(shown.names, std::vector<std::string>{engine::entity_name(plain)});
    EXPECT_EQ(editor->MapWidth, 8);
    ASSERT_TRUE(editor->HasPicture());
    // The view's right edge shows the last column of Plain (green 28), not T's (green 248).
    EXPECT_EQ(buffer_pixel(editor->ImgLeft + editor->ImgWidth - 4, 50), texel(7, 4)) << engine::entity_name(plain);
}

}  // namespace
}  // namespace braxel::test

namespace braxel::test {
namespace {

TEST_F(TextureMapViewTest, ABitmapWithoutASizeCountsAsNoneAndIsReportedOnce) {
    open_on_T();
    editor->MapZoom = 2;
    editor->cmbTextures_Click(pictures.file("GONE"));
    EXPECT_TRUE(editor->Loaded());
    EXPECT_EQ(editor->MapWidth, 256);
    EXPECT_EQ(editor->MapHeight, 256);
    // Fitted into 200 x 100 at the zoom of 2; the picture file is missing too: the choice goes on
    // without a picture, and the status line names what was not found.
    EXPECT_EQ(editor->ImgWidth, 200);
    EXPECT_EQ(editor->ImgHeight, 200);
    EXPECT_FALSE(editor->HasPicture());
    EXPECT_NE(shown.status.find("GONE"), std::string::npos) << shown.status;
    const std::string log = log_text();
    std::size_t first = log.find("has no size");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("has no size", first + 1), std::string::npos) << "reported once";
    // The view still draws: background, frame and coordinates.
    editor->SetupWithNewZoom();
    EXPECT_EQ(editor->ImgWidth, 200);
    EXPECT_EQ(buffer_pixel(0, 50), vxp::make_colour(248, 252, 248));  // q0's corner (0, 0.5)
    // The boxes are the editor's own report of no size, none of the engine's.
    for (const auto &b : boxes->boxes()) EXPECT_EQ(b.text.find("VORNIX_"), std::string::npos) << b.text;
}

}  // namespace
}  // namespace braxel::test
