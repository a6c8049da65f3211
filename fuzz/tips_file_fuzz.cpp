// The tip window's reader fed any tips file: it may not crash or hang, the first tip shown is one of
// the file's lines, and Next Tip walks every line in file order and comes back to the first.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "prefs/settings_store.h"
#include "tips/tip_of_day.h"

namespace {

// A scratch folder for the file, removed when the run ends.
struct Scratch {
    std::string folder;
    Scratch() {
        char pattern[] = "/tmp/braxel-tips-fuzz-XXXXXX";
        folder = mkdtemp(pattern) ? pattern : "";
    }
    ~Scratch() {
        if (folder.empty()) return;
        std::remove((folder + "/TIPOFDAY.TXT").c_str());
        rmdir(folder.c_str());
    }
};

std::string scratch_file() {
    static Scratch scratch;
    if (scratch.folder.empty()) std::abort();
    return scratch.folder + "/TIPOFDAY.TXT";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char *>(data), size);
    std::string file = scratch_file();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // The random draw from the input's first byte, so every first tip is reached.
    double r = size ? data[0] / 256.0 : 0.0;
    braxel::MemorySettingsStore store;
    braxel::TipOfDay tips(store, [r] { return r; });
    if (!tips.LoadTips(file)) std::abort();
    std::size_t count = tips.TipLines.size();
    if (count == 0) {
        if (!tips.lblTipText.empty()) std::abort();
        return 0;
    }
    if (tips.CurrentTipIndex < 1 || static_cast<std::size_t>(tips.CurrentTipIndex) > count) std::abort();
    int first = tips.CurrentTipIndex;
    for (std::size_t i = 0; i < count; ++i) {
        if (tips.lblTipText != tips.TipLines[static_cast<std::size_t>(tips.CurrentTipIndex - 1)]) std::abort();
        if (tips.lblTipText.find_first_of("\r\n") != std::string::npos) std::abort();
        tips.cmdNextTip_Click();
    }
    if (tips.CurrentTipIndex != first) std::abort();
    return 0;
}
