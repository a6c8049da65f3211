/*
 * Lets the user pick an align target in a viewport and opens the dialog for it. AlignObjects
 * checks that a selection exists and sets the pointer; hover and release then share one hit test,
 * which leaves its result in the selection commands' state.
 */
#include "deform/align_tool.h"

#include <cmath>

#include "deform/align_dialog.h"
#include "deform/deform_world.h"
#include "errors/trail.h"
#include "locale/locale_resources.h"
#include "selection/selection_commands.h"
#include "tools/tool_modes.h"

namespace braxel {

bool AlignTool::pressed() const { return buttons_.placement_button_pressed(kAlignButton); }

void AlignTool::AlignObjects() {
    trap_report("Form1", "AlignObjects", [&] {
        if (!w_.WorldLoaded || !pressed()) return;
        if (w_.Selection.CurrSelEntityType == kEntityNone) {
            if (w_.Inform) w_.Inform(message(72), "Align");
            // Releasing the button ends the mode, since pressed() reads the button itself.
            buttons_.set_placement_button(kAlignButton, false);
            buttons_.refresh_placement_band();
            return;
        }
        tools_.picWinSetMousePtr("Align Mode");
    });
}

// Returns 0 for anything that cannot be a target. The handle stays in the selection state, where
// AlignObjects_MouseUp reads it right after this call.
int AlignTool::clicked(float x, float y) {
    select_.SetClickedEntity(static_cast<std::int32_t>(std::nearbyint(x)), static_cast<std::int32_t>(std::nearbyint(y)));
    int type = select_.state().ClickedEntityType;
    return type == kEntityGroup || type == kEntityCamera || type == kEntityLight ? type : 0;
}

void AlignTool::AlignObjects_MouseMove(int, float x, float y) {
    trap("Form1", "AlignObjects_MouseMove", [&] { tools_.picWinSetMousePtr(clicked(x, y) ? "Align Target" : "Align Mode"); });
}

void AlignTool::AlignObjects_MouseUp(int button, float x, float y) {
    trap("Form1", "AlignObjects_MouseUp", [&] {
        if (button != 1) return;
        int type = clicked(x, y);
        if (!type) return;
        dialog_.SetTargetEntity(type, select_.state().ClickedEntityHandle);
        if (show_dialog) show_dialog(dialog_);
    });
}

}  // namespace braxel
