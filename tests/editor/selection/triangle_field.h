#pragma once
// A world file of large groups of triangles on a grid (two per cell, corners on the grid's
// nodes, so neighbouring triangles share places), written for the engine to load in one go:
// adding that many polygons one by one would take the engine far longer.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace braxel::test {

using FieldGroups = std::vector<std::pair<std::string, int>>;  // group name, triangles

// Writes the world; false when the file cannot be written.
inline bool write_triangle_field(const std::string &file, const FieldGroups &groups) {
    std::FILE *f = std::fopen(file.c_str(), "w");
    if (!f) return false;
    std::fprintf(f, "BEGIN_DESIGN:\n");
    for (const auto &[group, triangles] : groups) {
    int columns = 1;
    while (columns * columns * 2 < triangles) ++columns;
    std::fprintf(f, "BEGIN_MODULE: %s\n", group.c_str());
    for (int i = 0; i < triangles; ++i) {
        int cell = i / 2;
        double x = (cell % columns) * 10.0, y = (cell / columns) * 10.0;
        std::fprintf(f, "\tPOLYGON: t%d\n\t\tCOLOR: 0 128 255\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n\t\tROTATED: NO\n"
                        "\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 3\n", i);
        if (i % 2 == 0)
            std::fprintf(f, "\t\t\t%g %g 0 0 0 100\n\t\t\t%g %g 0 0 1 100\n\t\t\t%g %g 0 1 0 100\n", x, y, x, y + 10, x + 10, y);
        else
            std::fprintf(f, "\t\t\t%g %g 0 1 0 100\n\t\t\t%g %g 0 0 1 100\n\t\t\t%g %g 0 1 1 100\n", x + 10, y, x, y + 10,
                         x + 10, y + 10);
    }
    std::fprintf(f, "END_MODULE: %s\n", group.c_str());
    }
    std::fprintf(f, "BEGIN_MODULE: MAIN\n");
    for (const auto &g : groups)
        std::fprintf(f, "\tOBJECT:\n\t\tMODULE_NAME: %s\n\t\tMATRIX:\n\t\t\t1 0 0 0\n\t\t\t0 1 0 0\n\t\t\t0 0 1 0\n"
                        "\t\t\t0 0 0 1\n\tEND_OBJECT:\n", g.first.c_str());
    std::fprintf(f, "END_MODULE: MAIN\nEND_DESIGN:\n");
    return std::fclose(f) == 0;
}

}  // namespace braxel::test
