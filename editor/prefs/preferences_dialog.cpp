/*
 * Carries the preferences between the dialog's controls, the shared globals, the settings store
 * and the running editor. Form_Load fills the controls from the globals and the host; the handlers
 * then change mostly control values, and cmdApply_Click writes them to the store and puts them
 * into effect. The languages and the error log's beep mask have their own pairs of methods, which
 * translate between list entries and stored numbers. Form_Load has to run before Apply, or Apply
 * would store the controls' initial values.
 */
#include "prefs/preferences_dialog.h"

#include <vxplatform/messages.h>

#include "errors/err_log.h"
#include "errors/runtime.h"
#include "locale/locale_resources.h"
#include "prefs/preferences.h"

namespace braxel {

void PreferencesDialog::store(const char *key, const std::string &value) { store_.set(kPrefsSection, key, value); }

void PreferencesDialog::LocalizeFrmPrefrences() {
    // Counted even when no applier is set.
    ++TextsApplied;
    if (apply_texts) apply_texts();
}

void PreferencesDialog::Form_Load() {
    Preferences &p = app_prefs();
    LocalizeFrmPrefrences();
    FillLanguageList();
    Tab = 0;
    // Undo capacity and grid density come from the host, so the dialog shows what is in effect,
    // not what is stored.
    UpDown1[0] = host_.undo_capacity();
    UpDown1[1] = to_long(p.TransformGizmoSensitivity);
    UpDown1[2] = to_long(p.CamLightObjRelativeSize);
    chkShowSplash = p.ShowSplashScreenPref == 1;
    spnGridDensity = host_.grid_line_density();
    spnSignificantDecs = p.SignificantDecimals;
    spnMoveStep = p.MoveStep;
    spnRotateStep = p.RotateStep;
    spnScaleStep = p.ScaleStep;
    chkGrid = p.StartUpGrid == 1;
    chkGridSnap = p.StartUpGridSnap == 1;
    ShowErrLogBeepMask();
    chkExpertMode = p.ExpertModeStartup;
}

void PreferencesDialog::FillLanguageList() {
    LocaleState &l = app_locale();
    cmbLangItems.clear();
    // The list is built in the order of SupportedLCIDs, so a position in one is the same language
    // in the other; cmbLang_Change relies on this.
    for (std::int32_t digits : l.SupportedLCIDs) cmbLangItems.push_back(language_display_name(digits));
    cmbLangIndex = -1;
    std::string current = language_display_name(l.CurrentLCID);
    for (std::size_t i = 0; i < cmbLangItems.size(); ++i)
        if (cmbLangItems[i] == current) {
            cmbLangIndex = static_cast<int>(i);
            break;
        }
    // Set before the click handler so that, when no name matches and the index stays -1, Apply
    // finds the language unchanged.
    SelectedLCID = l.CurrentLCID;
    if (cmbLangIndex >= 0) cmbLang_Click();
}

void PreferencesDialog::cmbLang_Change() {
    // With nothing selected, SelectedLCID keeps its former value.
    if (cmbLangIndex < 0 || cmbLangIndex >= static_cast<int>(cmbLangItems.size())) return;
    const std::string &text = cmbLangItems[static_cast<std::size_t>(cmbLangIndex)];
    const auto &supported = app_locale().SupportedLCIDs;
    // The search goes by text, so of two languages with the same display name the first is taken.
    for (std::size_t i = 0; i < cmbLangItems.size() && i < supported.size(); ++i)
        if (cmbLangItems[i] == text) {
            SelectedLCID = supported[i];
            return;
        }
}

void PreferencesDialog::ShowErrLogBeepMask() {
    std::uint8_t mask = app_prefs().ErrLogBeepValPref;
    // Entry 0 stands for an empty mask and entries 1 to 3 for bits 1 to 3: a mask of 10 (2 + 8)
    // ticks entries 1 and 3.
    lstErrLogBeep[0] = mask == 0;
    for (int i = 1; i <= 3; ++i) lstErrLogBeep[static_cast<std::size_t>(i)] = (mask & (1 << i)) != 0;
}

void PreferencesDialog::ReadErrLogBeepMask() {
    std::uint8_t mask = 0;
    // A ticked entry 0 overrides the others and gives 0. Only bits 1 to 3 can be set here, so a
    // mask of 255 shown and read back becomes 14 (2 + 4 + 8).
    if (!lstErrLogBeep[0])
        for (int i = 1; i <= 3; ++i)
            if (lstErrLogBeep[static_cast<std::size_t>(i)]) mask = static_cast<std::uint8_t>(mask | (1 << i));
    app_prefs().ErrLogBeepValPref = mask;
    if (ErrLog *log = app_err_log()) log->ErrLogBeepVal = mask;
}

// Settings are stored one after another; if a write throws, those before it stay stored and the
// rest are not reached.
void PreferencesDialog::cmdApply_Click() {
    Preferences &p = app_prefs();
    store("MaxUndoRedo", std::to_string(UpDown1[0]));
    store("TransformGizmoSensitivity", std::to_string(UpDown1[1]));
    store("CamLightObjRelativeSize", std::to_string(UpDown1[2]));
    store("ShowSplashScreen", chkShowSplash ? "1" : "0");
    p.TransformGizmoSensitivity = UpDown1[1];
    p.CamLightObjRelativeSize = UpDown1[2];
    // This must come before p.SignificantDecimals is overwritten below, or a change of decimals
    // would go unnoticed. The undo capacity is only stored here, never handed to the host.
    if (UpDown1[0] != host_.undo_capacity() || spnSignificantDecs != p.SignificantDecimals) {
        vxp::box_request box;
        box.text = "Some settings will take effect only after restarting the application.";
        box.caption = app_locale().AppTitle;
        box.icon = vxp::box_icon::information;
        vxp::show_box(box);
    }
    p.ShowSplashScreenPref = chkShowSplash ? 1 : 0;
    store("GridDensity", number_text(spnGridDensity));
    // The store keeps the density's full text, while the grids receive it as a whole number.
    host_.set_grid_line_density(to_long(spnGridDensity));
    store("SignificantDecimals", number_text(spnSignificantDecs));
    p.SignificantDecimals = to_long(spnSignificantDecs);
    store("MoveStep", number_text(spnMoveStep));
    store("RotateStep", number_text(spnRotateStep));
    store("ScaleStep", number_text(spnScaleStep));
    p.MoveStep = spnMoveStep;
    p.RotateStep = spnRotateStep;
    p.ScaleStep = spnScaleStep;
    p.StartUpGrid = chkGrid ? 1 : 0;
    p.StartUpGridSnap = chkGridSnap ? 1 : 0;
    store("StartUpGrid", chkGrid ? "1" : "0");
    store("StartUpGridSnap", chkGridSnap ? "1" : "0");
    if (SelectedLCID != app_locale().CurrentLCID) {
        // The language is switched first and the resulting CurrentLCID stored; the window and
        // dialog texts follow because they depend on the new language.
        SetUserLCID(SelectedLCID);
        store("APP_LCID", std::to_string(app_locale().CurrentLCID));
        host_.relocalize_main_window();
        LocalizeFrmPrefrences();
    }
    // Has to precede the next line, which stores the mask this call has just put into the globals.
    ReadErrLogBeepMask();
    store("ErrLogBeepVal", std::to_string(p.ErrLogBeepValPref));
    store("Expert Mode Startup", chkExpertMode ? "True" : "False");
    host_.repaint_viewports();
}

// Resets only the settings of the open tab. On tabs 0 to 2 just the control values change, and
// Apply makes them count.
void PreferencesDialog::cmdDefault_Click(int) {
    switch (Tab) {
    case 0:
        UpDown1[0] = 20;
        chkShowSplash = true;
        spnMoveStep = 100;
        spnRotateStep = 45;
        spnScaleStep = 2;
        spnSignificantDecs = 2;
        break;
    case 1:
        UpDown1[1] = 50;
        UpDown1[2] = 35;
        spnGridDensity = 40;
        break;
    case 2:
        chkGrid = chkGridSnap = chkExpertMode = true;
        break;
    case 3:
        // ShowErrLogBeepMask reads the globals, so the default goes there first; the log's own
        // mask changes only in ReadErrLogBeepMask.
        app_prefs().ErrLogBeepValPref = 255;
        ShowErrLogBeepMask();
        break;
    default: break;
    }
}

}  // namespace braxel
