#include "errors/err_log.h"

#include <cstdio>

#include <vxplatform/sound.h>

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

void ErrLog::LogEvent(const std::string &message, int type) const {
    std::FILE *f = std::fopen(LogFile.c_str(), "ab");
    if (!f) cannot_write(LogFile);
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
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) cannot_write(LogFile);
}

void ErrLog::ClearLogFile() const {
    std::FILE *f = std::fopen(LogFile.c_str(), "wb");
    if (!f || std::fclose(f) != 0) cannot_write(LogFile);
}

ErrLog *app_err_log() { return g_log; }
void set_app_err_log(ErrLog *log) { g_log = log; }

}  // namespace braxel
