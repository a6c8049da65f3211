#include "core/log/log_files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <fcntl.h>
#include <unistd.h>

#include "vxplatform/folders.h"

namespace {

std::FILE *engine_log_file = nullptr;
std::FILE *error_log_file = nullptr;
char *log_folder_copy = nullptr;

bool contains_without_case(std::string text, const char *word) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text.find(word) != std::string::npos;
}

// Creates and deletes a small file, as the engine does before it writes anywhere. A file of that
// name that is already there belongs to someone else: it is only opened for appending, never
// truncated or deleted.
bool passes_write_test(const std::string &folder) {
    const std::string probe = folder + "/stam5421.txt";
    if (std::FILE *made = std::fopen(probe.c_str(), "wx")) {
        std::fclose(made);
        std::remove(probe.c_str());
        return true;
    }
    if (errno != EEXIST) return false;
    std::FILE *existing = std::fopen(probe.c_str(), "a");
    if (!existing) return false;
    std::fclose(existing);
    return true;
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

// error.log opened for appending only, so a file cut short from outside gets no hole; `truncate`
// starts it empty. Not inherited by programs the caller starts.
std::FILE *open_error_log(bool truncate) {
    const int fd = ::open(log_file_path("error.log").c_str(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (truncate ? O_TRUNC : 0), 0666);
    if (fd < 0) return nullptr;
    std::FILE *f = fdopen(fd, "a");
    if (!f) ::close(fd);
    return f;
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
    std::error_code ec;
    std::string folder = std::filesystem::current_path(ec).string();
    // An unreadable current directory must not send the logs to the root of the file system.
    bool usable = !ec && !folder.empty();
    if (usable && folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder == "/") folder.clear();  // "<folder>/name" then names the root
    if (usable && (contains_without_case(folder, "desktop") || contains_without_case(folder, "system")))
        usable = false;
    if (usable && passes_write_test(folder)) return folder;

    const std::string system = vxp::system_folder();
    if (!system.empty() && passes_write_test(system)) return system;
    return vxp::last_resort_folder();
}

int open_log_files() {
    if (engine_log_file) return -1;
    const std::string folder = choose_log_folder();
    set_log_folder(folder.c_str());

    engine_log_file = std::fopen(log_file_path("vornix.log").c_str(), "we");
    if (!engine_log_file) {
        std::fputs("Can't open vornix.log file\n", stdout);
        return -1;
    }
    write_engine_log_banner(engine_log_file);
    commit_engine_log();

    close_for_good(error_log_file);  // never left open without the engine log, but be sure
    error_log_file = open_error_log(true);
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
    if (!error_log_file && log_folder_copy) error_log_file = open_error_log(false);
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
