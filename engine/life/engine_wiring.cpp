#include "life/engine_wiring.h"

#include "core/collision/picking.h"
#include "core/polygons/animation_frames.h"
#include "core/polygons/polygon.h"
#include "formats/animations/animation2d.h"
#include "formats/binary_world/binary_hooks.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "formats/wld/wld_reader.h"
#include "life/world_binary.h"
#include "render/background/background.h"
#include "render/background/background_wld.h"
#include "render/card_backend.h"
#include "render/rendering_manager.h"
#include "services/card/card3d.h"
#include "services/card/card_frame.h"
#include "services/card/card_layers.h"
#include "services/card/card_rects.h"
#include "services/card/card_turbo.h"
#include "services/sound/sound_block.h"

namespace {

// The renderer draws through the card's frame, layers, turbo buffers and rectangles.
void wire_card() {
    card_back_end.begin_frame = card3d_before_each_render;
    card_back_end.draw_polygon = card3d_draw_polygon;
    card_back_end.draw_layers = card3d_draw_layer_list;
    card_back_end.end_frame = card3d_after_each_render;
    card_back_end.buffers_built = buff3d_are_built;
    card_back_end.build_buffers = buff3d_build_all_buffers;
    card_back_end.draw_buffers = buff3d_draw_all;
    card_back_end.render_width = card3d_get_render_width;
    card_back_end.render_height = card3d_get_render_height;
    card_back_end.draw_background_rect = card3d_draw_background_rect;
}

// The polygons learn a bitmap's draw type, fill and texels from the bitmaps table, and whether an
// animation shows a bitmap and how long its frames last from the animations.
void wire_bitmaps_and_animations() {
    polygon_bitmap_draw_type = bitmap_texture_draw_type;
    polygon_bitmap_fill = polygon_set_bitmap_fill;
    polygon_bitmap_index_at = bitmap_texture_get_index_at;
    animation_shows_bitmap = animation_uses_bitmap;
    animation_frame_time = animation_get_frame_time;
    // The bitmaps table counts, forgets and binds the backgrounds' pictures.
    background_bitmaps = {count_backgrounds_using, drop_background_pictures, bind_last_world_backgrounds};
}

// The window size picking scales by: the rendering manager's last measurement.
bool measured_window_size(int *width, int *height) {
    *width = rendering_manager.window_width;
    *height = rendering_manager.window_height;
    return *width > 0 && *height > 0;
}

// The world files hold the sound service's and the renderer's blocks, read and written by them;
// a binary world read is digested by the engine's load.
void wire_world_files() {
    wld_sounds.read = read_sound_block;
    wld_sounds.write = output_sounds;
    wld_backgrounds.read = read_background_block;
    wld_backgrounds.write = output_backgrounds;
    binary_hooks.collect_backgrounds = binary_world_collect_backgrounds;
    binary_hooks.create_background = binary_world_create_background;
    binary_hooks.digest = bfl_digest_world;
}

}  // namespace

void wire_engine() {
    wire_card();
    wire_bitmaps_and_animations();
    picking_window_size = measured_window_size;
    wire_world_files();
}
