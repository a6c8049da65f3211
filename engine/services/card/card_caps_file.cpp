#include "services/card/card_caps_file.h"

#include <cstdio>
#include <string>

#include "core/log/log_files.h"

bool card3d_write_caps_file(const vxcard::device_caps &caps, const char *device_name) {
    const char *folder = log_folder();
    if (!folder) return false;
    const std::string path = std::string(folder) + "/card3d.txt";
    if (std::FILE *existing = std::fopen(path.c_str(), "r")) {
        std::fclose(existing);
        return false;
    }
    std::FILE *f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    std::fprintf(f, "3D card capabilities\n--------------------\n");
    std::fprintf(f, "\n device\t%s\n", device_name ? device_name : "");
    std::fprintf(f, "\n dwMinTextureWidth\t%d\n", caps.min_texture_width);
    std::fprintf(f, "dwMinTextureHeight\t%d\n", caps.min_texture_height);
    std::fprintf(f, "dwMaxTextureWidth\t%d\n", caps.max_texture_width);
    std::fprintf(f, "dwMaxTextureHeight\t%d\n", caps.max_texture_height);
    std::fprintf(f, "dwMaxTextureAspectRatio\t%d\n", caps.max_aspect_ratio);
    // Our own flag values: 1 when the device offers the feature.
    const struct {
        const char *name;
        bool on;
    } flags[] = {
        {"square textures only", caps.square_only}, {"texture alpha", caps.texture_alpha},
        {"bilinear filtering", caps.bilinear},      {"two textures at once", caps.multiple_textures},
        {"vertex fog", caps.vertex_fog},            {"table fog", caps.table_fog},
        {"depth fog", caps.w_fog},                  {"sort-independent antialiasing", caps.antialias},
    };
    std::fprintf(f, "\n\tcapabilities\n\t------------\n");
    for (const auto &flag : flags) std::fprintf(f, "\t\t%s\t%d\n", flag.name, flag.on ? 1 : 0);
    std::fprintf(f, "\n\n------------------------\nTo regenerate this file: delete the file and run the program again\n");
    return std::fclose(f) == 0;
}
