#pragma once
// Reading a binary world file into the world's lists. The caller has made the main module; the
// file's static polygons go to its root list (or, in viewer mode, into the tree the file stores).
#include <cstddef>
#include <cstdint>

struct polygon;
struct group;

// 0 when everything was read. -1 when the file cannot be read or is not a well-formed file of the
// format (then nothing is built), and also -1 when some records were refused (reported; the rest
// of the world is built). `top` gets the file's top group (NULL when it has none).
int bfl_read_world(const char *path, polygon **root_list, group **top);
// The same for a file held in memory.
int bfl_read_world_from_memory(const std::uint8_t *data, std::size_t size, polygon **root_list, group **top);
