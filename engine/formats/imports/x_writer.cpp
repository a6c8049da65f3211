// Writing a group's polygons as one .x text mesh: one material per polygon, the points scaled into
// a cube from -8 to 8 about the group's centre, with the engine's z axis (up) as the file's y axis
// and the engine's x axis as the file's negative z axis. The text is made in memory and replaces
// the file in one step, so a failed save leaves the old file whole.
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "core/files/file_helpers.h"
#include "core/groups/group.h"
#include "core/log/report.h"
#include "core/polygons/polygon.h"
#include "core/text/append_format.h"
#include "core/text/jstring.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "formats/imports/import_text.h"
#include "formats/imports/imports.h"

namespace {

// The bitmap's file title followed by .bmp.
std::string texture_name(const polygon *p) {
    const char *name = p->bitmap ? bitmap_texture_get_name(p->bitmap) : p->bitmap_name;
    if (!name || !*name) return std::string();
    char title[1024];
    str_get_file_name_without_extension(title, sizeof title, name);
    return std::string(title) + ".bmp";
}

}  // namespace

int engine_save_directX_format(const char *path, group *g, made_files *pictures) {
    const import_text::c_numbers numbers;
    std::vector<polygon *> polygons;
    int points = 0;
    for (polygon *p = group_get_first_polygon(g); p; p = group_get_next_polygon(g, p)) {
        polygons.push_back(p);
        points += p->num_points;
    }
    std::string out;
    out += "xof 0303txt 0032\n# made by the vornix engine\n\n\nHeader {\n\t1;\n\t0;\n\t1;\n}\n";
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        const polygon *p = polygons[i];
        appendf(out, "\nMaterial Material%d {\n", static_cast<int>(i));
        appendf(out, "\t%.6lf;\t%.6lf;\t%.6lf;\t1.000000;;\n", p->rgb[0] / 255.0, p->rgb[1] / 255.0, p->rgb[2] / 255.0);
        appendf(out, "\t%.6lf;\n", 0.0);
        for (int k = 0; k < 2; ++k) appendf(out, "\t%.6lf;\t%.6lf;\t%.6lf;;\n", 0.0, 0.0, 0.0);
        const std::string texture = texture_name(p);
        // The reader takes the name up to the next quote: one with a quote is not written.
        if (texture.find('"') != std::string::npos) {
            reportf("engine_save_directX_format: the bitmap name %.300s holds a quote\n", texture.c_str());
            return -1;
        }
        if (!texture.empty()) appendf(out, "\tTextureFilename {\n\t\t\t\"%.900s\";\n\t\t}\n", texture.c_str());
        out += "\n\t}\n";
    }
    appendf(out, "Mesh {\n\t%d;\n", points);

    int result = 0;
    double box[6];
    group_get_bounding_box(g, box);
    double centre[3], h = 0;
    for (int k = 0; k < 3; ++k) {
        centre[k] = (box[k] + box[k + 3]) / 2;
        if ((box[k + 3] - box[k]) / 2 > h) h = (box[k + 3] - box[k]) / 2;
    }
    if (!(h > 0)) {
        reportf("engine_save_directX_format: bad world or internal error !\n");
        h = 1;
        result = -1;
    } else if (h < 1e-30) {
        reportf("engine_save_directX_format: a very strange world\n");
        h = 1;
        result = -1;
    }
    const double f = 8 / h;
    int written = 0;
    for (const polygon *p : polygons)
        for (const point *q = p->points; q; q = q->next) {
            const bool last = ++written == points;
            appendf(out, last ? "\t% .16lf;\t% .16lf;\t% .16lf;;\n" : "\t% .16lf;\t% .16lf;\t% .16lf;,\n",
                   f * (q->y - centre[1]), f * (q->z - centre[2]), -f * (q->x - centre[0]));
        }

    appendf(out, "\n\t%d;\n", static_cast<int>(polygons.size()));
    int vertex = 0;
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        const polygon *p = polygons[i];
        appendf(out, "\t%d;\t", p->num_points);
        for (int k = 0; k < p->num_points; ++k, ++vertex) {
            if (k + 1 < p->num_points)
                appendf(out, "%d,", vertex);
            else
                appendf(out, i + 1 < polygons.size() ? "%d;,\n" : "%d;;\n\n", vertex);
        }
    }

    const int count = static_cast<int>(polygons.size());
    appendf(out, "\tMeshMaterialList {\n");
    appendf(out, "\n\t\t%d;\n\t\t%d;\n", count, count);
    for (int i = 0; i < count; ++i) appendf(out, i + 1 < count ? "\t\t%d,\n" : "\t\t%d;;\n", i);
    for (int i = 0; i < count; ++i) appendf(out, "\t\t{Material%d}\n", i);
    out += "\t}\n\n";

    appendf(out, "\tMeshTextureCoords {\n\t\t%d;\n", points);
    written = 0;
    for (const polygon *p : polygons)
        for (const point *q = p->points; q; q = q->next) {
            const bool last = ++written == points;
            appendf(out, last ? "\t\t% .16lf;\t% .16lf;;\n" : "\t\t% .16lf;\t% .16lf;,\n", q->u, q->v);
        }
    out += "\t}\n\n";
    out += "} #closing the mesh\n\n";

    if ((pictures ? save_memory_to_file_with(path, out.data(), out.size(), *pictures)
                  : save_memory_to_file(path, out.data(), out.size())) != 0) {
        reportf("engine_save_directX_format: coudnt open file %.900s: %s\n", path ? path : "", std::strerror(errno));
        return -1;
    }
    return result;
}
