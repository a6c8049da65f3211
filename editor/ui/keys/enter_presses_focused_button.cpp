#include "ui/keys/enter_presses_focused_button.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace braxel {

namespace {

void no_default_button(QDialog &dialog) {
    for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

bool is_enter(const QEvent *event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Watches the dialog: the keys its controls pass up to it, and its showing.
class EnterGoesToTheFocus : public QObject {
public:
    explicit EnterGoesToTheFocus(QDialog &dialog) : QObject(&dialog), dialog_(dialog) {
        no_default_button(dialog);
        dialog.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != &dialog_) return false;
        // A button box chooses its default while it shows, before the dialog's own show event.
        if (event->type() == QEvent::Show) no_default_button(dialog_);
        if (!is_enter(event)) return false;
        // A push button without a default passes Enter on: the focused one is pressed here. A box
        // has had the key and committed; the dialog's own handling would press a default button.
        auto *button = qobject_cast<QPushButton *>(QApplication::focusWidget());
        if (button && dialog_.isAncestorOf(button) && button->isEnabled() && button->isVisible() &&
            !static_cast<const QKeyEvent *>(event)->isAutoRepeat())
            button->click();
        return true;
    }

private:
    QDialog &dialog_;
};

}  // namespace

void enter_presses_focused_button(QDialog &dialog) { new EnterGoesToTheFocus(dialog); }

}  // namespace braxel
