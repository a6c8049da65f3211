/*
 * Keeps a text file that maps class names to shared libraries, and makes objects from those
 * libraries. Registration reads the whole file into a map, changes the map and writes all of it
 * back, so a refusal before the write leaves the file alone. create_object looks the class up,
 * opens its library once and keeps the handle in a shared map, then asks the library's factory for
 * the object.
 */
#include <dlfcn.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "vxplatform/automation.h"
#include "vxplatform/file_write.h"
#include "vxplatform/folders.h"
#include "vxplatform/kept_files.h"

namespace vxp::automation {
namespace {

std::string g_file;

std::string lower(std::string s) {
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// One line per class: <ProgID>=<library path>. Keyed by the ProgID in lower case.
using registry = std::map<std::string, std::pair<std::string, std::string>>;

registry read_registry() {
    registry out;
    const std::string path = class_registry_file();
    settle_kept_file(path);
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t eq = line.find('=');
        // Only the first equals sign splits the line, so a library path may contain more of them.
        // Lines with no name before it are dropped.
        if (eq == std::string::npos || eq == 0) continue;
        std::string id = line.substr(0, eq);
        // If two lines differ only in the case of the name, the later one wins.
        out[lower(id)] = {id, line.substr(eq + 1)};
    }
    return out;
}

// The whole registry in place of the old file, through the platform's checked writer: a write
// that fails at any step leaves the old file as it was, and the error record names the file and
// the reason.
bool write_registry(const registry &entries) {
    const std::string path = class_registry_file();
    std::error_code ec;
    // The result is not looked at here: if the folder is still absent, the write below fails and
    // gives the reason.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::string text;
    for (const auto &[key, entry] : entries) text += entry.first + '=' + entry.second + '\n';
    vxp::file_replace::failure why;
    if (vxp::replace_file_with(path, text, why)) return true;
    set_error_info({75, "Cannot write the class registry: " + vxp::file_replace::failure_text(why), ""});
    return false;
}

// Whether the registry's one line per class can hold the class.
bool registrable(const std::string &progid, const std::string &library) {
    // An equals sign in the name would move the split when the file is read back, and a line break
    // in the path would cut the entry in two.
    return !progid.empty() && progid.find('=') == std::string::npos && library.find('\n') == std::string::npos;
}

// Handles by library path. They are never closed here, because live objects run code that lies
// inside the library.
std::map<std::string, void *> &loaded_libraries() {
    static std::map<std::string, void *> libs;
    return libs;
}

status cannot_create(const std::string &progid, const std::string &why) {
    set_error_info({429, "ActiveX component can't create object: " + progid + (why.empty() ? "" : " (" + why + ")"),
                    ""});
    return failed;
}

}  // namespace

void set_class_registry_file(const std::string &path) { g_file = path; }

std::string class_registry_file() {
    return g_file.empty() ? config_folder() + "/classes.ini" : g_file;
}

bool register_class(const std::string &progid, const std::string &library) {
    if (!registrable(progid, library)) return false;
    auto entries = read_registry();
    entries[lower(progid)] = {progid, library};
    return write_registry(entries);
}

bool unregister_class(const std::string &progid) {
    auto entries = read_registry();
    if (!entries.erase(lower(progid))) return false;
    return write_registry(entries);
}

std::optional<std::string> registered_library(const std::string &progid) {
    auto entries = read_registry();
    auto it = entries.find(lower(progid));
    if (it == entries.end()) return std::nullopt;
    return it->second.second;
}

namespace {

// The ProgIDs a library names, with its absolute path; empty (error record set) on failure.
std::vector<std::string> class_ids_of(const std::string &library, std::string &absolute) {
    std::error_code ec;
    absolute = std::filesystem::absolute(library, ec).string();
    void *handle = dlopen(absolute.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *why = dlerror();
        set_error_info({53, "Cannot load " + library + (why ? std::string(": ") + why : std::string()), ""});
        return {};
    }
    // The names are copied into strings because the list belongs to the library and may be
    // unmapped by dlclose.
    std::vector<std::string> ids;
    auto list = reinterpret_cast<const char *const *>(dlsym(handle, class_ids_symbol));
    for (; list && *list; ++list) ids.emplace_back(*list);
    if (ids.empty()) set_error_info({429, library + " names no classes", ""});
    dlclose(handle);
    return ids;
}

}  // namespace

// Every class of the library in one write: all of them are registered (or removed), or none.
int register_library(const std::string &library) {
    std::string absolute;
    std::vector<std::string> ids = class_ids_of(library, absolute);
    if (ids.empty()) return -1;
    registry entries = read_registry();
    for (const std::string &id : ids) {
        // Entries are changed only in memory so far, so leaving here registers none of the
        // library's classes.
        if (!registrable(id, absolute)) {
            set_error_info({429, library + " names a class the registry cannot hold: " + id, ""});
            return -1;
        }
        entries[lower(id)] = {id, absolute};
    }
    return write_registry(entries) ? static_cast<int>(ids.size()) : -1;
}

int unregister_library(const std::string &library) {
    std::string absolute;
    std::vector<std::string> ids = class_ids_of(library, absolute);
    if (ids.empty()) return -1;
    registry entries = read_registry();
    bool removed = false;
    // The erase stands before the || so that it runs for every id; the other way round it would
    // stop after the first one removed.
    for (const std::string &id : ids) removed = entries.erase(lower(id)) > 0 || removed;
    // When none of the classes was registered the file is not rewritten, and the call still counts
    // as a success.
    if (removed && !write_registry(entries)) return -1;
    return static_cast<int>(ids.size());
}

status create_object(const std::string &progid, ref<object> &out) {
    out.reset();
    std::optional<std::string> library = registered_library(progid);
    if (!library) return cannot_create(progid, "not registered");
    // The lookup adds an empty slot for a new path. It is erased again when loading fails, and
    // handle must not be used after that.
    void *&handle = loaded_libraries()[*library];
    if (!handle) handle = dlopen(library->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        loaded_libraries().erase(*library);
        return cannot_create(progid, "library cannot be loaded");
    }
    auto factory = reinterpret_cast<factory_function *>(dlsym(handle, factory_symbol));
    if (!factory) return cannot_create(progid, "no factory");
    // An old record is cleared first, so a description found after a failed factory call was not
    // left by an earlier one.
    clear_error_info();
    object *made = nullptr;
    try {
        made = factory(progid.c_str());
    } catch (...) {
        made = nullptr;
    }
    if (!made) {
        error_info why = get_error_info();
        return cannot_create(progid, why.description);
    }
    out = ref<object>(made);
    return ok;
}

}  // namespace vxp::automation
