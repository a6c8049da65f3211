#pragma once
// The error codes of the card framework and the boxes that show them.
#include <cstdint>
#include <string>

namespace card_error {
constexpr std::uint32_t out_of_memory = 0x8007000E;
constexpr std::uint32_t invalid_argument = 0x80070057;
constexpr std::uint32_t failed = 0x80004005;
constexpr std::uint32_t enumeration_failed = 0x81000001;
constexpr std::uint32_t no_compatible_devices = 0x81000002;
constexpr std::uint32_t no_compatible_3d_devices = 0x81000003;
constexpr std::uint32_t no_card_library = 0x81000004;
constexpr std::uint32_t no_device_of_kind = 0x81000005;
constexpr std::uint32_t generic_init = 0x82000000;
constexpr std::uint32_t no_display = 0x82000001;
constexpr std::uint32_t no_cooperative_level = 0x82000002;
constexpr std::uint32_t no_3d = 0x82000003;
constexpr std::uint32_t no_device = 0x82000004;
constexpr std::uint32_t no_zbuffer = 0x82000005;
constexpr std::uint32_t no_viewport = 0x82000006;
constexpr std::uint32_t no_primary = 0x82000007;
constexpr std::uint32_t no_clipper = 0x82000008;
constexpr std::uint32_t bad_display_mode = 0x82000009;
constexpr std::uint32_t no_back_buffer = 0x8200000A;
constexpr std::uint32_t nonzero_refcount = 0x8200000B;
constexpr std::uint32_t no_render_target = 0x8200000C;
constexpr std::uint32_t needs_16_bit_desktop = 0x8200000D;
constexpr std::uint32_t no_front_buffer = 0x8200000E;
constexpr std::uint32_t out_of_video_memory = 0x8876017C;
}  // namespace card_error

// The message of a framework error code.
const char *card3d_framework_error_message(std::uint32_t code);

// Box kinds: 1 the card path ends, 2 it falls back to the software device, others only warn.
struct card_error_box {
    std::string text;
    const char *caption;
    bool is_error;  // error icon, else warning icon
};
card_error_box card3d_framework_error_box(std::uint32_t code, int type);
// Shows that box through the platform's message sink.
void card3d_show_framework_error(std::uint32_t code, int type);
