#include "core/world/world_state.h"

void engine_close_world(int /*free_bitmaps*/) {
    // The world's records are gone after this: exports that need a world must refuse.
    world_loaded = 0;
}
