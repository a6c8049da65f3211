#include "formats/wld/wld_file_set.h"

#include <algorithm>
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

// Writes the pieces one after the other with every line feed that has no carriage return before
// it made CR LF, through a buffer of bounded size (a large world is never copied whole).
class crlf_writer {
public:
    explicit crlf_writer(int fd) : fd_(fd) { buffer_.reserve(capacity); }
    bool put(const std::string &text) {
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
            if (buffer_.size() >= capacity && !flush()) return false;
        }
        return true;
    }
    bool flush() {
        const bool ok = write_all(fd_, buffer_);
        buffer_.clear();
        return ok;
    }

private:
    static constexpr std::size_t capacity = 1 << 20;
    int fd_;
    std::string buffer_;
    char before_ = '\0';
};

}  // namespace

void file_set::add(std::string path, std::string text) {
    std::vector<std::string> pieces;
    pieces.push_back(std::move(text));
    files_.emplace_back(std::move(path), std::move(pieces));
}

void file_set::add_joined(std::string path, std::vector<std::string> pieces) {
    files_.emplace_back(std::move(path), std::move(pieces));
}

int file_set::commit() {
    std::vector<std::string> temporaries;
    auto discard = [&] {
        for (const std::string &t : temporaries) std::remove(t.c_str());
    };
    for (const auto &[path, pieces] : files_) {
        std::string pattern = native_path(path.c_str()) + ".XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        const int fd = ::mkstemp(name.data());
        if (fd < 0) {
            reportf("engine_save_wld_format: cant open file %s (for saving)\n", path.c_str());
            discard();
            return -1;
        }
        temporaries.emplace_back(name.data());
        crlf_writer out(fd);
        bool ok = true;
        for (const std::string &piece : pieces) ok = ok && out.put(piece);
        ok = ok && out.flush() && ::fsync(fd) == 0;
        if (::close(fd) != 0 || !ok) {
            reportf("engine_save_wld_format: failed writing file %s\n", path.c_str());
            discard();
            return -1;
        }
    }
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const std::string target = native_path(files_[i].first.c_str());
        // A new file gets the permissions the process would give it.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(temporaries[i].c_str(), 0666 & ~mask);
        if (std::rename(temporaries[i].c_str(), target.c_str()) != 0) {
            reportf("engine_save_wld_format: failed renaming file %s to file %s\n", temporaries[i].c_str(),
                    target.c_str());
            for (std::size_t j = i; j < temporaries.size(); ++j) std::remove(temporaries[j].c_str());
            return -1;
        }
    }
    return 0;
}

}  // namespace wld
