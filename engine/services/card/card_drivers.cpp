/*
 * Turns the raw enumeration result into a filtered list of drivers, devices and modes, and decides
 * which of them is current. card3d_build_driver_list fills the list and hands it to
 * card3d_select_driver, which picks either by a requested kind or by up to four passes of falling
 * preference. Selections are plain indexes, with -1 for none; the accessors check them and return
 * pointers into the list's vectors, so those pointers last only until the list is built again.
 */
#include "services/card/card_drivers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "services/card/card_errors.h"

namespace {
// Names are kept in fields of 40 bytes.
constexpr std::size_t name_limit = 39;

std::string bounded(const std::string &text) { return text.substr(0, name_limit); }

// With depths {16}, a 32-bit mode is dropped, a 15-bit one passes unchecked, and an 8-bit one is
// refused whatever depths holds.
bool renders(const card_found_device &device, int bits) {
    if (bits == 8) return false;
    if (bits != 16 && bits != 24 && bits != 32) return true;
    return std::find(device.depths.begin(), device.depths.end(), bits) != device.depths.end();
}

bool has_depth(const card_device &device, int bits) {
    return std::any_of(device.modes.begin(), device.modes.end(),
                       [&](const card_mode &m) { return m.bits_per_pixel == bits; });
}

// The bits add up, and one match is enough. Flags 0x14 accept the emulation device as well as a
// hardware or other_software device of the primary driver, whichever the caller meets first.
bool named_kind_fits(const card_driver &driver, const card_device &device, int flags) {
    const bool other = device.kind != card_device_kind::emulation && device.kind != card_device_kind::reference;
    return ((flags & card_select_emulation) && device.kind == card_device_kind::emulation) ||
           ((flags & card_select_reference) && device.kind == card_device_kind::reference) ||
           ((flags & card_select_primary) && other && driver.primary) ||
           ((flags & card_select_secondary) && other && !driver.primary);
}
}  // namespace

card_mode card3d_make_mode(int width, int height, int bits_per_pixel) {
    // Three ints of at most 11 characters, two separators of 3 and the terminator need 40 bytes,
    // so the name is not cut.
    char name[64];
    std::snprintf(name, sizeof name, "%d x %d x %d", width, height, bits_per_pixel);
    return {width, height, bits_per_pixel, name};
}

std::uint32_t card3d_build_driver_list(const std::vector<card_found_driver> &found, int desktop_depth,
                                       card_driver_list &list) {
    list = card_driver_list{};
    for (const card_found_driver &f : found) {
        card_driver driver;
        driver.name = bounded(f.name);
        driver.description = bounded(f.description);
        driver.primary = f.primary;
        driver.can_render_windowed = f.can_render_windowed;
        for (const card_found_device &d : f.devices) {
            const bool software = d.kind != card_device_kind::hardware;
            // Skipped before the seen flags are set, so such a device has no influence on the
            // error code chosen when the selection fails.
            if (software && !f.primary) continue;
            // Set before the modes are looked at: a device dropped below for having none still
            // counts as seen, and a failed selection then reports incompatible devices rather than
            // a failed enumeration.
            list.any_device_seen = true;
            if (d.kind == card_device_kind::reference) list.reference_seen = true;
            card_device device;
            device.name = bounded(d.name);
            device.library_index = d.library_index;
            device.kind = d.kind;
            for (const card_mode &m : f.modes)
                if (renders(d, m.bits_per_pixel)) device.modes.push_back(card3d_make_mode(m.width, m.height, m.bits_per_pixel));
            // A device that renders no mode of its display cannot be used at all.
            if (device.modes.empty()) continue;
            // The first mode is the fallback when the loop finds no 640 x 480 x 16.
            device.selected_mode = 0;
            for (std::size_t i = 0; i < device.modes.size(); ++i) {
                const card_mode &m = device.modes[i];
                if (m.width == 640 && m.height == 480 && m.bits_per_pixel == 16) {
                    device.selected_mode = static_cast<int>(i);
                    break;
                }
            }
            // A window shares the desktop's colour depth, so the device needs a mode of that
            // depth. Only devices of a primary driver start out windowed.
            if (driver.can_render_windowed && has_depth(device, desktop_depth)) {
                device.can_render_windowed = true;
                if (driver.primary) device.windowed = true;
            }
            driver.devices.push_back(device);
            const int index = static_cast<int>(driver.devices.size()) - 1;
            // Each hardware device replaces the choice, while an emulation device counts only if
            // nothing is chosen yet. Emulation followed by two hardware devices gives index 2; a
            // lone reference device leaves -1 until a selection picks it.
            if (device.hardware() || (device.kind == card_device_kind::emulation && driver.selected_device < 0))
                driver.selected_device = index;
        }
        // Drivers left without devices are not added, so indexes into list.drivers can differ from
        // those into found.
        if (driver.devices.empty()) continue;
        list.drivers.push_back(driver);
        if (driver.primary) list.selected_driver = static_cast<int>(list.drivers.size()) - 1;
    }
    // Set before the selection runs, so it is true even when an error code is returned.
    list.enumerated = true;
    return card3d_select_driver(list, 0, desktop_depth);
}

void card3d_refresh_desktop_flags(card_driver_list &list, int desktop_depth) {
    for (card_driver &driver : list.drivers)
        for (card_device &device : driver.devices) device.renders_desktop_depth = has_depth(device, desktop_depth);
}

std::uint32_t card3d_select_driver(card_driver_list &list, int flags, int desktop_depth) {
    // Must come first, because the window passes below read renders_desktop_depth.
    card3d_refresh_desktop_flags(list, desktop_depth);
    const auto select = [&](std::size_t driver, std::size_t device) {
        list.selected_driver = static_cast<int>(driver);
        list.drivers[driver].selected_device = static_cast<int>(device);
    };
    // Any kind bit replaces the passes by a plain search in list order. It leaves the device's
    // windowed flag as it was and does not look at the no-hardware and no-window bits.
    if (flags & (card_select_emulation | card_select_reference | card_select_primary | card_select_secondary)) {
        for (std::size_t i = 0; i < list.drivers.size(); ++i)
            for (std::size_t j = 0; j < list.drivers[i].devices.size(); ++j)
                if (named_kind_fits(list.drivers[i], list.drivers[i].devices[j], flags)) {
                    select(i, j);
                    return 0;
                }
        return card_error::no_device_of_kind;
    }
    // Hardware in a window, software in a window, hardware full screen, software full screen.
    for (int pass = 0; pass < 4; ++pass) {
        // Passes 0 to 3 give hardware and window, software and window, hardware alone, software
        // alone. Flag 0x01 leaves passes 1 and 3, flag 0x02 leaves 2 and 3, and both together
        // leave only 3.
        const bool hardware = pass % 2 == 0, window = pass < 2;
        if (hardware && (flags & card_select_no_hardware)) continue;
        if (window && (flags & card_select_no_window)) continue;
        for (std::size_t i = 0; i < list.drivers.size(); ++i) {
            const card_driver &driver = list.drivers[i];
            if (window && !driver.can_render_windowed) continue;
            for (std::size_t j = 0; j < driver.devices.size(); ++j) {
                card_device &device = list.drivers[i].devices[j];
                if (device.hardware() != hardware) continue;
                if (window && !device.renders_desktop_depth) continue;
                select(i, j);
                // The flag follows the pass, so a full screen pass also clears the one set while
                // the list was built.
                device.windowed = window;
                return 0;
            }
        }
    }
    // Reached when no pass fits, also with an empty list. A reference device already seen leads to
    // the code whose message leaves out the advice to enable it.
    if (list.reference_seen) return card_error::no_compatible_3d_devices;
    if (list.any_device_seen) return card_error::no_compatible_devices;
    return card_error::enumeration_failed;
}

card_driver *card3d_selected_driver(card_driver_list &list) {
    if (list.selected_driver < 0 || list.selected_driver >= static_cast<int>(list.drivers.size())) return nullptr;
    return &list.drivers[static_cast<std::size_t>(list.selected_driver)];
}

card_device *card3d_selected_device(card_driver_list &list) {
    card_driver *driver = card3d_selected_driver(list);
    if (!driver || driver->selected_device < 0 || driver->selected_device >= static_cast<int>(driver->devices.size()))
        return nullptr;
    return &driver->devices[static_cast<std::size_t>(driver->selected_device)];
}

const card_mode *card3d_selected_mode(card_driver_list &list) {
    card_device *device = card3d_selected_device(list);
    if (!device || device->selected_mode < 0 || device->selected_mode >= static_cast<int>(device->modes.size()))
        return nullptr;
    return &device->modes[static_cast<std::size_t>(device->selected_mode)];
}

// Works in three steps: keep the current mode if it matches exactly, else take the first exact
// match, else the nearest area at the same depth.
bool card3d_choose_display_mode(card_device &device, int width, int height, int bits_per_pixel) {
    const auto same = [&](const card_mode &m) {
        return m.width == width && m.height == height && m.bits_per_pixel == bits_per_pixel;
    };
    if (device.selected_mode >= 0 && device.selected_mode < static_cast<int>(device.modes.size()) &&
        same(device.modes[static_cast<std::size_t>(device.selected_mode)]))
        return false;
    int chosen = -1;
    for (std::size_t i = 0; i < device.modes.size() && chosen < 0; ++i)
        if (same(device.modes[i])) chosen = static_cast<int>(i);
    if (chosen < 0) {
        // The mode of that depth nearest in area; ties keep the first. There is no upper bound on the
        // distance: a size far beyond every mode still gets the largest of that depth.
        long long best = std::numeric_limits<long long>::max();
        // Widened before multiplying, so that large sizes do not overflow an int.
        const long long area = static_cast<long long>(width) * height;
        for (std::size_t i = 0; i < device.modes.size(); ++i) {
            const card_mode &m = device.modes[i];
            if (m.bits_per_pixel != bits_per_pixel) continue;
            const long long distance = std::llabs(static_cast<long long>(m.width) * m.height - area);
            // Asking for 1000 x 700 (area 700000) with 800 x 600 and 1024 x 768 on offer gives
            // distances of 220000 and 86432, so the second is taken.
            if (distance < best) best = distance, chosen = static_cast<int>(i);
        }
    }
    if (chosen < 0) return false;
    // The nearest mode may be the one already selected; the result is true in that case too.
    device.selected_mode = chosen;
    return true;
}
