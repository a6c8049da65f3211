#pragma once
// The tracks of the loaded world.
#include "core/tracks/track.h"

// Takes the track out of the world's list, clears the track of every camera that follows it and
// frees it: 0, or -1 when the world does not hold it (nothing freed).
int delete_world_track(track *t);
// Frees every track of the world (no camera keeps one); the number freed.
int delete_all_world_tracks();
