/*
 * Shows a SelectionWindow's list and kind boxes in a modal dialog and hands the user's input back
 * to it. The logic owns the state: a check box, All or None calls the logic first, then show_logic
 * redraws the widgets from it, while marks made in a list go the other way through take_marks.
 * filling_ keeps the two directions apart while the widgets are refilled. Ok, a double click and
 * Enter end in confirm, which runs the action; Cancel and Esc reject.
 */
#include "ui/selection/selection_window_dialog.h"


#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include "errors/runtime.h"
#include "errors/trail.h"
#include "selection/selection_window.h"
#include "ui/locale/form_texts.h"
#include "ui/layout/twips_place.h"

namespace braxel {

namespace {

constexpr const char *kObject = "formSelectionWindow";

}  // namespace

SelectionWindowDialog::SelectionWindowDialog(SelectionWindow &logic, QWidget *owner) : QDialog(owner), logic_(logic) {
    setObjectName(kObject);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(twips_to_pixels(4755), twips_to_pixels(4740));
    // Both lists share one place and start hidden; show_logic later shows at most one of them.
    for (int i = 0; i < 2; ++i) {
        auto *l = place_twips(new QListWidget(this), i == 0 ? "lstSelection(0)" : "lstSelection(1)", 60, 120, 3315, 4545);
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->hide();
        l->installEventFilter(this);
        lists_[static_cast<std::size_t>(i)] = l;
        connect(l, &QListWidget::itemSelectionChanged, this, [this] { take_marks(); });
        connect(l, &QListWidget::currentRowChanged, this, [this](int row) {
            if (!filling_) logic_.current = row;
        });
        // The row is made current before the action runs, and a failed action leaves the window
        // open.
        connect(l, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
            logic_.current = lists_[static_cast<std::size_t>(logic_.CurrListIndex)]->row(item);
            confirm(false);
        });
    }
    auto *frame = place_twips(new QFrame(this), "frmSelectionType", 3450, 0, 1245, 1935);
    frame->setFrameShape(QFrame::Box);
    chkGroups_ = place_twips(new QCheckBox(frame), "chkGroups", 90, 510, 1035, 195);
    chkCams_ = place_twips(new QCheckBox(frame), "chkCams", 45, 810, 1185, 195);
    chkLights_ = place_twips(new QCheckBox(frame), "chkLights", 45, 1110, 1185, 195);
    auto *none = place_twips(new QPushButton(this), "cmdNone", 3510, 2160, 1125, 315);
    auto *all = place_twips(new QPushButton(this), "cmdAll", 3510, 2550, 1125, 315);
    auto *ok = place_twips(new QPushButton(this), "cmdOk", 3510, 3750, 1095, 375);
    auto *cancel = place_twips(new QPushButton(this), "cmdCancel", 3510, 4290, 1095, 375);
    // With auto-default on, a focused Ok would take Enter as a click and run confirm(false);
    // without it the key goes on to keyPressEvent.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    // clicked comes only from the user, so the setChecked calls in show_logic do not call the
    // logic again.
    connect(chkGroups_, &QCheckBox::clicked, this, [this](bool on) {
        logic_.chkGroups_Click(on);
        show_logic();
    });
    connect(chkCams_, &QCheckBox::clicked, this, [this](bool on) {
        logic_.chkCams_Click(on);
        show_logic();
    });
    connect(chkLights_, &QCheckBox::clicked, this, [this](bool on) {
        logic_.chkLights_Click(on);
        show_logic();
    });
    connect(all, &QPushButton::clicked, this, [this] {
        logic_.cmdAll_Click();
        show_logic();
    });
    connect(none, &QPushButton::clicked, this, [this] {
        logic_.cmdNone_Click();
        show_logic();
    });
    connect(ok, &QPushButton::clicked, this, [this] { confirm(false); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    trap_report(kObject, "Form_Load", [this] { apply_dialog_texts(this, kObject); });
    logic_.Form_Load();
    show_logic();
}

// Empties both lists and refills the shown one in the logic's order. A negative shown_list leaves
// both hidden.
void SelectionWindowDialog::show_logic() {
    filling_ = true;
    for (QListWidget *l : lists_) {
        // Without the block and filling_, clearing or selecting rows would run take_marks on a
        // half-filled list and overwrite the logic's marks.
        QSignalBlocker block(l);
        l->hide();
        l->clear();
    }
    int shown = logic_.shown_list();
    if (shown >= 0) {
        QListWidget *l = lists_[static_cast<std::size_t>(shown)];
        QSignalBlocker block(l);
        for (std::size_t i = 0; i < logic_.items().size(); ++i) {
            auto *item = new QListWidgetItem(QString::fromStdString(logic_.items()[i]), l);
            item->setSelected(logic_.marked(i));
        }
        // NoUpdate moves the current row alone; a plain setCurrentRow would also change the
        // selection just restored.
        if (logic_.current >= 0) l->setCurrentRow(logic_.current, QItemSelectionModel::NoUpdate);
        l->show();
    }
    for (QCheckBox *c : {chkGroups_, chkCams_, chkLights_}) c->setEnabled(logic_.kinds_enabled);
    chkGroups_->setChecked(logic_.chkGroups);
    chkCams_->setChecked(logic_.chkCams);
    chkLights_->setChecked(logic_.chkLights);
    filling_ = false;
}

// Row i of the list is item i of the logic, because show_logic adds them in that order.
void SelectionWindowDialog::take_marks() {
    if (filling_ || logic_.shown_list() < 0) return;
    QListWidget *l = lists_[static_cast<std::size_t>(logic_.shown_list())];
    for (int i = 0; i < l->count(); ++i) logic_.set_marked(static_cast<std::size_t>(i), l->item(i)->isSelected());
}

// done is set only once the action has returned, so a failure inside trap_report leaves it false.
// The marks are read once more first, so the action works on what the list shows.
void SelectionWindowDialog::confirm(bool close_on_error) {
    bool done = false;
    trap_report(kObject, "cmdOk_Click", [&] {
        take_marks();
        logic_.ExecuteSelctedAction();
        done = true;
    });
    if (done || close_on_error) accept();
}

void SelectionWindowDialog::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        confirm(true);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool SelectionWindowDialog::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            // Handled here and then consumed, so the list does not act on the key as well.
            keyPressEvent(static_cast<QKeyEvent *>(event));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SelectionWindowDialog::show_modal(SelectionWindow &logic, QWidget *owner) {
    SelectionWindowDialog dialog(logic, owner);
    dialog.exec();
}

}  // namespace braxel
