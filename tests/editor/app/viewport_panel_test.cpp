// The viewport panel under the offscreen platform: menu states with and without a world, the
// viewports laid out from the twips layout, their pictures shown as the windows hold them, and
// the wheel taken from the window system only while a viewport holds the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWheelEvent>

#include <vxplatform/gdi.h>
#include <vxplatform/keys.h>

#include "app/main_window.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/qt_app.h"
#include "editor/support/standin_engine.h"
#include "prefs/preferences.h"
#include "tools/tool_modes.h"
#include "viewports/viewports.h"
#include "world/world_life.h"

namespace braxel {
namespace {

class ViewportPanelTest : public test::EditorTest {
protected:
    ViewportPanelTest() {
        seed_headless_start();
        window.form().Initialize();
        EXPECT_TRUE(window.form().Load());
        window.show();
        QCoreApplication::processEvents();
    }
    test::StandinEngine engine{program, STANDIN_FULL, dir.file("engine-calls.txt")};

    // The application and the preferences exist before the window is made.
    struct App {
        explicit App(SettingsStore &store) {
            test::qt_app();
            LoadPreferences(store);
        }
    } app{store};
    MainWindow window{store, ""};
};

TEST_F(ViewportPanelTest, MenuItemsFollowTheWorld) {
    const char *const with_world[] = {"mnuCloseFile", "mnuSave", "mnuSaveAs", "mnuSelectAll", "mnuSelectInvert",
                                      "mnuHold", "mnuFetch", "mnuHideSelected", "mnuHideUnSelected",
                                      "mnuUnhideAll", "mnuRedrawAllViews", "mnuViewerMode", "mnuAddWorld"};
    ASSERT_TRUE(window.form().WorldLoaded);
    for (const char *name : with_world) EXPECT_TRUE(window.action(name)->isEnabled()) << name;
    EXPECT_TRUE(window.menu("mnuCreate")->menuAction()->isEnabled());
    EXPECT_FALSE(window.menu("mnuGrp")->menuAction()->isEnabled());

    window.form().part<WorldLife>()->mnuCloseFile_Click();
    EXPECT_FALSE(window.form().WorldLoaded);
    for (const char *name : with_world) EXPECT_FALSE(window.action(name)->isEnabled()) << name;
    EXPECT_FALSE(window.menu("mnuCreate")->menuAction()->isEnabled());
    for (const char *name : {"mnuResetViews", "mnuPreference", "mnuExit"})
        EXPECT_TRUE(window.action(name)->isEnabled()) << name;
    EXPECT_EQ(window.windowTitle(), "braxel");
}

TEST_F(ViewportPanelTest, ViewportsAreLaidOutFromTheTwipsLayout) {
    Viewports &v = *window.form().part<Viewports>();
    ViewportPanel &panel = *window.viewport_widgets();
    for (int i = 0; i < 4; ++i) {
        const TwipRect &r = v.Layout.V[static_cast<std::size_t>(i)];
        QRect g = panel.viewport(i)->geometry();
        EXPECT_EQ(g.left(), layout_pixels(r.left + v.Layout.F.left)) << i;
        EXPECT_EQ(g.top(), layout_pixels(r.top + v.Layout.F.top)) << i;
        // The platform window is the widget's client area, inside a one-pixel border.
        vxp::window_state w;
        ASSERT_TRUE(vxp::get_window(panel.viewport_window(i), w));
        EXPECT_EQ(w.width, g.width() - 2) << i;
        EXPECT_EQ(w.height, g.height() - 2) << i;
    }
    EXPECT_EQ(panel.viewport(2)->label()->text(), "Perspective");
    EXPECT_EQ(v.PicBoxFocused, 2);
    // The minimum height keeps the panel at least 6360 twips high.
    EXPECT_EQ(window.viewport_panel()->minimumHeight(), 424);
}

// A window loaded and shown without being placed first: its viewport panel has no width while
// the window is made, and is laid out again when it shows.
TEST_F(ViewportPanelTest, ViewportsOfAWindowShownUnplacedLieInsideTheirPanel) {
    MainWindow unplaced{store, ""};
    ASSERT_TRUE(unplaced.form().Load());
    unplaced.form().Activate();
    unplaced.show();
    QCoreApplication::processEvents();
    ViewportPanel &panel = *unplaced.viewport_widgets();
    QRect room = unplaced.viewport_panel()->rect();
    ASSERT_GT(room.width(), 0);
    for (int i = 0; i < 4; ++i) {
        QRect g = panel.viewport(i)->geometry();
        EXPECT_TRUE(room.contains(g)) << i << ": " << g.width() << " x " << g.height();
        EXPECT_GT(g.width(), 2) << i;
    }
    unplaced.form().Unload();
}

TEST_F(ViewportPanelTest, AViewportShowsItsWindowsPicture) {
    ViewportPanel &panel = *window.viewport_widgets();
    ViewportWidget *vp = panel.viewport(1);
    // Draw into the window's picture as the engine's copy to the screen does.
    std::uint32_t dc = vxp::get_window_dc(vp->window());
    std::uint32_t pen = vxp::create_pen(vxp::make_colour(255, 0, 0), 1);
    std::uint32_t old = vxp::select_object(dc, pen);
    vxp::move_to(dc, 0, 40);
    vxp::line_to(dc, 50, 40);
    vxp::select_object(dc, old);
    vxp::release_dc(vp->window(), dc);
    vxp::delete_object(pen);
    panel.show_picture(1);
    QImage shot = vp->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(10, 41)), QColor(255, 0, 0));  // at (9, 40) of the client area
    EXPECT_EQ(QColor(shot.pixel(10, 43)), QColor(0, 0, 0));
    panel.clear_picture(1);
    shot = vp->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(10, 41)), QColor(0, 0, 0));
}

TEST_F(ViewportPanelTest, TheWheelIsQueuedOnlyWhileAViewportHasTheFocus) {
    Viewports &v = *window.form().part<Viewports>();
    QWidget *target = window.viewport_widgets()->viewport(2);
    auto wheel = [&] {
        QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        return QApplication::sendEvent(target, &e);
    };
    v.PicBoxHasFocus = false;
    wheel();
    EXPECT_EQ(v.GetWheelMessages(), 0);
    v.PicBoxHasFocus = true;
    wheel();
    EXPECT_EQ(v.GetWheelMessages(), 1);
}

// Shift with a digit key chooses Move, Rotate or Scale though the event carries the character
// the layout gives the key with Shift; Shift+C reaches the table as C. The keys come up again
// whether Shift goes up before them or after.
TEST_F(ViewportPanelTest, ShiftShortcutsAreReadByTheirKeys) {
    Viewports &v = *window.form().part<Viewports>();
    QWidget *target = window.viewport_widgets()->viewport(2);
    v.PicBoxHasFocus = true;
    auto send = [&](QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString &text) {
        QKeyEvent e(type, key, modifiers, text);
        QApplication::sendEvent(target, &e);
    };
    struct Case {
        int key;
        const char *text;
        int vk;
        int tool;
    };
    const Case cases[] = {{Qt::Key_Exclam, "!", '1', kToolMove},
                          {Qt::Key_At, "@", '2', kToolRotate},
                          {Qt::Key_NumberSign, "#", '3', kToolScale},
                          {Qt::Key_C, "C", 'C', kToolSelect}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        window.form().part<ToolModes>()->SetToolMode(kToolSelect);
        send(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, "");
        send(QEvent::KeyPress, c.key, Qt::ShiftModifier, c.text);
        EXPECT_LT(vxp::async_key_state(c.vk), 0);
        EXPECT_EQ(v.Env.ToolMode, c.tool);
        bool shift_first = c.vk == '2';
        if (shift_first) send(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, "");
        send(QEvent::KeyRelease, shift_first ? c.vk : c.key, shift_first ? Qt::NoModifier : Qt::ShiftModifier,
             shift_first ? QString(QChar(c.vk)) : QString(c.text));
        if (!shift_first) send(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, "");
        EXPECT_GE(vxp::async_key_state(c.vk), 0);
        EXPECT_GE(vxp::async_key_state(vxp::key_shift), 0);
    }
    vxp::clear_keys();
}

// Keys let go while another program is active never reach the table: the editor forgets every
// key when it loses the activation, so none is held (nor counted as pressed) when it comes back.
TEST_F(ViewportPanelTest, TheKeyTableIsClearedWhenTheEditorLosesTheActivation) {
    QWidget *target = window.viewport_widgets()->viewport(2);
    window.form().part<Viewports>()->PicBoxHasFocus = false;  // the keys run no shortcut
    for (auto [key, text] : {std::pair{Qt::Key_Control, ""}, {Qt::Key_Alt, ""}, {Qt::Key_S, "s"}}) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &e);
    }
    ASSERT_LT(vxp::async_key_state(vxp::key_control), 0);
    QEvent away(QEvent::ApplicationDeactivate);
    QApplication::sendEvent(qApp, &away);
    for (int key : {vxp::key_control, vxp::key_alt, int('S')}) EXPECT_EQ(vxp::async_key_state(key), 0) << key;
}

}  // namespace
}  // namespace braxel
