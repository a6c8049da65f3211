// The mouse wheel over the main window's views against the real engine, as a new designer meets
// it on a level from File > New: a click in a view gives it the focus, and the wheel then moves
// that view's camera away (forward) or nearer (back); before any click the views take no notch.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

#include "app/main_window.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/engine_start.h"
#include "editor/support/new_level.h"
#include "editor/support/qt_app.h"
#include "engine/binding_control.h"
#include "prefs/preferences.h"
#include "ui/viewports/viewport_panel.h"
#include "viewports/viewports.h"

namespace braxel {
namespace {

class ViewWheelWindowTest : public test::EditorTest {
protected:
    ViewWheelWindowTest() {
        test::start_on_the_engine(store);
    }
    static void click(QWidget *view) {
        const QPointF at(view->width() / 2.0, view->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(view, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, view->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(view, &release);
        QCoreApplication::processEvents();
    }
    static void wheel(QWidget *view, int notches) {
        const QPointF at(view->width() / 2.0, view->height() / 2.0);
        QWheelEvent e(at, view->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &e);
    }
    // How far the view's camera stands from the point it looks at.
    static double distance(const OrbitCamera &c) {
        double sum = 0;
        for (std::size_t i = 0; i < 3; ++i) sum += (c.CamLocation[i] - c.LookAtPoint[i]) * (c.CamLocation[i] - c.LookAtPoint[i]);
        return std::sqrt(sum);
    }
};

TEST_F(ViewWheelWindowTest, AClickInAViewAndTheWheelMoveThatViewsCameraOutAndIn) {
    MainWindow window(store, "");
    MainForm &form = window.form();
    test::start_window(window, true);
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();
    ASSERT_NE(test::new_box(form), 0u);
    Viewports &views = *form.part<Viewports>();

    for (int index : {0, 2}) {
        SCOPED_TRACE(index);
        QWidget *view = window.viewport_widgets()->viewport(index);
        ASSERT_NE(view, nullptr);
        click(view);
        ASSERT_TRUE(views.PicBoxHasFocus);
        ASSERT_EQ(views.PicBoxFocused, index);
        const double start = distance(views.ViewportCams[static_cast<std::size_t>(index)]);

        wheel(view, 1);
        form.ScrollCheck();
        const double out = distance(views.ViewportCams[static_cast<std::size_t>(index)]);
        EXPECT_GT(out, start) << "a forward notch moves the camera away";

        wheel(view, -1);
        form.ScrollCheck();
        wheel(view, -1);
        form.ScrollCheck();
        EXPECT_LT(distance(views.ViewportCams[static_cast<std::size_t>(index)]), start)
            << "two back notches bring it nearer than it started";
    }
    form.Unload();
}

}  // namespace
}  // namespace braxel
