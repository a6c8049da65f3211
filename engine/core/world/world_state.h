#pragma once
// The engine state: the world block (the world's lists and every setting that comes and goes with a
// world) and the shared tables that outlive worlds. Each piece is the record of the subsystem that
// owns it; the world block is one value, so it can be set aside whole while a second world is
// loaded and put back afterwards. Whether a world is loaded, and in which mode, is the frame's
// world status.
#include "core/frame/world_status.h"
#include "core/world/load_options.h"
#include "core/world/render_settings.h"
#include "core/world/speed_database_state.h"
#include "core/world/world_lists.h"

struct dictionary_node;
struct bitmap_texture;

struct world_block_record {
    world_lists_record lists;
    load_options_record load;
    render_settings_record render;
    motion_settings_record motion;
    speed_database_record speed_database;
    unsigned char closing = 0;  // set by the engine's close
    int block_exists = 0;  // 1 from a reset to the unload: unloading does nothing without a block
};

// What every world shares and a reset of the world block keeps.
struct shared_tables_record {
    bitmap_texture *bitmaps = nullptr;  // the bitmaps table; kept across loads unless freed
    int loaded_bitmaps_count = 0;  // made by the last loading of a world's bitmaps
    dictionary_node *name_dictionary = nullptr;  // the group names
};

struct engine_state_record {
    world_block_record world;
    shared_tables_record shared;
    int blocks_set_aside = 0;  // world blocks taken out by set_world_block_aside, not yet restored
    // While a world is loaded in a block of its own to be added to the world set aside: that world's
    // lists, whose names the added world's records keep apart from (see written_names::met_before).
    const world_lists_record *lists_added_to = nullptr;
};

extern engine_state_record engine_state;

// Short names for the pieces, by owner.
inline world_lists_record &world_lists = engine_state.world.lists;
inline load_options_record &load_options = engine_state.world.load;
inline render_settings_record &render_settings = engine_state.world.render;
inline motion_settings_record &motion_settings = engine_state.world.motion;
inline shared_tables_record &shared_tables = engine_state.shared;
inline speed_database_record &speed_database = engine_state.world.speed_database;

// Takes the world block out whole and leaves a cleared one (no block: unloading does nothing);
// the shared tables stay, so a world loaded next shares them.
world_block_record set_world_block_aside();
// Puts a block taken out back. The block in place must have been unloaded (its lists are gone).
void restore_world_block(world_block_record &&saved);
