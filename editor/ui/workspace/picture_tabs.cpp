#include "ui/workspace/picture_tabs.h"

#include <QStyleOptionTab>
#include <QStylePainter>

namespace braxel {

QSize PictureTabBar::tabSizeHint(int index) const {
    QSize full = QTabBar::tabSizeHint(index);
    // The picture and a margin either side.
    return {iconSize().width() + 14, full.height()};
}

void PictureTabBar::paintEvent(QPaintEvent *) {
    QStylePainter painter(this);
    // The current tab last, so that its raised edge lies over its neighbours'.
    auto draw = [&](int i) {
        QStyleOptionTab tab;
        initStyleOption(&tab, i);
        tab.text.clear();
        painter.drawControl(QStyle::CE_TabBarTab, tab);
    };
    for (int i = 0; i < count(); ++i)
        if (i != currentIndex()) draw(i);
    if (currentIndex() >= 0) draw(currentIndex());
}

PictureTabWidget::PictureTabWidget(QWidget *parent) : QTabWidget(parent) {
    auto *bar = new PictureTabBar(this);
    bar->setIconSize(QSize(20, 20));
    setTabBar(bar);
}

}  // namespace braxel
