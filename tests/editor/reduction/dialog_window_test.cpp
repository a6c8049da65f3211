// The reduction dialog's window offscreen: its size and texts, the controls following the logic,
// keys seen before the controls, and the preview's pictures (compared pixel for pixel; the whole
// dialog is kept beside them for a look).
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <filesystem>
#include <functional>

#include "editor/support/qt_app.h"
#include "editor/support/window_picture.h"
#include "reduction_fixture.h"
#include "ui/reduction/surface_simplification_window.h"

namespace braxel::test {
namespace {

class DialogWindowTest : public ReductionDialogTest {
protected:
    DialogWindowTest() {
        qt_app();
        ball = sphere("Ball", 25, 21, 100, {0, 0, 0});
        logic->Grp = ball;
        window = std::make_unique<SurfaceSimplificationWindow>(*logic);
        window->QuietBoxes = true;
        window->show();
        settle();
    }
    ~DialogWindowTest() override {
        if (window) window->close();
        window.reset();
    }
    void settle() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    // A key as the window system delivers it: to the dialog's window, which hands it to the
    // focused control (the window itself when none has the focus), and from there up its parents.
    void key_event(QEvent::Type type, int qt_key, const QString &text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent e(type, qt_key, mods, text);
        QApplication::sendEvent(window->windowHandle(), &e);
    }
    void key(int qt_key, const QString &text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        key_event(QEvent::KeyPress, qt_key, text, mods);
        key_event(QEvent::KeyRelease, qt_key, text, mods);
        settle();
    }
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(at), window->picBox->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(window->picBox, &e);
    }
    // The preview's picture against the committed one; the whole dialog is written beside this
    // run's picture.
    void expect_preview(const std::string &folder) {
        std::filesystem::create_directories(TEST_OUTPUT_DIR);
        window->grab().save(QString::fromStdString(std::string(TEST_OUTPUT_DIR) + "/" + folder + "_dialog.png"));
        QImage got = picture_of(window->picBox->window()).convertToFormat(QImage::Format_RGB32);
        const std::string out = std::string(TEST_OUTPUT_DIR) + "/" + folder + "_preview.png";
        got.save(QString::fromStdString(out));
        QImage want(QString::fromStdString(vxtest::fixture("pictures/" + folder + "/preview.png")));
        ASSERT_FALSE(want.isNull()) << "no committed picture; this run's is " << out;
        EXPECT_EQ(want.convertToFormat(QImage::Format_RGB32), got) << "see " << out;
    }

    std::uint32_t ball = 0;
    std::unique_ptr<SurfaceSimplificationWindow> window;
    TickingClock clock;
};

TEST_F(DialogWindowTest, TheWindowHasItsSizeTextsAndDefaults) {
    EXPECT_EQ(window->size(), QSize(639, 465));
    EXPECT_EQ(window->picBox->size(), QSize(400, 400));
    EXPECT_EQ(window->windowTitle(), "Surface Simplification.");
    EXPECT_EQ(window->cmdSimplify->text(), "&Simplify");
    EXPECT_EQ(window->UpDown1->toolTip(),
              "Keep SHIFT pressed to increase by 2 units, or keep ALT pressed to incrase by 0.5 units.");
    EXPECT_EQ(window->lblOriginal->text(), "1000");
    EXPECT_EQ(window->lblReduction->text(), "20");
    EXPECT_EQ(window->lblSimp->text(), "");
    EXPECT_TRUE(window->chkPrtTxrSm->isChecked());
    EXPECT_TRUE(window->opnMoveCam->isChecked());
    EXPECT_TRUE(window->chkIgnoreBckFaced->isChecked());
    EXPECT_FALSE(window->chkIgnoreBckFaced->isEnabled());
    EXPECT_FALSE(window->cmdAbout->isEnabled());
    ASSERT_NE(logic->SimpGrp, 0u);  // activated once shown
}

TEST_F(DialogWindowTest, KeysReachTheLogicBeforeTheControls) {
    window->activateWindow();
    window->cmdSimplify->setFocus();
    settle();
    key(Qt::Key_Backspace, "\b");
    EXPECT_TRUE(window->opnSelectPts->isChecked());
    EXPECT_TRUE(window->chkIgnoreBckFaced->isEnabled());
    key(Qt::Key_F2, "");
    EXPECT_FALSE(logic->ShowWireframe);
    key(Qt::Key_F1, "");
    EXPECT_EQ(window->BoxesShown, std::vector<std::string>{SurfaceSimplification::HelpText()});
}

TEST_F(DialogWindowTest, ControlsGoThroughTheLogic) {
    window->chkProsGeomOnly->click();
    EXPECT_FALSE(window->chkPrtTxrSm->isChecked());
    EXPECT_FALSE(window->chkPrtTxrSm->isEnabled());
    window->lblReduction->setText("ignored");  // the window shows the logic's text again
    window->cmdSimplify->click();
    settle();
    EXPECT_EQ(window->lblSimp->text(), "800");
    EXPECT_EQ(window->lblReduction->text(), "20");
}

// The percentage is a bordered label: clicked on, it takes no typing (a digit is a key of the
// dialog); the arrows and the keypad's + and - change it.
TEST_F(DialogWindowTest, ThePercentageIsALabelThatOnlyTheArrowsAndTheKeypadChange) {
    window->activateWindow();
    settle();
    QWidget *shown = window->findChild<QWidget *>("lblReduction");
    ASSERT_NE(shown, nullptr);
    auto text = [shown] { return shown->property("text").toString(); };
    // Selected with a double click, then "50" typed over it.
    const QPointF mid = QRectF(shown->rect()).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, mid, shown->mapToGlobal(mid), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(shown, &e);
    }
    settle();
    for (auto [k, t] : {std::pair{Qt::Key_5, "5"}, {Qt::Key_0, "0"}}) key(k, t);
    EXPECT_EQ(text(), "20");
    EXPECT_EQ(logic->lblReduction, "20");
    EXPECT_EQ(logic->UpDownTag, "20");
    auto *label = qobject_cast<QLabel *>(shown);
    ASSERT_NE(label, nullptr) << "the percentage is edited, not shown";
    EXPECT_EQ(label->frameShape(), QFrame::Panel);
    // The upper arrow, then the keypad's + (a step and a run) and - (a step back and a run).
    const QPointF up(window->UpDown1->width() / 2.0, 2);
    QMouseEvent press(QEvent::MouseButtonPress, up, window->UpDown1->mapToGlobal(up), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, up, window->UpDown1->mapToGlobal(up), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(window->UpDown1, &press);
    QApplication::sendEvent(window->UpDown1, &release);
    settle();
    EXPECT_EQ(text(), "21");
    key(Qt::Key_Plus, "+", Qt::KeypadModifier);
    EXPECT_EQ(text(), "22");
    EXPECT_EQ(window->lblSimp->text(), "780");
    key(Qt::Key_Minus, "-", Qt::KeypadModifier);
    EXPECT_EQ(text(), "21");
    EXPECT_EQ(window->lblSimp->text(), "790");
}

// After Simplify the button keeps the focus, and a key the window hands to it goes on up to the
// dialog when the button leaves it. F1's help box takes the focus while it is up: the box comes
// once all the same.
TEST_F(DialogWindowTest, F1AfterSimplifyShowsOneHelpBox) {
    window->activateWindow();
    settle();
    window->cmdSimplify->setFocus(Qt::MouseFocusReason);
    window->cmdSimplify->click();
    settle();
    ASSERT_EQ(window->lblSimp->text(), "800");
    window->QuietBoxes = false;
    // Every box answered by its OK as soon as it is up.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) box->button(QMessageBox::Ok)->click();
    });
    answer.start(0);
    key(Qt::Key_F1, "");
    answer.stop();
    window->QuietBoxes = true;
    EXPECT_EQ(window->BoxesShown, std::vector<std::string>{SurfaceSimplification::HelpText()});
}

// The window system may hand a close over as the user's input (X11's close box is): a run
// dispatches the input that comes while it goes on (each handler but the close turns it away),
// so that a close stops the run at its next collapse and the dialog closes with the result it had
// before the run.
TEST_F(DialogWindowTest, InputComingDuringARunIsDispatchedThenAndACloseStopsTheRun) {
    window->cmdSimplify->click();
    settle();
    const std::uint32_t before = logic->SimpGrp;
    ASSERT_EQ(window->lblSimp->text(), "800");
    // A pointer move over the preview queued by the window system once the run is under way; the
    // dialog's close asked for when it arrives.
    bool queued = false, arrived_during_run = false;
    struct Arrival : QObject {
        std::function<void()> seen;
        bool eventFilter(QObject *, QEvent *e) override {
            if (e->type() == QEvent::MouseMove) seen();
            return false;
        }
    } arrival;
    arrival.seen = [&] {
        if (!logic->SimplifyBusy || arrived_during_run) return;
        arrived_during_run = true;
        window->close();
    };
    window->picBox->installEventFilter(&arrival);
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (!logic->SimplifyBusy || queued) return;
        queued = true;
        QCursor::setPos(window->picBox->mapToGlobal(QPoint(200, 150)));
    });
    during.start(0);
    logic->lblReduction = "90";
    window->cmdSimplify->click();
    during.stop();
    settle();
    EXPECT_TRUE(queued);
    EXPECT_TRUE(arrived_during_run);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(logic->SimplifiedGroup, before);
    EXPECT_EQ(count(before), 800);
    EXPECT_EQ(groups_named("GroupToRenger"), 0);
}

TEST_F(DialogWindowTest, TheCloseBoxHandsBackTheResult) {
    window->cmdSimplify->click();
    const std::uint32_t result = logic->SimpGrp;
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(logic->SimplifiedGroup, result);
    EXPECT_EQ(groups_named("GroupToRenger"), 0);
}

TEST_F(DialogWindowTest, PictureAfterOpening) { expect_preview("reduction_dialog_open"); }

TEST_F(DialogWindowTest, PictureAfterHalvingWithBorderEdgesAndSelectedPoints) {
    // Points selected on the unreduced sphere, then a 50 % run, border edges shown.
    window->opnSelectPts->click();
    mouse(QEvent::MouseButtonPress, {150, 120}, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, {250, 220}, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {250, 220}, Qt::LeftButton, Qt::NoButton);
    ASSERT_FALSE(logic->Simplifier.SelectedPoints().empty());
    window->opnMoveCam->click();
    window->chkLockSelVertices->click();
    logic->lblReduction = "50";
    window->cmdSimplify->click();
    key(Qt::Key_B, "b");
    settle();
    EXPECT_EQ(window->lblSimp->text(), "500");
    expect_preview("reduction_dialog_halved");
}

}  // namespace
}  // namespace braxel::test

namespace braxel::test {
namespace {

TEST_F(DialogWindowTest, PageUpAndThePadsPlusReachTheKeyUpHandler) {
    key_event(QEvent::KeyRelease, Qt::Key_PageUp, "");
    EXPECT_EQ(logic->PreviewCam.CamSensitivity, 2.0f);
    key_event(QEvent::KeyRelease, Qt::Key_Plus, "+", Qt::KeypadModifier);
    settle();
    EXPECT_EQ(window->lblReduction->text(), "21");
    EXPECT_EQ(window->lblSimp->text(), "790");
}

}  // namespace
}  // namespace braxel::test
