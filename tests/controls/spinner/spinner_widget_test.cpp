// The spin box as a widget under the offscreen platform: real Qt events in, the events and the
// text box out. The pointer is a scripted fake; auto-repeat ticks are called directly.
#include <gtest/gtest.h>

#include <QAction>
#include <QLocale>
#include <QTest>
#include <QVBoxLayout>

#include <filesystem>
#include <string>
#include <vector>

#include "qt_app.h"
#include "spinner/spinner.h"

namespace twirlex {
namespace {

using Log = std::vector<std::string>;

class SpinnerWidgetTest : public ::testing::Test {
protected:
    SpinnerWidgetTest() { test::qt_app(); }

    void record(Spinner &w) {
        QObject::connect(&w, &Spinner::Changed, [this] { log.push_back("Changed"); });
        QObject::connect(&w, &Spinner::MouseDown, [this] { log.push_back("MouseDown"); });
        QObject::connect(&w, &Spinner::MouseUp, [this] { log.push_back("MouseUp"); });
        QObject::connect(&w, &Spinner::ChangedStatic, [this] { log.push_back("ChangedStatic"); });
    }
    // Points on the up-down: its upper and lower arrows.
    static QPointF upper(Spinner &w) { return {8, w.up_down()->height() * 0.25}; }
    static QPointF lower(Spinner &w) { return {8, w.up_down()->height() * 0.75}; }

    vxp::fake_cursor pointer{768};
    Log log;
};

TEST_F(SpinnerWidgetTest, AnArrowClickStepsAtThePressAndEndsAtTheRelease) {
    Spinner w;
    w.setMin(0);
    w.setMax(10);
    w.setValue(4);
    record(w);
    int echoes = 0;
    QObject::connect(w.up_down(), &UpDown::Change, [&] { ++echoes; });
    UpDown *u = w.up_down();
    test::send_mouse(u, QEvent::MouseButtonPress, upper(w), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(log, (Log{"MouseDown", "Changed"}));
    EXPECT_EQ(w.Value(), 5);
    EXPECT_EQ(w.text_box()->text(), "5");
    EXPECT_EQ(u->Value(), 0);
    EXPECT_EQ(echoes, 2);  // the step and its reset; the reset raised nothing
    u->autoRepeatTick();
    u->autoRepeatTick();
    EXPECT_EQ(w.Value(), 7);
    test::send_mouse(u, QEvent::MouseButtonRelease, upper(w), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(log, (Log{"MouseDown", "Changed", "Changed", "Changed", "MouseUp", "ChangedStatic"}));
    u->autoRepeatTick();  // released: nothing more
    EXPECT_EQ(w.Value(), 7);

    log.clear();
    test::send_mouse(u, QEvent::MouseButtonPress, lower(w), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(log, Log{"MouseDown"});  // any button presses, only the left one steps
    test::send_mouse(u, QEvent::MouseButtonRelease, lower(w), Qt::RightButton, Qt::NoButton);
    test::send_mouse(u, QEvent::MouseButtonPress, lower(w), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(w.Value(), 6);
    test::send_mouse(u, QEvent::MouseButtonRelease, lower(w), Qt::LeftButton, Qt::NoButton);
}

TEST_F(SpinnerWidgetTest, AValueSetFromAChangedHandlerShowsAndRaisesNothing) {
    Spinner w;
    record(w);
    QObject::connect(&w, &Spinner::Changed, [&] {
        if (w.Value() == 1) w.setValue(100);
    });
    w.up_down()->setValue(1);  // what the upper arrow does
    EXPECT_EQ(w.Value(), 100);
    EXPECT_EQ(w.text_box()->text(), "100");
    EXPECT_EQ(log, Log{"Changed"});
}

TEST_F(SpinnerWidgetTest, DragOutOfTheUpDownWithTheDragPointer) {
    Spinner w;
    w.setIncrement(0.5);
    record(w);
    UpDown *u = w.up_down();
    const double h = u->height();
    pointer.move_to(400, 300);
    test::send_mouse(u, QEvent::MouseButtonPress, upper(w), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(w.Value(), 0.5);  // the arrow's own step
    pointer.move_to(400, 298);
    test::send_mouse(u, QEvent::MouseMove, {8, 2}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(w.Value(), 0.5);
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
    pointer.move_to(400, 291);
    test::send_mouse(u, QEvent::MouseMove, {8, -5}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(w.Value(), 4);
    EXPECT_EQ(w.cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(w.cursor().hotSpot(), QPoint(14, 10));
    EXPECT_EQ(w.cursor().bitmap().size(), QSize(32, 32));
    pointer.move_to(400, 5);
    test::send_mouse(u, QEvent::MouseMove, {8, -290}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(pointer.position(), (vxp::screen_point{400, 758}));
    double v = w.Value();
    pointer.move_to(400, 756);
    test::send_mouse(u, QEvent::MouseMove, {8, h + 3}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(w.Value(), v + 1);  // 2 pixels up from where the pointer jumped to
    test::send_mouse(u, QEvent::MouseButtonRelease, {8, h + 3}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(w.cursor().shape(), Qt::BitmapCursor);  // until a move with the drag off
    test::send_mouse(u, QEvent::MouseMove, {8, 2}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(log.back(), "ChangedStatic");
}

TEST_F(SpinnerWidgetTest, TypingMarksBoldUntilACommit) {
    Spinner w;
    record(w);
    QLineEdit *t = w.text_box();
    t->selectAll();
    QTest::keyClicks(t, "12.3456");
    EXPECT_TRUE(t->font().bold());
    EXPECT_TRUE(log.empty());
    QTest::keyClick(t, Qt::Key_Return);
    EXPECT_FALSE(t->font().bold());
    EXPECT_EQ(w.Value(), 12.3456);
    EXPECT_EQ(t->text(), "12.35");
    EXPECT_EQ(log, (Log{"Changed", "ChangedStatic"}));
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Escape}) {
        QTest::keyClick(t, Qt::Key_Return);
        ASSERT_FALSE(t->font().bold());
        QTest::keyClick(t, key);
        EXPECT_TRUE(t->font().bold()) << key;
    }
    QTest::keyClick(t, Qt::Key_Return);
    QTest::keyClick(t, Qt::Key_Left);
    QTest::keyClick(t, Qt::Key_Delete);
    EXPECT_FALSE(t->font().bold());  // keys without a character code
    log.clear();
    t->selectAll();
    QTest::keyClicks(t, "x");
    QTest::keyClick(t, Qt::Key_Return);  // not a number: stays, bold, no event
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(t->font().bold());
    EXPECT_EQ(t->text(), "x");
}

TEST_F(SpinnerWidgetTest, FocusSelectsAllAndLeavingCommits) {
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *w = new Spinner(&form);
    auto *other = new QLineEdit(&form);
    layout->addWidget(w);
    layout->addWidget(other);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    other->setFocus(Qt::TabFocusReason);
    record(*w);
    w->setValue(12.3456);
    w->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(w->text_box()->hasFocus());
    EXPECT_EQ(w->text_box()->selectedText(), "12.35");
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w->Value(), 12.35);  // the shown, rounded text
    EXPECT_EQ(log, (Log{"Changed", "ChangedStatic"}));
}

// After a click on an arrow the box holds the focus; with no typing to take back, the window's
// Undo shortcut takes Ctrl+Z. Typing in the box is the box's own to take back, as in any text box;
// a window without an Undo leaves the key to the box in any case.
TEST_F(SpinnerWidgetTest, CtrlZUndoesTheBoxsTypingAndElseGoesToTheWindowsUndo) {
    struct Case {
        bool window_undo, typed;
        int undone;  // the window's Undo ran
    } cases[] = {{true, false, 1}, {true, true, 0}, {false, true, 0}, {false, false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.window_undo ? "a window Undo" : "no window Undo") + (c.typed ? ", typed" : ", not typed"));
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        auto *w = new Spinner(&form);
        layout->addWidget(w);
        int undone = 0;
        if (c.window_undo) {
            auto *undo = new QAction(&form);
            undo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
            QObject::connect(undo, &QAction::triggered, [&] { ++undone; });
            form.addAction(undo);
        }
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        UpDown *u = w->up_down();
        test::send_mouse(u, QEvent::MouseButtonPress, upper(*w), Qt::LeftButton, Qt::LeftButton);
        test::send_mouse(u, QEvent::MouseButtonRelease, upper(*w), Qt::LeftButton, Qt::NoButton);
        w->text_box()->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(w->text_box()->hasFocus());
        const QString stepped = w->text_box()->text();
        if (c.typed) {
            w->text_box()->selectAll();
            QTest::keyClicks(w->text_box(), "50");
        }
        QTest::keyClick(w->text_box(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(undone, c.undone);
        // The typing taken back, or no typing: the box shows the arrow's value.
        EXPECT_EQ(w->text_box()->text(), stepped);
    }
}

TEST_F(SpinnerWidgetTest, NumbersInTheUsersLocale) {
    QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        Spinner w;
        w.setValue(12.3456);
        EXPECT_EQ(w.text_box()->text(), "12,35");
        w.text_box()->setText("12,3456");
        QTest::keyClick(w.text_box(), Qt::Key_Return);
        EXPECT_EQ(w.Value(), 12.3456);
    }
    QLocale::setDefault(previous);
}

TEST_F(SpinnerWidgetTest, LayoutKeepsTheSmallestSize) {
    Spinner w;
    w.show();
    w.resize(100, 13);  // 195 twips
    EXPECT_EQ(w.height(), 19);  // 285 twips
    EXPECT_EQ(w.up_down()->geometry(), QRect(84, 0, 16, 19));
    EXPECT_EQ(w.text_box()->geometry(), QRect(0, 0, 84, 19));
    w.resize(20, 30);
    EXPECT_EQ(w.width(), 35);
    EXPECT_EQ(w.up_down()->x(), 19);
}

TEST_F(SpinnerWidgetTest, GrabbedToAPicture) {
    QWidget form;
    form.setWindowTitle("Spinner");
    auto *layout = new QVBoxLayout(&form);
    auto *plain = new Spinner(&form);
    plain->setValue(12.3456);
    auto *typing = new Spinner(&form);
    typing->text_box()->setText("7.5");
    QTest::keyClick(typing->text_box(), Qt::Key_5);
    auto *big = new Spinner(&form);
    big->setMinimumHeight(30);
    layout->addWidget(plain);
    layout->addWidget(typing);
    layout->addWidget(big);
    form.resize(220, 120);
    form.show();
    QCoreApplication::processEvents();
    std::filesystem::create_directories(TEST_OUTPUT_DIR);
    EXPECT_TRUE(form.grab().save(QString(TEST_OUTPUT_DIR) + "/spinner.png"));
    // The drag pointer as it shows on a grey screen: black where the bitmap is set, white where
    // only the mask is.
    QImage bits = Spinner::drag_cursor().bitmap().toImage(), mask = Spinner::drag_cursor().mask().toImage();
    QImage shown(32, 32, QImage::Format_RGB32);
    shown.fill(qRgb(128, 128, 128));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (mask.pixelIndex(x, y)) shown.setPixel(x, y, bits.pixelIndex(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(0, 0), qRgb(128, 128, 128));  // transparent corner
    EXPECT_EQ(shown.pixel(14, 0), qRgb(0, 0, 0));       // outline above the tip
    EXPECT_EQ(shown.pixel(14, 15), qRgb(255, 255, 255));  // the shaft
    EXPECT_TRUE(shown.scaled(128, 128).save(QString(TEST_OUTPUT_DIR) + "/spinner_drag_cursor.png"));
}

}  // namespace
}  // namespace twirlex
