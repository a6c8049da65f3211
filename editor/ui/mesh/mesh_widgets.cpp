/*
 * Fills three existing frames with the controls for polygons, points and texture mapping, and
 * connects them to the mesh logic. User events go out through on_panel and on_commands, which look
 * up the logic object each time and drop the event when there is none. State comes back through
 * the set_ methods, which skip widgets that were not built and block signals where an update could
 * be mistaken for an edit. Some handlers, such as those for the weld box and the smoothing angle,
 * write the logic's answer straight back into the widget.
 */
#include "ui/mesh/mesh_widgets.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolBar>
#include <vxplatform/gdi.h>
#include <QVBoxLayout>

#include "locale/app_box.h"
#include "locale/locale_resources.h"
#include "mesh/extrude.h"
#include "mesh/smooth_light.h"
#include "spinner/spinner.h"
#include "spinner/up_down.h"

namespace braxel {

namespace {
QString q(const std::string &s) { return QString::fromStdString(s); }
QString text_of(int number) { return q(GetLocaleString(number)); }

// The frame's own layout (a new column when it has none).
QVBoxLayout *column_of(QWidget *frame) {
    // A widget can hold just one layout, so a frame must arrive with a vertical layout or with
    // none at all.
    if (auto *col = qobject_cast<QVBoxLayout *>(frame->layout())) return col;
    auto *col = new QVBoxLayout(frame);
    col->setContentsMargins(0, 0, 0, 0);
    return col;
}

// Returns the widget it names, so that creating, naming and storing fit in one expression.
// findChild searches by these names, so renaming a control can break code that looks it up.
template <class W>
W *named(W *w, const char *name) {
    w->setObjectName(name);
    return w;
}

// A button of a row of three in the narrow panel: as narrow as its caption allows (the style would
// widen each to 80 pixels, more than a third of the panel).
QPushButton *compact(QPushButton *b) {
    QString caption = b->text();
    // The ampersand marks the shortcut letter and is not drawn, so it must not count towards the
    // width. A caption 30 pixels wide gives a minimum of 46.
    caption.remove('&');
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(caption) + 16);
    b->setSizePolicy(QSizePolicy::Preferred, b->sizePolicy().verticalPolicy());
    return b;
}
}  // namespace

MeshWidgets::MeshWidgets(QWidget *workspace, std::function<PolygonPanel *()> panel,
                         std::function<MeshCommands *()> commands)
    : panel_(std::move(panel)), commands_(std::move(commands)) {
    pol_ = workspace->findChild<QWidget *>("frmEditGeomPol");
    pt_ = workspace->findChild<QWidget *>("frmEditGeomPt");
    tex_ = workspace->findChild<QWidget *>("frmEditTexture");
    // All three frames are needed: if one is missing, nothing is built or connected, and the null
    // checks in the setters cover that case.
    if (!pol_ || !pt_ || !tex_) return;

    // The polygon frame.
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    txtSelPolName_ = named(new QLineEdit(text_of(196), pol_), "txtSelPolName");
    txtSelPolName_->setToolTip(text_of(197));
    // Stays disabled until set_name_box enables it.
    txtSelPolName_->setEnabled(false);
    // Enter, Escape and the loss of focus are handled in eventFilter.
    txtSelPolName_->installEventFilter(this);
    grid->addWidget(txtSelPolName_, 0, 0, 1, 3);
    cmdFlipPol_ = named(new QPushButton(text_of(194), pol_), "cmdFlipPol");
    cmdDeletePol_ = named(new QPushButton(text_of(186), pol_), "cmdDeletePol");
    cmdDetachPols_ = named(new QPushButton(text_of(195), pol_), "cmdDetachPols");
    grid->addWidget(compact(cmdFlipPol_), 1, 0);
    grid->addWidget(compact(cmdDeletePol_), 1, 1);
    grid->addWidget(compact(cmdDetachPols_), 1, 2);
    // The Cut toolbar: one two-state button.
    tlbrCut_ = named(new QToolBar(pol_), "tlbrCut");
    cutButton_ = tlbrCut_->addAction(text_of(198));
    cutButton_->setCheckable(true);
    tlbrCut_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tlbrCut_->setFocusPolicy(Qt::TabFocus);  // a stop of the keyboard order
    grid->addWidget(tlbrCut_, 10, 0, 1, 3);
    // triggered comes from the user's press and not from setChecked, so set_cut_button does not
    // call back into the logic. The argument is the state after the press.
    connect(cutButton_, &QAction::triggered, this, [this](bool pressed) {
        on_commands([pressed](MeshCommands &c) {
            if (c.Cut) c.Cut->tlbrCut_ButtonClick(pressed);
        });
    });
    chkPolRotated_ = named(new QCheckBox(text_of(190), pol_), "chkPolRotated");
    grid->addWidget(chkPolRotated_, 2, 0, 1, 3);
    grid->addWidget(named(new QLabel(text_of(203), pol_), "label23(24)"), 3, 0, 1, 2);
    spnLightDimu_ = named(new twirlex::Spinner(pol_), "spnLightDimu");
    spnLightDimu_->setMin(0);
    spnLightDimu_->setMax(100);
    // Set before the signal is connected further down, so the starting value is not reported as a
    // change.
    spnLightDimu_->setValue(40);
    grid->addWidget(spnLightDimu_, 3, 2);
    grid->addWidget(named(new QLabel(text_of(204), pol_), "label23(28)"), 4, 0);
    cmbPolFilter_ = named(new QComboBox(pol_), "cmbPolFilter");
    grid->addWidget(cmbPolFilter_, 4, 1, 1, 2);
    chkEditPolTrans_ = named(new QCheckBox(text_of(191), pol_), "chkEditPolTrans");
    grid->addWidget(chkEditPolTrans_, 5, 0, 1, 3);
    grid->addWidget(named(new QLabel(text_of(193), pol_), "label23(29)"), 6, 0, 1, 2);
    cmdPoltextureTransparentClr_ = named(new QPushButton(pol_), "cmdPoltextureTransparentClr");
    cmdPoltextureTransparentClr_->setToolTip(text_of(192));
    cmdPoltextureTransparentClr_->setEnabled(false);
    grid->addWidget(cmdPoltextureTransparentClr_, 6, 2);
    // The smoothing group: Smooth, Clear All, the threshold angle and its up-down (resting at 0).
    cmdSmoothLight_ = named(new QPushButton(text_of(199), pol_), "cmdSmoothLight");
    cmdSmoothClearAll_ = named(new QPushButton(text_of(200), pol_), "cmdSmoothClearAll");
    grid->addWidget(compact(cmdSmoothLight_), 7, 0);
    grid->addWidget(compact(cmdSmoothClearAll_), 7, 1);
    auto *angle = new QHBoxLayout;
    lblSmoothAng_ = named(new QLabel(QStringLiteral("45"), pol_), "lblSmoothAng");
    lblSmoothAng_->setToolTip(text_of(202));
    lblSmoothAng_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    updwnSmoothLight_ = named(new twirlex::UpDown(pol_), "updwnSmoothLight");
    updwnSmoothLight_->setToolTip(text_of(201));
    // The range lies around 0 because the control gives steps, not the angle itself. The angle is
    // kept as text in the label and the tag.
    updwnSmoothLight_->setMin(-10);
    updwnSmoothLight_->setMax(10);
    updwnSmoothLight_->setIncrement(1);
    updwnSmoothLight_->setValue(0);
    updwnSmoothLight_->setFocusPolicy(Qt::TabFocus);  // a stop of the keyboard order
    updwnSmoothLight_->setTag(QStringLiteral("45"));
    angle->addWidget(lblSmoothAng_, 1);
    angle->addWidget(updwnSmoothLight_);
    grid->addLayout(angle, 7, 2);
    // Extrude and bevel: a press, the changes of a drag, a release; the bevel rests at 1.
    const char *ext_labels[2] = {"label23(14)", "label23(23)"};
    // Index 0 is extrude and 1 is bevel, the same number the logic receives. They take strings 188
    // and 189 and grid rows 8 and 9.
    for (int i = 0; i < 2; ++i) {
        auto *label = named(new QLabel(text_of(188 + i), pol_), ext_labels[i]);
        spnExtBvl_[i] = new twirlex::Spinner(pol_);
        spnExtBvl_[i]->setObjectName(QString("spnExtBvl(%1)").arg(i));
        spnExtBvl_[i]->setValue(i == 0 ? 0.0 : 1.0);
        grid->addWidget(label, 8 + i, 0, 1, 2);
        grid->addWidget(spnExtBvl_[i], 8 + i, 2);
        twirlex::Spinner *spin = spnExtBvl_[i];
        connect(spin, &twirlex::Spinner::MouseDown, this, [this, i, spin] {
            on_commands([&](MeshCommands &c) {
                // The logic chooses the step size at the start of each drag, so it can differ from
                // one drag to the next.
                if (c.ExtBvl) spin->setIncrement(c.ExtBvl->MouseDown(i));
            });
        });
        connect(spin, &twirlex::Spinner::Changed, this, [this, i, spin] {
            double v = spin->Value();
            on_commands([&](MeshCommands &c) {
                if (c.ExtBvl) c.ExtBvl->Changed(i, v);
            });
        });
        connect(spin, &twirlex::Spinner::MouseUp, this, [this, i, spin] {
            on_commands([&](MeshCommands &c) {
                // The value returned by the logic replaces whatever the drag left in the spinner.
                if (c.ExtBvl) spin->setValue(c.ExtBvl->MouseUp(i));
            });
        });
    }
    // Goes in at position 0, above whatever the frame already holds, and the column takes
    // ownership of the grid.
    column_of(pol_)->insertLayout(0, grid);

    // The point frame: Delete, then the weld group (the threshold box and Weld).
    cmdEditPtDelete_ = named(new QPushButton(text_of(181), pt_), "cmdEditPtDelete");
    column_of(pt_)->insertWidget(0, cmdEditPtDelete_);
    auto *weld = new QHBoxLayout;
    txtWeldTh_ = named(new QLineEdit(QStringLiteral("0.1"), pt_), "txtWeldTh");
    txtWeldTh_->setToolTip(text_of(184));
    txtWeldTh_->installEventFilter(this);
    cmdWeld_ = named(new QPushButton(text_of(185), pt_), "cmdWeld");
    // Gives the button a shortcut when its localized caption has none: "Weld" becomes "&Weld",
    // reached with Alt+W.
    if (!cmdWeld_->text().contains('&')) cmdWeld_->setText('&' + cmdWeld_->text());
    weld->addWidget(txtWeldTh_, 1);
    weld->addWidget(cmdWeld_, 1);
    column_of(pt_)->insertLayout(1, weld);

    // The edit-texture frame: "X" chosen at start.
    auto *box = named(new QGroupBox(text_of(164), tex_), "Frame(4)");
    auto *options = new QVBoxLayout(box);
    // The string numbers are deliberately not in ascending order: the position in this array is
    // the index passed to opnNormal_Click, so reordering the captions would attach them to the
    // wrong choice.
    const int captions[4] = {143, 142, 141, 165};
    for (int i = 0; i < 4; ++i) {
        opnNormal_[i] = new QRadioButton(text_of(captions[i]), box);
        opnNormal_[i]->setObjectName(QString("opnNormal(%1)").arg(i));
        options->addWidget(opnNormal_[i]);
        // clicked is used instead of toggled, so neither the initial setChecked below nor the
        // button that loses its mark calls the logic.
        connect(opnNormal_[i], &QRadioButton::clicked, this, [this, i] { on_commands([i](MeshCommands &c) { c.opnNormal_Click(i); }); });
    }
    opnNormal_[0]->setChecked(true);
    cmdPlanarMap_ = named(new QPushButton(text_of(166), tex_), "cmdPlanarMap");
    // Appended after the frame's existing content, whereas the other two frames get their controls
    // at the top.
    column_of(tex_)->addWidget(box);
    column_of(tex_)->addWidget(cmdPlanarMap_);

    // The user's events.
    connect(cmdFlipPol_, &QPushButton::clicked, this, [this] { on_commands([](MeshCommands &c) { c.cmdFlipPol_Click(); }); });
    connect(cmdDeletePol_, &QPushButton::clicked, this, [this] { on_commands([](MeshCommands &c) { c.cmdDeletePol_Click(); }); });
    connect(cmdDetachPols_, &QPushButton::clicked, this, [this] { on_commands([](MeshCommands &c) { c.cmdDetachPols_Click(); }); });
    connect(cmdEditPtDelete_, &QPushButton::clicked, this, [this] { on_commands([](MeshCommands &c) { c.cmdEditPtDelete_Click(); }); });
    connect(cmdPlanarMap_, &QPushButton::clicked, this, [this] { on_commands([](MeshCommands &c) { c.cmdPlanarMap_Click(); }); });
    // clicked carries the new state, passed on as 1 or 0. A setChecked from code does not emit it.
    connect(chkPolRotated_, &QCheckBox::clicked, this, [this](bool checked) {
        on_panel([checked](PolygonPanel &p) { p.chkPolRotated_Click(checked ? 1 : 0); });
    });
    connect(chkEditPolTrans_, &QCheckBox::clicked, this, [this](bool checked) {
        on_panel([checked](PolygonPanel &p) { p.chkEditPolTrans_Click(checked ? 1 : 0); });
    });
    connect(spnLightDimu_, &twirlex::Spinner::ChangedStatic, this, [this] {
        double v = spnLightDimu_->Value();
        on_panel([v](PolygonPanel &p) { p.spnLightDimu_ChangedStatic(v); });
    });
    // activated reports a choice by the user, even of the entry already selected, and stays silent
    // when code fills the box or sets its index.
    connect(cmbPolFilter_, &QComboBox::activated, this, [this](int entry) {
        on_panel([entry](PolygonPanel &p) { p.cmbPolFilter_Click(entry); });
    });
    connect(cmdPoltextureTransparentClr_, &QPushButton::clicked, this, [this] {
        on_panel([](PolygonPanel &p) { p.cmdPoltextureTransparentClr_Click(); });
    });
    connect(cmdSmoothLight_, &QPushButton::clicked, this, [this] {
        on_commands([](MeshCommands &c) {
            if (c.Smooth) c.Smooth->cmdSmoothLight_Click();
        });
    });
    connect(cmdSmoothClearAll_, &QPushButton::clicked, this, [this] {
        on_commands([](MeshCommands &c) {
            if (c.Smooth) c.Smooth->cmdSmoothClearAll_Click();
        });
    });
    connect(updwnSmoothLight_, &twirlex::UpDown::Change, this, [this] {
        int value = updwnSmoothLight_->Value();
        // Asks the system for the keys held at this moment, whereas keyboardModifiers() would give
        // the state as of the last event handled.
        Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
        on_commands([&](MeshCommands &c) {
            // Without the smoothing logic, or when it returns false, the label, the tag and the
            // control's value are left as they are.
            if (!c.Smooth || !c.Smooth->updwnSmoothLight_Change(value, keys & Qt::ShiftModifier, keys & Qt::AltModifier))
                return;
            QString text = q(c.Smooth->AngleText);
            updwnSmoothLight_->setTag(text);
            lblSmoothAng_->setText(text);
            // Back to the middle of the range, so the next press is again a step up or down from
            // 0.
            updwnSmoothLight_->setValue(0);
        });
    });
    connect(cmdWeld_, &QPushButton::clicked, this, [this] {
        on_commands([this](MeshCommands &c) {
            // The box takes the text the logic returns, so what the user typed may be replaced.
            if (c.Weld) txtWeldTh_->setText(q(c.Weld->cmdWeld_Click(txtWeldTh_->text().toStdString())));
        });
    });
    // textEdited is emitted for typing but not for setText, so a name set by code is not sent
    // back. The lambda may refer to the local string because on_panel runs it at once.
    connect(txtSelPolName_, &QLineEdit::textEdited, this, [this](const QString &text) {
        std::string t = text.toStdString();
        on_panel([&t](PolygonPanel &p) { p.txtSelPolName_Change(t); });
    });
}

// This template and the next are defined in this source file, so other source files cannot use
// them without the definition being moved to the header.
template <class F>
void MeshWidgets::on_panel(F &&f) {
    // Covers both an empty callable and one that returns null. The logic is looked up for each
    // event, so it may be created after the widgets.
    if (PolygonPanel *p = panel_ ? panel_() : nullptr) f(*p);
}

template <class F>
void MeshWidgets::on_commands(F &&f) {
    if (MeshCommands *c = commands_ ? commands_() : nullptr) f(*c);
}

bool MeshWidgets::eventFilter(QObject *watched, QEvent *event) {
    if (watched == txtSelPolName_) {
        if (event->type() == QEvent::KeyPress) {
            int key = static_cast<QKeyEvent *>(event)->key();
            // Both Enter keys become 13 and Escape becomes 27. Any other key gives 0 and goes on
            // to the line edit as usual.
            int code = key == Qt::Key_Return || key == Qt::Key_Enter ? 13 : key == Qt::Key_Escape ? 27 : 0;
            if (code) {
                on_panel([code](PolygonPanel &p) { p.txtSelPolName_KeyPress(code); });
                // Consumes the key, so neither the line edit nor a parent acts on Enter or Escape
                // a second time.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // The event is not consumed, because the line edit needs it for its own handling of
            // lost focus.
            on_panel([](PolygonPanel &p) { p.txtSelPolName_LostFocus(); });
        }
    }
    if (watched == txtWeldTh_ && event->type() == QEvent::FocusOut) {
        on_commands([this](MeshCommands &c) {
            if (c.Weld) txtWeldTh_->setText(q(c.Weld->txtWeldTh_LostFocus(txtWeldTh_->text().toStdString())));
        });
    }
    return QObject::eventFilter(watched, event);
}

void MeshWidgets::set_name_box(bool enabled, const std::string &text) {
    if (!txtSelPolName_) return;
    QSignalBlocker block(txtSelPolName_);
    txtSelPolName_->setEnabled(enabled);
    // setText moves the cursor to the end, so an unchanged text is not written again; otherwise a
    // name echoed back while the user types would make the cursor jump.
    if (txtSelPolName_->text() != q(text)) txtSelPolName_->setText(q(text));
}

void MeshWidgets::set_name_box_bold(bool bold) {
    if (!txtSelPolName_) return;
    QFont font = txtSelPolName_->font();
    font.setBold(bold);
    txtSelPolName_->setFont(font);
}

void MeshWidgets::set_transparent_colour(std::int64_t colour) {
    if (!cmdPoltextureTransparentClr_) return;
    // This value stands for no colour of its own, so it has to be tested before the arithmetic
    // below; clearing the style sheet restores the normal look of the button.
    if (colour == kButtonFace) {
        cmdPoltextureTransparentClr_->setStyleSheet(QString());
        return;
    }
    // Red is in the lowest byte, then green, then blue. For 1056816 (0x102030) this gives red 48,
    // green 32 and blue 16.
    int red = static_cast<int>(colour % 256), green = static_cast<int>(colour / 256 % 256),
        blue = static_cast<int>(colour / 65536 % 256);
    cmdPoltextureTransparentClr_->setStyleSheet(QString("background-color: rgb(%1, %2, %3)").arg(red).arg(green).arg(blue));
}

void MeshWidgets::set_transparent_button_enabled(bool enabled) {
    if (cmdPoltextureTransparentClr_) cmdPoltextureTransparentClr_->setEnabled(enabled);
}

void MeshWidgets::set_transparency_check(bool checked) {
    if (!chkEditPolTrans_) return;
    QSignalBlocker block(chkEditPolTrans_);
    chkEditPolTrans_->setChecked(checked);
}

void MeshWidgets::set_rotated_check(bool checked) {
    if (!chkPolRotated_) return;
    QSignalBlocker block(chkPolRotated_);
    chkPolRotated_->setChecked(checked);
}

void MeshWidgets::set_light_diminution(double value) {
    if (!spnLightDimu_) return;
    // Keeps a value set by the logic from coming back to it through ChangedStatic.
    QSignalBlocker block(spnLightDimu_);
    spnLightDimu_->setValue(value);
}

void MeshWidgets::set_filter_items(const std::vector<std::string> &items) {
    if (!cmbPolFilter_) return;
    QSignalBlocker block(cmbPolFilter_);
    cmbPolFilter_->clear();
    // Qt makes the first item current when it is added to an empty box, so set_filter_entry has to
    // follow if another entry should show.
    for (const std::string &item : items) cmbPolFilter_->addItem(q(item));
}

void MeshWidgets::set_filter_entry(int entry) {
    if (!cmbPolFilter_) return;
    QSignalBlocker block(cmbPolFilter_);
    // Counts from 0 in the order of set_filter_items, the same index that activated reports; -1
    // leaves nothing selected.
    cmbPolFilter_->setCurrentIndex(entry);
}

// Modal: it returns after the dialog has closed. Cancel and an empty answer both give "", so the
// caller cannot tell them apart.
std::string MeshWidgets::ask_name(const std::string &prompt, const std::string &title) {
    bool ok = false;
    QWidget *owner = pol_ ? pol_->window() : nullptr;
    QString answer = QInputDialog::getText(owner, q(title), q(prompt), QLineEdit::Normal, QString(), &ok);
    return ok ? answer.toStdString() : std::string();
}

void MeshWidgets::set_cut_button(bool pressed) {
    if (!cutButton_) return;
    QSignalBlocker block(cutButton_);
    cutButton_->setChecked(pressed);
}

// Inverts the pixels instead of painting them, so drawing the same line a second time restores the
// picture. This depends on each pixel being visited once and on identical end points for both
// calls.
void MeshWidgets::invert_line(int viewport, int x0, int y0, int x1, int y1) {
    if (!ViewportWindow) return;
    vxp::picture_view pv;
    // The loop below works on 16-bit pixels; a picture of any other depth is left untouched.
    if (!vxp::get_window_picture(ViewportWindow(viewport), pv) || pv.bits != 16) return;
    // A 1-pixel line, each pixel once, by steps along its longer axis.
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // dy is kept negative, so err weighs one axis against the other. From (0,0) to (3,1), err
    // starts at 2 and the line visits (0,0), (1,0), (2,1) and (3,1).
    int err = dx + dy, x = x0, y = y0;
    for (;;) {
        // Points outside the picture are skipped but still stepped through, because the loop ends
        // just at the exact end point.
        if (x >= 0 && y >= 0 && x < pv.width && y < pv.height) {
            // The stride is in bytes and may exceed two per pixel of width, so the row address is
            // computed on a byte pointer before the cast.
            auto *row = reinterpret_cast<std::uint16_t *>(static_cast<unsigned char *>(pv.pixels) + y * pv.stride_bytes);
            row[x] = static_cast<std::uint16_t>(~row[x]);
        }
        // Tested after the pixel is inverted, so the end point is included and a line of zero
        // length still marks one pixel.
        if (x == x1 && y == y1) break;
        // Taken once before err changes, so both tests see the same value and a diagonal step can
        // move x and y together.
        int e2 = 2 * err;
        if (e2 >= dy) err += dy, x += sx;
        if (e2 <= dx) err += dx, y += sy;
    }
    // Called even when the whole line lay outside the picture, but not after one of the early
    // returns above.
    if (ShowPicture) ShowPicture(viewport);
}

void MeshWidgets::info_box(const std::string &text) {
    app_box(text, vxp::box_icon::information);
}

}  // namespace braxel
