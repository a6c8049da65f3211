// The main window's workspace and selection together, against the real engine: a click in the
// top view selects a group, the edit tab's selectors offer its edit modes, choosing "Polygon"
// builds the welded sets, and the Edit menu's Select All takes every polygon of the group.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>

#include "app/main_window.h"
#include "editor/support/clicked_group.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/qt_app.h"
#include "support/scratch_dir.h"
#include "engine/binding_control.h"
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
        seed_headless_start();
        test::qt_app();
        vornix::set_library_file(VORNIX_LIBRARY);
        LoadPreferences(store);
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
