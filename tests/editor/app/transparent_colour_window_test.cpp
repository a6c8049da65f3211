// The transparent colour of a model's picture as a designer gives it, in the main window against
// the real engine, offscreen: a sign whose picture is a green board on magenta, one of its polygons
// clicked in the Top view, Transparency ticked, the colour button pressed, the magenta clicked in
// the picker's picture, "Apply to all polygons with same bitmap." ticked, Ok. The views leave the
// magenta undrawn, also for a picture the engine resizes to sides that are powers of two; Ctrl+S
// saves the world so that, opened again, it leaves the magenta undrawn too. Each view is kept as a
// picture in the test output.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "braxel_calls.h"
#include "editor/support/clicked_group.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/engine_start.h"
#include "editor/support/shown_window.h"
#include "editor/support/window_mouse.h"
#include "engine/texture_calls.h"
#include "engine/world_calls.h"
#include "groups/group_tree.h"
#include "host/workspace_tabs.h"
#include "locale/locale_resources.h"
#include "prefs/preferences.h"
#include "tools/zoom_extents.h"
#include "support/bmp8_file.h"
#include "textures/colour_picker.h"
#include "ui/textures/colour_picker_dialog.h"
#include "ui/viewports/viewport_panel.h"
#include "viewports/viewports.h"
#include "world/world_life.h"

namespace braxel {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kMagenta = 0xFF00FF, kBoard = 0x10A020, kRed = 0x0000FF;  // red in the low byte

// A sign: a board of 200 x 200 standing in the plane x = 0 facing +x, and its roof lying at z = 100
// facing up, both showing the picture SIGN.
const char *const kSignWorld =
    "BEGIN_DESIGN:\n"
    "BEGIN_MODULE: main\n"
    "\tOBJECT:\n\t\tMODULE_NAME: Sign\n\t\tMATRIX:\n\t\t\t1 0 0 0\n\t\t\t0 1 0 0\n\t\t\t0 0 1 0\n\t\t\t0 0 0 1\n"
    "\tEND_OBJECT:\n"
    "END_MODULE: main\n"
    "BEGIN_MODULE: Sign\n"
    "\tPOLYGON: board\n\t\tCOLOR: 128 128 128\n\t\tBITMAP: SIGN\n\t\tTRANSPARENT: -1\n\t\tROTATED: NO\n"
    "\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 4\n"
    "\t\t\t0 -100 100 0 0 100\n\t\t\t0 100 100 1 0 100\n\t\t\t0 100 -100 1 1 100\n\t\t\t0 -100 -100 0 1 100\n"
    "\tPOLYGON: roof\n\t\tCOLOR: 128 128 128\n\t\tBITMAP: SIGN\n\t\tTRANSPARENT: -1\n\t\tROTATED: NO\n"
    "\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 4\n"
    "\t\t\t-100 100 100 0 0 100\n\t\t\t100 100 100 1 0 100\n\t\t\t100 -100 100 1 1 100\n\t\t\t-100 -100 100 0 1 100\n"
    "END_MODULE: Sign\n"
    "END_DESIGN:\n";

// A picture of the sign: its file (kind and size) and what it shows.
struct SignPicture {
    const char *what;
    const char *extension;  // ".bmp" or ".jpg"
    int width, height;
    // 0 magenta, 1 the board's green, 2 red
    int (*pixel)(int x, int y, int width, int height);
};

// The board in the middle half, magenta round it.
int board_on_magenta(int x, int y, int w, int h) { return x >= w / 4 && x < 3 * w / 4 && y >= h / 4 && y < 3 * h / 4; }
// A grate: the board's green crossed by dots of red, more of them than of the magenta of its top two
// rows. At 92 x 92 the engine draws it at 64 x 64, where the dots are gone.
int grate(int x, int y, int, int) { return y < 2 ? 0 : (x % 3 == 1 && y % 3 == 1) ? 2 : 1; }

const SignPicture kSignPictures[] = {
    {"a BMP", ".bmp", 16, 16, board_on_magenta},
    {"a JPEG", ".jpg", 16, 16, board_on_magenta},
    {"a BMP of no power-of-two size whose red dots go at the engine's size", ".bmp", 92, 92, grate},
};

class TransparentColourWindow : public test::EditorTest {
protected:
    TransparentColourWindow() {
        test::start_on_the_engine(store);
        app_prefs().StartUpGrid = 0;
    }
    // The sign's world in the folder, its picture SIGN in bitmaps/. The world file.
    static std::string sign_world(const std::string &folder, const SignPicture &picture) {
        fs::create_directories(folder + "/bitmaps");
        std::ofstream(folder + "/sign.wld") << kSignWorld;
        const std::string file = folder + "/bitmaps/SIGN" + picture.extension;
        const std::vector<std::int32_t> colours = {kMagenta, kBoard, kRed};
        const int w = picture.width, h = picture.height;
        if (std::string(picture.extension) == ".bmp") {
            EXPECT_TRUE(vxtest::write_bmp8(file, w, h, colours, [&](int x, int y) { return picture.pixel(x, y, w, h); }));
        } else {
            QImage image(w, h, QImage::Format_RGB32);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const std::int32_t c = colours[static_cast<std::size_t>(picture.pixel(x, y, w, h))];
                    image.setPixel(x, y, qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
                }
            EXPECT_TRUE(image.save(QString::fromStdString(file), "JPG", 95));
        }
        return folder + "/sign.wld";
    }
    // The pixels of the four views, each kept in the test output as `name`_<view>.png.
    static std::vector<QImage> views(MainWindow &window, const std::string &name, bool redraw = true) {
        if (redraw) window.form().part<Viewports>()->mnuRedrawAllViews_Click();
        QCoreApplication::processEvents();
        std::vector<QImage> out;
        fs::create_directories(TEST_OUTPUT_DIR);
        for (int i = 0; i < 4; ++i) {
            QWidget *vp = window.viewport_widgets()->viewport(i);
            out.push_back(vp->grab().toImage());
            out.back().save(QString::fromStdString(std::string(TEST_OUTPUT_DIR) + "/" + name + "_" + std::to_string(i) + ".png"));
        }
        return out;
    }
    static bool magenta(const QColor &c) { return c.red() > 200 && c.green() < 80 && c.blue() > 200; }
    // How many pixels of the views are near magenta, and how many near the board's green.
    static std::pair<int, int> magenta_and_board(const std::vector<QImage> &pictures) {
        int near_magenta = 0, board = 0;
        for (const QImage &p : pictures)
            for (int y = 0; y < p.height(); ++y)
                for (int x = 0; x < p.width(); ++x) {
                    const QColor c(p.pixel(x, y));
                    near_magenta += magenta(c);
                    board += c.red() < 60 && c.green() > 120 && c.blue() < 80;
                }
        return {near_magenta, board};
    }
    // The sign's roof clicked in the Top view in the Polygon sub-mode of Edit Geometry.
    static void click_roof_in_top(MainWindow &window, std::uint32_t group) {
        MainForm &form = window.form();
        GroupTree &tree = *form.part<GroupTree>();
        tree.nodes().select(group_key(group));
        tree.NodeClick(group_key(group));
        window.workspace_tabs()->setCurrentIndex(1);
        form.part<WorkspaceTabs>()->ChooseObj(message(4));
        form.part<WorkspaceTabs>()->ChooseEditGeom(message(10));
        QCoreApplication::processEvents();
        // The roof tops the group; a point of it off its middle is clear of the board, which Top
        // sees edge-on.
        double box[6];
        engine::group_bounding_box(group, box);
        const double on_roof[3] = {(box[0] + box[3]) / 2 + 30, (box[1] + box[4]) / 2 + 30, box[5]};
        ASSERT_TRUE(test::click_in_top(window, on_roof));
        QCoreApplication::processEvents();
    }
    // Transparency ticked, the colour button pressed; in the picker a click at its picture's
    // top-left corner (magenta), "Apply to all polygons with same bitmap." ticked, Ok.
    static void pick_magenta_for_all(MainWindow &window) {
        auto *transparency = window.findChild<QCheckBox *>("chkEditPolTrans");
        auto *button = window.findChild<QPushButton *>("cmdPoltextureTransparentClr");
        ASSERT_NE(transparency, nullptr);
        ASSERT_NE(button, nullptr);
        transparency->click();
        QCoreApplication::processEvents();
        ASSERT_TRUE(transparency->isChecked());
        ASSERT_TRUE(button->isEnabled());
        std::int32_t picked = -1;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<ColourPickerDialog *>(QApplication::activeModalWidget());
            if (!dialog) return;
            QCoreApplication::processEvents();  // the dialog shown and laid out
            QWidget *picture = dialog->picture();
            picture->repaint();
            test::window_mouse(picture, QPoint(2, 2), QEvent::MouseButtonPress, Qt::LeftButton);
            test::window_mouse(picture, QPoint(2, 2), QEvent::MouseButtonRelease, Qt::LeftButton);
            picked = dialog->picker().Color;
            dialog->findChild<QCheckBox *>("Check1")->setChecked(true);
            dialog->findChild<QPushButton *>("cmdOK")->click();
        });
        button->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(magenta(QColor(picked & 0xFF, (picked >> 8) & 0xFF, (picked >> 16) & 0xFF)))
            << "the picker's click found " << std::hex << picked;
    }
};

TEST_F(TransparentColourWindow, ThePickedColourIsLeftUndrawnAndStaysSoWhenTheWorldIsSavedAndOpenedAgain) {
    int n = 0;
    for (const SignPicture &row : kSignPictures) {
        SCOPED_TRACE(row.what);
        const std::string world = sign_world(dir.file("sign" + std::to_string(++n)), row);
        const std::string name = "transparent_colour_" + std::to_string(n);
        MainWindow window(store, "");
        ASSERT_TRUE(test::show_main_window(window, {1000, 700}));
        ASSERT_TRUE(window.form().part<WorldLife>()->LoadWorld(world));
        window.form().part<ZoomExtents>()->ZoomExtentAll();
        QCoreApplication::processEvents();
        const std::uint32_t sign = engine::group_by_name("Sign");
        ASSERT_NE(sign, 0u);
        std::vector<std::uint32_t> polygons;
        for (std::uint32_t p = engine::group_first_polygon(sign); p; p = engine::group_next_polygon(sign, p))
            polygons.push_back(p);
        ASSERT_EQ(polygons.size(), 2u);
        ASSERT_GT(magenta_and_board(views(window, name + "_before")).first, 100) << "the views draw the magenta";

        click_roof_in_top(window, sign);
        ASSERT_EQ(window.form().Doc.selection().NumOfSelPols(), 1);
        ASSERT_EQ(engine::entity_name(window.form().Doc.selection().SelPolsArray[1]), "roof");
        pick_magenta_for_all(window);
        for (std::uint32_t p : polygons)
            EXPECT_GE(engine::textures::polygon_transparent_index_of(p), 0) << engine::entity_name(p);
        const auto picked = magenta_and_board(views(window, name + "_picked", false));
        EXPECT_EQ(picked.first, 0) << "magenta pixels after Ok";
        EXPECT_GT(picked.second, 50) << "the board is still drawn";

        // Ctrl+S, then the world opened again.
        window.activateWindow();
        for (int turn = 0; turn < 100 && !window.isActiveWindow(); ++turn) QCoreApplication::processEvents();
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(log_text(), "");
        EXPECT_FALSE(window.form().UndoStack->SaveRequired());
        ASSERT_TRUE(window.form().part<WorldLife>()->LoadWorld(world));
        window.form().part<ZoomExtents>()->ZoomExtentAll();
        QCoreApplication::processEvents();
        const auto reopened = magenta_and_board(views(window, name + "_reopened"));
        EXPECT_EQ(reopened.first, 0) << "magenta pixels in the world opened again";
        EXPECT_GT(reopened.second, 50);
        window.form().Unload();
    }
}

}  // namespace
}  // namespace braxel
