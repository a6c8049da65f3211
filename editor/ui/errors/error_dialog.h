#pragma once
// The error window on a display: the report, a box for the user's account of what led to it, the
// mail button and the quit button. Closing it by any means asks whether to end the program.
#include <QDialog>
#include <QPlainTextEdit>

#include "errors/error_window.h"

namespace braxel {

class ErrorDialog : public QDialog {
    Q_OBJECT
public:
    explicit ErrorDialog(QWidget *owner);

protected:
    void done(int result) override;

private:
    ErrorWindow logic_;
    QPlainTextEdit *text_ = nullptr;
};

// Shows a fresh ErrorDialog for each report.
class ErrorDialogView : public ErrorWindowView {
public:
    explicit ErrorDialogView(QWidget *owner) : owner_(owner) {}
    void show_modal() override;

private:
    QWidget *owner_;
};

}  // namespace braxel
