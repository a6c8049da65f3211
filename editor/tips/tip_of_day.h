#pragma once
// One showing of the tip window as logic: the tips read from the program folder's tips file, one
// tip a line, the first chosen at random, Next Tip cycling through them in file order, and the
// start-up switch stored the moment the check box changes.
#include <functional>
#include <string>
#include <vector>

namespace braxel {

class SettingsStore;

extern const char *const kTipsFileName;  // "TIPOFDAY.TXT"

// What the tip label shows when the tips file cannot be found or read.
std::string tips_not_found_text();

// The lines of a tips file's bytes: each ends with LF, CR LF or a lone CR; a last line without an
// end is a line too; an empty line is an empty tip.
std::vector<std::string> split_tip_lines(const std::string &bytes);

// The tip window, as the widget shows it.
class TipWindowView {
public:
    virtual ~TipWindowView() = default;
    // Shows a new tip window owned by the main window, modal or not.
    virtual void show_tip_window(bool modal) = 0;
};

class TipOfDay {
public:
    // `random` gives r with 0 <= r < 1 (an r outside is taken as the nearest end).
    TipOfDay(SettingsStore &store, std::function<double()> random);

    // The load: false when "Show Tips at Startup" is 0 (the window unloads at once); else the box
    // is checked (its click stores "1") and the tips are read from `folder`.
    bool Form_Load(const std::string &folder);
    // False for an empty name or a file that does not exist or cannot be read.
    bool LoadTips(const std::string &file);
    void DisplayCurrentTip();
    void cmdNextTip_Click() { AdvanceTip(); }
    // Stores the box's state, "1" or "0".
    void chkLoadTipsAtStartup_Click();

    std::vector<std::string> TipLines;
    int CurrentTipIndex = 0;  // 1 to the count of tips once a tip is shown
    std::string lblTipText;
    bool chkLoadTipsAtStartup = false;

private:
    void AdvanceTip();

    SettingsStore &store_;
    std::function<double()> random_;
};

// A random source seeded from the clock, for the window of the program.
std::function<double()> clock_seeded_random();

}  // namespace braxel
