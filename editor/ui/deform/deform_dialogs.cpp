/*
 * Lays out five fixed-size deform windows in twips and wires their controls to logic objects that
 * hold the values and make the decisions. An event goes to the logic first; where the logic may
 * change what is shown, show_logic() then copies its fields back, with filling_ set so that those
 * writes are not taken for user input. Closing runs the other way: align, mirror, duplicate and
 * bend wait for the logic to call its close hook, which leads to finish(), while displace finishes
 * by itself. The constructors set up the controls and hooks before Form_Load, and the show_
 * methods run each window modally on the stack. The logic is held by reference and must outlive
 * its window.
 */
#include "ui/deform/deform_dialogs.h"

#include <QCloseEvent>
#include <QFont>
#include <QGroupBox>

#include <algorithm>
#include <array>

#include "errors/runtime.h"
#include "ui/keys/enter_presses_focused_button.h"
#include "ui/layout/twips_place.h"

namespace braxel {

namespace {

int px(double twips) { return twips_to_pixels(twips); }

// Edges rounded, not sizes: neighbours that touch in twips touch in pixels, never overlap.
template <class W>
W *place(W *w, double left, double top, double width, double height) {
    // The height may grow past the designed one, to the least that least_button_height gives for
    // this widget; the width comes from the rounded edges alone.
    const int h = std::max(px(top + height) - px(top), least_button_height(w));
    w->setGeometry(px(left), px(top), px(left + width) - px(left), h);
    return w;
}

// The Ok and Cancel buttons at their twips (left, top, width, height), running the logic's commands.
template <class Logic>
void place_ok_cancel(QWidget *dialog, QWidget *frame, Logic &logic, QPushButton *&ok, QPushButton *&cancel,
                     const std::array<double, 4> &ok_box, const std::array<double, 4> &cancel_box) {
    // The new buttons are handed back through the pointer references, so the windows can keep them
    // as members. `dialog` is the context object of both connections, which therefore end with the
    // window.
    ok = place(new QPushButton("&Ok", frame), ok_box[0], ok_box[1], ok_box[2], ok_box[3]);
    cancel = place(new QPushButton("&Cancel", frame), cancel_box[0], cancel_box[1], cancel_box[2], cancel_box[3]);
    QObject::connect(ok, &QPushButton::clicked, dialog, [&logic] { logic.cmdOk_Click(); });
    QObject::connect(cancel, &QPushButton::clicked, dialog, [&logic] { logic.cmdCancel_Click(); });
}

QGroupBox *frame(QWidget *parent, const char *title, double l, double t, double w, double h) {
    return place(new QGroupBox(QString::fromUtf8(title), parent), l, t, w, h);
}

QString q(const std::string &s) { return QString::fromStdString(s); }

// Rests an up-down at 0 after its step has been taken, and gives the step.
int take_step(twirlex::UpDown *u, bool &filling) {
    // The control is used for its direction, not its value. An arrow press takes it from 0 to 1:
    // the 1 is read, the control is put back to 0 and 1 is returned. Should putting it back raise
    // Change again, the nested call finds `filling` set and returns 0, so one press counts once.
    int delta = u->Value();
    if (filling || delta == 0) return 0;
    filling = true;
    u->setValue(0);
    filling = false;
    return delta;
}

}  // namespace

FixedDialog::FixedDialog(QWidget *parent, double width_twips, double height_twips, const char *caption)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setFixedSize(px(width_twips), px(height_twips));
    setWindowTitle(QString::fromUtf8(caption));
    // The places in twips are measured for an 8-point face.
    QFont small = font();
    small.setPointSizeF(8);
    setFont(small);
    // No button is the default: Enter commits the box it is typed in.
    enter_presses_focused_button(*this);
}

// The base closeEvent is not called, since it would turn the close box into a reject(). This keeps
// two separate routes: the close box goes to on_close_box(), Esc goes through reject() to
// on_cancel(). Until finish() has run, the event is refused and the window stays open unless the
// logic closes it.
void FixedDialog::closeEvent(QCloseEvent *event) {
    if (!finished_) {
        // The logic decides; it closes the window through its hook when it is done.
        event->ignore();
        on_close_box();
        return;
    }
    event->accept();
}

// The flag is set before done(), so that a close event from here on is accepted. The result is
// Accepted after Cancel as well, so what exec() returns does not tell how the dialog ended.
void FixedDialog::finish() {
    finished_ = true;
    done(QDialog::Accepted);
}

AlignWindow::AlignWindow(AlignDialog &logic, QWidget *parent) : FixedDialog(parent, 3840, 3795, "Align"), logic_(logic) {
    // The hook holds this window's pointer and is good only while the window lives. It is set
    // before Form_Load so that the logic can already reach it there.
    logic_.close = [this] { finish(); };
    QGroupBox *f1 = frame(this, "", 150, 90, 3525, 2805);
    const char *axes[3] = {"X Position", "Y Position", "Z Position"};
    const double lefts[3] = {180, 1320, 2430};
    for (int i = 0; i < 3; ++i) {
        coordinate[static_cast<std::size_t>(i)] = place(new QCheckBox(axes[i], f1), lefts[i], 270, 1005, 315);
        connect(coordinate[static_cast<std::size_t>(i)], &QCheckBox::clicked, this,
                [this, i](bool on) { logic_.chkCoordinate_Click(i, on); });
    }
    const char *refs[4] = {"Minimum", "Center", "Pivot Point", "Maximum"};
    const double tops[4] = {300, 660, 1050, 1440};
    // The two frames are children of f1, so their places count from its corner. Radio buttons
    // exclude each other within one parent, which lets the current and target choices stand
    // independently.
    QGroupBox *f2 = frame(f1, "Current Object:", 180, 780, 1515, 1815);
    QGroupBox *f3 = frame(f1, "Target Object:", 1830, 780, 1515, 1815);
    for (int k = 0; k < 4; ++k) {
        std::size_t i = static_cast<std::size_t>(k);
        current[i] = place(new QRadioButton(refs[k], f2), 240, tops[k], 1155, 255);
        target[i] = place(new QRadioButton(refs[k], f3), 240, tops[k], 1155, 255);
        connect(current[i], &QRadioButton::clicked, this, [this, k] { logic_.opnCurrObj_Click(k); });
        connect(target[i], &QRadioButton::clicked, this, [this, k] { logic_.opnTargetObj_Click(k); });
    }
    QGroupBox *f4 = frame(this, "", 150, 2880, 3525, 735);
    place_ok_cancel(this, f4, logic_, ok, cancel, {180, 240, 1515, 345},
                    {1830, 240, 1485, 345});
    logic_.Form_Load();
    // setChecked does not emit clicked, so the logic is not told of these two. Index 1, Center,
    // has to be the choice it starts with.
    current[1]->setChecked(true);
    target[1]->setChecked(true);
}

MirrorWindow::MirrorWindow(MirrorDialog &logic, QWidget *parent)
    : FixedDialog(parent, 2430, 3165, "Mirror:"), logic_(logic) {
    logic_.close = [this] { finish(); };
    QGroupBox *f1 = frame(this, "Mirror Axis", 210, 90, 1995, 2220);
    struct Opt {
        const char *caption;
        double l, t, w, h;
    } opts[7] = {{"X", 330, 330, 615, 255},   {"Y", 330, 690, 615, 255},   {"Z", 330, 1080, 615, 225},
                 {"XY", 1080, 330, 735, 255}, {"YZ", 1080, 690, 735, 255}, {"XZ", 1080, 1080, 735, 225},
                 {"XYZ", 750, 1440, 795, 225}};
    // The row number in opts is the axis number given to opnAxis_Click and read back from opnAxis,
    // so the order of the rows matters: XY is 3 and XYZ is 6.
    for (int i = 0; i < 7; ++i) {
        const Opt &o = opts[i];
        axis[static_cast<std::size_t>(i)] = place(new QRadioButton(o.caption, f1), o.l, o.t, o.w, o.h);
        connect(axis[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i] { logic_.opnAxis_Click(i); });
    }
    // The place is given from the window's corner and the frame's own origin (210, 90) is taken
    // off, which leaves 150, 1740 inside f1.
    copy = place(new QCheckBox("Create Copy", f1), 360 - 210, 1830 - 90, 1455, 195);
    connect(copy, &QCheckBox::clicked, this, [this](bool on) {
        logic_.chkCopy_Click(on);
        show_logic();
    });
    QGroupBox *f4 = frame(this, "", 180, 2310, 2025, 675);
    place_ok_cancel(this, f4, logic_, ok, cancel, {120, 210, 735, 315},
                    {990, 210, 915, 315});
    logic_.Form_Load();
    show_logic();
}

// An axis number outside 0 to 6 leaves the buttons as they are. The setChecked calls emit no
// clicked, so showing the state cannot run the click handlers again.
void MirrorWindow::show_logic() {
    if (logic_.opnAxis >= 0 && logic_.opnAxis < 7) axis[static_cast<std::size_t>(logic_.opnAxis)]->setChecked(true);
    copy->setChecked(logic_.chkCopy);
}

DuplicateWindow::DuplicateWindow(DuplicateDialog &logic, QWidget *parent)
    : FixedDialog(parent, 3330, 2640, "Duplicate."), logic_(logic) {
    logic_.close = [this] { finish(); };
    QGroupBox *f1 = frame(this, "Offset.", 120, 90, 1755, 1395);
    const char *axes[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        std::size_t a = static_cast<std::size_t>(i);
        double top = 300 + 330.0 * i;
        place(new QLabel(axes[i], f1), 120, top, 240, 255);
        offset[a] = place(new QLineEdit(f1), 390, top, 975, 285);
        offset_arrows[a] = place(new twirlex::UpDown(f1), 1380, top, 240, 285);
        // The lowest int is written as a subtraction because 2147483648 does not fit an int before
        // the minus is applied. take_step() returns the arrows to 0, so the range bounds a single
        // step and not the offset.
        offset_arrows[a]->setMin(-2147483647 - 1);
        offset_arrows[a]->setMax(2147483647);
        // textEdited comes from typing only, not from setText, so the text written by show_logic()
        // does not return here as an edit.
        connect(offset[a], &QLineEdit::textEdited, this, [this, i](const QString &t) {
            if (filling_) return;
            logic_.txtOffset_Change(i, t.toStdString());
            show_logic();
        });
        // Sent on Enter as well as when the box loses the focus, so both end the edit in the same
        // way.
        connect(offset[a], &QLineEdit::editingFinished, this, [this, i] {
            logic_.txtOffset_LostFocus(i);
            show_logic();
        });
        connect(offset_arrows[a], &twirlex::UpDown::Change, this, [this, i] {
            if (int d = take_step(offset_arrows[static_cast<std::size_t>(i)], filling_)) {
                logic_.updwnOffset_Change(i, d);
                show_logic();
            }
        });
    }
    QGroupBox *f2 = frame(this, "", 1995, 90, 1215, 1395);
    auto *caption = place(new QLabel("Number of copies", f2), 120, 240, 975, 495);
    caption->setAlignment(Qt::AlignCenter);
    caption->setWordWrap(true);
    copies = place(new QLabel("1", f2), 240, 840, 615, 285);
    copies->setFrameStyle(QFrame::Box | QFrame::Plain);
    copies->setAlignment(Qt::AlignCenter);
    copies_arrows = place(new twirlex::UpDown(f2), 870, 840, 240, 285);
    // These limits apply to one step around the resting 0; the number of copies itself is kept by
    // the logic and shown in the label.
    copies_arrows->setMin(-99);
    copies_arrows->setMax(99);
    connect(copies_arrows, &twirlex::UpDown::Change, this, [this] {
        if (int d = take_step(copies_arrows, filling_)) {
            logic_.updwnCopies_Change(d);
            show_logic();
        }
    });
    QGroupBox *f3 = frame(this, "", 120, 1560, 3090, 855);
    place_ok_cancel(this, f3, logic_, ok, cancel, {240, 300, 1215, 375},
                    {1635, 300, 1215, 375});
    logic_.Form_Load();
    show_logic();
}

void DuplicateWindow::show_logic() {
    filling_ = true;
    for (std::size_t a = 0; a < 3; ++a) {
        // The box is left alone when its text already matches: setText would move the cursor to
        // the end while the user is typing in the middle.
        if (offset[a]->text().toStdString() != logic_.txtOffset[a].Text) offset[a]->setText(q(logic_.txtOffset[a].Text));
        offset_arrows[a]->setTag(q(logic_.txtOffset[a].Tag));
    }
    copies->setText(q(logic_.lblCopies));
    filling_ = false;
}

BendWindow::BendWindow(BendDialog &logic, QWidget *parent) : FixedDialog(parent, 2895, 3000, "Bend"), logic_(logic) {
    // Unlike the align and mirror hooks, this one runs Form_Unload itself before the window
    // closes.
    logic_.close = [this] {
        logic_.Form_Unload();
        finish();
    };
    QGroupBox *f1 = frame(this, "Bend Along", 150, 150, 1125, 1350);
    const char *axes[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        // Here too the frame's origin (150, 150) is taken off, so the buttons stand at 120 across
        // and 150, 480 and 810 down.
        axis[static_cast<std::size_t>(i)] = place(new QRadioButton(axes[i], f1), 270 - 150, 300 + 330.0 * i - 150, 615, 255);
        connect(axis[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i] { logic_.opnAlongAxis = i; });
    }
    QGroupBox *f2 = frame(this, "Bend Direction", 1350, 150, 1395, 840);
    place(new QLabel("Dir", f2), 150, 360, 300, 255);
    direction = place(new twirlex::Spinner(f2), 450, 300, 735, 285);
    QGroupBox *f5 = frame(this, "", 1350, 990, 1395, 510);
    interactive = place(new QCheckBox("Interactive", f5), 105, 210, 1275, 195);
    connect(interactive, &QCheckBox::clicked, this, [this](bool on) { logic_.chkInteractive = on; });
    QGroupBox *f3 = frame(this, "", 150, 1500, 2595, 645);
    place(new QLabel("Angle", f3), 360, 240, 540, 255);
    angle = place(new twirlex::Spinner(f3), 930, 210, 1305, 285);
    // Both arrays share one order, angle then direction, and the index s is what the logic's spn_
    // methods receive: 0 for the angle, 1 for the direction.
    twirlex::Spinner *spins[2] = {angle, direction};
    SpinValue *values[2] = {&logic_.spnAng, &logic_.spnDir};
    for (int s = 0; s < 2; ++s) {
        twirlex::Spinner *sp = spins[s];
        SpinValue *v = values[s];
        // The limits are read from the logic before Form_Load runs below, so they must already be
        // set when the window is built.
        sp->setMin(v->Min);
        sp->setMax(v->Max);
        sp->setIncrement(1);
        sp->setSnap(3);
        sp->setDecimalAccuracy(2);
        // Set before the signals are connected, so this first 0 does not reach the logic as a
        // change.
        sp->setValue(0);
        // The two pointers are captured by value because sp and v end with each turn of the loop.
        // The three handlers call this first, so the logic's SpinValue is current when its event
        // method runs.
        auto read = [sp, v] { v->set(sp->Value()); };
        connect(sp, &twirlex::Spinner::Changed, this, [this, read, s] {
            read();
            logic_.spn_Changed(s);
        });
        connect(sp, &twirlex::Spinner::MouseUp, this, [this, read, s] {
            read();
            logic_.spn_MouseUp(s);
        });
        connect(sp, &twirlex::Spinner::ChangedStatic, this, [this, read, s] {
            read();
            logic_.spn_ChangedStatic(s);
        });
    }
    QGroupBox *f4 = frame(this, "", 150, 2160, 2595, 645);
    place_ok_cancel(this, f4, logic_, ok, cancel, {300, 180, 915, 345},
                    {1380, 180, 915, 345});
    logic_.Form_Load();
    // No clicked is emitted here, so opnAlongAxis is not written; it has to start as 0 to agree
    // with the button.
    axis[0]->setChecked(true);
}

DisplaceWindow::DisplaceWindow(DisplaceDialog &logic, QWidget *parent)
    : FixedDialog(parent, 3645, 2580, "Displace"), logic_(logic) {
    QGroupBox *f1 = frame(this, "", 150, 90, 3315, 2295);
    place(new QLabel("Strength", f1), 270, 360, 900, 255);
    strength = place(new QLineEdit(f1), 1260, 330, 1395, 285);
    strength_arrows = place(new twirlex::UpDown(f1), 2730, 300, 240, 315);
    // With the arrows resting at 0, a range of -1 to 1 makes each Change a single step up or down;
    // the logic decides how much that step is worth.
    strength_arrows->setMin(-1);
    strength_arrows->setMax(1);
    place(new QLabel("Bitmap:", f1), 300, 750, 900, 240);  // ends where the button begins
    bitmap = place(new QPushButton(f1), 300, 990, 2685, 315);
    QGroupBox *f2 = frame(f1, "Displace direction:", 690, 1470, 2025, 645);
    const char *axes[3] = {"X", "Y", "Z"};
    // X ends at 555 and Y begins at 840; Y ends at 1305 and Z begins at 1470; Z ends at 1905 in a
    // frame 2025 wide. Those gaps are the room for the widening below.
    const double lefts[3] = {150, 840, 1470}, widths[3] = {405, 465, 435};
    for (int i = 0; i < 3; ++i) {
        QRadioButton *r = place(new QRadioButton(axes[i], f2), lefts[i], 270, widths[i], 225);
        // The places were measured for a smaller indicator: each widens into the gap after it.
        r->resize(std::max(r->width(), r->sizeHint().width()), r->height());
        axis[static_cast<std::size_t>(i)] = r;
        connect(axis[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i] { logic_.opnDir_Click(i); });
    }
    // Typing only informs the logic. The box is not written back until editingFinished, so a
    // half-typed number is not replaced under the cursor.
    connect(strength, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (!filling_) logic_.txtStrength_Change(t.toStdString());
    });
    connect(strength, &QLineEdit::editingFinished, this, [this] {
        logic_.txtStrength_LostFocus();
        show_logic();
    });
    connect(strength_arrows, &twirlex::UpDown::Change, this, [this] {
        if (int d = take_step(strength_arrows, filling_)) {
            logic_.updwnStrength_Change(d);
            show_logic();
        }
    });
    connect(strength_arrows, &twirlex::UpDown::MouseUp, this, [this] { logic_.updwnStrength_MouseUp(); });
    connect(bitmap, &QPushButton::clicked, this, [this] {
        logic_.cmdBitmap_Click();
        show_logic();
    });
    logic_.Form_Load();
    show_logic();
}

void DisplaceWindow::show_logic() {
    filling_ = true;
    if (strength->text().toStdString() != logic_.txtStrength) strength->setText(q(logic_.txtStrength));
    strength->setEnabled(logic_.StrengthEnabled);
    strength_arrows->setTag(q(logic_.Strength));
    bitmap->setText(q(logic_.cmdBitmapCaption));
    // A direction outside 0 to 2 would index past the array, so it leaves the buttons unchanged.
    if (logic_.opnDir >= 0 && logic_.opnDir < 3) axis[static_cast<std::size_t>(logic_.opnDir)]->setChecked(true);
    filling_ = false;
}

// The displace dialog has no Ok or Cancel: its close box (and Esc) keep what it made.
void DeformDialogs::show_displace(DisplaceDialog &dialog) {
    DisplaceWindow w(dialog, owner_);
    w.exec();
    // The close box has already run Form_Unload through on_close_box(), and Esc gets there through
    // close(), so the logic must bear this second call.
    dialog.Form_Unload();
}

void DeformDialogs::show_align(AlignDialog &dialog) {
    AlignWindow w(dialog, owner_);
    w.exec();
    // The window is still alive at this point, so a close hook called from Form_Unload has a valid
    // window to finish.
    dialog.Form_Unload();
}

void DeformDialogs::show_mirror(MirrorDialog &dialog) {
    MirrorWindow w(dialog, owner_);
    w.exec();
    dialog.Form_Unload();
}

void DeformDialogs::show_duplicate(DuplicateDialog &dialog) {
    DuplicateWindow w(dialog, owner_);
    // No Form_Unload follows here: for duplicate the close box, Esc and the Cancel button all end
    // in cmdCancel_Click.
    w.exec();
}

void DeformDialogs::show_bend(BendDialog &dialog) {
    BendWindow w(dialog, owner_);
    w.exec();
    // The close hook has already called Form_Unload when the window ended through it, so for bend
    // too this is a repeat.
    dialog.Form_Unload();
}

}  // namespace braxel
