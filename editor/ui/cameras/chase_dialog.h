#pragma once
// The chase editor's dialog (formCamChaseParams): the type list, the three frames of the types'
// inputs (text boxes with up-downs beside them), the Fall box and Ok, Apply and Cancel. It shows
// the logic's state and hands every edit to it.
#include <QDialog>

#include <array>

#include "cameras/chase_editor.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QWidget;

namespace twirlex {
class UpDown;
}

namespace braxel {

class ChaseDialog : public QDialog {
    Q_OBJECT
public:
    ChaseDialog(ChaseEditor &logic, QWidget *parent);
    // Shows the logic's state.
    void refresh();

protected:
    void reject() override;

private:
    void input(ChaseInput which, QWidget *frame, const char *box, const char *updown, int left, int top);
    ChaseEditor &logic_;
    QComboBox *cmbChaseType_ = nullptr, *cmbCamChaseCamOrObj_ = nullptr, *cmbTrackToChase_ = nullptr;
    QFrame *frmLocPrcFlex_ = nullptr, *frmTrack_ = nullptr, *frmPhysics_ = nullptr;
    QCheckBox *chkTrkFall_ = nullptr;
    QPushButton *cmdApply_ = nullptr;
    QWidget *lblDistance_ = nullptr, *lblSoftness_ = nullptr;
    std::array<QLineEdit *, kChaseInputCount> boxes_{};
    std::array<twirlex::UpDown *, kChaseInputCount> updowns_{};
    bool filling_ = false;
};

// Shows the chase editor modally over the owner, loaded afresh for the selection.
void show_chase_dialog(const SelectionState &selection, std::function<void()> make_dynamic, QWidget *owner);

}  // namespace braxel
