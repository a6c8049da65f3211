/*
 * Turns polygons and their fills into device calls, keeping those calls few. Fans are split into
 * triangles and gathered in one buffer, which goes out when it is full, when a state or texture is
 * about to change, or on request. The cached states and texture pointers mirror what the device
 * was last given, so an unchanged fill costs no device call. The rule that holds it together is
 * that queued triangles are drawn under the states in force at the draw, so a flush must come
 * before a change, not after it.
 */
#include "services/card/card_pipeline.h"

#include <algorithm>

#include "core/log/report.h"

using vxcard::stage_state;
using vxcard::state;

card_pipeline::card_pipeline(vxcard::device &device)
    : device_(device), caps_(device.caps()), buffer_(buffer_vertices) {}

// Sends without looking at the cache, then records the value so that set_state can skip it later.
// It does not flush: the caller must have emptied the queue first.
void card_pipeline::send_state(state which, std::uint32_t value) {
    device_.set_state(which, value);
    states_[static_cast<int>(which)] = value;
    known_[static_cast<int>(which)] = true;
}

void card_pipeline::send_stage_state(int stage, stage_state which, std::uint32_t value) {
    device_.set_stage_state(stage, which, value);
    stages_[stage][static_cast<int>(which)] = value;
    stage_known_[stage][static_cast<int>(which)] = true;
}

// The flush comes before the device call because the queued triangles belong to the old value.
// When the device refuses, the cache keeps its old entry, so the next call with this value tries
// again.
bool card_pipeline::set_state(state which, std::uint32_t value) {
    const int i = static_cast<int>(which);
    if (known_[i] && states_[i] == value) return true;
    flush();
    const bool ok = device_.set_state(which, value);
    if (ok) states_[i] = value, known_[i] = true;
    return ok;
}

bool card_pipeline::set_stage_state(int stage, stage_state which, std::uint32_t value) {
    const int i = static_cast<int>(which);
    if (stage_known_[stage][i] && stages_[stage][i] == value) return true;
    flush();
    const bool ok = device_.set_stage_state(stage, which, value);
    if (ok) stages_[stage][i] = value, stage_known_[stage][i] = true;
    return ok;
}

void card_pipeline::send_initial_states(bool bilinear0, bool bilinear1, bool antialias) {
    // The sends below bypass the flush in set_state, so the queue is emptied once here.
    flush();
    send_state(state::alpha_blend, 0);
    send_state(state::src_blend, vxcard::blend_one);
    send_state(state::dest_blend, vxcard::blend_zero);
    send_state(state::alpha_ref, 1);
    send_state(state::alpha_test, 0);
    send_state(state::alpha_func, vxcard::compare_greater_equal);
    send_stage_state(0, stage_state::alpha_op, vxcard::op_select_arg1);
    send_stage_state(0, stage_state::alpha_arg1, vxcard::arg_texture);
    send_stage_state(1, stage_state::tex_coord_index, 1);
    send_state(state::texture_address, 1);
    send_state(state::dither, 1);
    send_state(state::colour_key, 0);
    // The defaults are stored even when the card lacks bilinear filtering, as set_fill reads them
    // for filter byte 32.
    default0_ = bilinear0, default1_ = bilinear1;
    if (caps_.bilinear) set_texture_filtering(bilinear0, bilinear1);
    send_state(state::z_enable, 1);
    send_state(state::z_write, 1);
    send_state(state::z_func, vxcard::compare_less_equal);
    if (antialias) send_state(state::antialias, 1);
}

void card_pipeline::set_default_filtering(bool stage0, bool stage1) {
    default0_ = stage0, default1_ = stage1;
    set_texture_filtering(stage0, stage1);
}

void card_pipeline::set_texture_filtering(bool stage0, bool stage1) {
    const bool on[2] = {stage0, stage1};
    for (int stage = 0; stage < 2; ++stage) {
        const std::uint32_t f = on[stage] ? vxcard::filter_linear : vxcard::filter_point;
        set_stage_state(stage, stage_state::mag_filter, f);
        set_stage_state(stage, stage_state::min_filter, f);
        set_stage_state(stage, stage_state::mip_filter, on[stage] ? vxcard::filter_linear : vxcard::filter_none);
    }
}

// Blending is needed for a glass code on its own, but for a transparent bitmap only when textures
// carry alpha. Without texture alpha the holes are cut by the colour key instead of the alpha
// test.
void card_pipeline::set_transparency(bool transparent, int glass_code) {
    set_state(state::alpha_blend, ((transparent && caps_.texture_alpha) || glass_code != 0) ? 1 : 0);
    if (caps_.texture_alpha)
        set_state(state::alpha_test, transparent ? 1 : 0);
    else
        set_state(state::colour_key, transparent ? 1 : 0);
}

void card_pipeline::set_fill(const card_fill &fill) {
    // The high four bits of the code are the source blend and the low four the destination blend:
    // 0x52 gives source 5 and destination 2. Code 0 means one and zero, which replaces what is
    // behind.
    const int code = fill.glass_code & 0xFF;
    set_state(state::src_blend, code ? static_cast<std::uint32_t>(code >> 4) : vxcard::blend_one);
    set_state(state::dest_blend, code ? static_cast<std::uint32_t>(code & 15) : vxcard::blend_zero);
    set_state(state::z_func, fill.z_less_equal ? vxcard::compare_less_equal : vxcard::compare_less);

    if (caps_.multiple_textures) {
        if (fill.second) {
            if (fill.second != texture1_) {
                // Texture changes do not pass through set_state, so the queue has to be flushed by
                // hand.
                flush();
                if (device_.set_texture(1, fill.second))
                    texture1_ = fill.second;
                else
                    report_error(1, "card3d_set_fill_mode_for_polygon: failed setting texture 2");
            }
            // After a refused texture the pointers differ, and the second stage keeps the states
            // it had.
            if (texture1_ == fill.second) {
                set_stage_state(1, stage_state::colour_arg1, vxcard::arg_texture);
                set_stage_state(1, stage_state::colour_arg2, vxcard::arg_current);
                set_stage_state(1, stage_state::colour_op, vxcard::op_modulate);
            }
        } else if (texture1_) {
            // The stage is switched off before its texture is taken away. The flush after it is
            // still needed, since set_stage_state does not flush when the value was already set.
            set_stage_state(1, stage_state::colour_op, vxcard::op_disable);
            flush();
            device_.set_texture(1, nullptr);
            texture1_ = nullptr;
        }
    }

    if (!fill.texture) {
        // A run of colour fills sets stage 0 up once; later ones find a known NULL texture and
        // skip this block.
        if (texture0_ || !texture0_known_) {
            if (!set_stage_state(0, stage_state::colour_arg1, vxcard::arg_diffuse))
                report_error(1, "card3d_set_fill_mode_for_polygon: D3DTA_DIFFUSE failed");
            if (!set_stage_state(0, stage_state::colour_op, vxcard::op_select_arg1))
                report_error(1, "card3d_set_fill_mode_for_polygon: D3DTOP_SELECTARG1 failed");
            flush();
            device_.set_texture(0, nullptr);
            texture0_ = nullptr, texture0_known_ = true;
        }
        set_transparency(false, code);
        return;
    }
    if (fill.texture != texture0_ || !texture0_known_) {
        flush();
        if (!device_.set_texture(0, fill.texture)) {
            report_error(1, "card3d_set_fill_mode_for_polygon: failed setting texture");
            // Leaves texture0_ unchanged, so the next polygon with this texture tries again;
            // transparency and filtering are not touched.
            return;
        }
        texture0_ = fill.texture, texture0_known_ = true;
        set_stage_state(0, stage_state::colour_arg1, vxcard::arg_texture);
        set_stage_state(0, stage_state::colour_arg2, vxcard::arg_diffuse);
        set_stage_state(0, stage_state::colour_op, vxcard::op_modulate);
    }
    set_transparency(fill.transparent, code);
    if (fill.filter == 32)
        set_texture_filtering(default0_, default1_);
    else
        set_texture_filtering(fill.filter & 0x09, fill.filter & 0x11);
}

void card_pipeline::add_fan(const vxcard::world_vertex *points, int count, const card_fill &fill) {
    if (count < 3) return;
    const int needed = 3 * (count - 2);
    // Makes room before the states are set, so a fan that fits the buffer stays in one list. A fan
    // of 6 points needs 3 * 4 = 12 vertices.
    if (buffer_vertices - count_ < needed) flush();
    set_fill(fill);
    // A fan larger than the whole buffer goes out in full buffers of whole triangles.
    for (int i = 0; i + 2 < count; ++i) {
        // 9000 is a multiple of 3 and vertices are added in threes, so a flush here does not cut a
        // triangle.
        if (buffer_vertices - count_ < 3) flush();
        buffer_[count_++] = points[0];
        buffer_[count_++] = points[i + 1];
        buffer_[count_++] = points[i + 2];
    }
    frame_polygons += count - 2;
}

void card_pipeline::draw_triangles(const card_fill &fill, const vxcard::world_vertex *vertices, int count) {
    set_fill(fill);
    // set_fill flushes only on a change, so with an unchanged fill earlier polygons may still be
    // queued. Sending them first keeps the drawing order.
    flush();
    // Vertices beyond the last whole triangle are dropped: 8 vertices draw 6 and count 2 polygons.
    if (count >= 3) device_.draw_triangle_list(vertices, count - count % 3);
    frame_polygons += count / 3;
}

// Draws under the states already in force, so the caller sets them first. 21000 vertices go out as
// 9000, 9000 and 3000; since 9000 is a multiple of 3, no triangle is split between batches.
void card_pipeline::flush_turbo(const vxcard::world_vertex *vertices, int count) {
    if (count <= 0) {
        report_error(1, "card3d_flush_triangles_turbo_mode: Internal error !");
        return;
    }
    flush();
    while (count > 0) {
        const int n = std::min(count, buffer_vertices);
        device_.draw_triangle_list(vertices, n);
        frame_polygons += n / 3;
        vertices += n;
        count -= n;
    }
}

void card_pipeline::flush() {
    if (count_ == 0) return;
    device_.draw_triangle_list(buffer_.data(), count_);
    count_ = 0;
}
