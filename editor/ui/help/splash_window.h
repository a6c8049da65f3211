#pragma once
// The splash window: borderless, 9000 x 5010 twips, centred, on top and not in the task bar, its
// picture filling it, with the transparent link lblWebSite. run() loads and activates it: the
// three-second wait, the main window shown, half a second more, closed.
#include <QWidget>

#include <functional>

#include "help/splash_screen.h"

namespace braxel {

class LinkLabel;

class SplashWindow : public QWidget, public SplashView {
public:
    // `show_main` makes, loads and shows the main window.
    explicit SplashWindow(std::function<void()> show_main);

    void run();
    SplashScreen &logic() { return logic_; }
    LinkLabel *link() const { return link_; }

    // SplashView
    void make_topmost() override;
    void dispatch_events() override;
    void show_main_window() override;
    void close() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    SplashScreen logic_{*this};
    std::function<void()> show_main_;
    LinkLabel *link_ = nullptr;
    bool closing_ = false;
};

}  // namespace braxel
