// A host draws the log window from a plain C hook installed through the table's export.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log/log_window.h"
#include "vornix.h"

namespace {

// Captures in `lines` one string for each call of the hook, so the test can compare the whole
// sequence of paints in order.
struct painted {
    std::vector<std::string> lines;
};

// Joins the three values with bars; `std::to_string` gives the fraction six decimals, so 1 of 4
// becomes "Load world 25%|25|0.250000".
void c_hook(void *user, const char *text, int percentage, double bar_fraction) {
    static_cast<painted *>(user)->lines.push_back(std::string(text) + "|" + std::to_string(percentage) + "|" +
                                                  std::to_string(bar_fraction));
}

TEST(LogWindowDisplayHook, SeesEveryPaintUntilRemoved) {
    painted seen;
    log_window = log_window_record{};
    log_window.visible = 1;
    log_window_set_progress_caption("Load world");
    log_window.target = 4;
    VORNIX_engine_set_log_window_display_hook(c_hook, &seen);
    VORNIX_engine_set_log_window_progress(1);
    VORNIX_engine_set_log_window_progress(4);
    // A null hook uninstalls, even with a user pointer beside it; the progress of 2 that follows
    // must add no third line.
    VORNIX_engine_set_log_window_display_hook(nullptr, &seen);
    VORNIX_engine_set_log_window_progress(2);
    EXPECT_EQ(seen.lines, (std::vector<std::string>{"Load world 25%|25|0.250000", "Load world 100%|100|1.000000"}));
    destroy_log_window();
    log_window_free_caption();
}

}  // namespace
