/*
 * Gives callers the last error, the log files and the speaker mode, mostly by forwarding to the
 * reporter and log-file functions.
 */
#include "core/log/log_files.h"
#include "core/log/log_window.h"
#include "core/log/report_internal.h"
#include "vornix_impl_log.h"
#include "vxplatform/messages.h"

namespace vornix_impl {

const char *VORNIX_engine_get_last_error(const char *) { return last_error_text(); }

int VORNIX_engine_clear_VORNIX_log_files(const char *) {
    // Must come first: open_log_files returns -1 at once while the engine log is open.
    close_engine_log();
    return open_log_files();
}

void VORNIX_engine_write_to_log_file(const char *export_name, const char *text) {
    if (!text) return;
    if (!engine_log()) open_log_files();
    if (std::FILE *log = engine_log()) {
        std::fputs(text, log);
        commit_engine_log();
    }
    // The box appears even when the log could not be opened.
    vxp::box_request box;
    box.text = text;
    box.caption = export_name;
    box.icon = vxp::box_icon::information;
    vxp::show_box(box);
}

int VORNIX_engine_set_speaker_mode(const char *, int mode) { return set_speaker_mode(mode); }

}  // namespace vornix_impl
