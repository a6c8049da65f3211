#pragma once
// What a change of brightness, atmospheric intensity or culling depth must bring up to date: the
// fade distance of every polygon, the nodes' visibility and the world's average fade distance.

// 0; -1 without modules, after "<worker>: main_mdl==NULL\nplease load world first\n". The nodes'
// visibility is recomputed for the main module, or for every module with `every_module`.
int refresh_fade_distances(const char *worker, bool every_module);
