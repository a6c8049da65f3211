#pragma once
// The viewports with the grid and markers parts' objects following them, and the world life cycle,
// against the real engine, with four fixed-size platform windows in place of the viewport widgets;
// the view records what the logic asked of it.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <vxplatform/gdi.h>
#include <vxplatform/windows.h>

#include "editor/support/editor_fixture.h"
#include "editor/support/fake_view.h"
#include "editor/support/fake_viewports_view.h"
#include "support/scratch_dir.h"
#include "engine/binding_control.h"
#include "errors/run_error.h"
#include "grid/viewport_grids.h"
#include "host/document_events.h"
#include "host/editor_document.h"
#include "host/status_services.h"
#include "markers/scene_markers.h"
#include "undo/undo_stack.h"
#include "viewports/viewports.h"
#include "world/world_life.h"

namespace braxel::test {

class ViewportsTest : public EditorTest {
protected:
    ViewportsTest() : status(view, world) {
        vornix::set_library_file(VORNIX_LIBRARY);
        use_english();
        world.CountPolygons = [](std::uint32_t) { return 0; };
        menus_updated = events.commands_changed.subscribe([this] { ++menu_updates; });
        worlds = std::make_unique<WorldLife>(world, views, markers, view, status, undo, events);
    }

    static std::string fixture(const std::string &name) { return std::string(VX_FIXTURES_DIR) + "/worlds/" + name; }

    FakeView view;
    // The document whose world the viewports show; parts installed into it share that world.
    EditorDocument doc;
    ShellWorldState &world = doc.world();
    StatusServices status;
    FakeViewportsView vv;
    Viewports views{vv, world};
    // The grid part's grids, following the viewports; none made until a test makes them.
    ViewportGrids grids{views};
    // The markers part's scene camera and light markers, sized at every paint of the viewports.
    SceneMarkers markers{views};
    struct NoMenus : UndoStackView {
        void set_undo_visible(bool) override {}
        void set_redo_visible(bool) override {}
        void SetCaption() override {}
    } menus;
    ActionUndoRedo_Stack undo{20, menus};
    DocumentEvents &events = doc.events();
    Subscription menus_updated;
    std::unique_ptr<WorldLife> worlds;
    int menu_updates = 0;
};

}  // namespace braxel::test
