/*
 * Builds the track dialog's window and keeps it in step with a TrackDialog, which holds the real
 * state. The button and arrow handlers all work the same way: they call the logic, then refresh(),
 * which copies the page, the count and the wish to close back onto the controls. show_track_dialog
 * loads the logic first, because the constructor already ends in a refresh().
 */
#include "ui/cameras/track_dialog_widget.h"

#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "cameras/track_dialog.h"
#include "errors/runtime.h"
#include "errors/trail.h"
#include "spinner/up_down.h"
#include "ui/layout/twips_place.h"
#include "ui/locale/form_texts.h"

namespace braxel {

TrackDialogWidget::TrackDialogWidget(TrackDialog &logic, QWidget *parent) : QDialog(parent), logic_(logic) {
    fixed_dialog(this, "formCreateTrack", 2820, 1590);
    setWindowTitle("Create TRACK.");
    // Frame1 below gets this same place and size, so the circular page takes over the spot of the
    // first choice; refresh() shows exactly one of the two.
    Frame2_ = place_twips(new QFrame(this), "Frame2", 120, 60, 2535, 1335);
    cmdCustom_ = place_twips(new QPushButton("Cu&stom", Frame2_), "cmdCustom", 360, 240, 1815, 375);
    cmdCircular_ = place_twips(new QPushButton("&Circular", Frame2_), "cmdCircular", 360, 780, 1815, 375);
    Frame1_ = place_twips(new QGroupBox("Circular", this), "Frame1", 120, 60, 2535, 1335);
    Label2_ = place_twips(new QLabel("Num of Points", Frame1_), "Label2", 120, 300, 1155, 255);
    lblNumOfPts_ = place_twips(new QLabel("8", Frame1_), "lblNumOfPts", 1320, 255, 795, 315);
    lblNumOfPts_->setFrameShape(QFrame::Box);
    lblNumOfPts_->setAlignment(Qt::AlignCenter);
    updwnNumOfPts_ = place_twips(new twirlex::UpDown(Frame1_), "updwnNumOfPts", 2115, 255, 255, 315);
    updwnNumOfPts_->setMin(static_cast<int>(TrackDialog::kMinPoints));
    updwnNumOfPts_->setMax(static_cast<int>(TrackDialog::kMaxPoints));
    updwnNumOfPts_->setIncrement(1);
    cmdOk_ = place_twips(new QPushButton("Ok", Frame1_), "cmdOk", 720, 840, 1095, 375);
    trap_report("formCreateTrack", "Form_Load", [&] { apply_dialog_texts(this, "formCreateTrack"); });
    connect(cmdCircular_, &QPushButton::clicked, this, [this] {
        logic_.cmdCircular_Click();
        refresh();
    });
    connect(cmdCustom_, &QPushButton::clicked, this, [this] {
        logic_.cmdCustom_Click();
        refresh();
    });
    connect(updwnNumOfPts_, &twirlex::UpDown::Change, this, [this] {
        logic_.updwnNumOfPts_Change(updwnNumOfPts_->Value());
        refresh();
    });
    connect(cmdOk_, &QPushButton::clicked, this, [this] {
        logic_.cmdOk_Click();
        refresh();
    });
    refresh();
}

void TrackDialogWidget::refresh() {
    Frame1_->setVisible(logic_.CircularShown);
    Frame2_->setVisible(!logic_.CircularShown);
    lblNumOfPts_->setText(QString::fromStdString(logic_.NumOfPtsText));
    // Written only on a difference, so a refresh that began with the arrows' own Change does not
    // set them again.
    if (updwnNumOfPts_->Value() != logic_.Value) updwnNumOfPts_->setValue(static_cast<int>(logic_.Value));
    // The constructor's refresh runs before exec(), while the window is still hidden, so a closed
    // logic ends the dialog only once it is on screen.
    if (logic_.Closed && isVisible()) accept();
}

void show_track_dialog(TrackDialog &logic, QWidget *owner) {
    logic.Form_Load();
    TrackDialogWidget dialog(logic, owner);
    dialog.exec();
}

}  // namespace braxel
