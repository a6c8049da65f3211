// Any text as a SOUND: block: refused, or read with the consumed count inside the text. The sound
// library is the tests' recording stand-in, so every block that reads loads a sound.
#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/log/report.h"
#include "services/sound/sound_block.h"
#include "services/sound/sound_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    report_switch = 0;
    setenv("VORNIX_SOUND_LIBRARY", VX_SOUND_RECORDER, 0);
    const std::string text(reinterpret_cast<const char *>(data), size);
    int consumed = -1;
    if (read_sound_block(text.c_str(), &consumed, "fuzz") == 0 &&
        (consumed < 0 || static_cast<std::size_t>(consumed) > text.size()))
        std::abort();
    sound_manager_close();
    // The stand-in keeps a log of every call it was asked: cleared, so memory measures the reader.
    if (void *library = dlopen(VX_SOUND_RECORDER, RTLD_NOW | RTLD_NOLOAD)) {
        if (auto *clear = reinterpret_cast<void (*)()>(dlsym(library, "recorder_clear"))) clear();
        dlclose(library);
    }
    return 0;
}
