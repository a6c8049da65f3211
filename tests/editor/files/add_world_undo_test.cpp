// Add World is recorded as the creation of the added world's group: Undo takes the group out of the
// world and the tree, Redo brings it back selected, and an edit after the Undo destroys it.
#include <gtest/gtest.h>

#include "editor/files/files_fixture.h"
#include "editor/support/fake_viewports_view.h"
#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "files/world_files.h"
#include "groups/group_tree.h"
#include "host/entity_kind.h"
#include "shell/main_form.h"

namespace braxel {
namespace {

class AddWorldUndo : public test::FilesTest {};

TEST_F(AddWorldUndo, UndoTakesTheAddedGroupOutRedoBringsItBackAndANewEditDestroysIt) {
    test::FakeViewportsView shown{64, 48};
    view.viewports = &shown;
    std::string first = copy_sample("first"), model = copy_sample("model");
    MainForm form(view, store, first);
    form.set_files_ui(&ui);
    ASSERT_TRUE(form.Load());
    ASSERT_FALSE(form.Doc.undo().SaveRequired());
    ui.open_answers = {model};
    answer_boxes({});
    form.part<WorldFiles>()->AddWorldWithOpenDialog();
    std::uint32_t added = form.part<WorldFiles>()->AddedWorldGroup;
    ASSERT_NE(added, 0u);
    GroupTree &tree = *form.part<GroupTree>();
    ASSERT_TRUE(tree.HasGroupNode(added));
    EXPECT_EQ(form.Doc.undo().count(), 1);
    EXPECT_TRUE(form.Doc.undo().SaveRequired());

    form.mnuUndo_Click();
    EXPECT_EQ(engine::group_father(added), 0u);
    EXPECT_FALSE(tree.HasGroupNode(added));
    EXPECT_FALSE(form.World.CurrSelEntityType == kEntityGroup && form.World.CurrSelEntityHandle == added);
    EXPECT_FALSE(form.Doc.undo().SaveRequired());

    form.mnuRedo_Click();
    EXPECT_EQ(engine::group_father(added), form.World.RootGroup);
    EXPECT_TRUE(tree.HasGroupNode(added));
    EXPECT_EQ(form.World.CurrSelEntityType, kEntityGroup);
    EXPECT_EQ(form.World.CurrSelEntityHandle, added);

    form.mnuUndo_Click();
    // Any recorded edit now drops the undone creation, and the group with it.
    form.Doc.undo().Push(std::make_shared<ActionUndoRedo>());
    EXPECT_EQ(engine::is_group(added), 0);
    form.Unload();
}

}  // namespace
}  // namespace braxel
