// The 3D card family: how the card path starts, and its tuning.
#include "core/log/log_window.h"
#include "core/log/report.h"
#include "core/settings/engine_settings.h"
#include "core/world/world_state.h"
#include "services/card/card3d.h"
#include "services/card/card_framework.h"
#include "services/card/card_math.h"
#include "vornix_impl_card.h"
#include "vornix_impl_render.h"

namespace vornix_impl {

namespace {
// A reference to the live record inside render_settings, not a copy: what is written through it
// here is what the start of the card path reads.
card_settings_record &settings() { return render_settings.card; }

// Starts the card path with the driver dialog hidden for this start only.
int start_with_dialog_hidden(const char *export_name) {
    // The caller's value is saved and put back after the start, whatever the result, so a choice
    // made through VORNIX_3D_card_hide_driver_selection_window outlives the forced 1.
    const unsigned char hide = settings().hide_driver_dialog;
    settings().hide_driver_dialog = 1;
    const int result = VORNIX_engine_use_3D_accelerator_card(export_name, 1);
    settings().hide_driver_dialog = hide;
    return result;
}

// The 0 lets a caller return this call directly. From the multiple-texture query it reads the same
// as "not supported"; only the box tells the two apart.
int needs_card(const char *export_name) {
    show_warning_box((std::string(export_name) + "() :\n\n3D card rendering mode must be used first !").c_str());
    return 0;
}
}  // namespace

int VORNIX_3D_card_use(const char *export_name, int on) { return VORNIX_engine_use_3D_accelerator_card(export_name, on); }

// Returns -1 when no device of the kind can be selected, otherwise what card3d_init gives. Only
// full_screen == 1 uses the size and depth; with any other value they are ignored and the window's
// way is taken.
int VORNIX_3D_card_use_detailed(const char *export_name, int flags, int full_screen, int width, int height,
                                int bits_per_pixel, int secondary_card) {
    // Bit 0x4 switches the card off and leaves before any setting is touched, so the other
    // arguments don't matter then.
    if (flags & 0x4) return VORNIX_engine_use_3D_accelerator_card(export_name, 0);
    // An added card is a device of a secondary display's driver; otherwise a device of the primary one
    // that is neither the emulation nor the reference device.
    const int kind = (secondary_card == 1 ? card_select_secondary : card_select_primary) | (flags & 0x1);
    // Saved before the branch because only full screen forces the dialog away; a windowed start
    // still follows the host's own setting.
    const unsigned char hide = settings().hide_driver_dialog;
    if (full_screen == 1) {
        settings().requested_width = width;
        settings().requested_height = height;
        settings().requested_depth = bits_per_pixel;
        settings().full_screen = 1;
        settings().hide_driver_dialog = 1;
    } else {
        settings().full_screen = 0;
    }
    int result = -1;
    // The device must be selected before card3d_init, since the start opens whatever the driver
    // list has selected. A nonzero code means no selection, and result stays -1.
    if (const std::uint32_t code = card3d_select_driver(kind))
        reportf("%s: no device of the kind asked for (0x%08X)\n", export_name, code);
    else
        result = card3d_init(0);
    // Reached after failure as well as success, so the forced hiding never leaks into a later
    // start.
    settings().hide_driver_dialog = hide;
    destroy_log_window();
    return result;
}

// The running card is closed before the settings change, then started again with them. The depth
// is not an argument, so requested_depth keeps its earlier value.
int VORNIX_3D_card_set_full_screen_mode(const char *export_name, int width, int height) {
    card3d_close();
    settings().requested_width = width;
    settings().requested_height = height;
    settings().full_screen = 1;
    return start_with_dialog_hidden(export_name);
}

int VORNIX_3D_card_set_window_mode(const char *export_name) {
    card3d_close();
    settings().full_screen = 0;
    return start_with_dialog_hidden(export_name);
}

int VORNIX_3D_card_is_full_screen_mode(const char *) { return settings().full_screen; }

// The value is narrowed to a byte and the stored byte is returned: 256 is kept, and reported, as
// 0.
int VORNIX_3D_card_hide_driver_selection_window(const char *, int hide) {
    settings().hide_driver_dialog = static_cast<unsigned char>(hide);
    return settings().hide_driver_dialog;
}

int VORNIX_3D_card_is_driver_selection_window_visible(const char *) { return settings().hide_driver_dialog; }

int VORNIX_3D_card_allow_software_emulation(const char *, int allow) {
    settings().allow_software_emulation = static_cast<unsigned char>(allow);
    return settings().allow_software_emulation;
}

// Both stages start as filtered and card3d_bilinear_of_mode may change them. A rejected mode is
// reported, yet the filtering is still applied and the mode returned unchanged, so the result does
// not show the rejection.
int VORNIX_3D_card_set_bilinear_filtering(const char *export_name, int mode) {
    bool stage0 = true, stage1 = true;
    if (!card3d_bilinear_of_mode(mode, stage0, stage1)) reportf("%s: invakid argument\n", export_name);
    card3d_set_texture_filtering(stage0, stage1);
    return mode;
}

void VORNIX_3D_card_set_antialiasing(const char *, int on) { card3d_set_antialias_state(on == 1); }

// Without a device the answer is a plain 0, with no warning box, so a host may ask before the card
// is started.
int VORNIX_3D_card_is_antialiasing_supported(const char *) { return card3d.device && card3d.caps.antialias ? 1 : 0; }

int VORNIX_3D_card_is_multiple_texture_blending_supported(const char *export_name) {
    if (!engine_settings.card_3d) return needs_card(export_name);
    return card3d.caps.multiple_textures ? 1 : 0;
}

int VORNIX_3D_card_get_directx_internals(const char *export_name, void **display, void **device3d, void **device,
                                         void **front, void **back, void **zbuffer, void **viewport) {
    if (!engine_settings.card_3d || !card3d.device) return needs_card(export_name);
    // One device object holds all of them here; each pointer given gets it, none is reference counted.
    for (void **out : {display, device3d, device, front, back, zbuffer, viewport})
        if (out) *out = card3d.device;
    return 1;
}

}  // namespace vornix_impl
