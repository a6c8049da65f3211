// The splash, about and tip windows offscreen: sizes, links that show and open their targets, the
// tip window's buttons and check box, and their pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <vector>

#include <vxplatform/clock.h>

#include "editor/support/editor_fixture.h"
#include "editor/support/qt_app.h"
#include "errors/error_window.h"
#include "help/about_links.h"
#include "ui/help/about_window.h"
#include "ui/help/help_windows.h"
#include "ui/help/link_label.h"
#include "ui/help/splash_window.h"
#include "ui/tips/tip_window.h"

namespace braxel {
namespace {

// Drives the about, splash and tip windows through their controls and checks what is shown, opened
// and stored. A recording mail service stands in for the real one, so a clicked link ends up in a
// list the tests can read. Waits and the choice of tip are repeatable because the splash tests use
// a fake clock and the tip windows are given a function that returns a fixed number. Tips come
// from a file in the fixture's program folder, which a test must write before it makes a tip
// window.
class RecordingLinks : public MailService {
public:
    void open(const std::string &target) override { opened.push_back(target); }
    std::vector<std::string> opened;
};

// Sends a left press and release at the widget's centre. The release carries NoButton as its held
// buttons, since nothing is down by then. sendEvent delivers at once, so the click's effect can be
// checked as soon as this returns.
void click(QWidget *w) {
    QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

// The folder is made first because saving a pixmap does not create missing folders; one that
// already exists is no error.
void save_picture(QWidget &w, const char *name) {
    std::filesystem::create_directories(TEST_OUTPUT_DIR);
    EXPECT_TRUE(w.grab().save(QString(TEST_OUTPUT_DIR) + "/" + name));
}

class HelpWindowsTest : public test::EditorTest {
protected:
    // The application must exist before a test makes its windows. links is a member, so it is
    // already built when its address is handed over.
    HelpWindowsTest() {
        test::qt_app();
        use_english();
        set_mail_service(&links);
    }
    // Binary mode keeps the line ends exactly as the test gives them. The temporary stream closes
    // at the end of the statement, so the file is complete before a window reads it.
    void write_tips(const std::string &bytes) { std::ofstream(program + "/TIPOFDAY.TXT", std::ios::binary) << bytes; }
    RecordingLinks links;
};

TEST_F(HelpWindowsTest, TheAboutWindowsLinksShowTheirTargetsAndOpenThem) {
    AboutWindow about(nullptr);
    // At 15 twips to the pixel, 4125 / 15 = 275 and 4740 / 15 = 316.
    EXPECT_EQ(about.size(), QSize(275, 316));  // 4125 x 4740 twips
    const std::pair<LinkLabel *, std::string> cases[] = {
        {about.web_site_link(), kUpdatesUrl}, {about.main_site_link(), kWebSiteUrl}, {about.mail_link(), kFeedbackAddress}};
    for (const auto &[link, target] : cases) {
        EXPECT_EQ(link->text().toStdString(), target);
        // Cleared for each link, so the comparison below also fails if one click opens two
        // targets.
        links.opened.clear();
        click(link);
        // The mail link shows the bare address but opens a different string, the one
        // feedback_mail_target() builds.
        std::string expected = target == kFeedbackAddress ? feedback_mail_target() : target;
        EXPECT_EQ(links.opened, std::vector<std::string>{expected});
    }
    about.show();
    save_picture(about, "about_window.png");
}

TEST_F(HelpWindowsTest, TheSplashFillsItsSizeShowsTheMainWindowAfterItsWaitAndCloses) {
    vxp::fake_clock clock;
    int shown = 0;
    std::uint32_t shown_at = 0, started = clock.milliseconds();
    SplashWindow splash([&] {
        ++shown;
        shown_at = clock.milliseconds();
        // A click on the link while the splash is up opens the updates page.
    });
    EXPECT_EQ(splash.size(), QSize(600, 334));  // 9000 x 5010 twips
    EXPECT_EQ(splash.link()->geometry(), QRect(246, 242, 145, 19));
    EXPECT_TRUE(splash.link()->text().isEmpty());
    save_picture(splash, "splash_window.png");
    // Clicked before run(), which returns only once the wait is over and the splash is gone.
    click(splash.link());
    EXPECT_EQ(links.opened, std::vector<std::string>{kUpdatesUrl});
    splash.run();
    EXPECT_EQ(shown, 1);
    // The wait may not be shorter than 3000 ms on the fake clock; the upper bound leaves 100 ms of
    // slack.
    EXPECT_GE(shown_at - started, 3000u);
    EXPECT_LE(shown_at - started, 3100u);
    EXPECT_FALSE(splash.isVisible());
}

TEST_F(HelpWindowsTest, ACloseOfTheSplashDuringItsWaitIsKeptAndTheWaitGoesOn) {
    vxp::fake_clock clock;
    SplashWindow *window = nullptr;
    bool closed_in_wait = false;
    SplashWindow splash([&] { closed_in_wait = window->isVisible(); });
    // Set before run(), because the callback reads the splash through this pointer.
    window = &splash;
    bool fired = false;
    // Posted to another object: showing the splash delivers its own posted events at once.
    QObject other;
    QTimer::singleShot(0, &other, [&] {
        fired = true;
        // The qualified call reaches Qt's own close, which sends the window a close event.
        splash.QWidget::close();
    });
    splash.run();
    // Without this the test could go on though the close never happened during the wait.
    EXPECT_TRUE(fired);
    EXPECT_TRUE(splash.logic().CloseRequested);
    EXPECT_TRUE(closed_in_wait);  // still up when the main window came
    EXPECT_FALSE(splash.isVisible());
}

TEST_F(HelpWindowsTest, TheTipWindowShowsTipsInTurnAndItsBoxStoresTheSwitch) {
    write_tips("alpha\r\nbeta\r\ngamma\r\n");
    // With three tips, a draw of 0.5 starts at the middle one, beta. Next then goes to gamma and
    // wraps round to alpha.
    TipWindow tip(store, program, [] { return 0.5; }, nullptr);
    ASSERT_TRUE(tip.loaded());
    EXPECT_EQ(tip.size(), QSize(361, 219));  // 5415 x 3285 twips
    EXPECT_EQ(tip.tip_label()->text(), "beta");
    EXPECT_TRUE(tip.startup_box()->isChecked());
    EXPECT_EQ(store.get("Prefrences", "Show Tips at Startup", ""), "1");
    tip.show();
    save_picture(tip, "tip_window.png");
    tip.next_button()->click();
    EXPECT_EQ(tip.tip_label()->text(), "gamma");
    tip.next_button()->click();
    EXPECT_EQ(tip.tip_label()->text(), "alpha");
    // The click stores the switch at once, while the window is still open; the second window below
    // depends on that "0".
    tip.startup_box()->click();
    EXPECT_EQ(store.get("Prefrences", "Show Tips at Startup", ""), "0");
    // Esc closes it.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&tip, &esc);
    EXPECT_FALSE(tip.isVisible());
    // Switched off, the next one unloads at once; the Help command's "1" brings it back.
    TipWindow off(store, program, [] { return 0.0; }, nullptr);
    EXPECT_FALSE(off.loaded());
}

TEST_F(HelpWindowsTest, TheStartUpTipWindowIsModelessAndOwnedByTheMainWindow) {
    write_tips("only tip\n");
    QWidget owner;
    HelpWindows windows(&owner, store, [] { return 0.0; });
    windows.show_tip_window(false);
    ASSERT_TRUE(windows.tip_window());
    EXPECT_TRUE(windows.tip_window()->isVisible());
    EXPECT_FALSE(windows.tip_window()->isModal());
    EXPECT_EQ(windows.tip_window()->parentWidget(), &owner);
    EXPECT_EQ(windows.tip_window()->tip_label()->text(), "only tip");
    windows.tip_window()->close();
    // Closing only schedules the window's deletion. This delivers the pending delete now, after
    // which tip_window() gives null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(windows.tip_window());
    // Switched off: no window.
    store.set("Prefrences", "Show Tips at Startup", "0");
    windows.show_tip_window(false);
    EXPECT_FALSE(windows.tip_window());
}

}  // namespace
}  // namespace braxel
