// The main window's workspace and selection together, against the real engine: a click in the
// top view selects a group, the edit tab's selectors offer its edit modes, choosing "Polygon"
// builds the welded sets, and the Edit menu's Select All takes every polygon of the group.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <filesystem>

#include "app/main_window.h"
#include "editor/support/clicked_group.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/engine_start.h"
#include "editor/support/qt_app.h"
#include "support/scratch_dir.h"
#include "engine/binding_control.h"
#include "errors/runtime.h"
#include "engine/overlay_calls.h"
#include "engine/world_calls.h"
#include "prefs/preferences.h"
#include "selection/selection_commands.h"
#include "host/workspace_tabs.h"
#include "viewports/viewports.h"
#include "world/world_life.h"

namespace braxel {
namespace {

class WorkspaceSelectionTest : public test::EditorTest {
protected:
    WorkspaceSelectionTest() {
        test::start_on_the_engine(store);
    }
};

TEST_F(WorkspaceSelectionTest, AClickedGroupCanBeEditedAndItsPolygonsSelectedFromTheMenu) {
    MainWindow window(store, "");
    test::open_world_and_click_group(window, "worlds/views.wld", "green");
    MainForm &form = window.form();

    window.workspace_tabs()->setCurrentIndex(1);
    QComboBox *obj = window.workspace_widgets()->obj_selector();
    ASSERT_EQ(obj->count(), 3);
    obj->setCurrentIndex(1);
    emit obj->activated(1);
    EXPECT_TRUE(form.part<WorkspaceTabs>()->is_edit_geometry());
    QComboBox *sub = window.workspace_widgets()->edit_geom_selector();
    sub->setCurrentIndex(1);
    emit sub->activated(1);
    EXPECT_TRUE(form.part<WorkspaceTabs>()->polygon_mode());
    EXPECT_EQ(form.Doc.selection().WeldedPointsCount(), 8);  // the cube's eight corners

    window.action("mnuSelectAll")->trigger();
    EXPECT_EQ(form.Doc.selection().NumOfSelPols(), 6);
    EXPECT_EQ(form.Doc.selection().NumOfSelPolsRelatedPts(), 8);
    window.action("mnuSelectInvert")->trigger();
    EXPECT_EQ(form.Doc.selection().NumOfSelPols(), 0);
    form.Unload();
}

}  // namespace
}  // namespace braxel

namespace braxel {
namespace {

void drag(QWidget *handle, Qt::MouseButtons buttons, int from_y, int to_y) {
    Qt::MouseButton button = buttons & Qt::LeftButton ? Qt::LeftButton : Qt::RightButton;
    QPointF at(2, from_y), to(2, to_y);
    QMouseEvent press(QEvent::MouseButtonPress, at, handle->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(handle, &press);
    QMouseEvent move(QEvent::MouseMove, to, handle->mapToGlobal(to), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, handle->mapToGlobal(to), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &release);
}

TEST_F(WorkspaceSelectionTest, TheEditGeometryPanelScrollsWithTheHandleDraggedByTheLeftButtonAlone) {
    MainWindow window(store, "");
    test::open_world_and_click_group(window, "worlds/views.wld", "green");
    window.resize(1000, 560);
    window.show();
    window.workspace_tabs()->setCurrentIndex(1);
    QComboBox *obj = window.workspace_widgets()->obj_selector();
    obj->setCurrentIndex(1);
    emit obj->activated(1);
    QCoreApplication::processEvents();
    WorkspaceWidgets &widgets = *window.workspace_widgets();
    const EditGroupScrollBar &model = widgets.group_scroll();
    QWidget *handle = widgets.scroll_handle();
    QWidget *geom = window.findChild<QWidget *>("frmEditGeom");
    ASSERT_TRUE(handle && geom);
    ASSERT_GT(model.Overflow(), 0);
    EXPECT_TRUE(handle->isVisible());
    EXPECT_TRUE(widgets.scroll_track()->isVisible());
    EXPECT_EQ(handle->width(), 5);  // 75 twips
    EXPECT_EQ(geom->y(), twips_to_pixels(-80));
    // The handle's pixels follow the model's twips.
    EXPECT_EQ(handle->height(), twips_to_pixels(model.HandleHeight));

    // A drag of 40 pixels with the left button moves the handle and the panel 40 pixels (600 twips).
    int top = handle->y();
    drag(handle, Qt::LeftButton, 3, 43);
    EXPECT_EQ(handle->y(), top + 40);
    EXPECT_EQ(model.PanelTop[1], -80 - 600);
    EXPECT_EQ(geom->y(), twips_to_pixels(-680));
    // Right, or left and right together: nothing moves.
    drag(handle, Qt::RightButton, 3, 60);
    drag(handle, Qt::LeftButton | Qt::RightButton, 3, 60);
    EXPECT_EQ(handle->y(), top + 40);
    // Far past the end: the handle stops at the end of the track and the panel shows its bottom.
    drag(handle, Qt::LeftButton, 3, 2000);
    EXPECT_EQ(model.HandleTop, model.TrackTop + model.TrackHeight - model.HandleHeight);
    EXPECT_DOUBLE_EQ(model.PanelTop[1], -80 - model.Overflow());
    std::filesystem::create_directories(TEST_OUTPUT_DIR);
    EXPECT_TRUE(window.workspace_tabs()->grab().save(QString(TEST_OUTPUT_DIR) + "/edit_group_tab_scrolled.png"));
    // Another mode brings the handle back to the start.
    obj->setCurrentIndex(0);
    emit obj->activated(0);
    EXPECT_EQ(model.HandleTop, model.TrackTop);
    window.form().Unload();
}

// The wheel over the edit-geometry panel (its frame, where the wheel over its controls ends) slides it as the handle does,
// a notch at a time, and stops at its end; while a viewport holds the focus the viewport takes it.
TEST_F(WorkspaceSelectionTest, TheWheelOverTheEditGeometryPanelSlidesIt) {
    MainWindow window(store, "");
    test::open_world_and_click_group(window, "worlds/views.wld", "green");
    window.workspace_tabs()->setCurrentIndex(1);
    QComboBox *obj = window.workspace_widgets()->obj_selector();
    obj->setCurrentIndex(1);
    emit obj->activated(1);
    QCoreApplication::processEvents();
    const EditGroupScrollBar &model = window.workspace_widgets()->group_scroll();
    QWidget *geom = window.findChild<QWidget *>("frmEditGeom");
    QWidget *frame = window.findChild<QWidget *>("frmEditGrps");
    ASSERT_TRUE(geom && frame);
    ASSERT_GT(model.Overflow(), EditGroupScrollBar::kWheelNotch);
    auto wheel = [&](int notches) {
        QPointF at(4, 4);
        QWheelEvent e(at, frame->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(frame, &e);
    };
    window.form().part<Viewports>()->PicBoxHasFocus = true;
    wheel(-1);
    EXPECT_EQ(model.PanelTop[1], -80) << "the focused viewport takes the wheel";
    window.form().part<Viewports>()->PicBoxHasFocus = false;
    wheel(-1);
    EXPECT_DOUBLE_EQ(model.PanelTop[1], -80 - EditGroupScrollBar::kWheelNotch);
    EXPECT_EQ(geom->y(), twips_to_pixels(-80 - EditGroupScrollBar::kWheelNotch));
    wheel(1);
    EXPECT_EQ(model.PanelTop[1], -80);
    wheel(-100);
    EXPECT_DOUBLE_EQ(model.PanelTop[1], -80 - model.Overflow());
    EXPECT_EQ(model.HandleTop, model.TrackTop + model.TrackHeight - model.HandleHeight);
    window.form().Unload();
}

TEST_F(WorkspaceSelectionTest, TheWorkspacesControlsFollowEachOtherInTheListedKeyboardOrder) {
    MainWindow window(store, "");
    window.form().Initialize();
    ASSERT_TRUE(window.form().Load());
    std::vector<QWidget *> listed;
    std::vector<std::string> names;
    for (const char *name : workspace_tab_order())
        if (QWidget *w = window.findChild<QWidget *>(name)) {
            listed.push_back(w);
            names.push_back(name);
        }
    ASSERT_GE(listed.size(), 8u);  // the viewports, the selectors, the name box and the check boxes
    EXPECT_EQ(names.front(), "picWindow(0)");
    EXPECT_EQ(workspace_tab_order().size(), 85u);
    // Along the focus chain from the first, the listed controls come in the list's order.
    std::vector<std::string> met;
    QWidget *w = listed.front();
    for (int steps = 0; steps < 10000 && met.size() < listed.size(); ++steps, w = w->nextInFocusChain()) {
        for (std::size_t i = 0; i < listed.size(); ++i)
            if (listed[i] == w) met.push_back(names[i]);
    }
    EXPECT_EQ(met, names);
    window.form().Unload();
}

}  // namespace
}  // namespace braxel
