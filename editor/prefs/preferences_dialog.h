#pragma once
// The preferences dialog as a plain class: the values its controls hold, its load, Apply, OK,
// Default and language-list handlers. A widget shows these values and forwards its events here.
#include <array>
#include <functional>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "prefs/settings_store.h"

namespace braxel {

// What the dialog needs of the rest of the editor.
class PreferencesHost {
public:
    virtual ~PreferencesHost() = default;
    virtual std::int32_t undo_capacity() = 0;                 // the undo stack's capacity in effect
    virtual double grid_line_density() = 0;                   // line density of viewport 0's grid
    virtual void set_grid_line_density(std::int32_t density) = 0;  // all four grids
    virtual void relocalize_main_window() = 0;
    virtual void repaint_viewports() = 0;
    virtual void save_toolbars() = 0;
    virtual void restore_toolbars() = 0;
    virtual void reset_toolbar() = 0;
};

class PreferencesDialog {
public:
    PreferencesDialog(SettingsStore &store, PreferencesHost &host) : store_(store), host_(host) {}

    // Control values. The up-downs: 0 maximum undo (1 to 100), 1 gizmo sensitivity (1 to 100),
    // 2 marker size (1 to 50).
    std::array<std::int32_t, 3> UpDown1{};
    bool chkShowSplash = false;
    double spnGridDensity = 40, spnSignificantDecs = 2, spnMoveStep = 100, spnRotateStep = 45, spnScaleStep = 2;
    bool chkGrid = false, chkGridSnap = false, chkExpertMode = false;
    std::array<bool, 4> lstErrLogBeep{};  // "No Beep", "Error", "Warning", "Message"
    std::vector<std::string> cmbLangItems;
    int cmbLangIndex = -1;
    std::int32_t SelectedLCID = 0;
    int Tab = 0;  // 0 General, 1 Viewports, 2 Start Up, 3 Misc

    static constexpr std::array<std::pair<int, int>, 3> kUpDownRange{{{1, 100}, {1, 100}, {1, 50}}};

    // The dialog's texts are its table's (locale/dialog_texts.h), set on its widgets by the widget's
    // applier; the load and a language change run it. Counts the runs.
    std::function<void()> apply_texts;
    int TextsApplied = 0;

    void Form_Load();
    void LocalizeFrmPrefrences();
    // Stores and applies every setting (the dialog stays open).
    void cmdApply_Click();
    void cmdOk_Click() { cmdApply_Click(); }
    void cmdDefault_Click(int index);
    void cmbLang_Click() { cmbLang_Change(); }
    void cmbLang_Change();
    void ShowErrLogBeepMask();
    void ReadErrLogBeepMask();
    void FillLanguageList();
    void cmdSaveToolbar_Click() { host_.save_toolbars(); }
    void cmdRestoreToolbar_Click() { host_.restore_toolbars(); }
    void Command1_Click() { host_.reset_toolbar(); }

private:
    void store(const char *key, const std::string &value);

    SettingsStore &store_;
    PreferencesHost &host_;
};

}  // namespace braxel
