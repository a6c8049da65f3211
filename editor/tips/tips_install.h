#pragma once
// The tip of the day's part: the start-up showing and the Help menu's "Tip of the day".
#include "tips/tip_of_day.h"

namespace braxel {

class EditorContext;
class SettingsStore;

class TipsAtStartup {
public:
    TipsAtStartup(TipWindowView &view, SettingsStore &store) : view_(view), store_(store) {}
    // The load step: the window modeless, owned by the main window, unless "Show Tips at Startup"
    // is 0 (a bad value is reported and counts as on).
    void ShowAtStartup();
    // Help > Tip of the day: stores "1", then shows the window modal. An error is shown in the
    // error window by its description alone.
    void mnuTipOfTheDay_Click();

private:
    TipWindowView &view_;
    SettingsStore &store_;
};

// Makes TipsAtStartup when the main window has a tip window, and registers mnuHelpSubMnu(3).
void install_tips(EditorContext &ctx);

}  // namespace braxel
