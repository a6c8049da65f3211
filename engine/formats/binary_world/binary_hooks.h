#pragma once
// What the binary world files need of the layers above the formats: the sky backgrounds belong to
// the renderer, and the digest of a read world to the engine's life cycle. The engine's wiring hands
// their functions in here at the start.
#include <string>
#include <vector>

#include "formats/binary_world/binary_layout.h"

struct polygon;
struct group;

// A sky background as the file stores it: one picture only.
struct binary_background {
    std::string name;
    std::string picture;  // file-name part of the first picture's bitmap name; empty when none
    int pictures_kind = 0;
    double distance = 0, bottom = 0, bottom_intensity = 0, intensity_step = 0;
};

struct binary_world_hooks {
    // The backgrounds to save, in list order: all, or with `marked_only` those whose save flag is 1.
    void (*collect_backgrounds)(bool marked_only, std::vector<binary_background> &out) = nullptr;
    // Adds a background read from a file to the world: 0, or -1 (reported).
    int (*create_background)(const binary_background &b) = nullptr;
    // Digests the world just read (bitmaps, tracks, chases, cameras): 0, or -1 (reported).
    int (*digest)(polygon *first, const bwf::header &h, group *top) = nullptr;
};
extern binary_world_hooks binary_hooks;
