#include "ui/keys/enter_presses_no_button.h"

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
class EnterStopsAtTheDialog : public QObject {
public:
    explicit EnterStopsAtTheDialog(QDialog &dialog) : QObject(&dialog), dialog_(dialog) {
        no_default_button(dialog);
        dialog.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != &dialog_) return false;
        // A button box chooses its default while it shows, before the dialog's own show event.
        if (event->type() == QEvent::Show) no_default_button(dialog_);
        // The focused control has had the key and committed; the dialog's own handling would press
        // the default button.
        return is_enter(event);
    }

private:
    QDialog &dialog_;
};

}  // namespace

void enter_presses_no_button(QDialog &dialog) { new EnterStopsAtTheDialog(dialog); }

}  // namespace braxel
