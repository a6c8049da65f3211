#include "engine/binding.h"

#include <dlfcn.h>
#include <link.h>

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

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

void *open_path(const std::string &path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

// The folders the program's own run path names, then the loader's usual ones: where a bare
// dlopen from the program would look. A bare dlopen is not enough: under AddressSanitizer its
// interceptor calls the loader from libasan, whose run path is empty, so ours would be ignored.
std::vector<std::string> search_folders() {
    std::vector<std::string> folders;
    void *program = dlopen(nullptr, RTLD_NOW);
    if (!program) return folders;
    Dl_serinfo size;
    if (dlinfo(program, RTLD_DI_SERINFOSIZE, &size) == 0) {
        std::vector<std::max_align_t> block(size.dls_size / sizeof(std::max_align_t) + 1);
        auto *info = reinterpret_cast<Dl_serinfo *>(block.data());
        *info = size;
        if (dlinfo(program, RTLD_DI_SERINFO, info) == 0)
            for (unsigned i = 0; i < info->dls_cnt; ++i) folders.emplace_back(info->dls_serpath[i].dls_name);
    }
    dlclose(program);
    return folders;
}

// The program folder first, then (for a bare file name) the run path, each by absolute path; last
// the name as it is (the loader's cache, or a path relative to the working folder).
void *open_library() {
    if (g_library) return g_library;
    if (g_library_file.front() != '/') g_library = open_path(program_folder() + "/" + g_library_file);
    if (!g_library && g_library_file.find('/') == std::string::npos)
        for (const std::string &folder : search_folders())
            if ((g_library = open_path(folder + "/" + g_library_file))) break;
    if (!g_library) g_library = open_path(g_library_file);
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

int export_index(const char *name) {
    static const std::unordered_map<std::string_view, Index> index = [] {
        std::unordered_map<std::string_view, Index> m;
        for (int i = 0; i < export_count; ++i) m.emplace(kNames[i], static_cast<Index>(i));
        return m;
    }();
    auto it = index.find(name);
    return it == index.end() ? -1 : it->second;
}

void bind_export(int index, const char *name) {
    if (index < 0 || index >= export_count) {
        open_library();
        raise_error(err::entry_point_missing, std::string("Can't find DLL entry point ") + name + " in vornix");
    }
    if (!g_slots[index]) bind(static_cast<Index>(index));
}

bool export_bound(int index) { return index >= 0 && index < export_count && g_slots[index]; }

}  // namespace braxel::vornix
