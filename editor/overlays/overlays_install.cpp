/*
 * Creates the selection overlays and wires them to the editor. Document events keep the selected
 * group's box measured, the selection supplies the boxes of a multiple selection, and the
 * viewports' paint event triggers the drawing. The context keeps the subscriptions. Without
 * viewports or render toggles, nothing is installed.
 */
#include "overlays/overlays_install.h"

#include "geometry/painters.h"
#include "host/drawing_pens.h"
#include "host/editor_context.h"
#include "host/entity_kind.h"
#include "overlays/selection_overlays.h"
#include "tools/render_toggles.h"
#include "viewports/viewports.h"

namespace braxel {

// The handlers hold box and world by reference, so both must outlive the returned subscriptions.
std::vector<Subscription> box_follows_selection(BoundingBox &box, const ShellWorldState &world, DocumentEvents &events) {
    std::vector<Subscription> kept;
    kept.push_back(events.selection_changed.subscribe([&box, &world] {
        // Any other selection leaves the last measurement in place; the paint reads this box only
        // while a group is selected.
        if (world.CurrSelEntityType == kEntityGroup && world.CurrSelEntityHandle) box.Initialize(world.CurrSelEntityHandle);
    }));
    kept.push_back(events.world_dropped.subscribe([&box] { box.Forget(); }));
    return kept;
}

void install_overlays(EditorContext &ctx) {
    Viewports *found = ctx.part<Viewports>();
    RenderToggles *toggles = ctx.part<RenderToggles>();
    if (!found || !toggles) return;
    Viewports &views = *found;
    EditorDocument &doc = ctx.document();
    const DrawPenTable &pens = *ctx.part<DrawPenTable>();
    // BndBoxMode is bound by reference, so a later toggle shows at the next paint.
    SelectionOverlays &overlays =
        ctx.make<SelectionOverlays>(views, doc.world(), toggles->BndBoxMode, pens[kPenWhite1], pens[kPenBlue1]);
    for (Subscription &s : box_follows_selection(overlays.SelGrpBndBox, doc.world(), doc.events())) ctx.keep(std::move(s));
    const SelectionState &selection = doc.selection();
    overlays.MultipleBoxes = [&selection] { return selection.CurrentSelection.Boxes(); };
    // A group's hidden test is the group tree's mark (the selection hands it on).
    // The cameras and lights installs hand on their trees' marks.
    ctx.keep(views.PaintOverlays.subscribe([&overlays](int index) { overlays.Paint(index); }));
}

}  // namespace braxel
