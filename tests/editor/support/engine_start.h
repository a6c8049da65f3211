#pragma once
// The start of a test that makes braxel's main window on the engine library this build made.
#include "editor/support/editor_fixture.h"
#include "editor/support/qt_app.h"
#include "engine/binding_control.h"
#include "prefs/preferences.h"

namespace braxel::test {

// As braxel starts, less the splash's wait and the tips: the application, the engine library (the
// test target's VORNIX_LIBRARY), and the preferences read from `store`. True, so that a member
// made before the window can run it.
inline bool start_on_the_engine(SettingsStore &store) {
    seed_headless_start(store);
    qt_app();
    vornix::set_library_file(VORNIX_LIBRARY);
    LoadPreferences(store);
    return true;
}

}  // namespace braxel::test
