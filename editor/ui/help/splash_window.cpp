/*
 * Gives the splash logic its window. run() shows the widget and then drives the logic, which
 * reaches back through the SplashView methods. The link's words are part of the background
 * picture, and a transparent label above them takes the clicks.
 */
#include "ui/help/splash_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

#include "errors/error_window.h"
#include "errors/runtime.h"
#include "help/about_links.h"
#include "ui/help/help_pictures.h"
#include "ui/help/link_label.h"

namespace braxel {

SplashWindow::SplashWindow(std::function<void()> show_main)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), show_main_(std::move(show_main)) {
    setObjectName("formSplash");
    setFixedSize(twips_to_pixels(9000), twips_to_pixels(5010));
    link_ = new LinkLabel(this);
    link_->setObjectName("lblWebSite");
    link_->setGeometry(twips_to_pixels(3690), twips_to_pixels(3630), twips_to_pixels(2175), twips_to_pixels(285));
    link_->setAttribute(Qt::WA_TranslucentBackground);
    link_->on_click = [this] { logic_.lblWebSite_Click(mail_service()); };
    QPalette palette;
    // The picture is given the label's geometry so that the drawn text lies under the clickable
    // area; the label must therefore be placed before this.
    palette.setBrush(QPalette::Window, splash_picture(size(), link_->geometry(), kUpdatesUrl));
    setPalette(palette);
    setAutoFillBackground(true);
    if (QScreen *screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
}

void SplashWindow::run() {
    show();
    logic_.Form_Load();
    logic_.Form_Activate();
}

void SplashWindow::make_topmost() {
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show();  // changing the flags hides a shown window
    raise();
}

void SplashWindow::dispatch_events() { QCoreApplication::processEvents(); }

void SplashWindow::show_main_window() {
    if (show_main_) show_main_();
}

void SplashWindow::close() {
    // Set before QWidget::close(), which calls closeEvent at once; otherwise that event would be
    // ignored and passed on as a request.
    closing_ = true;
    QWidget::close();
}

void SplashWindow::closeEvent(QCloseEvent *event) {
    // The splash closes itself at the end of its activation; a close asked for before is kept.
    if (!closing_) {
        logic_.RequestClose();
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

}  // namespace braxel
