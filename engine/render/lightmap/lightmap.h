#pragma once
// Light maps: a small 24-bit picture of the light that the world's lights throw on one polygon,
// sampled at the centre of every texel with the per-point lighting formula, over a planar mapping
// of the polygon (its two coordinates other than the one along which its normal is largest, scaled
// to 0 .. 1 over its extent).

struct polygon;
struct point;

// Texture coordinate sets: 3 the bitmap's u, v; 6 the second bitmap's u2, v2.
constexpr int LIGHTMAP_SET_BITMAP = 3;
constexpr int LIGHTMAP_SET_SECOND_BITMAP = 6;

// Sets the pair of coordinates `set` of every point by the planar mapping. The projection code
// (0: u from x, v from y; 1: u from x, v from z; 2: u from y, v from z), or -1.
int polygon_set_texture_coords(polygon *poly, int set);
// Spreads the value at `index` of the points a, b, c over the polygon's points: 0, or -1.
int polygon_set_texture_coord_according_to_three_points(polygon *poly, int index, const point *a, const point *b,
                                                        const point *c);
// While a map is made, every few rows advance the host's progress step (core/log/host_progress.h)
// to base + span x (rows done / rows) of total; total 0 reports nothing. A stop the host asks for
// stops the map: it fails, and lightmap_stop_asked() answers true until lightmap_clear_stop().
void lightmap_report_rows(long long base, long long span, long long total);
bool lightmap_stop_asked();
void lightmap_clear_stop();
// 0 with the texels (red, green, blue rows from the smallest v; j_alloc, owned by the caller),
// 1 when fewer than min_texels would be made (nothing allocated), -1 on failure or a stop. texel_size 0 gives
// max_size x max_size; a negative one, and sizes whose bytes overflow, are refused.
int polygon_create_lightmap_rgb24(polygon *poly, int max_size, int min_texels, double texel_size, int set,
                                  int ray_tracing, unsigned char **pixels, int *width, int *height);
// The number of threads that made texels of the last map made (for tests: its texels are shared by
// the engine's workers, vx_pool).
int lightmap_workers_of_last_map();
// The light map as an in-memory 24-bit BMP image (j_alloc), or NULL when none was made.
unsigned char *polygon_create_lightmap_image(polygon *poly, int max_size, int min_texels, double texel_size, int set,
                                             int ray_tracing);
// Writes that image to `path`: -1 when there is none, else the writer's result.
int polygon_create_lightmap_file(const char *path, polygon *poly, int max_size, int min_texels, double texel_size,
                                 int set, int ray_tracing);
