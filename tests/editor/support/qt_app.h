#pragma once
// The one QApplication of a test process (offscreen, as CTest sets it).
#include <QApplication>

namespace braxel::test {

inline QApplication &qt_app() {
    static int argc = 1;
    static char name[] = "test_editor_app";
    static char *argv[] = {name, nullptr};
    static QApplication instance(argc, argv);
    return instance;
}

}  // namespace braxel::test
