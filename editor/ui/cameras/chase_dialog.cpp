/*
 * Shows a ChaseEditor in a dialog of fixed size and hands it the user's actions. The handlers
 * share one pattern: a signal calls a method of the editor, then refresh() copies the editor's
 * state back into the controls. The dialog thus keeps no chase values of its own; the editor
 * decides which frame shows, what is enabled and when to close. filling_ and the signal blockers
 * keep that copying from being taken for input. The editor must be loaded before the dialog is
 * built, because the constructor ends with a refresh.
 */
#include "ui/cameras/chase_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "errors/runtime.h"
#include "errors/trail.h"
#include "spinner/up_down.h"
#include "ui/keys/enter_presses_focused_button.h"
#include "ui/layout/twips_place.h"
#include "ui/locale/form_texts.h"
#include "ui/text/plain_text.h"

namespace braxel {

namespace {

constexpr const char *kForm = "formCamChaseParams";
// The labels' column is wide enough for the longest caption ("Force Magnitude:").
constexpr int kLabelLeft = 120, kLabelWidth = 1560, kBoxLeft = 1740, kBoxWidth = 1260, kUpDownWidth = 255, kRow = 360;
constexpr int kComboLeft = 960;

QString q(const std::string &text) { return QString::fromStdString(text); }

// Takes the top of the row and sets the label 30 twips lower, nearer the middle of the box beside
// it.
QLabel *label(QWidget *frame, const char *name, const char *text, int top, int width = kLabelWidth) {
    return place_twips(new QLabel(text, frame), name, kLabelLeft, top + 30, width, 255);
}
// A label before a combo box.
constexpr int kComboLabelWidth = kComboLeft - kLabelLeft - 60;

// A text that isn't in the list gives index -1, which leaves the combo blank rather than on its
// first item.
void fill(QComboBox *combo, const std::vector<std::string> &items, const std::string &text) {
    QSignalBlocker quiet(combo);
    combo->clear();
    for (const std::string &item : items) combo->addItem(q(item));
    combo->setCurrentIndex(combo->findText(q(text)));
}

}  // namespace

// Makes one value's text box with its up-down at the right edge and files both under the same
// index, which refresh relies on. From a left of 1740 the box ends at 3000 and the up-down at
// 3255, inside the frame's 3420.
void ChaseDialog::input(ChaseInput which, QWidget *frame, const char *box, const char *updown, int left, int top) {
    auto *b = place_twips(new QLineEdit(frame), box, left, top, kBoxWidth, 285);
    auto *u = place_twips(new twirlex::UpDown(frame), updown, left + kBoxWidth, top, kUpDownWidth, 285);
    // The counter starts each time from 0, so the range leaves room for steps both ways.
    u->setMin(-1000);
    u->setMax(1000);
    u->setIncrement(1);
    boxes_[static_cast<std::size_t>(which)] = b;
    updowns_[static_cast<std::size_t>(which)] = u;
    // textEdited comes from typing only, so the setText in refresh doesn't lead back here.
    connect(b, &QLineEdit::textEdited, this, [this, which, b] {
        if (filling_) return;
        logic_.txt_Change(which, b->text().toStdString());
        refresh();
    });
    connect(u, &twirlex::UpDown::Change, this, [this, which, u] {
        if (filling_) return;
        // Read before the reset below, which would lose it. Stepping up once passes 1 to the
        // editor, stepping down once passes -1.
        int steps = u->Value();
        {
            // Without the blocker, going back to 0 would count as another step and enter this
            // handler again.
            QSignalBlocker quiet(u);
            u->setValue(0);  // the counter rests at 0
        }
        logic_.updwn_Change(which, steps);
        refresh();
    });
}

// Keeps a reference to the editor, which must outlive the dialog.
ChaseDialog::ChaseDialog(ChaseEditor &logic, QWidget *parent) : QDialog(parent), logic_(logic) {
    fixed_dialog(this, kForm, 3540, 5025);
    setWindowTitle("Edit Chase for: ");

    auto *chase = place_twips(new QFrame(this), "frmCamChase", 60, 0, 3420, 4080);
    label(chase, "Label18", "Type", 120, kComboLabelWidth);
    cmbChaseType_ = place_twips(new QComboBox(chase), "cmbChaseType", kComboLeft, 120, 2460, 315);

    // The three frames lie in one place; at most one shows.
    auto frame = [chase](const char *name) { return place_twips(new QFrame(chase), name, 0, 540, 3420, 3540); };
    frmLocPrcFlex_ = frame("frmLocPrcFlex");
    label(frmLocPrcFlex_, "Label1", "Chase", 60, kComboLabelWidth);
    cmbCamChaseCamOrObj_ = place_twips(new QComboBox(frmLocPrcFlex_), "cmbCamChaseCamOrObj", kComboLeft, 60, 2460, 315);
    lblDistance_ = label(frmLocPrcFlex_, "lblDistance", "Distance:", 60 + kRow);
    input(kDistance, frmLocPrcFlex_, "txtDistance", "updwnDistance", kBoxLeft, 60 + kRow);
    lblSoftness_ = label(frmLocPrcFlex_, "lblSoftness", "Softness:", 60 + 2 * kRow);
    input(kSoftness, frmLocPrcFlex_, "txtSoftness", "updwnSoftness", kBoxLeft, 60 + 2 * kRow);
    const char *offset_labels[3] = {"Label28", "Label17", "Label19"}, *track_labels[3] = {"Label3", "Label2", "Label5"};
    const char *axis[3] = {"Offset X", "Offset Y", "Offset Z"};
    // The cast needs the three offsets to follow each other in ChaseInput. For i = 1 the top is 60
    // + 4 * 360 = 1500 and the box is txtOffset(1).
    for (int i = 0; i < 3; ++i) {
        int top = 60 + (3 + i) * kRow;
        std::string box = "txtOffset(" + std::to_string(i) + ")", ud = "updwnOffset(" + std::to_string(i) + ")";
        label(frmLocPrcFlex_, offset_labels[i], axis[i], top);
        input(static_cast<ChaseInput>(kOffsetX + i), frmLocPrcFlex_, box.c_str(), ud.c_str(), kBoxLeft, top);
    }

    frmTrack_ = frame("frmTrack");
    label(frmTrack_, "Label16", "Chase", 60, kComboLabelWidth);
    cmbTrackToChase_ = place_twips(new QComboBox(frmTrack_), "cmbTrackToChase", kComboLeft, 60, 2460, 315);
    label(frmTrack_, "Label4", "Speed:", 60 + kRow);
    input(kTrkSpeed, frmTrack_, "txtTrkSpeed", "updwnTrkSpeed", kBoxLeft, 60 + kRow);
    label(frmTrack_, "Label6", "Softness:", 60 + 2 * kRow);
    input(kTrkSoftness, frmTrack_, "txtTrkSoftness", "updwnTrkSoftness", kBoxLeft, 60 + 2 * kRow);
    for (int i = 0; i < 3; ++i) {
        int top = 60 + (3 + i) * kRow;
        std::string box = "txtTrackOffset(" + std::to_string(i) + ")", ud = "updwnTrackOffset(" + std::to_string(i) + ")";
        label(frmTrack_, track_labels[i], axis[i], top);
        input(static_cast<ChaseInput>(kTrackOffsetX + i), frmTrack_, box.c_str(), ud.c_str(), kBoxLeft, top);
    }
    chkTrkFall_ = place_twips(new QCheckBox("Fall", frmTrack_), "chkTrkFall", kLabelLeft, 60 + 6 * kRow, 1500, 255);

    frmPhysics_ = frame("frmPhysics");
    auto *direction = place_twips(new QGroupBox("Force Direction:", frmPhysics_), "Frame3", 60, 0, 3300, 4 * kRow);
    const char *xyz_labels[3] = {"Label10", "Label11", "Label8"}, *xyz[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        int top = 300 + i * kRow;
        std::string box = "txtForceDir(" + std::to_string(i) + ")", ud = "updwnForceDir(" + std::to_string(i) + ")";
        label(direction, xyz_labels[i], xyz[i], top);
        // The group box starts 60 twips inside the frame, so 60 is taken off to line its boxes up
        // with those of the rows below it.
        input(static_cast<ChaseInput>(kForceDirX + i), direction, box.c_str(), ud.c_str(), kBoxLeft - 60, top);
    }
    struct Row {
        ChaseInput which;
        const char *label, *text, *box, *updown;
    } rows[] = {
        {kForceMag, "Label9", "Force Magnitude:", "txtForceMag", "updwnForceMag"},
        {kSpeed, "Label12", "Speed:", "txtSpeed", "updwnSpeed"},
        {kMaxSpeed, "Label14", "Max Speed:", "txtMaxSpeed", "updwnMaxSpeed"},
        {kElasticity, "Label13", "Elasticity:", "txtElasticity", "updwnElasticity"},
        {kFriction, "Label15", "Friction:", "txtFriction", "updwnFriction"},
    };
    // The group box is 1440 high, so the rows start at 1560. The fifth has its top at 3000 and
    // ends at 3285, within the frame's 3540.
    int top = 4 * kRow + 120;
    for (const Row &r : rows) {
        label(frmPhysics_, r.label, r.text, top);
        input(r.which, frmPhysics_, r.box, r.updown, kBoxLeft, top);
        top += kRow;
    }

    auto *ok = place_twips(new QPushButton("&Ok", this), "cmdOk", 120, 4320, 1020, 375);
    cmdApply_ = place_twips(new QPushButton("&Apply", this), "cmdApply", 1260, 4320, 1020, 375);
    auto *cancel = place_twips(new QPushButton("&Cancel", this), "cmdCancel", 2400, 4320, 1020, 375);
    // A box holds what is typed in it; Ok, Apply and Cancel are pressed by a click (or Space) alone.
    enter_presses_focused_button(*this);
    // Comes before the closing refresh, which then sets the title from the editor's caption.
    trap_report(kForm, "Form_Load", [&] { apply_dialog_texts(this, kForm); });

    // activated, like clicked on the check box, is sent for the user's action alone, so refresh
    // can set these controls without calling the editor.
    connect(cmbChaseType_, &QComboBox::activated, this, [this](int index) {
        logic_.cmbChaseType_Click(index);
        refresh();
    });
    connect(cmbCamChaseCamOrObj_, &QComboBox::activated, this, [this] {
        logic_.cmbCamChaseCamOrObj_Click(cmbCamChaseCamOrObj_->currentText().toStdString());
        refresh();
    });
    connect(cmbTrackToChase_, &QComboBox::activated, this, [this] {
        logic_.cmbTrackToChase_Click(cmbTrackToChase_->currentText().toStdString());
        refresh();
    });
    connect(chkTrkFall_, &QCheckBox::clicked, this, [this](bool checked) {
        logic_.chkTrkFall_Click(checked);
        refresh();
    });
    connect(cmdApply_, &QPushButton::clicked, this, [this] {
        logic_.cmdApply_Click();
        refresh();
    });
    // Ok and Cancel don't close the dialog themselves: the editor sets Closed and refresh acts on
    // it.
    connect(ok, &QPushButton::clicked, this, [this] {
        logic_.cmdOk_Click();
        refresh();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        logic_.cmdCancel_Click();
        refresh();
    });
    refresh();
}

// Copies the whole state of the editor into the controls, whatever has changed, so a handler
// needn't know what its call affected.
void ChaseDialog::refresh() {
    filling_ = true;
    setWindowTitle(plain_title(q(logic_.Caption)));  // it names the entity
    // An index outside the list gives an empty text in place of a read past the end.
    fill(cmbChaseType_, logic_.TypeItems, logic_.TypeIndex >= 0 && logic_.TypeIndex < static_cast<int>(logic_.TypeItems.size())
                                              ? logic_.TypeItems[static_cast<std::size_t>(logic_.TypeIndex)]
                                              : std::string());
    fill(cmbCamChaseCamOrObj_, logic_.TargetItems, logic_.TargetText);
    cmbCamChaseCamOrObj_->setToolTip(plain_tip(q(logic_.TargetText)));
    fill(cmbTrackToChase_, logic_.TrackItems, logic_.TrackText);
    frmLocPrcFlex_->setVisible(logic_.Shown == ChaseEditor::Frame::LocPrcFlex);
    frmTrack_->setVisible(logic_.Shown == ChaseEditor::Frame::Track);
    frmPhysics_->setVisible(logic_.Shown == ChaseEditor::Frame::Physics);
    chkTrkFall_->setVisible(logic_.FallVisible);
    chkTrkFall_->setChecked(logic_.FallChecked);
    cmdApply_->setEnabled(logic_.ApplyEnabled);
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        const ChaseValue &v = logic_.Inputs[i];
        // Writing the same text again would send the cursor to the end of the box while the user
        // types in its middle.
        if (boxes_[i]->text() != q(v.Text)) boxes_[i]->setText(q(v.Text));
        boxes_[i]->setEnabled(v.Enabled);
        updowns_[i]->setEnabled(v.Enabled);
        updowns_[i]->setTag(q(v.ValueText));
    }
    lblDistance_->setEnabled(logic_.Inputs[kDistance].Enabled);
    lblSoftness_->setEnabled(logic_.Inputs[kSoftness].Enabled);
    filling_ = false;
    // The visibility test keeps the constructor's refresh, made before the dialog is shown, from
    // closing it. The result is Accepted however the editor came to close, so it tells nothing
    // about Ok or Cancel.
    if (logic_.Closed && isVisible()) done(QDialog::Accepted);
}

// Reached by Escape and by the window's close button. The editor is told first, with 27, the code
// of Escape, and then the dialog closes whatever the editor made of it.
void ChaseDialog::reject() {
    logic_.Form_KeyPress(27);
    QDialog::reject();
}

void show_chase_dialog(const SelectionState &selection, std::function<void()> make_dynamic, QWidget *owner) {
    // Declared before the dialog and so destroyed after it, as the dialog refers to it. exec
    // returns only once the dialog has closed.
    ChaseEditor logic(selection);
    logic.MakeDynamic = std::move(make_dynamic);
    logic.Form_Load();
    ChaseDialog dialog(logic, owner);
    dialog.exec();
}

}  // namespace braxel
