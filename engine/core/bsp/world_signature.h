#pragma once
// The world signature: four numbers that change whenever the geometry of the modules that get a
// BSP tree changes (or the BSP precision does). The plane cache and the speed database are used
// only while the signature they were made for still matches.

struct world_module;

// (polygons, points, sum of coordinates, weighted sum x BSP precision) over the modules that get a
// BSP tree.
void calculate_world_signature(world_module *modules, double *signature);

// 1 when the two signatures describe the same world: equal counts, coordinate sums within 0.1 and
// weighted sums within 10; else 0, with the differing polygon count logged.
int world_signatures_match(const double *stored, const double *current);
