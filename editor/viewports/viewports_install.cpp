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
    ctx.on_unload([&views] { views.StopAllSpins(); });
    return &views;
}

}  // namespace braxel
