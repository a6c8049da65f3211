#pragma once
// Starting a device for the card path: the driver list (built at the first start from the card
// library's devices, kept until the engine closes), the choice of device and display mode, the
// driver dialog, the display-mode change of full screen (undone when the device goes) and the
// fallback from a failing card to the software device.
#include <cstdint>

#include "services/card/card_drivers.h"
#include "vxplatform/card.h"
#include "vxplatform/windows.h"

// The one driver list of the card path.
card_driver_list &card3d_driver_list();
// Builds the driver list from the devices there are (one driver: the primary display's, with the
// display's modes): 0, or the error code with the list left empty. The selected device must be able
// to draw in a window on the desktop (else needs_16_bit_desktop).
std::uint32_t card3d_enumerate_devices();
void card3d_free_driver_list();
// Selects a device by the flags of card3d_select_driver, enumerating first when needed.
std::uint32_t card3d_select_driver(int flags);

// A device made for the card path.
struct card_framework {
    vxcard::device *device = nullptr;
    int width = 0, height = 0;
    int colour_bits = 0;  // of the picture: 16 (5-6-5) or 32 (8-8-8-8)
    bool full_screen = false;
};

// Enumerates the first time, chooses the full-screen mode or shows the driver dialog as the card
// settings say, and opens the device: 0, or -1 with the failure reported (boxes for the framework's
// errors) and nothing left open.
int card3d_start(vxp::window_id window, card_framework &out);
// Releases the device and gives the display its mode back after full screen.
void card3d_destroy_framework(card_framework &framework);

// Copies the last frame onto the display's picture (the front surface in full screen).
bool card3d_present_full_screen(vxcard::device &device, int width, int height);
