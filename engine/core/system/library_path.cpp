#include "core/system/library_path.h"

#include <dlfcn.h>

#include <cstdlib>

std::string library_beside_engine(const char *environment_variable, const char *file_name) {
    const char *chosen = std::getenv(environment_variable);
    if (chosen && *chosen) return chosen;
    // The folder of the file that holds this code: libvornix.so in an installation.
    Dl_info info{};
    std::string folder;
    if (dladdr(reinterpret_cast<void *>(&library_beside_engine), &info) && info.dli_fname) {
        folder = info.dli_fname;
        const std::size_t slash = folder.find_last_of('/');
        folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
    }
    return folder + file_name;
}
