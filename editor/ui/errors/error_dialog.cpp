/*
 * Builds the modal error report window in code and wires its two buttons. The labels and buttons
 * get object names but no captions, so apply_dialog_texts runs after all of them exist. Mailing
 * copies the typed account into logic_ and closes the dialog when the handler reports success;
 * quitting closes it directly. Both routes go through reject() and end in done().
 */
#include "ui/errors/error_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "errors/runtime.h"
#include "errors/trail.h"
#include "ui/locale/form_texts.h"

namespace braxel {

ErrorDialog::ErrorDialog(QWidget *owner) : QDialog(owner) {
    setObjectName("formError");
    setWindowFlags((windowFlags() | Qt::WindowStaysOnTopHint) & ~Qt::WindowMinMaxButtonsHint);
    setFixedSize(twips_to_pixels(4290), twips_to_pixels(4500));
    auto *layout = new QVBoxLayout(this);
    for (const char *name : {"Label1", "Label2", "Label3"}) {
        auto *l = new QLabel(this);
        l->setObjectName(name);
        l->setWordWrap(true);
        layout->addWidget(l);
    }
    text_ = new QPlainTextEdit(this);
    text_->setObjectName("Text1");
    layout->addWidget(text_, 1);
    // One above the other: the quit button's caption alone takes nearly the dialog's width.
    auto *buttons = new QVBoxLayout();
    auto *mail = new QPushButton(this);
    mail->setObjectName("cmdEmailReport");
    auto *quit = new QPushButton(this);
    quit->setObjectName("cmdQuit");
    buttons->addWidget(mail);
    buttons->addWidget(quit);
    layout->addLayout(buttons);
    trap_report("formError", "Form_Load", [this] { apply_dialog_texts(this, "formError"); });
    connect(mail, &QPushButton::clicked, this, [this] {
        // Stays false unless the handler returns true, so after an unsuccessful mailing the dialog
        // and the typed text remain.
        bool sent = false;
        trap_report("formError", "cmdEmailReport_Click", [&] {
            logic_.Text1 = text_->toPlainText().toStdString();
            sent = logic_.cmdEmailReport_Click();
        });
        if (sent) reject();
    });
    connect(quit, &QPushButton::clicked, this, [this] { reject(); });
}

// The base call comes first: it hides the dialog and ends exec()'s loop before the question about
// terminating is put.
void ErrorDialog::done(int result) {
    QDialog::done(result);
    ErrorWindow::AskToTerminateApplication();
}

void ErrorDialogView::show_modal() {
    ErrorDialog dialog(owner_);
    dialog.exec();
}

}  // namespace braxel
