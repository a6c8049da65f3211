#pragma once
// A label that runs a function when clicked with the left button: the splash's and the about
// window's links.
#include <QLabel>
#include <QMouseEvent>

#include <functional>

namespace braxel {

class LinkLabel : public QLabel {
public:
    explicit LinkLabel(QWidget *parent) : QLabel(parent) { setCursor(Qt::PointingHandCursor); }
    std::function<void()> on_click;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override {
        QLabel::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && on_click) on_click();
    }
};

}  // namespace braxel
