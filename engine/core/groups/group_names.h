#pragma once
// The unique group names of the world's name dictionary.
#include "core/groups/group.h"

// Copies the given name (cut to GROUP_NAME_MAX_LENGTH) into `unique`, a buffer of GROUP_NAME_BUFFER_SIZE
// bytes, turns blanks into '_', numbers it when taken ("door" gives door_2) and registers it. A
// number never gives a name a chase would find a camera or an object by (see
// group_name_reaches_camera_or_object). 0, or -1 when it could not be registered.
int group_register_unique_name(const char *given, char *unique);
// Whether a chase's lookup, which tries objects and cameras before groups, reaches a camera or an
// object by this name, in the world or in the world it is being added to. A world in editor mode
// keeps no objects (groups stand for them): only cameras count there.
bool group_name_reaches_camera_or_object(const char *name);
// Gives the group the next free number of its name (its own name still counting as taken), away
// from the names of cameras and objects too; the base name stays. 0, or -1 (the name unchanged).
int group_number_name_away(group *g);
// Takes a name out of the dictionary (nothing for NULL).
void group_unregister_name(const char *name);
