#include "engine/binding.h"

#include <dlfcn.h>

#include "errors/run_error.h"
#include "support/program_folder.h"

namespace braxel::vornix {
namespace {

enum Index {
#define VORNIX_EXPORT(name, ...) i_##name,
#include "braxel_exports.inc"
#undef VORNIX_EXPORT
    export_count
};

const char *const kNames[export_count] = {
#define VORNIX_EXPORT(name, ...) #name,
#include "braxel_exports.inc"
#undef VORNIX_EXPORT
};

void *g_slots[export_count] = {};
void *g_library = nullptr;
std::string g_library_file = "libvornix.so";

void *open_library() {
    if (g_library) return g_library;
    std::string beside = program_folder() + "/" + g_library_file;
    g_library = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!g_library) g_library = dlopen(g_library_file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!g_library) raise_error(err::file_not_found, "File not found: vornix");
    return g_library;
}

void *bind(Index i) {
    void *lib = open_library();
    void *p = dlsym(lib, kNames[i]);
    if (!p) raise_error(err::entry_point_missing, std::string("Can't find DLL entry point ") + kNames[i] + " in vornix");
    g_slots[i] = p;
    return p;
}

}  // namespace

const std::string &library_file() { return g_library_file; }
void set_library_file(const std::string &name) { g_library_file = name.empty() ? "libvornix.so" : name; }

#define VORNIX_EXPORT(name, result, params, args, ...)                       \
    result name params {                                                     \
        void *bound_entry_ = g_slots[i_##name];                              \
        if (!bound_entry_) bound_entry_ = bind(i_##name);                    \
        return reinterpret_cast<result(*) params>(bound_entry_) args;        \
    }
#include "braxel_exports.inc"
#undef VORNIX_EXPORT

void unbind_all() {
    for (void *&slot : g_slots) slot = nullptr;
    if (g_library) dlclose(g_library);
    g_library = nullptr;
}

bool library_loaded() { return g_library != nullptr; }

}  // namespace braxel::vornix
