#pragma once
// Meshes exchanged with other tools: the .x text mesh, plain triangle lists (.raw), height grids
// given as point lists (.xyz, .dat, .asc) or as ESRI ASCII grids (.grd), and md2/anim3d models.
// Each reader fills a polygon list; the module steps put it in a new module "MAIN" of the world.
#include <cstddef>
#include <string>
#include <vector>

struct polygon;
struct group;
class made_files;

// ---- module steps (import_module.cpp): 0 or -1 ----

int engine_read_world_design_directx_format(const char *path);
int engine_read_world_design_raw_format(const char *path);
int engine_read_world_design_xyz_format(const char *path);
int engine_read_world_design_shp_format();
int engine_read_world_design_md2_format(const char *path);

// ---- shared by the readers (import_helpers.cpp) ----

// The whole file as NUL-terminated text (j_alloc), or NULL after "<caller>: cant load file" and the
// path, each on a line of its own, in the engine log.
char *load_imported_file(const char *path, std::size_t *size, const char *caller);
// The plane of a polygon built by a reader, from its first three corners: 0. A corner repeated
// among them (one welded onto its neighbour) gives none, though the polygon may still draw a face:
// then the points that add nothing to the outline go first, as set_derived_values drops them (with
// its warning), and the plane is taken from the corners left. A polygon still without a plane
// stays, disabled: -1.
int calculate_imported_polygon_plane(polygon *poly);
// The plane, box and brightness of a polygon built by a reader, after its redundant points go.
void set_derived_values(polygon *poly);
// Pushes the polygon on the list: 0; on failure it is freed after the report `failure`: -1.
int push_imported_polygon(polygon *poly, polygon **list, const char *failure);
// A triangle's plane (one without area stays, disabled), box and brightness, then the push.
int finish_imported_triangle(polygon *poly, polygon **list, const char *failure);

// ---- .x text meshes (x_reader.cpp, x_writer.cpp) ----

struct x_material {
    double face[4] = {0, 0, 0, 1};
    double power = 0;
    double specular[3] = {0, 0, 0};
    double emissive[3] = {0, 0, 0};
    std::string texture;  // empty: none
    std::string name;     // the name of a top-level definition
};

struct x_model {
    std::vector<double> vertices;  // x, y, z, u, v per vertex (x, y, z already times 100)
    std::vector<std::vector<int>> faces;
    std::vector<int> face_materials;
    std::vector<x_material> materials;
};

// Reads the file into the model: 0, or -1 (reported, with a dump of where reading stopped).
int engine_load_x_file(const char *path, x_model &model);
// The same on text in memory (the first `size` bytes).
int engine_load_x_text(const char *text, std::size_t size, x_model &model, const char *file_name);
// One polygon per face, pushed on *list: 0, or -1 (polygons made before the failure stay).
int engine_convert_x_world_to_polygons(x_model &model, polygon **list);
// Writes the group's polygons (its enabled parts) as one mesh; the old file stays whole when the
// write fails. 0, or -1 (also for a group without extent, which is written all the same). The
// replacements `pictures` holds (files written beside the pictures they replace) go in with the
// mesh as one set, or none of them.
int engine_save_directX_format(const char *path, group *g, made_files *pictures = nullptr);

// ---- triangle lists (raw_format.cpp) ----

int engine_load_raw_file(const char *path, polygon **list);
int engine_load_raw_text(const char *text, std::size_t size, polygon **list);
int engine_save_raw_format(const char *path, group *g);

// ---- point grids (point_grid.cpp, grid_triangulate.cpp) ----

// rows x columns points, x y z each, row by row.
struct point_grid {
    int columns = 0;
    int rows = 0;
    std::vector<double> xyz;
};

// Point lists: three numbers a point (four for asc, whose fourth is passed over). 0 or -1.
int create_point_array_from_xyz_text(const char *text, std::size_t size, bool four_numbers, point_grid &grid);
// ESRI ASCII grids. 0 or -1.
int create_point_array_from_xyz_text_grd(const char *text, std::size_t size, point_grid &grid);
// The file by its extension (grd, asc, any other: three numbers), triangulated: two triangles a
// cell pushed on *list. 0 or -1.
int engine_load_xyz_file(const char *path, polygon **list);
int engine_triangulate_point_grid(point_grid &grid, polygon **list);
