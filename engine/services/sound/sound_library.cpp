#include "services/sound/sound_library.h"

#include <dlfcn.h>

#include <cstdlib>

std::string sound_library_path() {
    const char *chosen = std::getenv("VORNIX_SOUND_LIBRARY");
    if (chosen && *chosen) return chosen;
    // The folder of the file that holds this code: libvornix.so in an installation.
    Dl_info info{};
    std::string folder;
    if (dladdr(reinterpret_cast<void *>(&sound_library_path), &info) && info.dli_fname) {
        folder = info.dli_fname;
        const std::size_t slash = folder.find_last_of('/');
        folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
    }
    return folder + "libvxsound.so";
}

void *sound_library_open(const std::string &path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

int sound_library_bind(void *handle, sound_library_calls &calls) {
    int missing = 0;
#define VX_SOUND_BIND(name, result, params)                                     \
    calls.name = reinterpret_cast<result(*) params>(dlsym(handle, #name));      \
    if (!calls.name) ++missing;
    VXSOUND_ENTRY_POINTS(VX_SOUND_BIND)
#undef VX_SOUND_BIND
    return missing;
}
