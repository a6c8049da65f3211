#pragma once
// The unique group names of the world's name dictionary.
#include "core/groups/group.h"

// Copies the given name (cut to GROUP_NAME_MAX_LENGTH) into `unique`, a buffer of GROUP_NAME_BUFFER_SIZE
// bytes, turns blanks into '_', numbers it when taken ("door" gives door_2) and registers it.
// 0, or -1 when it could not be registered.
int group_register_unique_name(const char *given, char *unique);
// Takes a name out of the dictionary (nothing for NULL).
void group_unregister_name(const char *name);
