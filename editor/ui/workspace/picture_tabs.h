#pragma once
// A tab control whose tabs show their pictures only, each as wide as its picture needs: the
// workspace's six tabs then fit its narrow column side by side. A tab keeps its caption, which its
// tool tip shows.
#include <QTabBar>
#include <QTabWidget>

namespace braxel {

class PictureTabBar : public QTabBar {
public:
    explicit PictureTabBar(QWidget *parent) : QTabBar(parent) {}

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
    void paintEvent(QPaintEvent *event) override;
};

class PictureTabWidget : public QTabWidget {
public:
    explicit PictureTabWidget(QWidget *parent);
};

}  // namespace braxel
