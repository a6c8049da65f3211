#pragma once
// Runs a step of a window test during which a modal window or a pop-up menu may come up (a modal
// one holds the step until it closes): the first that comes up is handed to `read` and closed.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace braxel::test {

// Answers whether a window or menu came up.
inline bool run_closing_what_comes_up(const std::function<void()> &step, const std::function<void(QWidget *)> &read) {
    // The look repeats until something is up. It outlives the step (a timer may still hold it), so
    // what it shares it holds itself.
    struct State {
        bool looking = true, seen = false;
        std::function<void(QWidget *)> read;
    };
    auto state = std::make_shared<State>();
    state->read = read;
    auto look = std::make_shared<std::function<void()>>();
    *look = [state, weak = std::weak_ptr<std::function<void()>>(look)] {
        if (!state->looking || state->seen) return;
        QWidget *up = QApplication::activePopupWidget();
        if (!up) up = QApplication::activeModalWidget();
        if (up) {
            state->seen = true;
            state->read(up);
            if (auto *dialog = qobject_cast<QDialog *>(up)) dialog->reject();
            else up->close();
        } else if (auto again = weak.lock()) {
            QTimer::singleShot(1, [again] { (*again)(); });
        }
    };
    QTimer::singleShot(0, [look] { (*look)(); });
    step();
    for (int i = 0; i < 10 && !state->seen; ++i) QCoreApplication::processEvents();
    state->looking = false;
    return state->seen;
}

}  // namespace braxel::test
