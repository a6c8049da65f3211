// Boxes on a display: one the engine raises inside a call waits until the call has returned.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <vxplatform/text_bounds.h>

#include "app/box_handler.h"
#include "editor/support/qt_app.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/standin_engine.h"
#include "engine/engine_facade.h"

namespace braxel {
namespace {

class BoxHandlerTest : public test::EditorTest {
protected:
    test::StandinEngine engine{program, STANDIN_FULL, dir.file("engine-calls.txt")};
};

TEST_F(BoxHandlerTest, AnEngineBoxIsShownAfterTheCallReturns) {
    boxes.reset();  // the handler under test takes the boxes
    std::vector<std::pair<std::string, int>> shown;  // text and the call depth when shown
    {
        BoxHandler handler([&](const vxp::box_request &r) {
            shown.emplace_back(r.text, engine::call_depth());
            return vxp::box_ok;
        });
        engine::set_picture_quality(1111111111);  // the stand-in refuses it with a box: no world
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].second, 0);
        EXPECT_NE(shown[0].first.find("You must call VORNIX_engine_load_world()"), std::string::npos);
        vxp::box_request own;
        own.text = "an editor box";
        EXPECT_EQ(vxp::show_box(own), vxp::box_ok);
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1].first, "an editor box");
    }
    // The handler is gone: boxes go to the headless sink again.
    vxp::box_recorder after;
    engine::set_picture_quality(1111111111);
    EXPECT_EQ(after.boxes().size(), 1u);
}

// The widest and tallest text any box may be given (the platform's own bound: its lines, each of
// its width): the box on screen is no larger than the screen, its first lines kept.
TEST_F(BoxHandlerTest, AMessageBoxIsNeverLargerThanTheScreen) {
    test::qt_app();
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + " " + std::string(300, 'w') + " end\n";
    QSize box_size, screen_size;
    QString shown;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box_size = box->frameGeometry().size();
        screen_size = box->screen()->availableGeometry().size();
        shown = box->text();
        box->accept();
    });
    boxes.reset();
    BoxHandler handler;
    vxp::box_request request;
    request.text = text;
    request.icon = vxp::box_icon::warning;
    vxp::show_box(request);
    ASSERT_TRUE(box_size.isValid());
    EXPECT_LE(box_size.width(), screen_size.width()) << box_size.width() << " x " << box_size.height();
    EXPECT_LE(box_size.height(), screen_size.height()) << box_size.width() << " x " << box_size.height();
    EXPECT_TRUE(shown.startsWith("line 0 www")) << shown.left(200).toStdString();
    EXPECT_TRUE(shown.contains(" more lines")) << shown.right(200).toStdString();

    // On a small screen the text keeps fewer lines; one that fits is shown as it is.
    const QFont font = QApplication::font();
    const QString tall = QString::fromStdString(vxp::bound_box_text(text));
    const QString small = BoxHandler::fit_text_to_screen(tall, font, QSize(640, 400));
    EXPECT_LT(small.count('\n'), BoxHandler::fit_text_to_screen(tall, font, QSize(1920, 1080)).count('\n'));
    EXPECT_TRUE(small.endsWith(" more lines")) << small.toStdString();
    EXPECT_EQ(BoxHandler::fit_text_to_screen("two\nlines", font, QSize(640, 400)), "two\nlines");
}

}  // namespace
}  // namespace braxel
