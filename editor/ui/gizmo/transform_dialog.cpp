/*
 * Shows the move, rotate or scale form over a TransformParameters model that holds the values and
 * does the work. Input in a box, a spinner or a step button calls the model, and show_model() then
 * copies the whole model state back into the widgets. filling_ marks the times when the code
 * itself sets widgets, so that their signals are not taken for input. Closing runs through
 * closeEvent, which unloads the form once per dialog. The model outlives the dialog, so the next
 * opening for the same world finds its values again.
 */
#include "ui/gizmo/transform_dialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>

#include <memory>

#include "errors/runtime.h"
#include "errors/trail.h"
#include "locale/locale_resources.h"
#include "ui/keys/enter_presses_focused_button.h"
#include "ui/locale/form_texts.h"

namespace braxel {

namespace {

int px(double twips) { return twips_to_pixels(twips); }

// The frames' names: frm<Move|Rotate|Scale><1 to 3>; their texts come from the dialog's table.
constexpr const char *kFrameNames[3] = {"frmMove", "frmRotate", "frmScale"};
// In twips, like the other tables here. The first two columns hold boxes with spinners, and the
// third is the narrower frame of the step buttons.
constexpr double kFrameLeft[3] = {120, 2220, 4320};
constexpr double kRowTop[3] = {270, 600, 930};
constexpr double kUpDownTop[3] = {240, 570, 900};
// The axis labels of box frame i (1 to 6): Label1(i) X, Label2(i) Y, Label3(i) Z.
constexpr const char *kAxisLabels[3] = {"Label1", "Label2", "Label3"};

}  // namespace

TransformDialog::TransformDialog(TransformParameters &model, int type, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      model_(model) {
    setObjectName("frmTransformParameters");
    setFixedSize(px(5385), px(1695));
    model_.TransformType = type;
    // Each new dialog replaces this callback, because the model is kept from one opening to the
    // next while the dialog is not.
    model_.close = [this] { close(); };
    // The widgets must exist before the texts are applied to them and before show_model() goes
    // through the frame, box and button arrays.
    build();
    // Enter commits the box it is typed in; a step button is pressed by a click (or Space) alone.
    enter_presses_focused_button(*this);
    trap_report("frmTransformParameters", "Form_Load", [this] { apply_dialog_texts(this, "frmTransformParameters"); });
    // The command that opens the dialog names the transform in its title.
    setWindowTitle(QString::fromStdString(message(19 + type)));
    model_.Form_Load();
    show_model();
}

void TransformDialog::build() {
    for (int mode = 0; mode < 3; ++mode) {
        for (int place = 0; place < 3; ++place) {
            auto *f = new QGroupBox(this);
            f->setObjectName(QString("%1%2").arg(kFrameNames[mode]).arg(place + 1));
            f->setGeometry(px(kFrameLeft[place]), px(150), px(place == 2 ? 915 : 1995), px(1395));
            frames_[mode][place] = f;
        }
        for (int col = 0; col < 2; ++col) {
            for (int axis = 0; axis < 3; ++axis) {
                QGroupBox *f = frames_[mode][col];
                auto *l = new QLabel(f);
                // Two box frames per mode give the numbers 1 to 6: rotate (mode 1) in its second
                // column (col 1) is 1 * 2 + 1 + 1 = 4, so its X label is Label1(4).
                l->setObjectName(QString("%1(%2)").arg(kAxisLabels[axis]).arg(mode * 2 + col + 1));
                l->setGeometry(px(120), px(kRowTop[axis]), px(300), px(255));
                auto *b = new QLineEdit(f);
                b->setGeometry(px(450), px(kRowTop[axis]), px(1155), px(255));
                // The dialog's own filter watches the box for Backspace and for focus coming and
                // going.
                b->installEventFilter(this);
                auto *u = new twirlex::UpDown(f);
                u->setGeometry(px(1650), px(kUpDownTop[axis]), px(240), px(285));
                u->setMin(-1000);
                u->setMax(1000);
                u->setIncrement(1);
                boxes_[mode][col][axis] = b;
                updowns_[mode][col][axis] = u;
                connect(b, &QLineEdit::textEdited, this, [this, mode, col, axis](const QString &text) {
                    if (filling_) return;
                    model_.Box_Change(mode, col, axis, text.toStdString());
                    show_model();
                });
                connect(b, &QLineEdit::returnPressed, this, [this, mode, col, axis] {
                    model_.Box_Commit(mode, col, axis);
                    show_model();
                });
                connect(u, &twirlex::UpDown::Change, this, [this, u, mode, col, axis] {
                    // The spinner serves as a source of steps, not as a store: its value is read
                    // as the delta and set back to 0 at once, so the next click again yields just
                    // its own step. The reset may signal Change again, which filling_ and the test
                    // for 0 stop.
                    if (filling_ || u->Value() == 0) return;
                    int delta = u->Value();
                    filling_ = true;
                    u->setValue(0);
                    filling_ = false;
                    model_.UpDown_Click(mode, col, axis, delta);
                    show_model();
                });
            }
        }
        // Scale has a single button, as tall as the column, where move and rotate have one for
        // each axis.
        int buttons = mode == 2 ? 1 : 3;
        for (int axis = 0; axis < buttons; ++axis) {
            auto *b = new QPushButton(frames_[mode][2]);
            if (mode == 2) b->setGeometry(px(90), px(300), px(735), px(825));
            else b->setGeometry(px(90), px(kUpDownTop[axis]), px(735), px(315));
            steps_[mode][axis] = b;
            b->installEventFilter(this);
            connect(b, &QPushButton::clicked, this, [this, mode, axis] {
                if (mode == 0) model_.cmdMove_Click(axis);
                else if (mode == 1) model_.cmdRotate_Click(axis);
                else model_.cmdScale_Click();
                show_model();
            });
        }
    }
}

// Fills the widgets of all three modes, though only frames of the current type can be visible. It
// is called after each model action, since one action may alter other boxes, captions or enabled
// states.
void TransformDialog::show_model() {
    filling_ = true;
    const int type = model_.TransformType;
    const std::array<AxisColumn, 2> *columns[3] = {&model_.Move, &model_.Rotate, &model_.Scale};
    for (int mode = 0; mode < 3; ++mode) {
        for (int place = 0; place < 3; ++place)
            frames_[mode][place]->setVisible(mode == type && model_.FramesVisible[static_cast<std::size_t>(place)]);
        for (int col = 0; col < 2; ++col) {
            const AxisColumn &c = (*columns[mode])[static_cast<std::size_t>(col)];
            frames_[mode][col]->setEnabled(c.Enabled);
            for (int axis = 0; axis < 3; ++axis) {
                std::size_t a = static_cast<std::size_t>(axis);
                QLineEdit *b = boxes_[mode][col][axis];
                // Text that already matches is left alone, because setText would move the cursor
                // to the end while the user is typing in the middle.
                if (b->text().toStdString() != c.Text[a]) b->setText(QString::fromStdString(c.Text[a]));
                b->setToolTip(QString::fromStdString(c.Tip[a]));
                updowns_[mode][col][axis]->setTag(QString::fromStdString(c.Tag[a]));
            }
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        std::size_t a = static_cast<std::size_t>(axis);
        steps_[0][axis]->setText(QString::fromStdString(model_.cmdMoveCaption[a]));
        steps_[0][axis]->setToolTip(QString::fromStdString(model_.StepTip));
        steps_[1][axis]->setText(QString::fromStdString(model_.cmdRotateCaption[a]));
        steps_[1][axis]->setToolTip(QString::fromStdString(model_.StepTip));
    }
    steps_[2][0]->setText(QString::fromStdString(model_.cmdScaleCaption));
    steps_[2][0]->setToolTip("Press Back Space to invert.");
    filling_ = false;
}

// Watches the boxes and the step buttons. It ends in the base class and does not swallow the key,
// so Backspace both reaches the model and edits the box.
bool TransformDialog::eventFilter(QObject *watched, QEvent *event) {
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace) {
        // The form sees every key first and passes it on: in a box it still deletes a character.
        model_.Form_KeyPress(8);
        show_model();
    }
    if (edit && event->type() == QEvent::FocusIn) {
        // Queued so that it runs after the mouse press that brought the focus; selecting at once
        // would be undone when that press places the cursor.
        QMetaObject::invokeMethod(edit, &QLineEdit::selectAll, Qt::QueuedConnection);
    } else if (edit && event->type() == QEvent::FocusOut && !closed_) {
        for (int mode = 0; mode < 3; ++mode)
            for (int col = 0; col < 2; ++col)
                for (int axis = 0; axis < 3; ++axis)
                    if (boxes_[mode][col][axis] == edit && edit->isVisible()) {
                        model_.Box_Commit(mode, col, axis);
                        show_model();
                    }
    }
    return QDialog::eventFilter(watched, event);
}

// QDialog::reject() is not called, as it would hide the dialog without closeEvent and so without
// Form_Unload.
void TransformDialog::reject() {
    // Esc: the form's key handler closes the dialog.
    model_.Form_KeyPress(27);
}

// closed_ is set before Form_Unload so that a close or a loss of focus during the unloading does
// nothing twice. done() is called directly because QDialog::closeEvent would call reject() and
// lead back into the key handler; it also ends exec().
void TransformDialog::closeEvent(QCloseEvent *event) {
    if (!closed_) {
        closed_ = true;
        model_.Form_Unload();
    }
    event->accept();
    done(QDialog::Rejected);
}

void ShowTransformDialog(TransformWorld &world, int type, QWidget *owner) {
    // One form object for every opening: its variables survive the closing.
    static std::unique_ptr<TransformParameters> model;
    static TransformWorld *made_for = nullptr;
    // Worlds are told apart by address: opening the dialog for another world discards the kept
    // model and its values.
    if (!model || made_for != &world) {
        model = std::make_unique<TransformParameters>(world);
        made_for = &world;
    }
    TransformDialog dialog(*model, type, owner);
    dialog.exec();
}

}  // namespace braxel
