#include "ui/errors/error_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "errors/runtime.h"
#include "errors/trail.h"
#include "locale/locale_resources.h"

namespace braxel {

ErrorDialog::ErrorDialog(QWidget *owner) : QDialog(owner) {
    setObjectName("formError");
    setWindowFlags((windowFlags() | Qt::WindowStaysOnTopHint) & ~Qt::WindowMinMaxButtonsHint);
    setFixedSize(twips_to_pixels(4290), twips_to_pixels(4500));
    setWindowTitle(QString::fromStdString(GetLocaleString(470)));
    auto *layout = new QVBoxLayout(this);
    auto add_label = [&](int number) {
        auto *l = new QLabel(QString::fromStdString(GetLocaleString(number)), this);
        l->setWordWrap(true);
        layout->addWidget(l);
    };
    add_label(475);
    add_label(474);
    add_label(473);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName("Text1");
    layout->addWidget(text_, 1);
    auto *buttons = new QHBoxLayout();
    auto *mail = new QPushButton(QString::fromStdString(GetLocaleString(472)), this);
    mail->setObjectName("cmdEmailReport");
    auto *quit = new QPushButton(QString::fromStdString(GetLocaleString(471)), this);
    quit->setObjectName("cmdQuit");
    buttons->addWidget(mail);
    buttons->addWidget(quit);
    layout->addLayout(buttons);
    connect(mail, &QPushButton::clicked, this, [this] {
        bool sent = false;
        trap_report("formError", "cmdEmailReport_Click", [&] {
            logic_.Text1 = text_->toPlainText().toStdString();
            sent = logic_.cmdEmailReport_Click();
        });
        if (sent) reject();
    });
    connect(quit, &QPushButton::clicked, this, [this] { reject(); });
}

void ErrorDialog::done(int result) {
    QDialog::done(result);
    ErrorWindow::AskToTerminateApplication();
}

void ErrorDialogView::show_modal() {
    ErrorDialog dialog(owner_);
    dialog.exec();
}

}  // namespace braxel
