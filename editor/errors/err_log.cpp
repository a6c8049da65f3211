#include "errors/err_log.h"

#include <cstdio>

#include <vxplatform/sound.h>
#include <vxplatform/text_bounds.h>

#include "errors/run_error.h"
#include "errors/trail.h"

namespace braxel {
namespace {

ErrLog *g_log = nullptr;

const char *header_of(int type) {
    switch (type) {
    case 1: return "Error:";
    case 2: return "Warning:";
    case 4: return "Information:";
    default: return nullptr;
    }
}

int beep_bit_of(int type) {
    switch (type) {
    case 1: return 2;
    case 2: return 4;
    case 4: return 8;
    default: return 0;
    }
}

[[noreturn]] void cannot_write(const std::string &path) {
    raise_error(75, "Path/File access error: " + path);
}

}  // namespace

namespace {

void append(const std::string &file, const std::string &out) {
    std::FILE *f = std::fopen(file.c_str(), "ab");
    if (!f) cannot_write(file);
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) cannot_write(file);
}

std::string held_line(long long held) {
    return "The entry above came " + std::to_string(held) + (held == 1 ? " more time" : " more times") +
           " in a row.\r\n\r\n";
}

}  // namespace

std::string bounded_outside_message(const std::string &message) {
    if (message.size() <= kLongestOutsideMessage) return message;
    const std::size_t kept = vxp::utf8_prefix_of_bytes(message, kLongestOutsideMessage);
    return message.substr(0, kept) + "\n[" + std::to_string(message.size() - kept) + " more bytes of this message cut]";
}

void ErrLog::LogOutsideEvent(const std::string &message, int type) const {
    LogEvent(bounded_outside_message(message), type);
}

void ErrLog::EndRepeats() const {
    const long long held = run_ - kRepeatsWritten;
    run_ = 0;  // the next entry starts a run, whatever it is
    if (held > 0) append(LogFile, held_line(held));
}

void ErrLog::LogEvent(const std::string &message, int type) const {
    if (run_ > 0 && type == last_type_ && message == last_message_) {
        if (++run_ > kRepeatsWritten) return;  // held: counted only
    } else {
        EndRepeats();
        last_message_ = message;
        last_type_ = type;
        run_ = 1;
    }
    std::string out;
    if (const char *header = header_of(type)) {
        out += header;
        out += "\r\n";
        if (ErrLogBeepVal & beep_bit_of(type)) vxp::beep_default();
    }
    // Each CR LF, and each LF alone, ends a line; the piece after the last break is a line too.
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
    append(LogFile, out);
}

void ErrLog::ClearLogFile() const {
    std::FILE *f = std::fopen(LogFile.c_str(), "wb");
    if (!f || std::fclose(f) != 0) cannot_write(LogFile);
    last_message_.clear();
    run_ = 0;
}

ErrLog *app_err_log() { return g_log; }
void set_app_err_log(ErrLog *log) { g_log = log; }

}  // namespace braxel
