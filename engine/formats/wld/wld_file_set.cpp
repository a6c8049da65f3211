#include "formats/wld/wld_file_set.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "core/files/file_helpers.h"
#include "core/log/report.h"

namespace wld {

namespace {

// Bytes gathered before they go to the file.
constexpr std::size_t buffer_capacity = 1 << 20;

bool write_all(int fd, const std::string &bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

file_set::file_set() { buffer_.reserve(buffer_capacity); }

file_set::~file_set() {
    if (fd_ >= 0) ::close(fd_);
    discard();
}

void file_set::discard() {
    for (const file &f : files_) std::remove(f.temporary.c_str());
    files_.clear();
}

void file_set::begin(const std::string &path) {
    if (!finish_current()) return;
    std::string pattern = native_path(path.c_str()) + ".XXXXXX";
    fd_ = ::mkstemp(pattern.data());
    if (fd_ < 0) {
        reportf("engine_save_wld_format: cant open file %s (for saving)\n", path.c_str());
        failed_ = true;
        return;
    }
    files_.push_back({path, pattern});
    before_ = '\0';
}

// Every line feed that has no carriage return before it is made CR LF.
void file_set::write(std::string_view text) {
    if (failed_ || fd_ < 0) return;
    const char *p = text.data(), *end = p + text.size();
    while (p < end) {
        const char *lf = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char *stop = lf ? lf : end;
        if (stop > p) {
            buffer_.append(p, static_cast<std::size_t>(stop - p));
            before_ = stop[-1];
        }
        if (lf) {
            if (before_ != '\r') buffer_.push_back('\r');
            buffer_.push_back('\n');
            before_ = '\n';
        }
        p = lf ? lf + 1 : end;
        if (buffer_.size() >= buffer_capacity && !flush()) return;
    }
}

void file_set::add(const std::string &path, std::string_view text) {
    begin(path);
    write(text);
}

bool file_set::flush() {
    const bool ok = write_all(fd_, buffer_);
    buffer_.clear();
    if (!ok) {
        reportf("engine_save_wld_format: failed writing file %s\n", files_.back().target.c_str());
        failed_ = true;
    }
    return ok;
}

// Writes what is left, syncs and closes the file begun last (if any).
bool file_set::finish_current() {
    if (fd_ < 0) return !failed_;
    const bool written = !failed_ && flush() && ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (written && closed) return true;
    // A failed write was reported where it failed.
    if (!failed_) reportf("engine_save_wld_format: failed writing file %s\n", files_.back().target.c_str());
    failed_ = true;
    return false;
}

int file_set::commit() {
    if (!finish_current()) {
        discard();
        return -1;
    }
    // A new file gets the permissions the process would give it.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const std::string target = native_path(files_[i].target.c_str());
        ::chmod(files_[i].temporary.c_str(), 0666 & ~mask);
        if (std::rename(files_[i].temporary.c_str(), target.c_str()) != 0) {
            reportf("engine_save_wld_format: failed renaming file %s to file %s\n", files_[i].temporary.c_str(),
                    target.c_str());
            // The files renamed already stay (their temporary names are gone); the others are removed.
            discard();
            return -1;
        }
    }
    files_.clear();
    return 0;
}

}  // namespace wld
