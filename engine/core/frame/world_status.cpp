/*
 * Defines the single world status record, zeroed: no world loaded.
 */
#include "core/frame/world_status.h"

world_status_record world_status;
