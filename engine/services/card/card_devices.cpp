/*
 * Supplies the card path's devices from one of two sources: a shared library loaded with dlopen,
 * or a set handed in by a test, which wins whenever it is not empty. Listing and opening pick the
 * source by the same test, so an index from a listing has its meaning only while that source stays
 * the same. The device opened from the library is remembered, and while it lives the library is
 * neither closed nor swapped.
 */
#include "services/card/card_devices.h"

#include <dlfcn.h>

#include <cstdio>

#include "core/log/report.h"
#include "services/card/card3d.h"
#include "services/card/card_errors.h"

namespace {
void *library = nullptr;
std::string library_path;  // the file `library` was opened from
std::vector<card3d_test_device> test_devices;
int test_generation = 0;  // counts the sets of test devices handed in
std::string listed_source;  // the source of the last listing

// Names the source as text that can be compared later. The counter makes two test sets differ even
// with equal contents: "test devices 1" against "test devices 2".
std::string current_source() {
    if (!test_devices.empty()) return "test devices " + std::to_string(test_generation);
    return card_library_path();
}

// The device opened from the library (only one lives at a time); a test's devices are never deleted.
vxcard::device *library_device = nullptr;

// The library, opened once and again only when another file is named (never under a device it
// made, whose code lives in it); NULL with the reason reported.
void *open_library() {
    const std::string path = card_library_path();
    // While a device is alive the old handle stays in use and library_path keeps naming its file,
    // so a new path takes effect at the first call after the release.
    if (library && path != library_path && !library_device) {
        dlclose(library);
        library = nullptr;
    }
    if (!library) {
        library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        library_path = path;
        // A failed open leaves library null, so the next call tries again.
        if (!library) {
            reportf("card3d_enumerate_devices: %s (0x%08X): %s\n",
                    card3d_framework_error_message(card_error::no_card_library), card_error::no_card_library,
                    dlerror());
            return nullptr;
        }
    }
    return library;
}

// The cast is unchecked: T must match the function's real signature in the library.
template <typename T>
T entry(const char *name) {
    T f = library ? reinterpret_cast<T>(dlsym(library, name)) : nullptr;
    if (!f) reportf("card3d_enumerate_devices: the card library has no %s\n", name);
    return f;
}

}  // namespace

void card3d_use_devices_for_tests(std::vector<card3d_test_device> devices) {
    test_devices = std::move(devices);
    ++test_generation;
}

void card3d_use_device_for_tests(vxcard::device *device) {
    if (!device) return card3d_use_devices_for_tests({});
    card3d_use_devices_for_tests({{device->name(), device->software(), device}});
}

std::uint32_t card3d_list_devices(std::vector<vxcard::device_info> &devices) {
    devices.clear();
    // Noted before anything can fail, so a failed listing also counts as the last one.
    listed_source = current_source();
    if (!test_devices.empty()) {
        for (const card3d_test_device &t : test_devices) {
            vxcard::device_info info{};
            std::snprintf(info.name, sizeof info.name, "%s", t.name.c_str());
            info.software = t.software;
            devices.push_back(info);
        }
        return 0;
    }
    if (!open_library()) return card_error::no_card_library;
    const auto list = entry<vxcard::list_function>(vxcard::list_entry);
    if (!list) return card_error::no_card_library;
    vxcard::device_info found[16] = {};
    char why[256] = "";
    const int count = list(found, 16, why, sizeof why);
    if (count < 0) {
        reportf("card3d_enumerate_devices: %s (0x%08X): %s\n", card3d_framework_error_message(card_error::enumeration_failed),
                card_error::enumeration_failed, why);
        return card_error::enumeration_failed;
    }
    // The array holds 16 entries; a count of 20 still gives only the first 16.
    for (int i = 0; i < count && i < 16; ++i) {
        found[i].name[sizeof found[i].name - 1] = '\0';
        devices.push_back(found[i]);
    }
    return 0;
}

vxcard::device *card3d_open_device(int index, int width, int height, int colour_bits) {
    if (!test_devices.empty()) {
        if (index < 0 || index >= static_cast<int>(test_devices.size())) return nullptr;
        vxcard::device *device = test_devices[static_cast<std::size_t>(index)].device;
        if (!device) reportf("card3d_create_framework_device: no device: %s does not open\n",
                             test_devices[static_cast<std::size_t>(index)].name.c_str());
        return device;
    }
    if (!open_library()) return nullptr;
    const auto open = entry<vxcard::open_device_function>(vxcard::open_device_entry);
    if (!open) return nullptr;
    char why[256] = "";
    vxcard::device *device = open(index, width, height, colour_bits, why, sizeof why);
    if (!device) reportf("card3d_create_framework_device: no device: %s\n", why);
    // There is one slot, so the previous device has to be released before the next is opened.
    library_device = device;
    return device;
}

// Comparing with library_device leaves a test's device alone; clearing it lets the library be
// closed again.
void card3d_release_device(vxcard::device *device) {
    if (!device || device != library_device) return;
    delete device;
    library_device = nullptr;
}

bool card3d_device_source_changed() { return listed_source != current_source(); }

// Does nothing while the library's device is open, so card3d_release_device has to come first.
void card3d_unload_device_library() {
    if (library_device) return;
    if (library) dlclose(library);
    library = nullptr;
    library_path.clear();
}
