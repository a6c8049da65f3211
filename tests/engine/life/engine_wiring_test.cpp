// The upcalls the lower layers make are all handed in at the engine's start: a slot left empty
// makes its caller quietly fall back (a SOUND: block refused, a picture never bound, a card frame
// never drawn), so each one is checked here.
#include <gtest/gtest.h>

#include "core/collision/picking.h"
#include "core/polygons/animation_frames.h"
#include "core/polygons/polygon.h"
#include "formats/binary_world/binary_hooks.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "formats/wld/wld_reader.h"
#include "life/engine_life.h"
#include "render/card_backend.h"
#include "support/world_fixture.h"

namespace {

using EngineWiring = vxtest::world_test;

// Each slot is only compared with nullptr and none is called, so this tells whether a slot is
// filled, not what its function does. A new upcall needs its own row in the table to be covered.
TEST_F(EngineWiring, EveryUpcallIsHandedInAtTheStart) {
    // This has to stand before the table: the rows read the pointers while the array is being
    // built, so a start placed below it would leave the state from before the start in them.
    engine_init_once();
    const struct {
        // Printed when the check fails, because the bool beside it cannot tell which pointer was
        // null.
        const char *slot;
        // A copy of the answer taken when the row is built; a slot set or cleared afterwards does
        // not change it.
        bool filled;
    } slots[] = {
        {"polygon_bitmap_draw_type", polygon_bitmap_draw_type != nullptr},
        {"polygon_bitmap_fill", polygon_bitmap_fill != nullptr},
        {"polygon_bitmap_index_at", polygon_bitmap_index_at != nullptr},
        {"animation_shows_bitmap", animation_shows_bitmap != nullptr},
        {"animation_frame_time", animation_frame_time != nullptr},
        {"picking_window_size", picking_window_size != nullptr},
        {"background_bitmaps.count_using", background_bitmaps.count_using != nullptr},
        {"background_bitmaps.drop", background_bitmaps.drop != nullptr},
        {"background_bitmaps.bind_last_world", background_bitmaps.bind_last_world != nullptr},
        {"wld_sounds.read", wld_sounds.read != nullptr},
        {"wld_sounds.write", wld_sounds.write != nullptr},
        {"wld_backgrounds.read", wld_backgrounds.read != nullptr},
        {"wld_backgrounds.write", wld_backgrounds.write != nullptr},
        {"binary_hooks.collect_backgrounds", binary_hooks.collect_backgrounds != nullptr},
        {"binary_hooks.create_background", binary_hooks.create_background != nullptr},
        {"binary_hooks.digest", binary_hooks.digest != nullptr},
        {"card_back_end.begin_frame", card_back_end.begin_frame != nullptr},
        {"card_back_end.draw_polygon", card_back_end.draw_polygon != nullptr},
        {"card_back_end.draw_layers", card_back_end.draw_layers != nullptr},
        {"card_back_end.end_frame", card_back_end.end_frame != nullptr},
        {"card_back_end.buffers_built", card_back_end.buffers_built != nullptr},
        {"card_back_end.build_buffers", card_back_end.build_buffers != nullptr},
        {"card_back_end.draw_buffers", card_back_end.draw_buffers != nullptr},
        {"card_back_end.render_width", card_back_end.render_width != nullptr},
        {"card_back_end.render_height", card_back_end.render_height != nullptr},
        {"card_back_end.draw_background_rect", card_back_end.draw_background_rect != nullptr},
    };
    // EXPECT rather than ASSERT lets the loop go on after an empty slot, so one run names every
    // slot that is missing instead of just the first.
    for (const auto &s : slots) EXPECT_TRUE(s.filled) << s.slot;
}

}  // namespace
