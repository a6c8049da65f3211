#pragma once
// The one QApplication of a test process (offscreen, as CTest sets it).
#include <QApplication>

namespace braxel::test {

inline QApplication &qt_app() {
    static int argc = 1;
    static char name[] = "test_editor_app";
    static char *argv[] = {name, nullptr};
    // Never destroyed: an input device that a sent key event creates dies with the statics, and
    // an application destroyed after it would free that device twice.
    static QApplication *instance = new QApplication(argc, argv);
    return *instance;
}

}  // namespace braxel::test
