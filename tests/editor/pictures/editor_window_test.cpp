// The editor's main window against the real engine, offscreen, opening the small world from its
// command line: the viewport widgets show the engine's pictures. The window is kept as a picture
// in the test output.
#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>

#include "app/main_window.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/qt_app.h"
#include "engine/binding_control.h"
#include "prefs/preferences.h"
#include "viewports/viewports.h"

namespace braxel {
namespace {

class EditorWindow : public test::EditorTest {
protected:
    EditorWindow() {
        test::qt_app();
        vornix::set_library_file(VORNIX_LIBRARY);
        LoadPreferences(store);
    }
    static std::string views_world() { return std::string(VX_FIXTURES_DIR) + "/worlds/views.wld"; }
};

TEST_F(EditorWindow, ShowsTheWorldNamedOnItsCommandLineInFourViewports) {
    MainWindow window(store, "\"" + views_world() + "\"");
    window.form().Initialize();
    ASSERT_TRUE(window.form().Load());
    window.resize(1000, 700);
    window.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.form().WorldLoaded);
    window.form().Views->mnuRedrawAllViews_Click();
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

}  // namespace
}  // namespace braxel
