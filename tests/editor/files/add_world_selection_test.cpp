// Add World selects the added world's group: the selection's outline and gizmo go round that group,
// and no repaint hands the engine a group of a world that was dropped before (which the engine
// answers with an "Illegal group handle" box at every repaint).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "editor/files/files_fixture.h"
#include "engine/world_calls.h"
#include "files/world_files.h"
#include "host/entity_kind.h"
#include "overlays/selection_overlays.h"
#include "selection/selection_commands.h"
#include "shell/main_form.h"
#include "tools/render_toggles.h"
#include "viewports/viewports.h"
#include "world/world_life.h"

namespace braxel {
namespace {

class AddWorldSelection : public test::FilesTest {};

TEST_F(AddWorldSelection, TheOutlineFollowsTheAddedGroupAndNoGroupOfADroppedWorldReachesTheEngine) {
    test::FakeViewportsView shown{64, 48};
    view.viewports = &shown;
    std::string first = copy_sample("first"), second = copy_sample("second"), model = copy_sample("model");
    MainForm form(view, store, first);
    form.set_files_ui(&ui);
    ASSERT_TRUE(form.Load());
    SelectionOverlays &overlays = *form.part<SelectionOverlays>();
    RenderToggles &toggles = *form.part<RenderToggles>();

    // A group of the first world selected, its box drawn, then Wireframe on.
    std::uint32_t before = engine::group_by_name("keep");
    ASSERT_NE(before, 0u);
    form.World.CurrSelEntityType = kEntityGroup;
    form.World.CurrSelEntityHandle = before;
    form.part<SelectionCommands>()->ThingsToDoOnSelectedEntityChange();
    EXPECT_EQ(overlays.SelGrpBndBox.BoundedGroup, before);
    toggles.ToggleWireframe();

    // Another world opened, a model added to it, Wireframe off again: the box is drawn.
    ASSERT_TRUE(form.part<WorldLife>()->LoadWorld(second));
    EXPECT_EQ(overlays.SelGrpBndBox.BoundedGroup, 0u);
    ui.open_answers = {model};
    answer_boxes({});
    form.part<WorldFiles>()->AddWorldWithOpenDialog();
    std::uint32_t added = form.part<WorldFiles>()->AddedWorldGroup;
    ASSERT_NE(added, 0u);
    toggles.ToggleWireframe();
    ASSERT_TRUE(toggles.BndBoxMode);
    form.part<Viewports>()->UpdateCameras();
    form.part<Viewports>()->UpdateCameras();

    EXPECT_EQ(form.World.CurrSelEntityType, kEntityGroup);
    EXPECT_EQ(form.World.CurrSelEntityHandle, added);
    EXPECT_EQ(form.Doc.selection().PrevSelEntityHandle, 0u);  // the first world's selection went with it
    EXPECT_EQ(overlays.SelGrpBndBox.BoundedGroup, added);
    EXPECT_TRUE(std::none_of(asked.begin(), asked.end(),
                             [](const std::string &text) { return text.find("Illegal") != std::string::npos; }))
        << asked.size() << " boxes, the first: " << (asked.empty() ? "" : asked.front());
    form.Unload();
}

}  // namespace
}  // namespace braxel
