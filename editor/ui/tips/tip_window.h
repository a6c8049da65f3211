#pragma once
// The tip window: 5415 x 3285 twips, a fixed border without minimise or maximise box. A light grey
// picture box holds "Did you know..." and the tip; Next Tip, OK (Enter and Esc) and the start-up
// check box sit below it. Made afresh for each showing; loaded() is false when its load unloaded
// it ("Show Tips at Startup" is 0).
#include <QDialog>

#include <functional>
#include <string>

#include "tips/tip_of_day.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace braxel {

class SettingsStore;

class TipWindow : public QDialog {
public:
    TipWindow(SettingsStore &store, const std::string &folder, std::function<double()> random, QWidget *owner);

    bool loaded() const { return loaded_; }
    TipOfDay &logic() { return logic_; }
    QLabel *tip_label() const { return lblTipText_; }
    QPushButton *next_button() const { return cmdNextTip_; }
    QCheckBox *startup_box() const { return chkLoadTipsAtStartup_; }

private:
    void show_tip();

    TipOfDay logic_;
    bool loaded_ = false;
    QLabel *lblTipText_ = nullptr;
    QPushButton *cmdNextTip_ = nullptr;
    QCheckBox *chkLoadTipsAtStartup_ = nullptr;
};

}  // namespace braxel
