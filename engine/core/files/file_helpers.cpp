#include "core/files/file_helpers.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "vxplatform/file_replace.h"
#include "vxplatform/file_steps.h"
#include "core/files/made_files.h"
#include "core/files/scratch_folder.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/text/jstring.h"

namespace {

constexpr std::size_t longest_folder_path = 900;

bool is_regular(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

vxp::file_replace::failure last_failure;

// Reports the failure under the writer's words (`what`: "" or a text that ends in ": "), keeps it
// for last_write_failure, and gives -1 with errno saying why.
int failed(const char *what, const vxp::file_replace::failure &why) {
    last_failure = why;
    reportf("mem2file: %s%s\n", what, vxp::file_replace::failure_text(why).c_str());
    errno = why.error;
    return -1;
}

// One file of a save: where it goes, and how its bytes go into the open temporary file (0, or -1
// with errno set).
struct file_to_write {
    std::string target;
    std::function<int(int fd, const std::string &temporary)> write;
};

enum class placing {
    replace,   // over the file of that name, all the files together
    only_new,  // only where no file of that name is there (one file)
};

// Links the written temporary file in under the target's name where nothing has that name: 0, 1
// when something has it (the temporary goes), or -1 with `why`.
int link_in(const std::string &temporary, const std::string &target, vxp::file_replace::failure &why) {
    bool linked = vxp::link_file(temporary, target);
    const int error = errno;
    // A file system without hard links: a rename, where the name is still free.
    if (!linked && (error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == EMLINK)) {
        struct stat st;
        if (::lstat(target.c_str(), &st) == 0) {
            ::unlink(temporary.c_str());
            return 1;
        }
        if (!vxp::rename_file(temporary, target)) {
            why = {vxp::file_step::rename, temporary, errno, target};
            ::unlink(temporary.c_str());
            return -1;
        }
        linked = true;
    } else {
        ::unlink(temporary.c_str());
    }
    if (!linked) {
        if (error == EEXIST) return 1;
        why = {vxp::file_step::link, temporary, error, target};
        return -1;
    }
    const std::string folder = vxp::file_replace::folder_of(target);
    if (!vxp::sync_folder(folder)) {
        why = {vxp::file_step::sync_folder, folder, errno};
        ::unlink(target.c_str());
        return -1;
    }
    return 0;
}

// The folder of unsynced_writes_below ("" while none lives), with a "/" at its end.
std::string unsynced_folder;

bool below_unsynced_folder(const std::string &target) {
    return !unsynced_folder.empty() && target.compare(0, unsynced_folder.size(), unsynced_folder) == 0;
}

// The files of the engine's scratch folder are never the user's data (they are read and removed
// by the engine itself), and those below the folder of unsynced_writes_below are synced and put
// in place by its owner: each is written whole to a temporary file beside it, checked to its
// close and put in by a rename (a link for `only_new`), without the save's lock and without a sync.
int write_scratch_files(const std::vector<file_to_write> &files, placing how) {
    for (const file_to_write &f : files) {
        std::string temporary = vxp::file_replace::temporary_pattern(f.target);
        const int fd = vxp::create_unique_file(temporary);
        if (fd < 0) return failed("cant open file: ", {vxp::file_step::create, f.target, errno});
        vxp::file_replace::failure why;
        if (f.write(fd, temporary) != 0) {
            why = {vxp::file_step::write, temporary, errno, f.target};
            ::close(fd);
        } else if (!vxp::close_file(fd, temporary)) {
            why = {vxp::file_step::close, temporary, errno, f.target};
        } else if (how == placing::only_new) {
            struct stat st;
            if (::lstat(f.target.c_str(), &st) == 0) {
                ::unlink(temporary.c_str());
                return 1;
            }
            // A name taken meanwhile is not replaced: the link refuses it.
            const bool linked = vxp::link_file(temporary, f.target) || (errno != EEXIST && vxp::rename_file(temporary, f.target));
            const int error = errno;
            ::unlink(temporary.c_str());
            if (linked) continue;
            if (error == EEXIST) return 1;
            why = {vxp::file_step::link, temporary, error, f.target};
        } else if (vxp::rename_file(temporary, f.target)) {
            continue;
        } else {
            why = {vxp::file_step::rename, temporary, errno, f.target};
        }
        ::unlink(temporary.c_str());
        return failed("problams in fwrite: ", why);
    }
    return 0;
}

// Writes each file to a temporary file beside its piece's target, with the target's mode and owner
// (the first target as the user named it when `first_named`), synced and closed: 0; or -1 with
// every temporary file of them removed, the failure reported (naming the file and the reason).
int write_temporaries(const std::vector<file_to_write> &files, std::vector<vxp::file_replace::piece> &pieces,
                      bool first_named) {
    vxp::file_replace::failure why;
    auto remove_temporaries = [&] {
        for (vxp::file_replace::piece &p : pieces)
            if (!p.temporary.empty()) ::unlink(p.temporary.c_str()), p.temporary.clear();
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const int fd = vxp::file_replace::open_temporary(pieces[i].target, pieces[i].temporary, why, first_named && i == 0);
        if (fd < 0) {
            remove_temporaries();
            return failed(why.step == vxp::file_step::create ? "cant open file: " : "", why);
        }
        const bool written = files[i].write(fd, pieces[i].temporary) == 0;
        if (!written) {
            const std::string &target = pieces[i].target;
            why = {vxp::file_step::write, pieces[i].temporary, errno,
                   first_named && i == 0 ? vxp::file_replace::resolved_target(target) : target};
            ::close(fd);
        }
        if (!written || !vxp::file_replace::finish_temporary(fd, pieces[i].temporary, why)) {
            remove_temporaries();
            return failed("problams in fwrite: ", why);
        }
    }
    return 0;
}

// Takes the lock of the save of a set of targets into `lock` and settles and sweeps what earlier
// saves of them left; -1 (reported) when it cannot be.
int prepare_targets(const std::vector<vxp::file_replace::piece> &pieces, vxp::file_replace::save_lock &lock) {
    auto is_target = [&](std::string_view n) {
        return std::any_of(pieces.begin(), pieces.end(), [&](const vxp::file_replace::piece &p) {
            return vxp::file_replace::name_of(p.target) == n;
        });
    };
    vxp::file_replace::failure why;
    return vxp::file_replace::prepare(pieces.front().target, is_target, lock, why) == 0 ? 0 : failed("", why);
}

// Writes each file to a temporary file beside its target, with the target's mode and owner, syncs
// it and puts them in place (the first target as the user named it, the others beside the file
// it names: vxp::file_replace::member_path). On any failure the temporary files are removed, the
// targets are untouched, the failure is reported (naming the file and the reason) and errno says
// why: -1. 0 when the files are in place; 1 when `only_new` found a file of that name there (it
// stays, and nothing was written).
// `with`: pieces whose temporary files were written beside their targets before (their targets as
// given), put in place with the files as one set; their temporary files are gone however it ends.
int write_through_temporaries(const std::vector<file_to_write> &files, placing how,
                              std::vector<vxp::file_replace::piece> with = {}) {
    struct removed_at_end {
        std::vector<vxp::file_replace::piece> &pieces;
        ~removed_at_end() {
            for (const vxp::file_replace::piece &p : pieces) ::unlink(p.temporary.c_str());
        }
    } with_removed{with};
    if (with.empty() && std::all_of(files.begin(), files.end(),
                    [](const file_to_write &f) { return in_scratch_folder(f.target) || below_unsynced_folder(f.target); }))
        return write_scratch_files(files, how);
    std::vector<vxp::file_replace::piece> pieces;
    for (const file_to_write &f : files) {
        const bool first = pieces.empty();
        pieces.push_back({first ? f.target : vxp::file_replace::member_path(files.front().target, f.target), ""});
    }
    vxp::file_replace::failure why;
    vxp::file_replace::save_lock lock;  // let go however the save ends
    if (prepare_targets(pieces, lock) != 0) return -1;
    if (write_temporaries(files, pieces, true) != 0) return -1;
    if (how == placing::only_new) {
        const int placed = link_in(pieces.front().temporary, pieces.front().target, why);
        return placed < 0 ? failed("", why) : placed;
    }
    // Files written beside their targets before go in with these, as one set.
    pieces.insert(pieces.end(), with.begin(), with.end());
    with.clear();
    if (vxp::file_replace::replace(pieces, lock, why) != 0) return failed("", why);
    return 0;
}

int write_through_temporary(const std::string &target, const std::function<int(int, const std::string &)> &write) {
    return write_through_temporaries({{target, write}}, placing::replace);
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
    // What the stream holds goes first, then the bytes through the checked writes of the file
    // beneath it (a write cut short or interrupted goes on where it stopped).
    if (size && (std::fflush(file) != 0 || !vxp::write_bytes(::fileno(file), buffer, size, std::string()))) {
        reportf("mem2file: problams in fwrite\n");
        return -1;
    }
    return 0;
}

unsynced_writes_below::unsynced_writes_below(const std::string &folder) : before_(unsynced_folder) {
    unsynced_folder = native_path(folder.c_str());
    if (unsynced_folder.empty() || unsynced_folder.back() != '/') unsynced_folder += '/';
}

unsynced_writes_below::~unsynced_writes_below() { unsynced_folder = before_; }

const vxp::file_replace::failure &last_write_failure() { return last_failure; }

void forget_write_failure() { last_failure = {}; }

int save_memory_to_new_file(const char *path, const void *buffer, std::size_t size) {
    if (!path || !*path || (!buffer && size)) return -1;
    auto write = [&](int fd, const std::string &temporary) {
        return vxp::write_bytes(fd, buffer, size, temporary) ? 0 : -1;
    };
    return write_through_temporaries({{native_path(path), write}}, placing::only_new);
}

int save_memories_to_files(const std::vector<memory_to_file> &files) {
    std::vector<file_to_write> writes;
    for (const memory_to_file &f : files) {
        if (!f.path || !*f.path || (!f.bytes && f.size)) return -1;
        writes.push_back({native_path(f.path), [f](int fd, const std::string &temporary) {
                              return vxp::write_bytes(fd, f.bytes, f.size, temporary) ? 0 : -1;
                          }});
    }
    if (writes.empty()) return 0;
    return write_through_temporaries(writes, placing::replace);
}

int write_memories_beside(const std::vector<memory_to_file> &files, made_files &made) {
    std::vector<file_to_write> writes;
    std::vector<vxp::file_replace::piece> pieces;
    for (const memory_to_file &f : files) {
        if (!f.path || !*f.path || (!f.bytes && f.size)) return -1;
        writes.push_back({native_path(f.path), [f](int fd, const std::string &temporary) {
                              return vxp::write_bytes(fd, f.bytes, f.size, temporary) ? 0 : -1;
                          }});
        pieces.push_back({writes.back().target, ""});
    }
    if (pieces.empty()) return 0;
    vxp::file_replace::save_lock lock;
    if (prepare_targets(pieces, lock) != 0) return -1;
    if (write_temporaries(writes, pieces, false) != 0) return -1;
    for (const vxp::file_replace::piece &p : pieces) made.add_replacement(p);
    return 0;
}

int save_memory_to_file_with(const char *path, const void *buffer, std::size_t size, made_files &with) {
    std::vector<vxp::file_replace::piece> replacements = with.take_replacements();
    if (!path || !*path || (!buffer && size)) {
        for (const vxp::file_replace::piece &p : replacements) ::unlink(p.temporary.c_str());
        return -1;
    }
    return write_through_temporaries({{native_path(path), [&](int fd, const std::string &temporary) {
                                           return vxp::write_bytes(fd, buffer, size, temporary) ? 0 : -1;
                                       }}},
                                     placing::replace, std::move(replacements));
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
    return vxp::rename_file(native_path(from), target) ? 0 : -1;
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
