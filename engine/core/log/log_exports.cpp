#include "core/log/log_files.h"
#include "core/log/log_window.h"
#include "core/log/report_internal.h"
#include "vornix.h"
#include "vxplatform/messages.h"

const char *VORNIX_engine_get_last_error(void) noexcept { return last_error_text(); }

int VORNIX_engine_clear_VORNIX_log_files(void) noexcept {
    close_engine_log();
    return open_log_files();
}

void VORNIX_engine_write_to_log_file(const char *text) noexcept {
    if (!text) return;
    if (!engine_log()) open_log_files();
    if (std::FILE *log = engine_log()) {
        std::fputs(text, log);
        commit_engine_log();
    }
    try {
        vxp::box_request box;
        box.text = text;
        box.caption = "VORNIX_engine_write_to_log_file";
        box.icon = vxp::box_icon::information;
        vxp::show_box(box);
    } catch (...) {
        // A host's box handler failed; the text is in the log all the same.
    }
}

int VORNIX_engine_set_speaker_mode(int mode) noexcept { return set_speaker_mode(mode); }
