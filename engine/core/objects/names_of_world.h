#pragma once
// The names a world's records bear, told to the names of a read that adds a world to it (see
// written_names::met_before): the added records and every reference to them are numbered away from
// them. Groups, cameras and dynamic objects, as one table (a chase looks among all three), tracks
// and polygons: the kinds a reference names. Animations are not told: an added animation of a name
// the world has is the world's (the add merges them).
#include "core/text/written_names.h"

struct world_lists_record;

void tell_names_of_world(const world_lists_record &lists, written_names &names);
