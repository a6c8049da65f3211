#pragma once
// The progress bar of long work: a small panel over the bottom of its parent window with the
// step's caption, its percentage and a Cancel button where the work can stop. It is shown and
// painted while the engine is busy, without an event loop: it repaints itself alone, and reads a
// press of Cancel from the window system's pointer state instead of from events (none are
// dispatched until the engine's call returns).
#include <QFrame>

#include <functional>

#include "progress/progress_view.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace braxel {

class ProgressPanel : public QFrame, public ProgressView {
    Q_OBJECT
public:
    explicit ProgressPanel(QWidget *parent);

    // Called when Cancel is pressed.
    std::function<void()> on_cancel;

    void show_progress(const std::string &what, int percent, bool can_cancel) override;
    void hide_progress() override;
    bool cancel_held() override;
    void after_work(std::function<void()> done) override;

    QLabel *caption() const { return caption_; }
    QProgressBar *bar() const { return bar_; }
    QPushButton *cancel_button() const { return cancel_; }

private:
    void place();

    QLabel *caption_;
    QProgressBar *bar_;
    QPushButton *cancel_;
};

}  // namespace braxel
