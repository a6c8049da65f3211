/*
 * Links the tip window to start-up and to the Help menu, and registers nothing when the main
 * window has no tip window.
 */
#include "tips/tips_install.h"

#include "errors/trail.h"
#include "host/editor_context.h"
#include "prefs/preferences.h"
#include "prefs/settings_store.h"

namespace braxel {

void TipsAtStartup::ShowAtStartup() {
    if (read_show_tips(store_) != 0) view_.show_tip_window(false);
}

void TipsAtStartup::mnuTipOfTheDay_Click() {
    trap_show([&] {
        // The setting is written first, so it is already on while the modal window is open.
        store_.set(kPrefsSection, "Show Tips at Startup", "1");
        view_.show_tip_window(true);
    });
}

void install_tips(EditorContext &ctx) {
    TipWindowView *view = ctx.view().tip_view();
    if (!view) return;
    TipsAtStartup &tips = ctx.make<TipsAtStartup>(*view, ctx.settings());
    ctx.commands().add({"mnuHelpSubMnu(3)", 272, "", {}, [&tips] { tips.mnuTipOfTheDay_Click(); }});
}

}  // namespace braxel
