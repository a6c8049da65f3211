/*
 * Registers the About command, whose handler shows the window inside an error trap.
 */
#include "help/help_install.h"

#include "errors/trail.h"
#include "host/editor_context.h"

namespace braxel {

void mnuAbout_Click(HelpWindowsView &view) {
    trap_show([&] { view.show_about(); });
}

void install_help(EditorContext &ctx) {
    HelpWindowsView *view = ctx.view().help_view();
    if (!view) return;
    // The handler keeps a bare pointer, so the view must outlive the command.
    ctx.commands().add({"mnuHelpSubMnu(5)", 273, "", {}, [view] { mnuAbout_Click(*view); }});
}

}  // namespace braxel
