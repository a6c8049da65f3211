#pragma once
// The binary world files in the engine's load and save: the module the reader fills, the digest of
// what it read, and the renderer's backgrounds handed in to the format.
#include <cstddef>
#include <cstdint>
#include <vector>

struct polygon;
struct group;
struct binary_background;
namespace bwf {
struct header;
}

// The renderer's backgrounds as the binary world format saves them (only the marked ones with
// `marked_only`), and a background made from a saved one at the end of the list: 0, or -1.
void binary_world_collect_backgrounds(bool marked_only, std::vector<binary_background> &out);
int binary_world_create_background(const binary_background &r);
// Reads the binary world file into a new main module: 0, or -1 (reported).
int engine_read_world_design_binary_format(const char *path);
// The same for a file held in memory (where no file exists: fuzzing).
int engine_read_world_binary_from_memory(const std::uint8_t *data, std::size_t size);
// The top group of the binary world read last (NULL when it had none, or for another format); it
// lives as long as the world it was read into.
group *binary_world_top_group();
// Links what the reader made: the main module, the player, fathers, tracks, chase targets, the
// bitmaps, the current background, the draw types, the default camera. 0, or -1 without a main
// module.
int bfl_digest_world(polygon *first, const bwf::header &h, group *top);
