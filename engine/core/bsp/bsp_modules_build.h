#pragma once
// Building the BSP trees of a world's modules after its objects were immersed, with the plane
// cache beside the world file: "<world file>.bsp2", the world signature followed by the planes of
// every node in build order. A cache whose signature matches gives the planes without any search;
// any other cache is written anew (by a temporary file and a rename) once the build has searched.

struct world_module;

// The main module's tree unless main-module trees are off, the other modules' trees when object
// trees are on; then fade distances, the static objects placed again, boxes and fade maxima for
// every module. Statistics of the main module go to the engine log.
void build_modules_bsp_trees(world_module *modules, world_module *main);

// The cache file of the world file path: path + ".bsp2".
const char *bsp_cache_suffix();
