// The editor's main window against the real engine, offscreen, opening the small world from its
// command line: the viewport widgets show the engine's pictures. The window is kept as a picture
// in the test output.
#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>

#include <vxplatform/gdi.h>

#include "app/main_window.h"
#include "editor/support/shown_window.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/engine_start.h"
#include "editor/support/qt_app.h"
#include "engine/binding_control.h"
#include "prefs/preferences.h"
#include "viewports/viewports.h"

namespace braxel {
namespace {

class EditorWindow : public test::EditorTest {
protected:
    EditorWindow() {
        test::start_on_the_engine(store);
        // The construction grids' axes cross at the views' centres, where these tests read colours.
        app_prefs().StartUpGrid = 0;
    }
    static std::string views_world() { return std::string(VX_FIXTURES_DIR) + "/worlds/views.wld"; }
};

TEST_F(EditorWindow, ShowsTheWorldNamedOnItsCommandLineInFourViewports) {
    MainWindow window(store, "\"" + views_world() + "\"");
    ASSERT_TRUE(test::show_main_window(window, {1000, 700}));
    ASSERT_TRUE(window.form().WorldLoaded);
    window.form().part<Viewports>()->mnuRedrawAllViews_Click();
    QCoreApplication::processEvents();

    std::filesystem::create_directories(TEST_OUTPUT_DIR);
    EXPECT_TRUE(window.grab().save(QString(TEST_OUTPUT_DIR) + "/braxel_views.png"));

    // The Top view (top left) shows the yellow cube in its centre, the Front view (top right)
    // the green one.
    auto centre = [&](int i) {
        QWidget *vp = window.viewport_widgets()->viewport(i);
        return QColor(vp->grab().toImage().pixel(vp->width() / 2, vp->height() / 2));
    };
    EXPECT_EQ(centre(0), QColor(255, 255, 0));
    EXPECT_EQ(centre(1), QColor(0, 255, 0));
    EXPECT_EQ(window.viewport_widgets()->viewport(2)->label()->text(), "Perspective");
    EXPECT_NE(window.windowTitle().toStdString().find("views.wld"), std::string::npos);
    window.close();
    EXPECT_FALSE(window.form().WorldLoaded);
}

// The world opens before the window shows, while the viewports have no size yet: showing the
// window paints each one at the size it is shown at, with no redraw asked for.
TEST_F(EditorWindow, ShowingTheWindowPaintsTheViewportsAtTheirShownSize) {
    MainWindow window(store, "\"" + views_world() + "\"");
    ASSERT_TRUE(test::show_main_window(window, {1000, 700}));
    for (int i = 0; i < 4; ++i) {
        ViewportWidget *vp = window.viewport_widgets()->viewport(i);
        vxp::picture_view pv;
        ASSERT_TRUE(vxp::get_window_picture(vp->window(), pv));
        EXPECT_EQ(pv.width, vp->width() - 2) << i;
        EXPECT_EQ(pv.height, vp->height() - 2) << i;
    }
    QWidget *top = window.viewport_widgets()->viewport(0);
    EXPECT_EQ(QColor(top->grab().toImage().pixel(top->width() / 2, top->height() / 2)), QColor(255, 255, 0));
    window.close();
}

}  // namespace
}  // namespace braxel
