#include "core/log/log_files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>
#include <fcntl.h>
#include <unistd.h>

#include "vxplatform/folders.h"
#include "vxplatform/log_file.h"

namespace {

std::FILE *engine_log_file = nullptr;
std::FILE *error_log_file = nullptr;
char *log_folder_copy = nullptr;

bool contains_without_case(std::string text, const char *word) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text.find(word) != std::string::npos;
}

// Creates and deletes a small file, as the engine does before it writes anywhere. A file of that
// name that is already there belongs to someone else: it is only opened for appending (and never
// through a link, nor made anew where a dangling link points), never truncated or deleted.
bool passes_write_test(const std::string &folder) {
    const std::string probe = folder + "/stam5421.txt";
    if (std::FILE *made = std::fopen(probe.c_str(), "wx")) {
        std::fclose(made);
        std::remove(probe.c_str());
        return true;
    }
    if (errno != EEXIST) return false;
    const int existing = ::open(probe.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (existing < 0) return false;
    ::close(existing);
    return true;
}

// The places the logs may go, in order: the current directory unless its path names a desktop or
// a system folder or it cannot be written; the per-user state folder when it can be written; the
// last resort. nullopt for a place that may not be used.
constexpr int log_places = 3;
std::optional<std::string> log_place(int place) {
    if (place == 0) {
        std::error_code ec;
        std::string folder = std::filesystem::current_path(ec).string();
        // An unreadable current directory must not send the logs to the root of the file system.
        if (ec || folder.empty()) return std::nullopt;
        if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        if (folder == "/") folder.clear();  // "<folder>/name" then names the root
        if (contains_without_case(folder, "desktop") || contains_without_case(folder, "system")) return std::nullopt;
        if (!passes_write_test(folder)) return std::nullopt;
        return folder;
    }
    if (place == 1) {
        const std::string system = vxp::system_folder();
        if (system.empty() || !passes_write_test(system)) return std::nullopt;
        return system;
    }
    return vxp::last_resort_folder();
}

std::FILE *stream_of(int fd) {
    std::FILE *f = fdopen(fd, "a");
    if (!f) ::close(fd);
    return f;
}

void write_engine_log_banner(std::FILE *f) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::fputs("=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=\n", f);
    std::fputs("|   vornix Engine Log File   |\n", f);
    std::fputs("=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=\n", f);
    std::fputs("\n------------------------------------------------------------\n", f);
    std::fprintf(f, "    Time=%d:%d and %d seconds (mm:dd:yy = %d . %d . %d)    \n", local.tm_hour, local.tm_min,
                 local.tm_sec, local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
    std::fputs("------------------------------------------------------------\n", f);
    std::fputs("\n\nNote also error.log which contains a shorter description of the errors but can survive a "
               "program crash\n",
               f);
    std::fputs("\nTo stop the beep sound each time there is an error use VORNIX_engine_set_speaker_mode(OFF)\n", f);
    std::fputs("\nTo stop reporting errors for specific sections of your code use "
               "VORNIX_engine_set_error_reporting_mode() \n\n",
               f);
}

void write_error_log_header(std::FILE *f) {
    std::fputs("vornix errors file\n", f);
    std::fputs("-------------------\n", f);
    std::fputs("\nNote that vornix.log has a more detailed description of the errors. The advantage of this file "
               "(the error.log file) is that it doesn't lose messages when the program crashes\n\n",
               f);
}

// error.log opened again for appending, when opening the logs could not open it. Like every log
// it is written at its end, so a file cut short from outside gets no hole, and it is not
// inherited by programs the caller starts.
std::FILE *reopen_error_log() {
    const vxp::log_open_result opened = vxp::open_log_file(log_file_path("error.log"), vxp::log_access::append);
    return opened.fd < 0 ? nullptr : stream_of(opened.fd);
}

// Flushes, forces onto the disk and closes.
void close_for_good(std::FILE *&f) {
    if (!f) return;
    std::fflush(f);
    fsync(fileno(f));
    std::fclose(f);
    f = nullptr;
}

}  // namespace

std::string choose_log_folder() {
    for (int place = 0;; ++place)
        if (std::optional<std::string> folder = log_place(place)) return *folder;
}

// Both logs go to the first place where each name opens as a log file of the user's own (or is
// made there): a name that is a link, a fifo, a folder or another user's file is never written
// through. The logs then go on to the next place, said in one line on standard error. In the last
// place the engine log stays open even when error.log cannot be opened there.
int open_log_files() {
    if (engine_log_file) return -1;
    close_for_good(error_log_file);  // never left open without the engine log, but be sure
    std::string failure;              // the first name that could not be opened, and why
    auto note = [&](const char *name, const vxp::log_open_result &r) {
        if (r.fd < 0 && failure.empty()) failure = log_file_path(name) + ": " + r.why;
    };
    for (int place = 0; place < log_places && !engine_log_file; ++place) {
        const std::optional<std::string> folder = log_place(place);
        if (!folder) continue;
        set_log_folder(folder->c_str());
        const vxp::log_open_result engine = vxp::open_log_file(log_file_path("vornix.log"), vxp::log_access::empty);
        note("vornix.log", engine);
        if (engine.fd < 0) continue;
        const vxp::log_open_result errors = vxp::open_log_file(log_file_path("error.log"), vxp::log_access::empty);
        note("error.log", errors);
        if (errors.fd < 0 && place + 1 < log_places) {
            ::close(engine.fd);
            continue;
        }
        engine_log_file = stream_of(engine.fd);
        if (errors.fd >= 0 && engine_log_file) error_log_file = stream_of(errors.fd);
        else if (errors.fd >= 0) ::close(errors.fd);
    }
    if (!engine_log_file) {
        std::fputs("Can't open vornix.log file\n", stdout);
        return -1;
    }
    if (!failure.empty()) vxp::say_log_moved(failure, log_folder());
    write_engine_log_banner(engine_log_file);
    commit_engine_log();
    if (!error_log_file) {
        std::fputs("Can't open error.log file\n", stdout);
        return -1;
    }
    write_error_log_header(error_log_file);
    commit_error_log();
    return 0;
}

int close_engine_log() {
    set_log_folder(nullptr);
    close_for_good(error_log_file);
    if (!engine_log_file) return 0;
    close_for_good(engine_log_file);
    return 1;
}

std::FILE *engine_log() { return engine_log_file; }

// Both logs are flushed after every message: the text is then in the kernel and outlives the
// calling program however it ends. They are not forced onto the disk per message (that fsync cost
// ~0.15 ms a report and made a flood of errors crawl); fsync runs when the logs are closed, at the
// engine's close and when the logs are cleared. So only a loss of power or a crash of the whole
// system can still take the last messages, a deliberate departure from "on the disk after every
// message".
void commit_engine_log() {
    if (engine_log_file) std::fflush(engine_log_file);
}

std::FILE *error_log() {
    if (!error_log_file && log_folder_copy) error_log_file = reopen_error_log();
    return error_log_file;
}

void commit_error_log() {
    if (error_log_file) std::fflush(error_log_file);
}

const char *log_folder() { return log_folder_copy; }

void set_log_folder(const char *folder) {
    // The plain heap, not the engine allocator: the log lies below it (the allocator reports
    // through the log), and the folder must outlive the allocator's fast mode.
    char *copy = folder ? strdup(folder) : nullptr;
    std::free(log_folder_copy);
    log_folder_copy = copy;
}

std::string log_file_path(const char *name) {
    return std::string(log_folder_copy ? log_folder_copy : ".") + "/" + name;
}
