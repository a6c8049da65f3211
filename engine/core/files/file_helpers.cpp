#include "core/files/file_helpers.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "vxplatform/file_replace.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/text/jstring.h"

namespace {

constexpr std::size_t longest_folder_path = 900;

bool is_regular(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Writes a temporary file beside the target through `write(fd, temporary path)`, with the
// target's mode and owner, syncs it and puts it in place of the target. On any failure the
// temporary file is removed, the target is untouched, the failure is reported (naming the file and
// the reason) and errno says why.
template <typename Writer>
int write_through_temporary(const std::string &target, Writer write) {
    const std::string name = vxp::file_replace::name_of(target);
    vxp::file_replace::failure why;
    std::string temporary;
    auto failed = [&](const char *what) {
        const int error = why.error;
        reportf("mem2file: %s%s\n", what, vxp::file_replace::failure_text(why).c_str());
        errno = error;
        return -1;
    };
    const int fd = vxp::file_replace::prepare(target, [&](std::string_view n) { return n == name; }, why) == 0
                       ? vxp::file_replace::open_temporary(target, temporary, why)
                       : -1;
    if (fd < 0) return failed(why.step == vxp::file_step::create ? "cant open file: " : "");
    const bool written = write(fd, temporary) == 0;
    if (!written) {
        why = {vxp::file_step::write, temporary, errno};
        ::close(fd);
    }
    if (!written || !vxp::file_replace::finish_temporary(fd, temporary, why)) {
        ::unlink(temporary.c_str());
        return failed("problams in fwrite: ");
    }
    if (vxp::file_replace::replace({{target, temporary}}, why) != 0) return failed("");
    return 0;
}

std::string extension_of(const std::string &name) {
    char ext[260];
    if (str_get_extension(ext, sizeof ext, name.c_str()) != 0) return {};
    return ext;
}

// The names of the folder's files that match the pattern, sorted; false for a bad folder path.
bool matching_files(const char *folder, const char *pattern, std::vector<std::string> &names) {
    if (!folder || std::strlen(folder) > longest_folder_path) return false;
    std::string wanted = pattern ? extension_of(native_path(pattern)) : std::string();
    bool every_file = wanted.empty() || wanted == "*";
    std::error_code ec;
    std::filesystem::directory_iterator it(native_path(folder), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code kind_ec;
        if (!it->is_regular_file(kind_ec)) continue;
        std::string name = it->path().filename().string();
        if (every_file || jstricmp(extension_of(name).c_str(), wanted.c_str()) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return true;
}

}  // namespace

std::string native_path(const char *path) {
    std::string p(path);
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

int mem2file(std::FILE *file, const void *buffer, std::size_t size) {
    if (!file || (!buffer && size)) return -1;
    if (size && std::fwrite(buffer, 1, size, file) != size) {
        reportf("mem2file: problams in fwrite\n");
        return -1;
    }
    return 0;
}

int save_memory_to_file(const char *path, const void *buffer, std::size_t size) {
    if (!path || !*path || (!buffer && size)) return -1;
    return write_through_temporary(native_path(path), [&](int fd, const std::string &temporary) {
        return vxp::write_bytes(fd, buffer, size, temporary) ? 0 : -1;
    });
}

int load_file_to_memory(const char *path, char **buffer, std::size_t *size) {
    if (buffer) *buffer = nullptr;
    if (size) *size = 0;
    if (!path || !buffer || !size) return -1;
    std::string p = native_path(path);
    if (!is_regular(p)) return -1;
    std::FILE *file = std::fopen(p.c_str(), "rb");
    if (!file) return -1;
    char *data = nullptr;
    long length = -1;
    bool ok = std::fseek(file, 0, SEEK_END) == 0 && (length = std::ftell(file)) > 0 &&
              std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        data = static_cast<char *>(j_alloc(static_cast<std::size_t>(length) + 1));
        ok = data && std::fread(data, 1, static_cast<std::size_t>(length), file) == static_cast<std::size_t>(length);
    }
    if (std::fclose(file) != 0) ok = false;
    if (!ok) {
        j_free(data);
        return -1;
    }
    data[length] = '\0';
    *buffer = data;
    *size = static_cast<std::size_t>(length);
    return 0;
}

long long get_file_modification_time(const char *path) {
    if (!path) return -1;
    struct stat st;
    if (::stat(native_path(path).c_str(), &st) != 0) return -1;
    return static_cast<long long>(st.st_mtime);
}

int file_exists(const char *path) {
    if (!path || !*path) return 0;
    std::string p = native_path(path);
    if (!is_regular(p)) return 0;
    std::FILE *file = std::fopen(p.c_str(), "rb");
    if (!file) return 0;
    std::fclose(file);
    return 1;
}

int count_files_matching(const char *folder, const char *pattern) {
    std::vector<std::string> names;
    if (!matching_files(folder, pattern, names)) return -1;
    return static_cast<int>(names.size());
}

int list_files_matching(char **fields, int capacity, const char *folder, const char *pattern) {
    std::vector<std::string> names;
    if (!matching_files(folder, pattern, names)) return -1;
    if (!fields) return 0;
    std::string prefix = native_path(folder);
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    int stored = 0;
    for (const std::string &name : names) {
        if (stored >= capacity) break;
        char *full = j_strdup((prefix + name).c_str());
        if (!full) break;
        fields[stored++] = full;
    }
    return stored;
}

int j_delete_file(const char *path) {
    if (!path) return -1;
    return ::unlink(native_path(path).c_str()) == 0 ? 0 : -1;
}

int j_move_file(const char *from, const char *to) {
    if (!from || !to) return -1;
    std::string target = native_path(to);
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0) return -1;  // a move never replaces another file
    return std::rename(native_path(from).c_str(), target.c_str()) == 0 ? 0 : -1;
}

int j_copy_file(const char *from, const char *to) {
    if (!from || !to) return -1;
    std::string source = native_path(from);
    if (!is_regular(source)) return -1;
    std::FILE *in = std::fopen(source.c_str(), "rb");
    if (!in) return -1;
    int result = write_through_temporary(native_path(to), [&](int fd, const std::string &temporary) {
        char chunk[65536];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0)
            if (!vxp::write_bytes(fd, chunk, n, temporary)) return -1;
        return std::ferror(in) ? -1 : 0;
    });
    std::fclose(in);
    return result;
}

int j_create_directory(const char *path) {
    if (!path || !*path) return -1;
    return ::mkdir(native_path(path).c_str(), 0777) == 0 ? 0 : -1;
}
