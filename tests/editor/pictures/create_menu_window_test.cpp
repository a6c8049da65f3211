// The Create menu's Standard Groups items in the editor's window against the real engine: each
// builds its primitive with the New Object panel's values, selects it, records it once and leaves
// the panel showing in the workspace; the panel's spin boxes show the preference's decimals.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>

#include <algorithm>

#include "app/main_window.h"
#include "app/preferences_host.h"
#include "editor/support/shown_window.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/qt_app.h"
#include "engine/binding_control.h"
#include "engine/world_calls.h"
#include "groups/group_tree.h"
#include "locale/locale_resources.h"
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
    ASSERT_TRUE(test::show_main_window(window));
    ASSERT_TRUE(window.form().WorldLoaded);
    CommandRegistry &commands = window.form().context().commands();
    auto *list = window.findChild<QComboBox *>("cmbNewObjType");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentText(), "BOX");
    for (twirlex::Spinner *box : window.findChildren<twirlex::Spinner *>())
        if (box->objectName().startsWith("spnBox")) { EXPECT_EQ(box->DecimalAccuracy(), app_prefs().SignificantDecimals); }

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
        // Its node is at the top of the group tree.
        GroupTree *tree = window.form().part<GroupTree>();
        ASSERT_NE(tree, nullptr);
        const std::vector<std::uint32_t> top = tree->TopLevelGroups();
        EXPECT_NE(std::find(top.begin(), top.end(), group), top.end());
    }
    window.close();
}

TEST_F(CreateMenuWindow, TheCreationsRecordUndoesRedoesAndWhenReleasedUndoneDeletesTheGroupForGood) {
    MainWindow window(store, "");
    window.form().Initialize();
    ASSERT_TRUE(window.form().Load());
    MainForm &form = window.form();
    CommandRegistry &commands = form.context().commands();
    GroupTree *tree = form.part<GroupTree>();
    ASSERT_NE(tree, nullptr);
    const SelectionState &s = form.Doc.selection();
    ASSERT_TRUE(commands.run("mnuStdGroup(1)"));
    const std::uint32_t first = engine::group_by_name("Box01");
    ASSERT_TRUE(commands.run("mnuStdGroup(2)"));
    const std::uint32_t sphere = engine::group_by_name("Sphere01");
    ASSERT_NE(sphere, 0u);
    ASSERT_EQ(s.CurrSelEntityHandle, sphere);

    // Undo: the sphere is fake-deleted (no father, disabled, no node; its name still taken) and
    // the box selected again.
    form.mnuUndo_Click();
    EXPECT_EQ(engine::group_father(sphere), 0u);
    EXPECT_EQ(engine::group_is_disabled(sphere), 1);
    EXPECT_FALSE(tree->HasGroupNode(sphere));
    EXPECT_EQ(s.CurrSelEntityHandle, first);
    EXPECT_EQ(engine::group_by_name("Sphere01"), sphere);

    // Redo: back under the root with its node, selected.
    form.mnuRedo_Click();
    EXPECT_EQ(engine::group_father(sphere), form.World.RootGroup);
    EXPECT_TRUE(tree->HasGroupNode(sphere));
    EXPECT_EQ(s.CurrSelEntityType, kEntityGroup);
    EXPECT_EQ(s.CurrSelEntityHandle, sphere);

    // Undone again, then a new creation drops the undone record: the sphere goes for good and its
    // name is free, so the next sphere takes it.
    form.mnuUndo_Click();
    ASSERT_TRUE(commands.run("mnuStdGroup(5)"));
    EXPECT_EQ(engine::group_by_name("Sphere01"), 0u);
    ASSERT_TRUE(commands.run("mnuStdGroup(2)"));
    EXPECT_NE(engine::group_by_name("Sphere01"), 0u);
    EXPECT_EQ(form.UndoStack->count(), 3);
    window.close();
}

TEST_F(CreateMenuWindow, ALanguageChangeRefillsThePanelsListKeepingItsTypeAndValues) {
    MainWindow window(store, "");
    window.form().Initialize();
    ASSERT_TRUE(window.form().Load());
    NewObjectPanel *panel = window.form().part<NewObjectPanel>();
    ASSERT_NE(panel, nullptr);
    panel->cmbNewObjType_Click(static_cast<int>(NewObjType::Cone));
    panel->set_dim_value(2, 250);
    for (const auto &[n, text] : {std::pair<int, const char *>{85, "KEGEL"}, {115, "Hoehe"}})
        app_locale().LocaleMessageStrings[static_cast<std::size_t>(n)] = text;
    AppPreferencesHost(window).relocalize_main_window();
    auto *list = window.findChild<QComboBox *>("cmbNewObjType");
    EXPECT_EQ(list->currentText(), "KEGEL");
    EXPECT_EQ(window.findChild<QLabel *>("label23(32)")->text(), "Hoehe");
    EXPECT_EQ(window.findChild<twirlex::Spinner *>("spnBoxDim(2)")->Value(), 250);
    ASSERT_TRUE(window.form().context().commands().run("mnuStdGroup(4)"));
    EXPECT_NE(engine::group_by_name("Cone01"), 0u);
    window.close();
}

}  // namespace
}  // namespace braxel
