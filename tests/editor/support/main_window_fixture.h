#pragma once
// An editor test with the main window, made on the engine of this build with the test's settings.
#include "app/main_window.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/qt_app.h"
#include "engine/binding_control.h"
#include "prefs/preferences.h"

namespace braxel::test {

class MainWindowTest : public EditorTest {
protected:
    // The application, the engine and the preferences come before the window.
    bool prepared = [this] {
        qt_app();
        vornix::set_library_file(VORNIX_LIBRARY);
        LoadPreferences(store);
        return true;
    }();
    MainWindow window{store, ""};
};

}  // namespace braxel::test
