// The viewports' shortcuts reach the commands of the other parts in the main window, against the
// real engine: Delete takes the selected group out (and Undo brings it back), and the toolbar's and
// keys' file commands are those of the files part.
#include <gtest/gtest.h>

#include <vxplatform/keys.h>

#include "app/main_window.h"
#include "editor/support/clicked_group.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/engine_start.h"
#include "editor/support/qt_app.h"
#include "engine/binding_control.h"
#include "engine/world_calls.h"
#include "prefs/preferences.h"
#include "tools/key_shortcuts.h"

namespace braxel {
namespace {

class KeyCommandsTest : public test::EditorTest {
protected:
    KeyCommandsTest() {
        test::start_on_the_engine(store);
        vxp::clear_keys();
    }
    ~KeyCommandsTest() override { vxp::clear_keys(); }
};

TEST_F(KeyCommandsTest, TheDeleteKeysCommandDeletesTheSelectionAsTheMenuDoes) {
    MainWindow window(store, "");
    std::uint32_t green = test::open_world_and_click_group(window, "worlds/views.wld", "green");
    ASSERT_FALSE(HasFailure());
    MainForm &form = window.form();
    ToolCommands &c = form.part<KeyShortcuts>()->Commands;
    for (auto *command : {&c.DeleteSelected, &c.mnuHold, &c.mnuFetch, &c.LoadWorldWithOpenDialog})
        EXPECT_TRUE(static_cast<bool>(*command));
    std::uint32_t root = form.Doc.root_group();
    ASSERT_EQ(engine::group_father(green), root);
    int records = form.UndoStack->count();
    c.DeleteSelected();
    EXPECT_NE(engine::group_father(green), root);
    EXPECT_EQ(form.UndoStack->count(), records + 1);
    form.mnuUndo_Click();
    EXPECT_EQ(engine::group_father(green), root);
    form.Unload();
}

}  // namespace
}  // namespace braxel
