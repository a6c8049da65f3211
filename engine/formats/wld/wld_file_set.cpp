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

std::string with_crlf(const std::string &text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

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

void file_set::add(std::string path, const std::string &text) { files_.emplace_back(std::move(path), with_crlf(text)); }

int file_set::commit() {
    std::vector<std::string> temporaries;
    auto discard = [&] {
        for (const std::string &t : temporaries) std::remove(t.c_str());
    };
    for (const auto &[path, bytes] : files_) {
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
        const bool ok = write_all(fd, bytes) && ::fsync(fd) == 0;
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
