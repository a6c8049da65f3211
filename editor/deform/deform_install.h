#pragma once
// The align, mirror, duplicate, bend and displace dialogs, the align and mirror records (codes 37
// and 43), the align tool over the viewports while the Align button is pressed, and their
// commands (the toolbar's buttons, Alt+L, Ctrl+Alt+M, Alt+D, Alt+Q).
#include <memory>

#include "deform/align_dialog.h"
#include "deform/align_tool.h"
#include "deform/bend_dialog.h"
#include "deform/displace_dialog.h"
#include "deform/deform_world.h"
#include "deform/duplicate_dialog.h"
#include "deform/mirror_dialog.h"

namespace braxel {

class EditorContext;
class DeformUi;

struct Deform {
    std::unique_ptr<DeformWorld> World;
    std::unique_ptr<AlignDialog> Align;
    std::unique_ptr<MirrorDialog> Mirror;
    std::unique_ptr<DuplicateDialog> Duplicate;
    std::unique_ptr<BendDialog> BendDlg;
    std::unique_ptr<DisplaceDialog> DisplaceDlg;
    std::unique_ptr<AlignTool> Tool;
    // Runs the mirror command (the tests call it; the button and Ctrl+Alt+M run it too).
    void MirrorObjects();
    void DuplicatGrp();
    void BendGrp();
    void DisplaceGrp();
    DeformUi *Ui = nullptr;
};

Deform *install_deform(EditorContext &ctx);

}  // namespace braxel
