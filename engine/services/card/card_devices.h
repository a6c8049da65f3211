#pragma once
// Where the card path's devices come from: the card library (opened by name at the first use), or
// the devices a test hands in. Lists what there is, opens one, releases it.
#include <cstdint>
#include <string>
#include <vector>

#include "vxplatform/card.h"

// A device a test offers in place of the library's: `device` NULL fails to open.
struct card3d_test_device {
    std::string name;
    bool software = false;
    vxcard::device *device = nullptr;
};
// The next enumeration lists these instead of the library's devices (an empty list goes back to the
// library); the driver list is built again. The caller keeps the devices alive until the card is left.
void card3d_use_devices_for_tests(std::vector<card3d_test_device> devices);

// The devices there are: 0, or the framework error code with the reason reported.
std::uint32_t card3d_list_devices(std::vector<vxcard::device_info> &devices);
// Opens device `index` of that list on a width x height picture of the given colour depth (NULL with
// the reason reported).
vxcard::device *card3d_open_device(int index, int width, int height, int colour_bits);
void card3d_release_device(vxcard::device *device);
// True when the source changed since the last listing (another library file, or the tests' devices).
bool card3d_device_source_changed();
// Unloads the library (at engine close).
void card3d_unload_device_library();
