#include "life/engine_wiring.h"

#include "render/card_backend.h"
#include "services/card/card3d.h"
#include "services/card/card_frame.h"
#include "services/card/card_layers.h"
#include "services/card/card_rects.h"
#include "services/card/card_turbo.h"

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

}  // namespace

void wire_engine() {
    wire_card();
}
