// The progress panel: shown and painted at once over the bottom of its window, Cancel only where
// the work can stop, and the end of the work heard only when the event loop runs again.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include "editor/support/qt_app.h"
#include "ui/progress/progress_panel.h"

namespace braxel {
namespace {

TEST(ProgressPanelTest, ShowsTheStepOverTheBottomOfItsWindowAndHearsTheEndAfterTheCall) {
    test::qt_app();
    QWidget window;
    window.resize(800, 600);
    window.show();
    ProgressPanel panel(&window);
    int cancels = 0;
    panel.on_cancel = [&] { ++cancels; };
    EXPECT_TRUE(panel.isHidden());

    panel.show_progress("Load world", 140, false);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.caption()->text(), "Load world");
    EXPECT_EQ(panel.bar()->value(), 100);
    EXPECT_FALSE(panel.cancel_button()->isVisible());
    EXPECT_TRUE(window.rect().contains(panel.geometry()));
    EXPECT_GT(panel.geometry().top(), window.height() / 2) << "over the bottom of the window";
    EXPECT_FALSE(panel.cancel_held()) << "no Cancel to hold";

    panel.show_progress("Light maps", 35, true);
    EXPECT_TRUE(panel.cancel_button()->isVisible());
    EXPECT_EQ(panel.bar()->value(), 35);
    EXPECT_FALSE(panel.cancel_held()) << "no pointer on this platform";
    panel.cancel_button()->click();
    EXPECT_EQ(cancels, 1);

    bool ended = false;
    panel.after_work([&] { ended = true; });
    EXPECT_FALSE(ended) << "not while the engine's call runs";
    QCoreApplication::processEvents();
    EXPECT_TRUE(ended);
    panel.hide_progress();
    EXPECT_TRUE(panel.isHidden());
}

}  // namespace
}  // namespace braxel
