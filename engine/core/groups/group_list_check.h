#pragma once
// The check every group list export makes before it reads or writes anything.
#include "vornix_types.h"

// True when every entry of the list is a live group (or 0 where the world is allowed); otherwise
// false after the group check's report of the first entry that is not, then "<export>: entry <i>
// of the list is not a group; nothing was done". A list found whole is remembered with the handle
// table's change count: the same list passed again while the count stands is not looked up again.
bool checked_groups(const char *export_name, const vornix_handle groups[], int count, bool world_allowed);
