#pragma once
// Engine state that outlives no world: the loaded flag and the one record of the loaded world.
struct dictionary_node;

// The one record of the loaded world. Loading a world clears and refills it.
struct world_globals_record {
    int editor_mode = 0;                        // 1: loaded with load flag 0x4
    int closing = 0;                            // set by the close
    dictionary_node *name_dictionary = nullptr; // the group names; kept across resets
    double atmospheric_effect_intensity = 0.0;  // fog intensity; 0: no fading with distance
    int brightness = 0;                         // stored negated: the get export returns -brightness
};

extern world_globals_record world_globals;
// 0 at start, 0 while a load runs, 1 only after a load succeeded; the close clears it.
extern int world_loaded;

// Unloads the world (with its bitmaps when `free_bitmaps` is not 0); world-guarded exports refuse
// afterwards.
void engine_close_world(int free_bitmaps);
