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

#include "vxplatform/file_names.h"
#include "vxplatform/file_replace.h"
#include "vxplatform/file_steps.h"
#include "vxplatform/file_write.h"
#include "core/files/find_file.h"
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

// Reports the failure under the writer's words (`what`: "" or a text that ends in ": ") and gives
// -1 with errno saying why.
int failed(const char *what, const vxp::file_replace::failure &why) {
    reportf("mem2file: %s%s\n", what, vxp::file_replace::failure_text(why).c_str());
    errno = why.error;
    return -1;
}

// The writer's words for a failure where the put says it failed: a temporary file that cannot be
// made, one that cannot be written whole (and, in a folder of the engine's own, put in place).
const char *words_for(vxp::put_stage stage, const vxp::file_replace::failure &why, bool own_folder) {
    switch (stage) {
    case vxp::put_stage::create: return why.step == vxp::file_step::create ? "cant open file: " : "";
    case vxp::put_stage::write: return "problams in fwrite: ";
    case vxp::put_stage::place: return own_folder ? "problams in fwrite: " : "";
    case vxp::put_stage::prepare: break;
    }
    return "";
}

// Puts the files in place through the platform's writer (vxp::files_beside), the first target as the
// user named it and the others beside the file it names, under `locks` (the save's that holds them)
// or, where none are given, under the locks of a save of their own, taken first. The files of the
// engine's scratch folder are never the user's data (they are read and removed by the engine
// itself): they go in without locks and without a sync; so do the files of a folder of the
// caller's own (`own_folder`, see save_memories_to_own_folder), a file new there written straight
// under its name. 0 when the files are in place; 1 when `only_new` found a file of that name there
// (it stays, and nothing was written); -1 (reported, naming the file and the reason; errno set)
// with every target as it was. `with`: files written beside their targets before (their targets as
// given), put in place with the files as one set; their temporary files are gone however it ends.
int put_in_place(const std::vector<vxp::file_to_put> &files, vxp::placing how, const vxp::save_locks *locks,
                 std::vector<vxp::file_replace::piece> with = {}, bool own_folder = false) {
    vxp::put_options options;
    options.how = how;
    if (own_folder) {
        options.guard = vxp::guarding::own_folder;
        options.straight = true;
    } else if (with.empty() && std::all_of(files.begin(), files.end(), [](const vxp::file_to_put &f) { return in_scratch_folder(f.target); })) {
        options.guard = vxp::guarding::own_folder;
    }
    vxp::save_locks own;  // (let go after the files below are gone)
    vxp::files_beside waiting;
    waiting.add(std::move(with));
    vxp::file_replace::failure why;
    if (!locks && options.guard == vxp::guarding::user_file) {
        own = vxp::locks_of(files, options);
        if (own.take(why) != 0) return failed("", why);
        locks = &own;
    }
    int result = waiting.write(files, options, locks ? *locks : own, why);
    if (result == 0) result = waiting.put(locks ? *locks : own, why);
    if (result < 0) return failed(words_for(waiting.stage(), why, options.guard != vxp::guarding::user_file), why);
    if (result == 0 && load_listings::current())
        for (const vxp::file_to_put &f : files) load_listings::current()->made(f.target);
    return result;
}

// A writer of the bytes given; `written`, where given, gets the file as written.
vxp::file_writer bytes_of(const void *bytes, std::size_t size, struct stat *written = nullptr) {
    return [bytes, size, written](int fd, const std::string &temporary) {
        if (!vxp::write_bytes(fd, bytes, size, temporary)) return errno;
        return written && ::fstat(fd, written) != 0 ? errno : 0;
    };
}

// The files as the writer takes them (`resolved`: a name that is a link stays one, and the file it
// names is replaced); false for one without a name or without its bytes.
bool puts_of(const std::vector<memory_to_file> &files, bool resolved, std::vector<vxp::file_to_put> &puts) {
    for (const memory_to_file &f : files) {
        if (!f.path || !*f.path || (!f.bytes && f.size)) return false;
        const std::string path = native_path(f.path);
        puts.push_back({resolved ? vxp::file_replace::resolved_target(path) : path, bytes_of(f.bytes, f.size, f.written)});
    }
    return true;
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

// The names of side files a load writes (a picture's cache, a default filter file, a JPEG's BMP):
// what earlier saves of them left goes before the load writes one. A BMP is also a user's picture,
// which a save replaces in a set with its world: what such a save left beside a BMP that is there
// is the world's save's to settle, and only leftovers of a BMP that is missing (the name a JPEG's
// BMP takes) are the load's.
bool side_file_name(const std::string &folder, std::string_view name) {
    const std::string extension = extension_of(std::string(name));
    if (jstricmp(extension.c_str(), "bmp_swap") == 0 || jstricmp(extension.c_str(), "flt") == 0) return true;
    struct stat st;
    return jstricmp(extension.c_str(), "bmp") == 0 &&
           ::lstat((folder.empty() ? std::string(name) : folder + "/" + std::string(name)).c_str(), &st) != 0 &&
           errno == ENOENT;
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

int save_memory_to_new_file(const char *path, const void *buffer, std::size_t size) {
    if (!path || !*path || (!buffer && size)) return -1;
    return put_in_place({{native_path(path), bytes_of(buffer, size)}}, vxp::placing::only_new, nullptr);
}

int save_side_file(const char *path, const void *buffer, std::size_t size, bool only_new, bool synced) {
    if (!buffer && size) return -1;
    return save_side_file_with(path, bytes_of(buffer, size), only_new, synced);
}

int save_side_file_with(const char *path, const vxp::file_writer &write, bool only_new, bool synced) {
    if (!path || !*path || !write) return -1;
    const std::string target = native_path(path);
    // The scratch folder is the engine's own: nothing there is the user's.
    if (in_scratch_folder(target))
        return put_in_place({{target, write}}, only_new ? vxp::placing::only_new : vxp::placing::replace, nullptr);
    const std::string folder = vxp::file_replace::folder_of(target);
    load_listings *load = load_listings::current();
    if (!load || load->first_side_file_in(folder)) {
        // Under the folder's lock, or not at all while a save puts files there (of this process,
        // a save writing a picture's filter file, or another).
        vxp::save_locks locks(std::string(), {folder});
        vxp::file_replace::failure busy;
        if (locks.take(vxp::save_locks::clock::now(), busy) == 0)
            vxp::file_replace::remove_leftovers(folder, [&](std::string_view name) { return side_file_name(folder, name); },
                                                locks, busy);
    }
    vxp::put_options options;
    options.how = only_new ? vxp::placing::only_new : vxp::placing::replace;
    options.guard = vxp::guarding::own_folder;
    options.sync_each = synced;
    vxp::file_replace::failure why;
    vxp::put_stage stage = vxp::put_stage::prepare;
    const int result = vxp::put_files({{target, write}}, options, why, &stage);
    if (result < 0) return failed(words_for(stage, why, true), why);
    if (result == 0 && load) load->made(target);
    return result;
}

int save_memories_to_files(const std::vector<memory_to_file> &files) {
    std::vector<vxp::file_to_put> puts;
    if (!puts_of(files, true, puts)) return -1;
    return puts.empty() ? 0 : put_in_place(puts, vxp::placing::replace, nullptr);
}

int save_memories_to_files(const std::vector<memory_to_file> &files, const vxp::save_locks &locks) {
    std::vector<vxp::file_to_put> puts;
    if (!puts_of(files, true, puts)) return -1;
    return puts.empty() ? 0 : put_in_place(puts, vxp::placing::replace, &locks);
}

int save_memories_to_own_folder(const std::vector<memory_to_file> &files) {
    std::vector<vxp::file_to_put> puts;
    if (!puts_of(files, false, puts)) return -1;
    return puts.empty() ? 0 : put_in_place(puts, vxp::placing::replace, nullptr, {}, true);
}

int write_memories_beside(const std::vector<memory_to_file> &files, made_files &made) {
    std::vector<vxp::file_to_put> puts;
    if (!puts_of(files, true, puts)) return -1;
    if (puts.empty()) return 0;
    vxp::put_options options;
    options.named = false;
    vxp::files_beside waiting;
    vxp::file_replace::failure why;
    if (waiting.write(puts, options, made.locks(), why) != 0) return failed(words_for(waiting.stage(), why, false), why);
    // The pair's folder stays locked, by the save's locks, until the pair goes in with the world
    // file or is removed: another save into that folder would sweep its temporary files as leftovers.
    for (const vxp::file_replace::piece &p : waiting.hand_on()) made.add_replacement(p);
    return 0;
}

int save_memory_to_file_with(const char *path, const void *buffer, std::size_t size, made_files &with) {
    std::vector<vxp::file_replace::piece> replacements = with.take_replacements();
    if (!path || !*path || (!buffer && size)) {
        for (const vxp::file_replace::piece &p : replacements) ::unlink(p.temporary.c_str());
        return -1;
    }
    return put_in_place({{native_path(path), bytes_of(buffer, size)}}, vxp::placing::replace, &with.locks(),
                        std::move(replacements));
}

int save_memory_to_file(const char *path, const void *buffer, std::size_t size) {
    if (!path || !*path || (!buffer && size)) return -1;
    return put_in_place({{native_path(path), bytes_of(buffer, size)}}, vxp::placing::replace, nullptr);
}

int save_memory_to_file(const char *path, const void *buffer, std::size_t size, const vxp::save_locks &locks) {
    if (!path || !*path || (!buffer && size)) return -1;
    return put_in_place({{native_path(path), bytes_of(buffer, size)}}, vxp::placing::replace, &locks);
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
    if (::unlink(native_path(path).c_str()) != 0) return -1;
    if (load_listings *load = load_listings::current()) load->removed(path);
    return 0;
}

namespace {

int copy_file(const char *from, const char *to, const vxp::save_locks *locks) {
    if (!from || !to) return -1;
    const std::string source = native_path(from);
    if (!is_regular(source)) return -1;
    return put_in_place({{native_path(to), vxp::copy_of(vxp::file_named_by(source))}}, vxp::placing::replace, locks);
}

}  // namespace

int j_copy_file(const char *from, const char *to) { return copy_file(from, to, nullptr); }

int j_copy_file(const char *from, const char *to, const vxp::save_locks &locks) { return copy_file(from, to, &locks); }

int j_create_directory(const char *path) {
    if (!path || !*path) return -1;
    return ::mkdir(native_path(path).c_str(), 0777) == 0 ? 0 : -1;
}
