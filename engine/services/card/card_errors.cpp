/*
 * Turns framework error codes into message texts and shows them in boxes. The work is layered: a
 * lookup finds the text, the next step adds a suffix and picks caption and icon by box kind, and
 * the last passes the result to the platform. The first two show nothing, so they also serve
 * callers that only need the text.
 */
#include "services/card/card_errors.h"

#include "vxplatform/messages.h"

namespace {
struct message {
    std::uint32_t code;
    const char *text;
};
// Searched from the top, and the first match wins. A code may be missing here: the lookup then
// falls back to a generic text.
constexpr message messages[] = {
    {card_error::out_of_memory, "Not enough memory!"},
    {card_error::enumeration_failed, "Enumeration failed. Your system may be in an\nunstable state and need to be rebooted"},
    {card_error::no_compatible_devices,
     "Could not find any compatible devices.\n\nTry enabling the reference rasterizer using\nEnableRefRast.reg."},
    {card_error::no_compatible_3d_devices, "Could not find any compatible Direct3D\ndevices."},
    {card_error::generic_init, "Generic initialization error.\n\nEnable debug output for detailed information."},
    {card_error::no_display, "No DirectDraw"},
    {card_error::no_cooperative_level, "Could not set Cooperative Level"},
    {card_error::no_3d, "No Direct3D"},
    {card_error::no_device, "No 3D Device"},
    {card_error::no_zbuffer, "No ZBuffer"},
    {card_error::no_viewport, "No Viewport"},
    {card_error::no_primary, "No primary"},
    {card_error::no_clipper, "No Clipper"},
    {card_error::bad_display_mode, "Bad display mode"},
    {card_error::no_back_buffer, "No backbuffer"},
    {card_error::nonzero_refcount, "Nonzerorefcount"},
    {card_error::no_render_target, "No render target"},
    {card_error::needs_16_bit_desktop,
     "This sample requires a 16-bit (or higher) display mode\nto run in a window.\n\nPlease switch your desktop "
     "settings accordingly."},
    {card_error::out_of_video_memory, "There was insufficient video memory to use the\nhardware device."},
};
// Box texts were kept in a buffer of this size; longer ones are cut rather than overrun it.
constexpr std::size_t box_text_limit = 511;
}  // namespace

// The result is a string literal, never null, so it can go straight into a format string's
// arguments and needs no freeing.
const char *card3d_framework_error_message(std::uint32_t code) {
    for (const message &m : messages)
        if (m.code == code) return m.text;
    return "Generic application error.\n\nEnable debug output for detailed information.";
}

card_error_box card3d_framework_error_box(std::uint32_t code, int type) {
    // Starts as a plain warning; a type other than 1 or 2 leaves it that way, with the message
    // unchanged.
    card_error_box box{card3d_framework_error_message(code), "Error3", false};
    if (type == 1) {
        box.text += "\n\nThis sample will now exit.";
        box.caption = "Error2";
        box.is_error = true;
    } else if (type == 2) {
        box.text += "\n\nSwitching to software rasterizer.";
    }
    // Cut after the suffix is added, so an overlong text loses its end, suffix first.
    if (box.text.size() > box_text_limit) box.text.resize(box_text_limit);
    return box;
}

void card3d_show_framework_error(std::uint32_t code, int type) {
    // This local lives until show_box has returned, so its text and caption stay valid during the
    // call.
    const card_error_box box = card3d_framework_error_box(code, type);
    vxp::box_request request;
    request.text = box.text;
    request.caption = box.caption;
    request.icon = box.is_error ? vxp::box_icon::error : vxp::box_icon::warning;
    vxp::show_box(request);
}
