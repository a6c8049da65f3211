#pragma once
// Height-field terrain: a picture's colour magnitudes become heights over a 2000 x 2000 grid.
struct group;

// The triangles of the picture (a BMP image of winbmp.h, 8 or 24 bits), resampled to about
// `polygons` triangles, heights rounded to multiples of `step`, as the group "Terrain" in the main
// module of an editor-mode world. NULL (reported) on failure.
group *engine_create_terrain_group_from_image(const unsigned char *image, double step, int polygons);
// The same from a BMP file.
group *engine_create_terrain_group_from_bitmap(const char *file, double step, int polygons);
// Reads a BMP or a JPEG (extension jpg, any case) picture into a 24-bit image without writing any
// file; NULL when it cannot be read.
unsigned char *terrain_read_picture(const char *file);
