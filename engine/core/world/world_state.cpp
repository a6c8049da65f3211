#include "core/world/world_state.h"

#include <utility>

#include "core/groups/group_index.h"

engine_state_record engine_state;

world_block_record set_world_block_aside() {
    group_membership_changed();
    world_block_record saved = std::move(engine_state.world);
    engine_state.world = world_block_record{};
    ++engine_state.blocks_set_aside;
    return saved;
}

void restore_world_block(world_block_record &&saved) {
    group_membership_changed();
    engine_state.world = std::move(saved);
    if (engine_state.blocks_set_aside > 0) --engine_state.blocks_set_aside;
}
