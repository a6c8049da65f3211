/*
 * Turns the card library's devices into one open device, in a window or full screen. card3d_start
 * fills the shared driver list when it is missing or out of date, settles the mode from the
 * settings or the dialog, then opens the selected device, with one retry on the software device.
 * The selection lives in that list, so the dialog, card3d_select_driver and the opening steps all
 * work on the same choice. Full screen changes the display's mode, and display_changed with
 * desktop_mode remember what to give back, so a successful start is to be paired with
 * card3d_destroy_framework.
 */
#include "services/card/card_framework.h"

#include <cstddef>
#include <vector>

#include "core/log/report.h"
#include "core/world/world_state.h"
#include "services/card/card_devices.h"
#include "services/card/card_driver_dialog.h"
#include "services/card/card_errors.h"
#include "vxplatform/display.h"

namespace {
card_driver_list drivers;

// The desktop's mode before full screen changed it (given back when the device goes).
bool display_changed = false;
// Meaningful only while display_changed is true; initialize fills it just before the first mode
// change.
vxp::display_mode desktop_mode;

card_settings_record &settings() { return render_settings.card; }
// Read from the display on each call, so it gives the full-screen depth while such a mode is set,
// not the depth of the saved desktop.
int desktop_depth() { return vxp::display_get_mode().bits_per_pixel; }

// One driver: the primary display's, drawing in a window, in the display's modes.
card_found_driver primary_driver(const std::vector<vxcard::device_info> &devices) {
    card_found_driver driver;
    driver.name = "Primary Display Driver";
    driver.description = "The display of this machine";
    for (const vxp::display_mode &m : vxp::display_modes())
        driver.modes.push_back(card3d_make_mode(m.width, m.height, m.bits_per_pixel));
    // The display's own mode is offered even when a host set one outside the list.
    const vxp::display_mode now = vxp::display_get_mode();
    if (!vxp::display_mode_supported(now.width, now.height, now.bits_per_pixel))
        driver.modes.push_back(card3d_make_mode(now.width, now.height, now.bits_per_pixel));
    for (std::size_t i = 0; i < devices.size(); ++i) {
        card_found_device device;
        device.name = devices[i].name;
        // The position in the library's own list is kept because card3d_open_device is later given
        // this index, not the device's place in the driver list.
        device.library_index = static_cast<int>(i);
        // The software device is the emulation device; the OpenGL devices render 16 bits as 5-6-5
        // and 24 or 32 bits as 8-8-8-8.
        device.kind = devices[i].software ? card_device_kind::emulation : card_device_kind::hardware;
        driver.devices.push_back(device);
    }
    return driver;
}

void restore_display() {
    if (!display_changed) return;
    // Cleared before the mode is set, so a second call does nothing. If the ordinary call refuses
    // the saved mode, it is set as the host's mode instead, which covers a desktop mode outside
    // the display's list.
    display_changed = false;
    if (vxp::display_set_mode(desktop_mode.width, desktop_mode.height, desktop_mode.bits_per_pixel) != 0)
        vxp::display_host_set_mode(desktop_mode);
}

// Opens the selected device on the window or full screen: 0 or the framework's error code.
std::uint32_t initialize(vxp::window_id window, const card_device &device, const card_mode *mode, bool full_screen,
                         card_framework &out) {
    vxp::window_state state;
    if (!window || !vxp::get_window(window, state)) return card_error::invalid_argument;
    if (full_screen && !mode) return card_error::invalid_argument;
    int width = state.width, height = state.height, bits = desktop_depth();
    if (full_screen) {
        // The desktop's mode is saved only on the first change; saving again while full screen is
        // on would overwrite it with the full-screen mode.
        if (!display_changed) desktop_mode = vxp::display_get_mode();
        if (vxp::display_set_mode(mode->width, mode->height, mode->bits_per_pixel) != 0) return card_error::bad_display_mode;
        display_changed = true;
        width = mode->width, height = mode->height, bits = mode->bits_per_pixel;
    } else {
        // The display goes back first and the depth is read again after it, because the value read
        // above may belong to a full-screen mode.
        restore_display();
        bits = desktop_depth();
        if (bits <= 8) return card_error::needs_16_bit_desktop;
        if (width < 1 || height < 1) {
            report_error(1, "card3d_init: the window has no picture");
            return card_error::no_back_buffer;
        }
    }
    vxcard::device *opened = card3d_open_device(device.library_index, width, height, bits);
    if (!opened) {
        // A full-screen attempt has already changed the mode, so a failed open has to undo it
        // here; `out` is still untouched and no later release would do so.
        restore_display();
        return card_error::no_device;
    }
    out.device = opened;
    out.width = width, out.height = height;
    // Only a 16-bit mode gives a 16-bit picture; 24 becomes 32.
    out.colour_bits = bits == 16 ? 16 : 32;
    out.full_screen = full_screen;
    return 0;
}

// The selected device, made for the window: the software device only when emulation is allowed; a
// failing card falls back to the software device when that is allowed. 0, the error code, or
// `refused` when only the software device is there and it may not be used.
constexpr std::uint32_t refused = 1;
std::uint32_t create_framework_device(vxp::window_id window, bool windowed, card_framework &out) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        card_device *device = card3d_selected_device(drivers);
        if (!device) return card_error::enumeration_failed;
        if (!device->hardware() && !settings().allow_software_emulation) {
            reportf("card3d_create_framework_device: the only device (%s) is the software one and software "
                    "emulation is not allowed\n", device->name.c_str());
            return refused;
        }
        const std::uint32_t code = initialize(window, *device, card3d_selected_mode(drivers), !windowed, out);
        // Ends the loop on success, when the software device itself failed, when emulation is not
        // allowed, or on the second attempt. Otherwise the card's error is shown and the software
        // device selected for one more try.
        if (code == 0 || !device->hardware() || !settings().allow_software_emulation || attempt > 0) return code;
        card3d_show_framework_error(code, 2);
        if (card3d_select_driver(drivers, card_select_no_hardware, desktop_depth()) != 0) return code;
    }
    return card_error::generic_init;
}
}  // namespace

card_driver_list &card3d_driver_list() { return drivers; }

void card3d_free_driver_list() { drivers = card_driver_list{}; }

// The old list is dropped first, and a list that fails a later check is dropped too, so callers
// find either a usable list or an empty one. Any earlier selection is lost with it.
std::uint32_t card3d_enumerate_devices() {
    card3d_free_driver_list();
    std::vector<vxcard::device_info> devices;
    std::uint32_t code = card3d_list_devices(devices);
    if (code == 0) code = card3d_build_driver_list({primary_driver(devices)}, desktop_depth(), drivers);
    if (code == 0) {
        const card_device *device = card3d_selected_device(drivers);
        if (!device || !device->can_render_windowed) code = card_error::needs_16_bit_desktop;
    }
    if (code != 0) card3d_free_driver_list();
    return code;
}

std::uint32_t card3d_select_driver(int flags) {
    // A changed device source also forces a new list, since the stored library indices would refer
    // to the old devices.
    if (!drivers.enumerated || card3d_device_source_changed()) {
        if (const std::uint32_t code = card3d_enumerate_devices()) return code;
    }
    return card3d_select_driver(drivers, flags, desktop_depth());
}

int card3d_start(vxp::window_id window, card_framework &out) {
    out = card_framework{};
    if (!drivers.enumerated || card3d_device_source_changed()) {
        const std::uint32_t code = card3d_enumerate_devices();
        // A machine without the card library simply renders in software: that is reported, not boxed.
        if (code == card_error::no_card_library) return -1;
        if (code != 0) {
            card3d_show_framework_error(code, 1);
            return -1;
        }
    }
    bool windowed = !settings().full_screen;
    card_settings_record &s = settings();
    // With the dialog hidden, the requested size and depth pick the mode, and only for full
    // screen. With it shown, a result of 1 takes window or full screen from the selected device
    // and writes that back to the settings; any other result leaves them as they were.
    if (s.hide_driver_dialog) {
        if (s.full_screen)
            if (card_device *device = card3d_selected_device(drivers))
                card3d_choose_display_mode(*device, s.requested_width, s.requested_height, s.requested_depth);
    } else if (card3d_show_driver_dialog(drivers, windowed, desktop_depth()) == 1) {
        const card_device *device = card3d_selected_device(drivers);
        windowed = device && device->windowed;
        s.full_screen = windowed ? 0 : 1;
    }
    const std::uint32_t code = create_framework_device(window, windowed, out);
    // create_framework_device has already reported this case to the log, so no error box follows.
    if (code == refused) return -1;
    if (code != 0) {
        card3d_show_framework_error(code, 1);
        return -1;
    }
    return 0;
}

// The device is released before the display's mode goes back, and the record is cleared so that no
// pointer to the released device remains.
void card3d_destroy_framework(card_framework &framework) {
    card3d_release_device(framework.device);
    framework = card_framework{};
    restore_display();
}

bool card3d_present_full_screen(vxcard::device &device, int width, int height) {
    const vxp::display_mode mode = vxp::display_get_mode();
    // The copy is one pixel to one pixel, so a display whose mode no longer matches the picture is
    // refused rather than filled with shifted rows.
    if (mode.width != width || mode.height != height) return false;
    static std::vector<std::uint16_t> rows;
    rows.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (!device.read_picture(rows.data(), width)) return false;
    std::vector<std::uint32_t> &screen = vxp::display_picture();
    if (screen.size() < rows.size()) return false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::uint32_t p = rows[i], r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
        // Widens 5-6-5 to 8 bits a channel by repeating the high bits in the low ones, so full
        // stays full: red 31 gives 248 | 7 = 255, and red 16 gives 128 | 4 = 132.
        screen[i] = ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
    }
    return true;
}
