#pragma once
// The about window and the tip window as the main window shows them, owned by it.
#include <QPointer>
#include <QWidget>

#include <functional>

#include "help/help_install.h"
#include "tips/tip_of_day.h"

namespace braxel {

class SettingsStore;
class TipWindow;

class HelpWindows : public HelpWindowsView, public TipWindowView {
public:
    HelpWindows(QWidget *owner, SettingsStore &store, std::function<double()> random = clock_seeded_random())
        : owner_(owner), store_(store), random_(std::move(random)) {}

    void show_about() override;
    // The modeless window stays open beside the main window until the user closes it.
    void show_tip_window(bool modal) override;
    // The modeless tip window, while it is open.
    TipWindow *tip_window() const;

private:
    QWidget *owner_;
    SettingsStore &store_;
    std::function<double()> random_;
    QPointer<QWidget> modeless_;
};

}  // namespace braxel
