// The up-down on its own, as the editor's dialogs use it: Change on every change of Value, steps
// held within Min and Max, the press before its first step, positions in twips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qt_app.h"
#include "spinner/up_down.h"

namespace twirlex {
namespace {

TEST(UpDown, StepsWithinItsRangeAndReportsInTwips) {
    test::qt_app();
    UpDown u;
    u.resize(16, 40);
    u.setMin(1);
    u.setMax(3);
    u.setIncrement(2);
    std::vector<std::string> log;
    QObject::connect(&u, &UpDown::Change, [&] { log.push_back("Change " + std::to_string(u.Value())); });
    QObject::connect(&u, &UpDown::MouseDown, [&](int button, int, double x, double y) {
        log.push_back("MouseDown " + std::to_string(button) + " " + std::to_string(int(x)) + " " + std::to_string(int(y)));
    });
    QObject::connect(&u, &UpDown::MouseUp, [&](int button, int, double, double) {
        log.push_back("MouseUp " + std::to_string(button));
    });

    u.setValue(1);  // from code too
    u.setValue(1);  // no change, no event
    test::send_mouse(&u, QEvent::MouseButtonPress, {4, 10}, Qt::LeftButton, Qt::LeftButton);
    u.autoRepeatTick();  // at Max: stays
    test::send_mouse(&u, QEvent::MouseButtonRelease, {4, 10}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(log, (std::vector<std::string>{"Change 1", "MouseDown 1 60 150", "Change 3", "MouseUp 1"}));

    log.clear();
    u.setEnabled(false);
    u.setTag("Dissable Change");
    EXPECT_EQ(u.property("Tag").toString(), "Dissable Change");
    test::send_mouse(&u, QEvent::MouseButtonPress, {4, 30}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(log.empty());  // a disabled control gets no mouse
    EXPECT_EQ(u.Value(), 3);
}

}  // namespace
}  // namespace twirlex
