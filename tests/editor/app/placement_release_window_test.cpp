// The numeric transform opened from the Placement band of the started main window: a second click
// on the current Move or Rotate button, with the left or the right button, with a group chosen by a
// click in a view or in the group tree, at the window's opening size and after the bands were put
// back from the settings. Each click goes through the window as the pointer gives it.
#include <gtest/gtest.h>

#include <QDialog>
#include <QToolBar>
#include <QTreeWidget>

#include <string>

#include "app/main_window.h"
#include "editor/support/clicked_group.h"
#include "editor/support/closing_watch.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/engine_start.h"
#include "editor/support/qt_app.h"
#include "editor/support/window_mouse.h"
#include "engine/binding_control.h"
#include "host/tool_mode.h"
#include "prefs/preferences.h"
#include "shell/cool_bar.h"
#include "viewports/viewports.h"

namespace braxel {
namespace {

class PlacementReleaseWindowTest : public test::EditorTest {
protected:
    PlacementReleaseWindowTest() {
        test::start_on_the_engine(store);
    }

    // A click with the mouse button on the Placement band's button of the tool: the caption of the
    // modal window it opened ("" when none), which is closed again.
    static std::string click(MainWindow &window, int tool, Qt::MouseButton button) {
        QToolBar *bar = window.tool_bands()->placement();
        QWidget *widget = bar->widgetForAction(window.tool_bands()->placement_button(tool + 1));
        EXPECT_NE(widget, nullptr);
        if (!widget) return "";
        std::string caption;
        test::run_closing_what_comes_up([&] { test::window_click(widget, widget->rect().center(), button); },
                                        [&](QWidget *up) {
                                            caption = qobject_cast<QDialog *>(up) ? up->windowTitle().toStdString()
                                                                                  : "a pop-up menu";
                                        });
        return caption;
    }

    // Move, then Rotate: the first click chooses the tool, the second (with each mouse button)
    // opens the numeric transform of that tool.
    static void expect_second_clicks_open_the_dialog(MainWindow &window, const char *how) {
        struct Case {
            int tool;
            const char *caption;
        } cases[] = {{kToolMove, "Move Transform"}, {kToolRotate, "Rotate Transform"}};
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(how) + ", " + c.caption);
            EXPECT_EQ(click(window, c.tool, Qt::LeftButton), "") << "the first click chooses the tool";
            ASSERT_EQ(window.form().part<Viewports>()->Env.ToolMode, c.tool);
            EXPECT_EQ(click(window, c.tool, Qt::LeftButton), c.caption) << "left button";
            EXPECT_EQ(click(window, c.tool, Qt::RightButton), c.caption) << "right button";
        }
        EXPECT_EQ(click(window, kToolSelect, Qt::LeftButton), "");
    }
};

TEST_F(PlacementReleaseWindowTest, ASecondClickOnTheCurrentToolOpensTheNumericTransform) {
    MainWindow window(store, "");
    // The group chosen by a click in the top view, the window at its opening size, the bands as
    // its first activation put them back.
    std::uint32_t green = test::open_world_and_click_group(window, "worlds/views.wld", "green");
    ASSERT_NE(green, 0u);
    window.form().Activate();
    QCoreApplication::processEvents();
    ASSERT_EQ(window.form().World.CurrSelEntityHandle, green);
    expect_second_clicks_open_the_dialog(window, "chosen in a view");

    // The bands put back again from the settings (the preferences' Restore).
    window.form().Bands->SaveToolbars();
    window.form().Bands->RestoreToolbars();
    QCoreApplication::processEvents();
    expect_second_clicks_open_the_dialog(window, "after the bands were restored");

    // Over a button of another tool, the right button opens the band's own menu.
    EXPECT_EQ(click(window, kToolMove, Qt::RightButton), "a pop-up menu");
}

TEST_F(PlacementReleaseWindowTest, ASecondClickOpensItForAGroupChosenInTheTree) {
    MainWindow window(store, "");
    window.form().Initialize();
    ASSERT_TRUE(window.form().Load());
    window.show();
    window.form().Activate();
    ASSERT_TRUE(window.form().part<WorldLife>()->LoadWorld(vxtest::fixture("worlds/views.wld")));
    const std::uint32_t green = engine::group_by_name("green");
    window.workspace_tabs()->setCurrentIndex(0);
    QCoreApplication::processEvents();
    auto *tree = window.findChild<QTreeWidget *>("trwGroupView");
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem *node = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == "green") node = *it;
    ASSERT_NE(node, nullptr);
    tree->scrollToItem(node);
    test::window_click(tree->viewport(), tree->visualItemRect(node).center(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(window.form().World.CurrSelEntityType, 1);
    ASSERT_EQ(window.form().World.CurrSelEntityHandle, green);
    expect_second_clicks_open_the_dialog(window, "chosen in the tree");
}

}  // namespace
}  // namespace braxel
