#include "core/world/world_state.h"

#include <utility>

engine_state_record engine_state;

world_block_record set_world_block_aside() {
    world_block_record saved = std::move(engine_state.world);
    engine_state.world = world_block_record{};
    ++engine_state.blocks_set_aside;
    return saved;
}

void restore_world_block(world_block_record &&saved) {
    engine_state.world = std::move(saved);
    if (engine_state.blocks_set_aside > 0) --engine_state.blocks_set_aside;
}
