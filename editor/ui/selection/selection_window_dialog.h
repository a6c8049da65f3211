#pragma once
// The selection window (formSelectionWindow): two sorted lists on top of each other, the kind
// check boxes in a frame, None, All, Ok and Cancel, placed at their twips. It shows the logic's
// list and hands the user's marks, clicks and keys to it.
#include <QDialog>

#include <array>

#include "selection/selection_window.h"

class QEvent;
class QKeyEvent;

class QCheckBox;
class QListWidget;

namespace braxel {

class SelectionWindowDialog : public QDialog {
    Q_OBJECT
public:
    SelectionWindowDialog(SelectionWindow &logic, QWidget *owner);

    // Loads the window for the logic's settings and shows it modally; returns once it closed.
    static void show_modal(SelectionWindow &logic, QWidget *owner);

    QListWidget *list(int index) const { return lists_[static_cast<std::size_t>(index)]; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Enter and Esc reach the window before the focused control.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The shown list and the check boxes from the logic.
    void show_logic();
    void take_marks();
    // Runs the action; `close_on_error` closes the window also when the action failed (Enter).
    void confirm(bool close_on_error);

    SelectionWindow &logic_;
    std::array<QListWidget *, 2> lists_{};
    QCheckBox *chkGroups_, *chkCams_, *chkLights_;
    bool filling_ = false;
};

// Shows the dialog for the window's settings, owned by a window.
class SelectionWindowOpener : public SelectionWindowView {
public:
    explicit SelectionWindowOpener(QWidget *owner) : owner_(owner) {}
    void show_selection_window(SelectionWindow &window) override { SelectionWindowDialog::show_modal(window, owner_); }

private:
    QWidget *owner_;
};

}  // namespace braxel
