#pragma once
// What the guards of the exports need to know about the world: whether one is loaded and in which
// mode. The world model keeps it up to date; the frame reads nothing else of the world.

struct world_status_record {
    int loaded = 0;       // 0 at start and while a load runs; 1 only after a load succeeded
    int editor_mode = 0;  // the mode of the loaded (or loading) world
};

extern world_status_record world_status;

// 1 when a world is loaded in editor mode.
inline bool world_in_editor_mode() { return world_status.loaded && world_status.editor_mode; }
