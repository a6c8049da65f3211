// Reading the preferences at start.
#include <gtest/gtest.h>

#include "editor/support/editor_fixture.h"
#include "locale/locale_resources.h"
#include "prefs/preferences.h"

namespace braxel {
namespace {

// Checks how stored text becomes preferences when the editor starts. Tests put raw strings into
// the store, call LoadPreferences or one of the single readers, and look at the globals, the log's
// beep mask, the locale and the warnings in the log text. The globals are reset for each test
// because they outlive it.
class PreferencesTest : public test::EditorTest {
protected:
    PreferencesTest() { app_prefs() = Preferences{}; }
    void put(const char *key, const char *value) { store.set(kPrefsSection, key, value); }
};

TEST_F(PreferencesTest, EmptyStoreGivesEveryDefaultAndWritesNothing) {
    // Stale values on purpose: the defaults must be written over them, not merely left standing
    // from the reset.
    app_prefs().MoveStep = -1;
    log.ErrLogBeepVal = 3;
    LoadPreferences(store);
    const Preferences &p = app_prefs();
    EXPECT_EQ(p.CamLightObjRelativeSize, 35);
    EXPECT_EQ(p.TransformGizmoSensitivity, 50);
    EXPECT_EQ(p.MoveStep, 100);
    EXPECT_EQ(p.RotateStep, 45);
    EXPECT_EQ(p.ScaleStep, 2);
    EXPECT_EQ(p.SignificantDecimals, 2);
    EXPECT_EQ(p.StartUpGrid, 1);
    EXPECT_EQ(p.StartUpGridSnap, 1);
    EXPECT_EQ(p.ErrLogBeepValPref, 255);
    EXPECT_EQ(log.ErrLogBeepVal, 255);
    EXPECT_EQ(app_locale().CurrentLCID, 409);
    // A text from the English resources, showing that they were really loaded and not just the
    // number 409 set.
    EXPECT_EQ(message(13), "Save changes?");
    EXPECT_EQ(undo_stack_size(store), 20);
    EXPECT_EQ(read_grid_density(store), 40);
    // Reading must not store the defaults it falls back on.
    EXPECT_EQ(store.writes(), 0);
    EXPECT_EQ(log_text(), "");
}

TEST_F(PreferencesTest, StoredValuesAreReadWithoutRegardToKeyCase) {
    put("RotateStep", "30");  // read as "rotateStep"
    put("scalestep", "5");
    put("SIGNIFICANTDECIMALS", "3");
    put("ErrLogBeepVal", "6");
    LoadPreferences(store);
    EXPECT_EQ(app_prefs().RotateStep, 30);
    EXPECT_EQ(app_prefs().ScaleStep, 5);
    EXPECT_EQ(app_prefs().SignificantDecimals, 3);
    EXPECT_EQ(log.ErrLogBeepVal, 6);
}

TEST_F(PreferencesTest, AValueThatDoesNotConvertTakesItsDefaultWithAWarning) {
    put("MoveStep", "fast");
    // A number, but above 255, so being out of range counts as not converting.
    put("ErrLogBeepVal", "300");
    put("StartUpGrid", "yes");
    LoadPreferences(store);
    EXPECT_EQ(app_prefs().MoveStep, 100);
    EXPECT_EQ(app_prefs().ErrLogBeepValPref, 255);
    EXPECT_EQ(app_prefs().StartUpGrid, 1);
    EXPECT_EQ(app_locale().CurrentLCID, 409);  // reading went on
    std::string text = log_text();
    // The warning names both the key and the rejected text, so the log tells which stored entry to
    // correct.
    EXPECT_NE(text.find("Warning:\r\nPreference \"MoveStep\" holds \"fast\""), std::string::npos);
    EXPECT_NE(text.find("\"ErrLogBeepVal\" holds \"300\""), std::string::npos);
    EXPECT_NE(text.find("\"StartUpGrid\" holds \"yes\""), std::string::npos);
}

TEST_F(PreferencesTest, LanguageZeroStillLoadsEnglish) {
    // Zero converts without trouble, so it takes the English fallback with no warning, unlike the
    // values in the test above.
    put("APP_LCID", "0");
    LoadPreferences(store);
    EXPECT_EQ(app_locale().CurrentLCID, 409);
    EXPECT_EQ(app_locale().AppTitle, "braxel");
    EXPECT_EQ(log_text(), "");
}

TEST_F(PreferencesTest, StartUpReadersAndTheUndoCapacityRule) {
    const std::pair<const char *, int> splash[] = {{"", 1}, {"abc", 1}, {"0", 0}, {"2", 2}, {"1", 1}};
    for (auto [text, value] : splash) {
        // The empty text stands for a key that is not there. It has to be the first case, as later
        // rounds leave a value in the store.
        if (*text) put("ShowSplashScreen", text);
        // The number is passed on as it is: 2 stays 2 and is not reduced to 1.
        EXPECT_EQ(read_show_splash(store), value) << text;
    }
    // Zero, negative and unreadable counts all fall back to 20. A fraction is rounded and not cut
    // off, so 7.5 gives 8.
    const std::pair<const char *, int> undo[] = {{"0", 20}, {"x", 20}, {"-5", 20}, {"5", 5}, {"100", 100}, {"7.5", 8}};
    for (auto [text, value] : undo) {
        put("MaxUndoRedo", text);
        EXPECT_EQ(undo_stack_size(store), value) << text;
    }
    put("Expert Mode Startup", "False");
    EXPECT_FALSE(read_expert_mode(store));
    // The stored value before this was False, so true shows the default being used and not the
    // last good value kept.
    put("Expert Mode Startup", "sometimes");
    EXPECT_TRUE(read_expert_mode(store));
    put("Show Tips at Startup", "never");
    EXPECT_EQ(read_show_tips(store), 1);
    EXPECT_NE(log_text().find("Warning:"), std::string::npos);
}

}  // namespace
}  // namespace braxel
