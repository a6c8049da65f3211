// The layout check itself, on small windows that each show one fault the editor's windows had:
// a button squeezed by a panel too short for its column, a caption cut by a fixed place, a spin box
// narrower than its digits, a row of bands wider than its bar, a tab bar too narrow for its tabs,
// controls laid over each other. A window without faults, and the listed exceptions, pass.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include "editor/support/layout_check.h"
#include "editor/support/qt_app.h"

namespace braxel::test {
namespace {

struct Case {
    const char *name;
    std::function<void(QWidget &)> build;
    const char *fault;  // part of the expected fault's text; nullptr: none
};

void column_of_buttons(QWidget &w, int height) {
    auto *col = new QVBoxLayout(&w);
    for (int i = 0; i < 12; ++i) col->addWidget(new QPushButton(QString("Button %1").arg(i), &w));
    w.setFixedSize(200, height);
}

const Case kCases[] = {
    {"roomy column", [](QWidget &w) { column_of_buttons(w, 600); }, nullptr},
    {"squeezed column", [](QWidget &w) { column_of_buttons(w, 150); }, "smaller than its hints"},
    {"cut caption",
     [](QWidget &w) {
         auto *l = new QLabel("Force Magnitude:", &w);
         l->setGeometry(5, 5, 40, 20);
         w.setFixedSize(200, 100);
     },
     "smaller than its hints"},
    {"narrow spin box",
     [](QWidget &w) {
         auto *s = new QSpinBox(&w);
         s->setRange(0, 100000);
         s->setValue(256);
         s->setGeometry(5, 5, 22, 24);
         w.setFixedSize(200, 100);
     },
     "smaller than its hints"},
    {"bands past the bar",
     [](QWidget &w) {
         auto *strip = new QWidget(&w);
         strip->setObjectName("CoolBar1Bands");
         strip->setGeometry(0, 0, 500, 30);
         w.setFixedSize(200, 30);
     },
     "partly outside its parent"},
    {"tabs too wide",
     [](QWidget &w) {
         auto *tabs = new QTabWidget(&w);
         for (const char *t : {"Groups", "Edit Group", "Background/Camera/Track", "Texture"}) tabs->addTab(new QWidget, t);
         tabs->setGeometry(0, 0, 180, 200);
         w.setFixedSize(200, 220);
     },
     "qt_tabwidget_tabbar"},
    {"overlapping buttons",
     [](QWidget &w) {
         (new QPushButton("A", &w))->setGeometry(5, 5, 80, 30);
         (new QPushButton("B", &w))->setGeometry(60, 5, 80, 30);
         w.setFixedSize(200, 100);
     },
     "overlaps its sibling"},
    {"a scroll handle over its track",
     [](QWidget &w) {
         auto *track = new QWidget(&w);
         track->setObjectName("imgLightScrollBar");
         track->setGeometry(180, 0, 5, 100);
         auto *handle = new QWidget(&w);
         handle->setObjectName("imgLightScrollBarHandle");
         handle->setGeometry(180, 0, 5, 40);
         w.setFixedSize(200, 100);
     },
     nullptr},
    {"sliding content with its handle",
     [](QWidget &w) {
         auto *clip = new QWidget(&w);
         clip->setObjectName("frmLightDummy");
         clip->setGeometry(0, 0, 150, 100);
         (new QWidget(clip))->setGeometry(0, -20, 150, 300);
         auto *handle = new QWidget(&w);
         handle->setObjectName("imgLightScrollBarHandle");
         handle->setGeometry(180, 0, 5, 40);
         w.setFixedSize(200, 100);
     },
     nullptr},
    {"sliding content without its handle",
     [](QWidget &w) {
         auto *clip = new QWidget(&w);
         clip->setObjectName("frmLightDummy");
         clip->setGeometry(0, 0, 150, 100);
         (new QWidget(clip))->setGeometry(0, -20, 150, 300);
         w.setFixedSize(200, 100);
     },
     "scroll handle is not shown"},
};

TEST(LayoutCheck, FindsEachKindOfFaultAndPassesTheExceptions) {
    qt_app();
    for (const Case &c : kCases) {
        auto window = std::make_unique<QWidget>();
        c.build(*window);
        window->show();
        QCoreApplication::processEvents();
        std::vector<std::string> faults = layout_faults(window.get());
        std::string all;
        for (const std::string &f : faults) all += f + "\n";
        if (!c.fault) {
            EXPECT_TRUE(faults.empty()) << c.name << ":\n" << all;
        } else {
            EXPECT_NE(all.find(c.fault), std::string::npos) << c.name << ":\n" << all;
        }
    }
}

// A toolbar narrower than its buttons hides some behind its extension arrow.
TEST(LayoutCheck, AToolbarMustShowEveryButton) {
    qt_app();
    QWidget window;
    auto *bar = new QToolBar(&window);
    for (const char *key : {"Grid", "Grid Snap", "Zoom Extents", "Zoom Extents All"}) bar->addAction(key);
    bar->setGeometry(0, 0, 60, 30);
    window.setFixedSize(200, 40);
    window.show();
    QCoreApplication::processEvents();
    std::string all;
    for (const std::string &f : layout_faults(&window)) all += f + "\n";
    EXPECT_NE(all.find("<QToolBar>: 60 x 30, smaller than its hints"), std::string::npos) << all;
}

}  // namespace
}  // namespace braxel::test
