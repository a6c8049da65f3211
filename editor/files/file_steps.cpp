/*
 * Carries out the steps of a save with POSIX calls and supplies the matching error texts. Failures
 * come back as errno values instead of exceptions, except in real_path, which returns an empty
 * text. The one shared object holds no state of its own.
 */
#include "files/file_steps.h"

#include <dirent.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>

#include <climits>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace braxel {
namespace {

class PosixFileSteps : public FileSteps {
public:
    int make_temp_folder(std::string &pattern) override {
        // mkdtemp writes the unique name into its argument, so it gets a writable, terminated
        // copy; the caller's pattern changes only on success.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data())) return errno;
        pattern = buffer.data();
        return 0;
    }
    int make_folder(const std::string &path) override { return ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno; }
    // Replaces an existing target file in one step. Both paths must be on the same file system,
    // otherwise EXDEV comes back.
    int rename(const std::string &from, const std::string &to) override {
        return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    }
    int sync(const std::string &path) override {
        // Read-only is enough for fsync, and a folder cannot be opened for writing.
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return errno;
        // The error is taken before close, which could overwrite errno.
        int result = ::fsync(fd) == 0 ? 0 : errno;
        // A folder on a file system that cannot sync folders is not a failure.
        if (result == EINVAL) result = 0;
        ::close(fd);
        return result;
    }
    int remove(const std::string &path) override { return std::remove(path.c_str()) == 0 ? 0 : errno; }
    int list(const std::string &folder, std::vector<FolderEntry> &entries) override {
        entries.clear();
        DIR *d = ::opendir(folder.c_str());
        if (!d) return errno;
        while (dirent *e = ::readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            struct stat st {};
            std::string path = folder + "/" + name;
            // lstat looks at the entry itself, so a link to a folder is not reported as a folder.
            // An entry that cannot be examined is still listed, with both flags false.
            bool known = ::lstat(path.c_str(), &st) == 0;
            bool dir = known && S_ISDIR(st.st_mode);
            bool link_to_dir = false;
            if (known && S_ISLNK(st.st_mode)) {
                struct stat target {};
                link_to_dir = ::stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
            }
            entries.push_back({name, dir, link_to_dir});
        }
        ::closedir(d);
        return 0;
    }
    std::string real_path(const std::string &path) override {
        char real[PATH_MAX];
        return ::realpath(path.c_str(), real) ? std::string(real) : std::string();
    }
};

}  // namespace

FileSteps &posix_file_steps() {
    static PosixFileSteps steps;
    return steps;
}

std::string error_text(int error) {
    // Created once and kept for the life of the process. With it the text does not depend on the
    // process locale; if it cannot be made, strerror is used.
    static locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c_locale ? strerror_l(error, c_locale) : std::strerror(error);
}

}  // namespace braxel
