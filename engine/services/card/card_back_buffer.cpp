/*
 * Lends the card's picture out as a memory DC and shows finished frames. One DC and its 16-bit
 * bitmap are kept between uses and made again when the card's size changes; a second handle marks
 * whether that DC is lent out at the moment. Taking it reads the card into the bitmap, releasing
 * it writes the bitmap back, and a copy made in between uses the lent picture as it stands.
 */
#include "services/card/card_back_buffer.h"

#include <cstdint>

#include "core/world/world_state.h"
#include "services/card/card3d.h"
#include "services/card/card_framework.h"
#include "services/card/card_pipeline.h"

namespace {
vxp::gdi_id back_dc = 0, back_bitmap = 0, first_bitmap = 0;
vxp::gdi_id handed_out = 0;

// The DC with a picture of the card's size, read from the card. 0 without a card.
vxp::gdi_id read_back_buffer() {
    if (!card3d.device) return 0;
    // Flushed first, so that drawing still held in the pipeline is part of the picture read.
    if (card3d.pipe) card3d.pipe->flush();
    vxp::picture_view view;
    // A 640 x 480 picture kept from before is dropped when the card now renders 800 x 600, and a
    // new one is made below.
    if (back_dc && (!vxp::get_dc_picture(back_dc, view) || view.width != card3d.render_width ||
                    view.height != card3d.render_height))
        card3d_free_back_buffer();
    if (!back_dc) {
        back_dc = vxp::create_compatible_dc(0);
        back_bitmap = vxp::create_bitmap(card3d.render_width, card3d.render_height, 16);
        if (!back_dc || !back_bitmap) {
            // Also clears up when just one of the two could be made.
            card3d_free_back_buffer();
            return 0;
        }
        first_bitmap = vxp::select_object(back_dc, back_bitmap);
    }
    if (!vxp::get_dc_picture(back_dc, view)) return 0;
    // The stride is passed in 16-bit pixels: a row of 1280 bytes counts as 640.
    card3d.device->read_picture(static_cast<std::uint16_t *>(view.pixels), view.stride_bytes / 2);
    return back_dc;
}
}  // namespace

vxp::gdi_id card3d_get_back_buffer_dc() {
    // Asking again before a release reads the card anew into the same bitmap, over anything drawn
    // there since.
    handed_out = read_back_buffer();
    return handed_out;
}

void card3d_release_back_buffer_dc(vxp::gdi_id dc) {
    if (!dc || dc != handed_out) return;
    // Cleared before the write, so a second release of the same DC does nothing.
    handed_out = 0;
    vxp::picture_view view;
    if (card3d.device && vxp::get_dc_picture(dc, view))
        card3d.device->write_picture(static_cast<const std::uint16_t *>(view.pixels), view.stride_bytes / 2);
}

vxp::gdi_id card3d_handed_out_dc() { return handed_out; }

bool card3d_copy_back_buffer_to_memory_dc(vxp::gdi_id memory_dc) {
    vxp::picture_view to;
    if (!memory_dc || !vxp::get_dc_picture(memory_dc, to)) return false;
    // A lent DC is not read again, because that would wipe out what its holder has drawn.
    // Otherwise the picture is read without being marked as lent, so there is nothing to release
    // afterwards.
    const vxp::gdi_id dc = handed_out ? handed_out : read_back_buffer();
    if (!dc) return false;
    if (to.width == card3d.render_width && to.height == card3d.render_height)
        return vxp::bit_blt(memory_dc, 0, 0, to.width, to.height, dc, 0, 0);
    return vxp::stretch_blt(memory_dc, 0, 0, to.width, to.height, dc, 0, 0, card3d.render_width, card3d.render_height);
}

void card3d_present() {
    if (!card3d.device) return;
    // In full screen the display's picture is the front surface.
    if (render_settings.card.full_screen) {
        card3d_present_full_screen(*card3d.device, card3d.render_width, card3d.render_height);
        return;
    }
    // The window's picture is the front surface: the frame is read back into it.
    const vxp::gdi_id dc = vxp::get_window_dc(card3d.window);
    vxp::picture_view view;
    // The pixels go straight into the window's picture with no conversion or scaling, so depth and
    // size must match exactly; if they don't, the window is left as it was.
    if (vxp::get_dc_picture(dc, view) && view.bits == 16 && view.width == card3d.render_width &&
        view.height == card3d.render_height)
        card3d.device->read_picture(static_cast<std::uint16_t *>(view.pixels), view.stride_bytes / 2);
    vxp::release_dc(card3d.window, dc);
}

void card3d_free_back_buffer() {
    handed_out = 0;
    if (back_dc) {
        // The DC gets its first bitmap back, because a bitmap should not be deleted while it is
        // selected into a DC.
        if (first_bitmap) vxp::select_object(back_dc, first_bitmap);
        vxp::delete_dc(back_dc);
    }
    if (back_bitmap) vxp::delete_object(back_bitmap);
    back_dc = back_bitmap = first_bitmap = 0;
}
