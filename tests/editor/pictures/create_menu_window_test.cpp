// The Create menu's Standard Groups items in the editor's window against the real engine: each
// builds its primitive with the New Object panel's values, selects it, records it once and leaves
// the panel showing in the workspace; the panel's spin boxes show the preference's decimals.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTabWidget>

#include "app/main_window.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/qt_app.h"
#include "engine/binding_control.h"
#include "engine/world_calls.h"
#include "groups/new_object_panel.h"
#include "prefs/preferences.h"
#include "spinner/spinner.h"
#include "undo/undo_stack.h"

namespace braxel {
namespace {

class CreateMenuWindow : public test::EditorTest {
protected:
    CreateMenuWindow() {
        test::qt_app();
        vornix::set_library_file(VORNIX_LIBRARY);
        LoadPreferences(store);
    }
};

TEST_F(CreateMenuWindow, EachStandardGroupItemBuildsSelectsAndRecordsItsPrimitive) {
    MainWindow window(store, "");
    window.form().Initialize();
    ASSERT_TRUE(window.form().Load());
    window.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.form().WorldLoaded);
    CommandRegistry &commands = window.form().context().commands();
    auto *list = window.findChild<QComboBox *>("cmbNewObjType");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentText(), "BOX");
    for (twirlex::Spinner *box : window.findChildren<twirlex::Spinner *>())
        if (box->objectName().startsWith("spnBox")) EXPECT_EQ(box->DecimalAccuracy(), app_prefs().SignificantDecimals);

    const char *names[] = {"Plane01", "Box01", "Sphere01", "Cylinder01", "Cone01", "Torus01"};
    const char *texts[] = {"PLANE", "BOX", "SPHERE", "CYLINDER", "CONE", "TORUS"};
    for (int item = 0; item < 6; ++item) {
        SCOPED_TRACE(names[item]);
        ASSERT_TRUE(commands.run("mnuStdGroup(" + std::to_string(item) + ")"));
        std::uint32_t group = engine::group_by_name(names[item]);
        ASSERT_NE(group, 0u);
        const SelectionState &s = window.form().Doc.selection();
        EXPECT_EQ(s.CurrSelEntityType, kEntityGroup);
        EXPECT_EQ(s.CurrSelEntityHandle, group);
        EXPECT_EQ(window.form().UndoStack->count(), item + 1);
        EXPECT_EQ(window.form().UndoStack->at(1)->ActionType, kActionCreate);
        // The workspace shows the New Object panel with the item's type.
        EXPECT_EQ(window.workspace_tabs()->currentIndex(), 1);
        EXPECT_FALSE(window.findChild<QWidget *>("frmNewObj")->isHidden());
        EXPECT_EQ(list->currentText(), texts[item]);
    }
    window.close();
}

}  // namespace
}  // namespace braxel
