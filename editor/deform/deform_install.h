#pragma once
// The align and mirror dialogs with their records (codes 37 and 43), the align tool over the
// viewports while the Align button is pressed, and their commands (the Align and Mirror buttons,
// Alt+L, Ctrl+Alt+M).
#include <memory>

#include "deform/align_dialog.h"
#include "deform/align_tool.h"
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
    std::unique_ptr<AlignTool> Tool;
    // Runs the mirror command (the tests call it; the button and Ctrl+Alt+M run it too).
    void MirrorObjects();
    void DuplicatGrp();
    DeformUi *Ui = nullptr;
};

Deform *install_deform(EditorContext &ctx);

}  // namespace braxel
