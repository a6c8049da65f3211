#pragma once
// The track dialog (formCreateTrack): the choice between Custom and Circular, then the circular
// track's number of points on an up-down and Ok. It shows the logic's state and calls it.
#include <QDialog>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

namespace twirlex {
class UpDown;
}

namespace braxel {

class TrackDialog;

class TrackDialogWidget : public QDialog {
    Q_OBJECT
public:
    TrackDialogWidget(TrackDialog &logic, QWidget *parent);
    // Shows the logic's state (the frame shown, the count).
    void refresh();

private:
    TrackDialog &logic_;
    QGroupBox *Frame1_ = nullptr;
    QFrame *Frame2_ = nullptr;
    QPushButton *cmdCustom_ = nullptr, *cmdCircular_ = nullptr, *cmdOk_ = nullptr;
    QLabel *Label2_ = nullptr, *lblNumOfPts_ = nullptr;
    twirlex::UpDown *updwnNumOfPts_ = nullptr;
};

// Shows the dialog modally over the owner, loaded afresh.
void show_track_dialog(TrackDialog &logic, QWidget *owner);

}  // namespace braxel
