/*
 * Turns the stored texts of one settings section into typed values with a default for each key.
 * Most readers go through read_value, where an absent key and an unreadable text end at the same
 * default and only the second leaves a warning. LoadPreferences writes its results into the one
 * object behind app_prefs, which the preferences dialog also reads and changes. The splash, tips,
 * expert mode, undo and grid density readers only return their value, so the caller has to put it
 * where it belongs.
 */
#include "prefs/preferences.h"

#include "errors/err_log.h"
#include "errors/run_error.h"
#include "errors/runtime.h"
#include "locale/locale_resources.h"

namespace braxel {

// The spelling is part of the address of each stored value: correcting it would make every saved
// preference read as absent.
const char *const kPrefsSection = "Prefrences";

namespace {

// Logging is best effort: with no log, or one that throws, loading still goes on with the default.
void warn_bad_value(const std::string &key, const std::string &text, const std::string &fallback) {
    try {
        if (ErrLog *log = app_err_log())
            log->LogEvent("Preference \"" + key + "\" holds \"" + text + "\", which is not a valid value; using " +
                              fallback + ".",
                          2);
    } catch (...) {
    }
}

// The stored value converted by `convert`, or the default (with a warning) when it does not convert.
template <class T, class Convert>
T read_value(SettingsStore &store, const char *key, T fallback, const std::string &fallback_text, Convert convert) {
    // An absent key yields the default's own text, which then runs through the same converter:
    // "MoveStep" absent converts the text of 100 and gives no warning.
    std::string text = store.get(kPrefsSection, key, fallback_text);
    try {
        return convert(text);
    } catch (const RunError &) {
        warn_bad_value(key, text, fallback_text);
        return fallback;
    }
}

double read_double(SettingsStore &store, const char *key, double fallback) {
    return read_value<double>(store, key, fallback, number_text(fallback), text_to_double);
}

std::int32_t read_long(SettingsStore &store, const char *key, std::int32_t fallback) {
    return read_value<std::int32_t>(store, key, fallback, std::to_string(fallback), text_to_long);
}

}  // namespace

Preferences &app_prefs() {
    static Preferences prefs;
    return prefs;
}

// Every read has its own default, so one bad text costs only its own key. ShowSplashScreenPref and
// ExpertModeStartup are not set here.
void LoadPreferences(SettingsStore &store) {
    Preferences &p = app_prefs();
    p.CamLightObjRelativeSize = read_double(store, "CamLightObjRelativeSize", 35);
    p.TransformGizmoSensitivity = read_double(store, "TransformGizmoSensitivity", 50);
    p.MoveStep = read_double(store, "MoveStep", 100);
    p.RotateStep = read_double(store, "rotateStep", 45);
    p.ScaleStep = read_double(store, "ScaleStep", 2);
    p.SignificantDecimals = read_long(store, "SignificantDecimals", 2);
    p.StartUpGrid = read_long(store, "StartUpGrid", 1);
    p.StartUpGridSnap = read_long(store, "StartUpGridSnap", 1);
    std::int32_t lcid = read_long(store, "APP_LCID", 409);
    // No language has the digit form 0 (or a negative one): such a value loads English.
    SetUserLCID(lcid > 0 ? lcid : 409);
    p.ErrLogBeepValPref = read_value<std::uint8_t>(store, "ErrLogBeepVal", 255, "255",
                                                   [](const std::string &t) { return to_byte(text_to_double(t)); });
    // The log keeps its own copy of the mask, so it must be handed over whenever the preference
    // changes.
    if (ErrLog *log = app_err_log()) log->ErrLogBeepVal = p.ErrLogBeepValPref;
}

std::int32_t read_show_splash(SettingsStore &store) {
    std::string text = store.get(kPrefsSection, "ShowSplashScreen", "");
    if (!is_numeric(text)) return 1;
    // A text can pass is_numeric and still fail the conversion; it then gives 1, without the
    // warning read_value would log.
    try {
        return text_to_long(text);
    } catch (const RunError &) {
        return 1;
    }
}

std::int32_t read_show_tips(SettingsStore &store) { return read_long(store, "Show Tips at Startup", 1); }

bool read_expert_mode(SettingsStore &store) {
    return read_value<bool>(store, "Expert Mode Startup", true, "True", text_to_bool);
}

std::int32_t undo_stack_size(SettingsStore &store) {
    std::string text = store.get(kPrefsSection, "MaxUndoRedo", "");
    if (!is_numeric(text)) return 20;
    try {
        std::int32_t n = text_to_long(text);
        // No capacity below one record: a stored 0 (or less) gives the default.
        return n < 1 ? 20 : n;
    } catch (const RunError &) {
        return 20;
    }
}

double read_grid_density(SettingsStore &store) { return read_double(store, "GridDensity", 40); }

}  // namespace braxel
