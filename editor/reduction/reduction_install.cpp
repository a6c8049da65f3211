/*
 * Connects the Reduce Polys command to the reduction dialog's logic. One logic object is made in
 * the editor context and used again for each command, through an adapter that hands it the group
 * and returns what it left.
 */
#include "reduction/reduction_install.h"

#include "groups/group_replace.h"
#include "host/drawing_pens.h"
#include "host/editor_context.h"
#include "host/main_form_view.h"
#include "reduction/surface_simplification.h"

namespace braxel {

namespace {

// Reduce Polys' dialog: the logic shown in its window for the group; without a window it leaves
// no group.
class ReductionCommandDialog : public ReductionDialog {
public:
    ReductionCommandDialog(SurfaceSimplification &logic, ReductionUi *ui) : logic_(logic), ui_(ui) {}
    std::uint32_t simplify(std::uint32_t group) override {
        // Cleared first, so that a missing window answers 0 and not the previous group.
        logic_.SimplifiedGroup = 0;
        if (!ui_) return 0;
        logic_.Grp = group;
        ui_->show_surface_simplification(logic_);
        return logic_.SimplifiedGroup;
    }

private:
    SurfaceSimplification &logic_;
    ReductionUi *ui_;
};

}  // namespace

// The pen table and GroupReplace have to be in the context already; without either, no dialog is
// set.
void install_reduction(EditorContext &ctx) {
    const DrawPenTable *pens = ctx.part<DrawPenTable>();
    if (!pens) return;
    EditorDocument &doc = ctx.document();
    SurfaceSimplification &logic = ctx.make<SurfaceSimplification>(*pens, [&doc] { return doc.world_loaded(); });
    GroupReplace *replace = ctx.part<GroupReplace>();
    if (!replace) return;
    ReductionCommandDialog &dialog = ctx.make<ReductionCommandDialog>(logic, ctx.view().reduction_ui());
    replace->set_dialog(&dialog);
    ctx.on_unload([replace] { replace->set_dialog(nullptr); });
}

}  // namespace braxel
