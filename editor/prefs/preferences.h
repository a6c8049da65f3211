#pragma once
// The preferences of the section "Prefrences": their globals, the start-up loader and the rule
// for the undo capacity.
#include <cstdint>

#include "prefs/settings_store.h"

namespace braxel {

extern const char *const kPrefsSection;

struct Preferences {
    double CamLightObjRelativeSize = 35;
    double TransformGizmoSensitivity = 50;
    double MoveStep = 100;
    double RotateStep = 45;
    double ScaleStep = 2;
    std::int32_t SignificantDecimals = 2;
    std::int32_t StartUpGrid = 1;
    std::int32_t StartUpGridSnap = 1;
    std::uint8_t ErrLogBeepValPref = 255;
    std::int32_t ShowSplashScreenPref = 1;
    bool ExpertModeStartup = true;
};
Preferences &app_prefs();

// Reads the section into the globals, sets the language (which fills the message table) and gives
// the error log its beep mask. A stored text that does not convert takes the key's default and
// leaves a "Warning:" entry in the error log; reading goes on.
void LoadPreferences(SettingsStore &store);

// "ShowSplashScreen": 1 when absent or not a number.
std::int32_t read_show_splash(SettingsStore &store);
// "Show Tips at Startup" as a whole number (absent: 1); a bad text: 1 and a warning.
std::int32_t read_show_tips(SettingsStore &store);
// "Expert Mode Startup": True when absent; a bad text: True and a warning.
bool read_expert_mode(SettingsStore &store);
// The undo capacity: "MaxUndoRedo" absent, below 1 or not a number gives 20, else its whole value.
std::int32_t undo_stack_size(SettingsStore &store);
// "GridDensity", the line density each construction grid takes when it is made (absent: 40).
double read_grid_density(SettingsStore &store);

}  // namespace braxel
