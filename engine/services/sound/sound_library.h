#pragma once
// The sound library as the engine sees it: a file loaded by name at the first use of sound and
// bound entry point by entry point. An entry point the library lacks stays NULL, and a call that
// needs it gives that call's failure value (call_or), so a partial library never crashes the engine.
#include <string>

#include "vxplatform/vxsound.h"

struct sound_library_calls {
#define VX_SOUND_POINTER(name, result, params) result(*name) params = nullptr;
    VXSOUND_ENTRY_POINTS(VX_SOUND_POINTER)
#undef VX_SOUND_POINTER
};

// The file to load: $VORNIX_SOUND_LIBRARY when set, else libvxsound.so in the engine's own folder.
std::string sound_library_path();
// dlopen of the file; NULL when it does not load.
void *sound_library_open(const std::string &path);
// Binds every entry point; the number that were missing (each left NULL).
int sound_library_bind(void *handle, sound_library_calls &calls);

// Calls `entry` with `args`, or gives `failure` when the library lacks it.
template <typename Result, typename... Params, typename... Args>
Result call_or(Result (*entry)(Params...), Result failure, Args... args) {
    return entry ? entry(args...) : failure;
}
template <typename... Params, typename... Args>
void call_if(void (*entry)(Params...), Args... args) {
    if (entry) entry(args...);
}
