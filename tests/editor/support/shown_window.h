#pragma once
// The main window made ready as braxel shows it at its start.
#include <QCoreApplication>
#include <QSize>

#include "app/main_window.h"

namespace braxel::test {

// Its form initialised and loaded, the window shown (at `size`, when one is given) and its events
// handled. False when the form cannot load.
inline bool show_main_window(MainWindow &window, QSize size = QSize()) {
    window.form().Initialize();
    if (!window.form().Load()) return false;
    if (size.isValid()) window.resize(size);
    window.show();
    QCoreApplication::processEvents();
    return true;
}

}  // namespace braxel::test
