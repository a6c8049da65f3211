/*
 * Opens the two windows. The about window and a modal tip window block until closed; a modeless
 * tip window deletes itself on closing.
 */
#include "ui/help/help_windows.h"

#include "support/program_folder.h"
#include "ui/help/about_window.h"
#include "ui/tips/tip_window.h"

namespace braxel {

void HelpWindows::show_about() {
    AboutWindow about(owner_);
    about.exec();
}

void HelpWindows::show_tip_window(bool modal) {
    auto *tip = new TipWindow(store_, program_folder(), random_, owner_);
    if (!tip->loaded()) {
        delete tip;
        return;
    }
    if (modal) {
        tip->exec();
        delete tip;
        return;
    }
    tip->setAttribute(Qt::WA_DeleteOnClose);
    modeless_ = tip;
    tip->show();
}

// The cast holds because modeless_ is only ever given a TipWindow; QPointer turns null once that
// window is deleted.
TipWindow *HelpWindows::tip_window() const { return static_cast<TipWindow *>(modeless_.data()); }

}  // namespace braxel
