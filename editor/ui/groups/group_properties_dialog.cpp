/*
 * Lays out the group properties dialog at its designed places, fills in its captions and carries
 * traffic both ways between its controls and the GroupProperties logic. A user's edit goes to the
 * logic's handler for that control, and for the text boxes, the check box and the filter list
 * refresh() then copies the logic's fields back. The constructor sets captions only, so the values
 * appear with refresh(). Closing goes through the logic too: Cancel, Esc and the close box end in
 * cmdCancel_Click(), and close_dialog() does the real closing. GroupEditsDialogs ties a logic to a
 * dialog for one modal run.
 */
#include "ui/groups/group_properties_dialog.h"


#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <initializer_list>

#include "errors/runtime.h"
#include "errors/trail.h"
#include "locale/app_box.h"
#include "locale/locale_resources.h"
#include "spinner/up_down.h"
#include "ui/keys/enter_presses_focused_button.h"
#include "ui/layout/twips_place.h"

namespace braxel {

namespace {

QString q(const std::string &text) { return QString::fromStdString(text); }

// Leaves a box alone when it already shows the text. setText() moves the cursor to the end and
// drops the undo history, which would disturb the user at every key, as refresh() runs after each
// edit.
void show_text(QLineEdit *box, const std::string &text) {
    if (box->text() != q(text)) box->setText(q(text));
}

// Message numbers of the captions. kDepth is the first of three in a row: boxes 0, 1 and 2 take
// 167, 168 and 169.
constexpr int kCaption = 476, kLight = 477, kName = 178, kDynamic = 177, kFilter = 204, kEditChase = 155,
              kDepth = 167, kOk = 424, kApply = 456, kCancel = 425;

}  // namespace

GroupPropertiesDialog::GroupPropertiesDialog(GroupProperties &logic, QWidget *parent) : QDialog(parent), logic_(logic) {
    fixed_dialog(this, "formGrpProperties", 4290, 3105);

    lblName_ = place_twips(new QLabel(this), "Label2", 210, 180, 420, 195);
    txtGrpName_ = place_twips(new QLineEdit(this), "txtGrpName", 900, 120, 2805, 285);
    cmdColor_ = place_twips(new QPushButton(this), "cmdColor", 3810, 120, 255, 315);
    chkGrpDyn_ = place_twips(new QCheckBox(this), "chkGrpDyn", 240, 540, 915, 195);
    lblLight_ = place_twips(new QLabel(this), "Label23(24)", 1590, 540, 1290, 195);
    txtPolLightDimu_ = place_twips(new QLineEdit(this), "txtPolLightDimu", 3120, 510, 585, 285);
    updwnPolLightDimu_ = place_twips(new twirlex::UpDown(this), "updwnPolLightDimu", 3810, 510, 240, 285);
    // The range and step are set before the Change signal is connected below, so setting them
    // reaches no handler.
    updwnPolLightDimu_->setMin(0);
    updwnPolLightDimu_->setMax(100);
    updwnPolLightDimu_->setIncrement(1);
    lblFilter_ = place_twips(new QLabel(this), "Label23(28)", 210, 990, 765, 195);
    cmbPolFilter_ = place_twips(new QComboBox(this), "cmbPolFilter", 1110, 930, 1665, 315);
    cmdEditChase_ = place_twips(new QPushButton(this), "cmdEditChase", 2850, 930, 1215, 315);
    // The dimension boxes are children of this frame, so their places count from its corner: box 0
    // at 90 stands at 210 + 90 = 300 in the dialog.
    auto *frame1 = place_twips(new QFrame(this), "Frame1", 210, 1320, 3855, 885);
    frame1->setFrameShape(QFrame::Box);
    const int dim_left[3] = {90, 1320, 2550}, label_left[3] = {480, 1710, 2910};
    const char *dim_names[3] = {"txtGrpDim(0)", "txtGrpDim(1)", "txtGrpDim(2)"};
    const char *label_names[3] = {"Label1(2)", "Label1(0)", "Label1(1)"};
    for (int i = 0; i < 3; ++i) {
        txtGrpDim_[static_cast<std::size_t>(i)] = place_twips(new QLineEdit(frame1), dim_names[i], dim_left[i], 450, 1185, 285);
        // Each label is 800 wide with its text centred, shifted left by 200 to sit over its box.
        // The first spans 280 to 1080, centre 680, over a box spanning 90 to 1275, centre about
        // 682.
        QLabel *l = place_twips(new QLabel(frame1), label_names[i], label_left[i] - 200, 180, 800, 195);
        l->setAlignment(Qt::AlignHCenter);
        lblDim_[static_cast<std::size_t>(i)] = l;
    }
    auto *frame2 = place_twips(new QFrame(this), "Frame2", 210, 2250, 3855, 675);
    frame2->setFrameShape(QFrame::Box);
    cmdOk_ = place_twips(new QPushButton(frame2), "cmdOk", 120, 210, 1155, 345);
    cmdApply_ = place_twips(new QPushButton(frame2), "cmdApply", 1350, 210, 1155, 345);
    cmdCancel_ = place_twips(new QPushButton(frame2), "cmdCancel", 2580, 210, 1155, 345);
    // Apply starts disabled; from then on refresh() sets it from ApplyEnabled.
    cmdApply_->setEnabled(false);
    // Enter commits the light diminution box; no button takes it, the colour button neither.
    enter_presses_focused_button(*this);
    // Runs once all the controls exist, since it sets their texts and then measures them.
    localize();

    // The user's edits go to the logic; what the logic sets is shown by refresh() with the
    // handlers held back.
    connect(txtGrpName_, &QLineEdit::textEdited, this, [this](const QString &t) {
        logic_.txtGrpName_Change(t.toStdString());
        refresh();
    });
    // textEdited comes only from the user's typing, not from setText(), so the refresh() in the
    // handler does not call the handler again.
    for (int i = 0; i < 3; ++i)
        connect(txtGrpDim_[static_cast<std::size_t>(i)], &QLineEdit::textEdited, this, [this, i](const QString &t) {
            logic_.txtGrpDim_Change(i, t.toStdString());
            refresh();
        });
    connect(txtPolLightDimu_, &QLineEdit::textEdited, this, [this](const QString &t) {
        logic_.txtPolLightDimu_Change(t.toStdString());
        refresh();
    });
    // Enter is handed on as key code 13. Leaving the box is reported apart from it, through the
    // event filter, because editingFinished would mix the two.
    connect(txtPolLightDimu_, &QLineEdit::returnPressed, this, [this] { logic_.txtPolLightDimu_KeyPress(13); });
    txtPolLightDimu_->installEventFilter(this);
    // setValue() in refresh() may raise Change as well; filling_ keeps such a change from going
    // back to the logic as if an arrow had been pressed.
    connect(updwnPolLightDimu_, &twirlex::UpDown::Change, this, [this] {
        if (!filling_) logic_.updwnPolLightDimu_Arrow(updwnPolLightDimu_->Value());
    });
    connect(updwnPolLightDimu_, &twirlex::UpDown::MouseUp, this, [this] { logic_.updwnPolLightDimu_MouseUp(); });
    connect(chkGrpDyn_, &QCheckBox::clicked, this, [this](bool checked) {
        logic_.chkGrpDyn_Click(checked);
        refresh();
    });
    // activated comes only from the user's choice, so setCurrentIndex() in refresh() does not come
    // back here. The index is the entry's place in kFilterEntries, the order in which localize()
    // adds them.
    connect(cmbPolFilter_, &QComboBox::activated, this, [this](int index) {
        logic_.cmbPolFilter_Click(index);
        refresh();
    });
    connect(cmdColor_, &QPushButton::clicked, this, [this] { logic_.cmdColor_Click(); });
    connect(cmdEditChase_, &QPushButton::clicked, this, [this] { logic_.cmdEditChase_Click(); });
    connect(cmdOk_, &QPushButton::clicked, this, [this] { logic_.cmdOk_Click(); });
    connect(cmdApply_, &QPushButton::clicked, this, [this] { logic_.cmdApply_Click(); });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { logic_.cmdCancel_Click(); });
}

GroupPropertiesDialog::~GroupPropertiesDialog() = default;

// Sets the captions from the locale's messages, then fills the filter list, then fits the layout.
// fit_captions() has to come last because the size hints it reads depend on these texts.
void GroupPropertiesDialog::localize() {
    trap_report("formGrpProperties", "Form_Load", [&] {
        setWindowTitle(q(GetLocaleString(kCaption)));
        lblName_->setText(q(GetLocaleString(kName)));
        chkGrpDyn_->setText(q(GetLocaleString(kDynamic)));
        lblLight_->setText(q(GetLocaleString(kLight)));
        lblFilter_->setText(q(GetLocaleString(kFilter)));
        cmdEditChase_->setText(q(GetLocaleString(kEditChase)));
        // Depth, Width and Height above boxes 0, 1 and 2.
        for (int i = 0; i < 3; ++i) lblDim_[static_cast<std::size_t>(i)]->setText(q(GetLocaleString(kDepth + i)));
        cmdOk_->setText(q(GetLocaleString(kOk)));
        cmdApply_->setText(q(GetLocaleString(kApply)));
        cmdCancel_->setText(q(GetLocaleString(kCancel)));
    });
    {
        // Clearing and refilling the list changes its current index; the signals are held back
        // while that happens.
        QSignalBlocker block(cmbPolFilter_);
        cmbPolFilter_->clear();
        for (const FilterEntry &e : kFilterEntries) cmbPolFilter_->addItem(q(message(e.message)));
    }
    fit_captions();
}

// The places were measured for a smaller face than this one: a caption longer than its place
// widens it, into the gap every label has before its neighbour; the light label, whose box
// follows it closely, widens to the left. The filter row (label, filters, chase button) does not
// fit in the dialog's width once its filters show their longest name: the dialog, its frames
// and its right-hand controls widen or move right by what the row lacks.
void GroupPropertiesDialog::fit_captions() {
    // These three grow to the right only, and only when the caption needs more than the designed
    // width.
    for (QWidget *w : std::initializer_list<QWidget *>{lblName_, chkGrpDyn_, lblFilter_})
        if (w->sizeHint().width() > w->width()) w->resize(w->sizeHint().width(), w->height());
    // The list starts where it was, or just after the filter label if that has grown past it.
    // QRect::right() is the last pixel inside, hence the + 1 here and the - 1 in the gap.
    const int combo_left = std::max(cmbPolFilter_->x(), lblFilter_->geometry().right() + 1);
    const int combo_width = std::max(cmbPolFilter_->width(), cmbPolFilter_->sizeHint().width());
    const int gap = cmdEditChase_->x() - cmbPolFilter_->geometry().right() - 1;
    // What the row lacks. In the designed twips the list ends at 1110 + 1665 = 2775, the gap is 75
    // and the button stands at 2850, so grow is 0. A list needing 2000 gives 1110 + 2000 + 75 -
    // 2850 = 335.
    const int grow = combo_left + combo_width + gap - cmdEditChase_->x();
    if (grow > 0) {
        cmbPolFilter_->setGeometry(combo_left, cmbPolFilter_->y(), combo_width, cmbPolFilter_->height());
        for (QWidget *w : std::initializer_list<QWidget *>{cmdEditChase_, cmdColor_, lblLight_, txtPolLightDimu_,
                                                          updwnPolLightDimu_})
            w->move(w->x() + grow, w->y());
        // The frames have no members of their own and are looked up by object name, so these names
        // must stay the same as those given in the constructor.
        for (QWidget *w : std::initializer_list<QWidget *>{txtGrpName_, findChild<QWidget *>("Frame1"),
                                                          findChild<QWidget *>("Frame2")})
            w->resize(w->width() + grow, w->height());
        setFixedSize(width() + grow, height());
    }
    // Measured after the move above, so the label keeps its right edge beside the light box and
    // gains its extra width on the left.
    if (int more = lblLight_->sizeHint().width() - lblLight_->width(); more > 0)
        lblLight_->setGeometry(lblLight_->x() - more, lblLight_->y(), lblLight_->width() + more, lblLight_->height());
}

// Copies the logic's whole state into the controls, with filling_ set for the length of the copy.
// It only reads the logic, so it can run after any change.
void GroupPropertiesDialog::refresh() {
    filling_ = true;
    show_text(txtGrpName_, logic_.Name);
    show_text(txtPolLightDimu_, logic_.LightText);
    for (std::size_t i = 0; i < 3; ++i) show_text(txtGrpDim_[i], logic_.Dims[i]);
    updwnPolLightDimu_->setValue(logic_.UpDownValue);
    chkGrpDyn_->setChecked(logic_.Dynamic);
    {
        QSignalBlocker block(cmbPolFilter_);
        cmbPolFilter_->setCurrentIndex(logic_.FilterIndex);
    }
    cmdApply_->setEnabled(logic_.ApplyEnabled);
    int c = logic_.ButtonColour;
    cmdColor_->setStyleSheet(QString("background-color: rgb(%1, %2, %3)").arg(colour_red(c)).arg(colour_green(c)).arg(colour_blue(c)));
    filling_ = false;
}

void GroupPropertiesDialog::info_box(const std::string &text) {
    app_box(text, vxp::box_icon::information);
}

// The default case takes the three dimension boxes, whose values must follow one another from
// Depth: Depth gives index 0, the next value 1 and the one after it 2.
void GroupPropertiesDialog::focus(PropertiesBox box) {
    switch (box) {
    case PropertiesBox::Name: txtGrpName_->setFocus(); break;
    case PropertiesBox::Light: txtPolLightDimu_->setFocus(); break;
    default: txtGrpDim_[static_cast<std::size_t>(static_cast<int>(box) - static_cast<int>(PropertiesBox::Depth))]->setFocus(); break;
    }
}

// Calls the base class directly. The override of reject() would hand Cancel to the logic again
// instead of closing the dialog.
void GroupPropertiesDialog::close_dialog() { QDialog::reject(); }

// Esc and the close box: the dialog closes without applying.
void GroupPropertiesDialog::reject() { logic_.cmdCancel_Click(); }

// Only watches: the box still gets its FocusOut event, after the logic has been told.
bool GroupPropertiesDialog::eventFilter(QObject *watched, QEvent *event) {
    if (watched == txtPolLightDimu_ && event->type() == QEvent::FocusOut) logic_.txtPolLightDimu_LostFocus();
    return QDialog::eventFilter(watched, event);
}

// Runs the colour dialog starting from the current colour. The answer is the packed colour, or -1
// when the user cancels or no valid colour is chosen, so callers must test for -1 before using it.
int GroupEditsDialogs::choose_colour(int current) {
    QColorDialog dialog(QColor(colour_red(current), colour_green(current), colour_blue(current)), owner_);
    if (dialog.exec() != QDialog::Accepted) return -1;
    QColor c = dialog.selectedColor();
    return c.isValid() ? rgb_colour(c.red(), c.green(), c.blue()) : -1;
}

void GroupEditsDialogs::show_group_properties(GroupProperties &logic) {
    GroupPropertiesDialog dialog(logic, owner_);
    // The view is set before Form_Load() so that the logic has a dialog to show itself in, and
    // taken away after exec() because the dialog is destroyed when this function returns.
    logic.set_view(&dialog);
    logic.Form_Load();
    dialog.exec();
    logic.set_view(nullptr);
}

}  // namespace braxel
