/*
 * Finds, opens and binds the sound library: the path goes to dlopen, and the handle it gives is
 * searched to fill the table of calls.
 */
#include "services/sound/sound_library.h"

#include <dlfcn.h>

#include "core/system/library_path.h"

std::string sound_library_path() { return library_beside_engine("VORNIX_SOUND_LIBRARY", "libvxsound.so"); }

void *sound_library_open(const std::string &path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

int sound_library_bind(void *handle, sound_library_calls &calls) {
    int missing = 0;
// Expanded once per entry point; #name turns the field's name into the symbol looked up.
#define VX_SOUND_BIND(name, result, params)                                     \
    calls.name = reinterpret_cast<result(*) params>(dlsym(handle, #name));      \
    if (!calls.name) ++missing;
    VXSOUND_ENTRY_POINTS(VX_SOUND_BIND)
#undef VX_SOUND_BIND
    return missing;
}
