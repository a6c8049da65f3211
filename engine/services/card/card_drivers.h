#pragma once
// The drivers, devices and display modes the card path chooses from, filled once from what the card
// library finds, with the current choice. One driver stands for each display; its devices draw in the
// modes they render; the selection passes pick a device that fits the desktop.
#include <cstdint>
#include <string>
#include <vector>

struct card_mode {
    int width = 0, height = 0, bits_per_pixel = 0;
    std::string name;  // "W x H x B"
};
card_mode card3d_make_mode(int width, int height, int bits_per_pixel);

// What a device is, as far as the selection cares.
enum class card_device_kind {
    hardware,
    emulation,  // the software device that stands in for a card (the usual processor one)
    reference,  // a slow exact software device, for comparisons
    other_software,
};

struct card_device {
    std::string name;       // at most 39 characters
    int library_index = -1; // the device's number in the card library
    card_device_kind kind = card_device_kind::hardware;
    bool can_render_windowed = false;
    bool windowed = false;        // the current choice
    bool renders_desktop_depth = false;  // refreshed before each selection
    int selected_mode = -1;       // into modes
    std::vector<card_mode> modes;
    bool hardware() const { return kind == card_device_kind::hardware; }
};

struct card_driver {
    std::string name, description;  // at most 39 characters each
    bool primary = false;           // the primary display's driver
    bool can_render_windowed = false;
    int selected_device = -1;       // into devices
    std::vector<card_device> devices;
};

struct card_driver_list {
    std::vector<card_driver> drivers;
    int selected_driver = -1;
    bool reference_seen = false;
    bool any_device_seen = false;
    bool enumerated = false;
};

// What enumeration found before any filtering: a driver and the devices it offers. `depths` holds the
// colour depths a device renders (16, 24, 32); modes of other depths except 8 bits are not checked.
struct card_found_device {
    std::string name;
    int library_index = -1;
    card_device_kind kind = card_device_kind::hardware;
    std::vector<int> depths{16, 24, 32};
};
struct card_found_driver {
    std::string name, description;
    bool primary = true;
    bool can_render_windowed = true;
    std::vector<card_found_device> devices;
    std::vector<card_mode> modes;  // the display modes of the driver's display
};

// Builds the list from what was found: software devices of secondary drivers are left out, a device
// keeps the modes it renders (the 640 x 480 x 16 one selected when present) and is dropped without
// any, a driver's selected device is its last hardware device (else its emulation device), and the
// primary driver is selected. Then the default selection runs; its error code is returned (0 on
// success).
std::uint32_t card3d_build_driver_list(const std::vector<card_found_driver> &found, int desktop_depth,
                                       card_driver_list &list);

// Marks the devices that have a mode of the desktop's depth.
void card3d_refresh_desktop_flags(card_driver_list &list, int desktop_depth);

// Selection bits: 0x01 no hardware, 0x02 no window; and the kinds asked for by name: 0x04 the
// emulation device, 0x08 the reference device, 0x10 another device of the primary driver, 0x20 one of
// a secondary driver.
constexpr int card_select_no_hardware = 0x01;
constexpr int card_select_no_window = 0x02;
constexpr int card_select_emulation = 0x04;
constexpr int card_select_reference = 0x08;
constexpr int card_select_primary = 0x10;
constexpr int card_select_secondary = 0x20;
// Chooses the driver and device: 0, or the error code (the list's choice then unchanged).
std::uint32_t card3d_select_driver(card_driver_list &list, int flags, int desktop_depth);

// The selected driver and device (NULL when nothing is selected).
card_driver *card3d_selected_driver(card_driver_list &list);
card_device *card3d_selected_device(card_driver_list &list);
const card_mode *card3d_selected_mode(card_driver_list &list);

// Makes the mode of exactly that size and depth the device's mode, else the one of that depth nearest
// in area. False when the device has no mode of that depth (nothing changes) or already has that mode.
bool card3d_choose_display_mode(card_device &device, int width, int height, int bits_per_pixel);
