/*
 * Wires one Viewports object into the editor window: repaint events, the unload step and the menu
 * commands all reach it through callbacks that hold it by reference.
 */
#include "viewports/viewports_install.h"

#include "host/editor_context.h"
#include "viewports/viewports.h"

namespace braxel {

Viewports *install_viewports(EditorContext &ctx) {
    ViewportsView *vv = ctx.view().viewports_view();
    if (!vv) return nullptr;
    EditorDocument &doc = ctx.document();
    Viewports &views = ctx.make<Viewports>(*vv, doc.world());
    MainFormView &view = ctx.view();
    views.set_status_panel = [&view](int panel, const std::string &text) { view.set_panel_text(panel, text); };
    ctx.keep(ctx.events().repaint_requested.subscribe([&views](int viewport) {
        if (viewport == kAllViewports) views.UpdateCameras();
        else views.UpdateCamerasSingle(viewport);
    }));
    // A spin goes on by timer after the mouse button is released, so it has to be ended here
    // rather than left to run into the unload.
    ctx.on_unload([&views] { views.StopAllSpins(); });
    CommandRegistry &commands = ctx.commands();
    commands.add({"mnuRedrawAllViews", 241, "F12", ctx.needs_world(), [&views] { views.mnuRedrawAllViews_Click(); }});
    commands.add({"mnuResetViews", 242, "", {}, [&views] { views.mnuResetViews_Click(); }});
    // The viewport's pop-up menu picks its view by the item's place; the scene camera's item
    // (7) comes with the camera list.
    const char *const choices[9] = {"mnuWinViewTop",   "mnuWinViewsBottom",     "mnuWinViewLeft",
                                    "mnuWinViewRight", "mnuWinViewFront",       "mnuWinViewBack",
                                    "mnuWinViewPerspective", nullptr,           "mnuWinWiewMaxMin"};
    // The place in the array is both the view code and the offset from 275: mnuWinViewFront at 4
    // gets 279 and stores kViewFront. Reordering the names would change both. The command only
    // records the choice; ApplyWinViewChoice acts on it once the popup has closed.
    for (int code = 0; code < 9; ++code)
        if (choices[code]) commands.add({choices[code], 275 + code, "", {}, [&views, code] { views.WinViewChoice = code; }});
    return &views;
}

}  // namespace braxel
