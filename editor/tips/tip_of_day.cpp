/*
 * Loads a file of tips, picks a random starting tip and steps through the rest, keeping the
 * start-up switch in the settings store. Form_Load leads to LoadTips, which fills TipLines and
 * sets CurrentTipIndex; from then on AdvanceTip moves the index and DisplayCurrentTip copies the
 * tip to the label.
 */
#include "tips/tip_of_day.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <system_error>
#include <filesystem>

#include "prefs/preferences.h"
#include "prefs/settings_store.h"

namespace braxel {

const char *const kTipsFileName = "TIPOFDAY.TXT";

std::string tips_not_found_text() {
    return std::string("That the ") + kTipsFileName + " cannot be found ! " + "\r\n\r\n";
}

std::vector<std::string> split_tip_lines(const std::string &bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c != '\n' && c != '\r') continue;
        lines.push_back(bytes.substr(start, i - start));
        // Skips the LF of a CR LF pair, which would otherwise add an empty tip after each line.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < bytes.size()) lines.push_back(bytes.substr(start));
    return lines;
}

TipOfDay::TipOfDay(SettingsStore &store, std::function<double()> random)
    : store_(store), random_(std::move(random)) {}

bool TipOfDay::Form_Load(const std::string &folder) {
    if (read_show_tips(store_) == 0) return false;
    chkLoadTipsAtStartup = true;
    chkLoadTipsAtStartup_Click();
    if (!LoadTips(folder + "/" + kTipsFileName)) lblTipText = tips_not_found_text();
    return true;
}

bool TipOfDay::LoadTips(const std::string &file) {
    if (file.empty()) return false;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    TipLines = split_tip_lines(bytes);
    double r = random_ ? random_() : 0.0;
    if (!(r >= 0.0)) r = 0.0;  // NaN too
    // The largest double below 1 keeps the product under the count of tips.
    if (r >= 1.0) r = std::nextafter(1.0, 0.0);
    // This is one less than the tip to show, as AdvanceTip adds 1: with 5 tips, r = 0.5 gives 2,
    // and the third tip appears.
    CurrentTipIndex = static_cast<int>(std::floor(r * static_cast<double>(TipLines.size())));
    AdvanceTip();
    return true;
}

void TipOfDay::DisplayCurrentTip() {
    if (TipLines.empty()) return;
    // The index counts from 1, the vector from 0; AdvanceTip must have run first.
    lblTipText = TipLines[static_cast<std::size_t>(CurrentTipIndex - 1)];
}

void TipOfDay::AdvanceTip() {
    if (TipLines.empty()) return;
    CurrentTipIndex += 1;
    if (CurrentTipIndex > static_cast<int>(TipLines.size())) CurrentTipIndex = 1;
    DisplayCurrentTip();
}

void TipOfDay::chkLoadTipsAtStartup_Click() {
    store_.set(kPrefsSection, "Show Tips at Startup", chkLoadTipsAtStartup ? "1" : "0");
}

std::function<double()> clock_seeded_random() {
    // Copies of the returned function share this one engine, so they continue a single sequence
    // instead of repeating it.
    auto engine = std::make_shared<std::mt19937>(
        static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
    return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

}  // namespace braxel
