#pragma once
// What the editor's fuzz targets share: the error log kept in a fresh folder below /tmp, and the
// check that every point of a group is still a finite place.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <string>

#include "engine/entity_calls.h"
#include "engine/world_calls.h"
#include "errors/err_log.h"

namespace braxel {

// Makes a fresh folder below /tmp (or falls back to /tmp itself), points `log` at a file in it and
// makes `log` the application's error log; returns the folder. The folder goes when the program
// ends, so runs leave nothing behind.
inline std::string fuzz_log_to_scratch(ErrLog &log) {
    struct Scratch {
        std::string folder;
        ~Scratch() {
            set_app_err_log(nullptr);
            std::error_code ignored;
            if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
        }
    };
    static Scratch scratch;
    char pattern[] = "/tmp/braxel-fuzz-XXXXXX";
    const bool made = mkdtemp(pattern) != nullptr;
    const std::string folder = made ? pattern : "/tmp";
    if (made) {
        std::error_code ignored;
        if (!scratch.folder.empty()) std::filesystem::remove_all(scratch.folder, ignored);
        scratch.folder = folder;
    }
    log.LogFile = folder + "/Braxel_Error.log";
    set_app_err_log(&log);
    return folder;
}

inline bool group_points_finite(std::uint32_t group) {
    for (std::uint32_t p = engine::group_first_polygon(group); p; p = engine::group_next_polygon(group, p))
        for (std::uint32_t pt = engine::polygon_first_point(p); pt; pt = engine::point_next(pt)) {
            double xyz[3];
            engine::point_xyz(pt, xyz);
            for (double v : xyz)
                if (!std::isfinite(v)) return false;
        }
    return true;
}

}  // namespace braxel
