/*
 * Writes the log entries, holding back repeats and limiting what outside sources may add. Both
 * public logging calls meet in ErrLog::log, which decides whether an entry is written, held as a
 * repeat or left out, and keeps the counts in mutable members. Held counts reach the file only
 * when a later entry or EndRepeats flushes them, so EndRepeats must run before the log is given
 * up.
 */
#include "errors/err_log.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <vxplatform/log_file.h>
#include <vxplatform/sound.h>
#include <vxplatform/text_bounds.h>

#include "errors/run_error.h"
#include "errors/trail.h"

namespace braxel {
namespace {

// Not owned: set_app_err_log only stores the pointer, and nothing here deletes it.
ErrLog *g_log = nullptr;

const char *header_of(int type) {
    switch (type) {
    case 1: return "Error:";
    case 2: return "Warning:";
    case 4: return "Information:";
    default: return nullptr;
    }
}

// The beep bit is twice the type's value, so the type itself cannot be used as the mask.
int beep_bit_of(int type) {
    switch (type) {
    case 1: return 2;
    case 2: return 4;
    case 4: return 8;
    default: return 0;
    }
}

[[noreturn]] void cannot_write(const std::string &path, const std::string &why) {
    raise_error(75, "Path/File access error: " + path + ": " + why);
}

// The log opened as every log is: never through a link, and only as a file of the user's own.
int open_log(const std::string &file, vxp::log_access access) {
    const vxp::log_open_result opened = vxp::open_log_file(file, access);
    if (opened.fd < 0) cannot_write(file, opened.why);
    return opened.fd;
}

}  // namespace

namespace {

// Opens and closes the file for every entry, so no descriptor is held between entries.
void append(const std::string &file, const std::string &out) {
    const int fd = open_log(file, vxp::log_access::append);
    std::FILE *f = fdopen(fd, "ab");
    if (!f) {
        ::close(fd);
        cannot_write(file, std::strerror(errno));
    }
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose stands first so that the file is closed even after a short write; it also flushes, so
    // its failure counts as a failed write.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) cannot_write(file, std::strerror(errno));
}

std::string held_line(long long held) {
    return "The entry above came " + std::to_string(held) + (held == 1 ? " more time" : " more times") +
           " in a row.\r\n\r\n";
}

std::string left_out_line(long long left_out) {
    return std::to_string(left_out) + (left_out == 1 ? " entry" : " entries") +
           " from outside the editor left out: this log holds " + std::to_string(kOutsideEntriesBytes / (1024 * 1024)) +
           " MB of them a run.\r\n\r\n";
}

// An entry as the file holds it: the header line of its type, the message's lines (each CR LF,
// and each LF alone, ends a line; the piece after the last break is a line too), an empty line.
std::string entry_of(const std::string &message, const char *header) {
    // With the header "Error:", the message "a\nb" becomes "Error:", "a", "b" and an empty line,
    // each ended by CR LF. A CR without an LF after it stays in its line.
    std::string out;
    if (header) {
        out += header;
        out += "\r\n";
    }
    if (!message.empty()) {
        std::string line;
        for (std::size_t i = 0; i < message.size(); ++i) {
            char c = message[i];
            if (c == '\r' && i + 1 < message.size() && message[i + 1] == '\n') {
                out += line + "\r\n";
                line.clear();
                ++i;
            } else if (c == '\n') {
                out += line + "\r\n";
                line.clear();
            } else {
                line += c;
            }
        }
        out += line + "\r\n";
    }
    out += "\r\n";
    return out;
}

}  // namespace

std::string bounded_outside_message(const std::string &message) {
    if (message.size() <= kLongestOutsideMessage) return message;
    // The cut may fall below the limit so as not to split a UTF-8 character; the count of cut
    // bytes uses the real cut. The added note makes the result longer than the limit.
    const std::size_t kept = vxp::utf8_prefix_of_bytes(message, kLongestOutsideMessage);
    return message.substr(0, kept) + "\n[" + std::to_string(message.size() - kept) + " more bytes of this message cut]";
}

void ErrLog::LogEvent(const std::string &message, int type) const { log(message, type, false); }

void ErrLog::LogOutsideEvent(const std::string &message, int type) const {
    // Repeats are compared on the shortened text.
    log(bounded_outside_message(message), type, true);
}

void ErrLog::end_run() const {
    // After 5 alike, 5 - 3 = 2 were held; a run of 3 or fewer gives 0 or less and writes nothing.
    const long long held = run_ - kRepeatsWritten;
    // Reset before the append, which may throw, so that the same count is not reported again.
    run_ = 0;  // the next entry starts a run, whatever it is
    if (held > 0) append(LogFile, held_line(held));
}

void ErrLog::EndRepeats() const {
    end_run();
    const long long left_out = left_out_;
    left_out_ = 0;
    if (left_out > 0) append(LogFile, left_out_line(left_out));
}

void ErrLog::log(const std::string &message, int type, bool outside) const {
    const bool repeat = run_ > 0 && type == last_type_ && message == last_message_;
    // Tested before the outside limit, so a held repeat is never counted as left out as well.
    if (repeat && run_ >= kRepeatsWritten) {
        ++run_;  // held: counted only
        return;
    }
    const char *header = header_of(type);
    const std::string out = entry_of(message, header);
    // Once set, the flag also keeps out later entries small enough to fit, until ClearLogFile.
    if (outside && (outside_full_ || outside_bytes_ + out.size() > kOutsideEntriesBytes)) {
        outside_full_ = true;
        end_run();  // what comes after a left-out entry is no longer in a row with the entries before
        ++left_out_;
        return;
    }
    if (repeat) {
        ++run_;
    } else {
        // Flushes the old run's counts first, so that they stand above the new entry and "the
        // entry above" is the right one.
        EndRepeats();
        last_message_ = message;
        last_type_ = type;
        run_ = 1;
    }
    if (header && (ErrLogBeepVal & beep_bit_of(type))) vxp::beep_default();
    append(LogFile, out);
    // Counted only after a successful append, as that throws on failure; the editor's own entries
    // use up none of the limit.
    if (outside) outside_bytes_ += out.size();
}

void ErrLog::ClearLogFile() const {
    if (::close(open_log(LogFile, vxp::log_access::empty)) != 0) cannot_write(LogFile, std::strerror(errno));
    // The counts describe the text just emptied, so they are dropped without being written.
    last_message_.clear();
    run_ = 0;
    outside_bytes_ = 0;
    outside_full_ = false;
    left_out_ = 0;
}

ErrLog *app_err_log() { return g_log; }
void set_app_err_log(ErrLog *log) { g_log = log; }

}  // namespace braxel
