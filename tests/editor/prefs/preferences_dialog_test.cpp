// The preferences dialog's logic: load, Apply, Default, beeps and the language list.
#include <gtest/gtest.h>

#include <vxplatform/automation.h>

#include "editor/support/editor_fixture.h"
#include "locale/locale_resources.h"
#include "prefs/preferences.h"
#include "prefs/preferences_dialog.h"

namespace braxel {
namespace {

// Checks the preferences dialog without a window: tests set its public fields as a user would,
// call the click handlers by hand and then look at the store, the global preferences, the log and
// this host double. The double keeps the grid density it is given and counts relocalizing and
// repainting. The fixture resets the globals, offers English and German and loads the dialog
// before each test. A value thus passes from field to store and globals on Apply, and some tests
// load a second dialog to see what comes back.
class FakeHost : public PreferencesHost {
public:
    std::int32_t undo_capacity() override { return capacity; }
    double grid_line_density() override { return density; }
    void set_grid_line_density(std::int32_t d) override { density = d; }
    void relocalize_main_window() override { ++relocalized; }
    void repaint_viewports() override { ++repaints; }
    void save_toolbars() override {}
    void restore_toolbars() override {}
    void reset_toolbar() override {}
    std::int32_t capacity = 20;
    double density = 40;
    int relocalized = 0, repaints = 0;
};

class PreferencesDialogTest : public test::EditorTest {
protected:
    PreferencesDialogTest() {
        // The preferences are global and outlive a test, so values applied by an earlier one must
        // be wiped before loading.
        app_prefs() = Preferences{};
        // The source is asked with hexadecimal ids, while the dialog and the locale carry the same
        // digits as a decimal number: 0x407 here is 407 there.
        set_locale_info_source([](std::int32_t lcid, std::int32_t type) -> std::string {
            if (lcid == 0x409) return type == 0x1001 ? "English" : "United States";
            if (lcid == 0x407) return type == 0x1001 ? "German" : "Germany";
            return "";
        });
        LoadPreferences(store);
        // The satellite must be in place before the languages are collected, and those before
        // Form_Load fills the list, or German would be missing at index 1.
        add_satellite("Sat407.so", TEST_SATELLITE);
        vxp::automation::register_class("Sat407.clsResources", program + "/Locale Resources/Sat407.so");
        GetAllSupportedLanguages();
        dialog.Form_Load();
    }
    // The marker tells a key that was never written from one stored with its default value.
    std::string stored(const char *key) { return store.get(kPrefsSection, key, "<absent>"); }

    FakeHost host;
    PreferencesDialog dialog{store, host};
};

TEST_F(PreferencesDialogTest, LoadShowsTheGlobals) {
    EXPECT_EQ(dialog.UpDown1, (std::array<std::int32_t, 3>{20, 50, 35}));
    EXPECT_EQ(dialog.spnGridDensity, 40);
    EXPECT_TRUE(dialog.chkShowSplash);
    EXPECT_TRUE(dialog.chkGrid);
    EXPECT_TRUE(dialog.chkExpertMode);
    // The default mask 255 has bits 1 to 3 set, which switches on entries 1 to 3; entry 0 stays
    // off.
    EXPECT_EQ(dialog.lstErrLogBeep, (std::array<bool, 4>{false, true, true, true}));
    EXPECT_EQ(dialog.cmbLangItems, std::vector<std::string>({"English (United States)", "German (Germany)"}));
    EXPECT_EQ(dialog.cmbLangIndex, 0);
    EXPECT_EQ(dialog.SelectedLCID, 409);
    EXPECT_EQ(dialog.TextsApplied, 1);
}

TEST_F(PreferencesDialogTest, ApplyStoresAndAppliesWithoutTouchingTheLanguage) {
    dialog.spnScaleStep = 5;
    dialog.spnGridDensity = 62.5;
    dialog.chkExpertMode = false;
    dialog.cmdApply_Click();
    EXPECT_EQ(stored("ScaleStep"), "5");
    EXPECT_EQ(app_prefs().ScaleStep, 5);
    // The store keeps the fraction as text, while the host takes a whole number.
    EXPECT_EQ(stored("GridDensity"), "62.5");
    EXPECT_EQ(host.density, 62);  // halves to even
    EXPECT_EQ(stored("Expert Mode Startup"), "False");
    EXPECT_TRUE(app_prefs().ExpertModeStartup);  // only the next start reads it
    // English is selected in the dialog, but an untouched language must not be written.
    EXPECT_EQ(stored("APP_LCID"), "<absent>");
    EXPECT_EQ(host.relocalized, 0);
    EXPECT_EQ(host.repaints, 1);
    EXPECT_TRUE(boxes->boxes().empty());  // neither undo count nor decimals changed
}

TEST_F(PreferencesDialogTest, RestartMessageForUndoCountOrDecimals) {
    // Entry 0 is the undo count; 50 differs from the 20 shown on load, which is what brings up the
    // message.
    dialog.UpDown1[0] = 50;
    dialog.cmdApply_Click();
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].text, "Some settings will take effect only after restarting the application.");
    EXPECT_EQ(stored("MaxUndoRedo"), "50");
}

TEST_F(PreferencesDialogTest, BeepMaskFromTheList) {
    // Entry i stands for bit i, so entries 1 and 3 give 2 + 8 = 10 and entries 1 to 3 give 14.
    // Entry 0 overrides the others: with entry 1 also selected the mask is still 0.
    struct Case {
        std::array<bool, 4> selected;
        std::uint8_t mask;
    } cases[] = {{{true, true, false, false}, 0}, {{false, true, false, true}, 10}, {{false, false, false, false}, 0},
                 {{false, true, true, true}, 14}};
    for (const Case &c : cases) {
        dialog.lstErrLogBeep = c.selected;
        dialog.cmdApply_Click();
        EXPECT_EQ(stored("ErrLogBeepVal"), std::to_string(c.mask));
        EXPECT_EQ(log.ErrLogBeepVal, c.mask);
    }
}

TEST_F(PreferencesDialogTest, DefaultActsOnTheShownTabOnly) {
    dialog.UpDown1 = {5, 6, 7};
    dialog.spnMoveStep = 1;
    dialog.chkGrid = false;
    dialog.Tab = 1;
    dialog.cmdDefault_Click(0);
    // Entries 1 and 2 belong to tab 1 and return to 50 and 35; entry 0 sits on another tab and
    // keeps its 5.
    EXPECT_EQ(dialog.UpDown1, (std::array<std::int32_t, 3>{5, 50, 35}));
    EXPECT_EQ(dialog.spnMoveStep, 1);
    dialog.Tab = 3;
    // With 0 in the preference, the entries can only come back on if Default sets the mask itself.
    app_prefs().ErrLogBeepValPref = 0;
    dialog.cmdDefault_Click(3);
    EXPECT_EQ(dialog.lstErrLogBeep, (std::array<bool, 4>{false, true, true, true}));
    EXPECT_EQ(store.writes(), 0);  // nothing stored until Apply
}

TEST_F(PreferencesDialogTest, ChoosingALanguageAppliesItAndStoresTheResult) {
    dialog.cmbLangIndex = 1;
    // Setting the index does not raise the click as a real list would, so the handler is called by
    // hand.
    dialog.cmbLang_Click();
    EXPECT_EQ(dialog.SelectedLCID, 407);
    dialog.cmdApply_Click();
    EXPECT_EQ(app_locale().CurrentLCID, 407);
    EXPECT_EQ(stored("APP_LCID"), "407");
    EXPECT_EQ(host.relocalized, 1);
    // One from Form_Load and one from the language change.
    EXPECT_EQ(dialog.TextsApplied, 2);  // the dialog's own texts in the new language
}

TEST_F(PreferencesDialogTest, ALanguageThatFailsStoresEnglish) {
    // Done after the list was filled, so German can still be chosen and fails only when it is
    // applied. The store must then get 409, the language in use, and not the chosen 407.
    vxp::automation::unregister_class("Sat407.clsResources");
    dialog.cmbLangIndex = 1;
    dialog.cmbLang_Click();
    dialog.cmdApply_Click();
    EXPECT_EQ(app_locale().CurrentLCID, 409);
    EXPECT_EQ(stored("APP_LCID"), "409");
}

TEST_F(PreferencesDialogTest, AppliedValuesAreWhatTheNextStartShows) {
    dialog.spnScaleStep = 5;
    dialog.chkExpertMode = false;
    dialog.cmdOk_Click();
    // Empties the globals as a fresh start would, so the second dialog can only show what came
    // from the store.
    app_prefs() = Preferences{};
    LoadPreferences(store);
    app_prefs().ExpertModeStartup = read_expert_mode(store);
    PreferencesDialog next(store, host);
    next.Form_Load();
    EXPECT_EQ(next.spnScaleStep, 5);
    EXPECT_FALSE(next.chkExpertMode);
}

TEST_F(PreferencesDialogTest, MiscDefaultThenCancelStoresNothingButShowsNextTime) {
    // Mask 2 would show entry 1 alone, so the three entries seen at the end must come from
    // Default.
    app_prefs().ErrLogBeepValPref = 2;
    log.ErrLogBeepVal = 2;
    dialog.Tab = 3;
    dialog.cmdDefault_Click(3);  // then Cancel: the dialog goes without Apply
    EXPECT_EQ(store.writes(), 0);
    // Default changes the preference at once but leaves the log's own mask alone until Apply.
    EXPECT_EQ(log.ErrLogBeepVal, 2);
    PreferencesDialog again(store, host);
    again.Form_Load();
    EXPECT_EQ(again.lstErrLogBeep, (std::array<bool, 4>{false, true, true, true}));
}

}  // namespace
}  // namespace braxel
