#include "core/world/world_state.h"

world_globals_record world_globals;
int world_loaded = 0;
