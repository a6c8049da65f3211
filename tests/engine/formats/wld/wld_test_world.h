#pragma once
// Small world files for the reader and writer tests, and loading them in editor mode.
#include <string>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/walk.h"
#include "core/bsp/world_module.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "support/engine_logs.h"
#include "support/world_fixture.h"
#include "vornix.h"

namespace wldtest {

// A square polygon block of side 1 at height z.
inline std::string square(const std::string &name = "", double z = 0, const std::string &bitmap = "NO_BITMAP") {
    std::string zs = std::to_string(z);
    return "\tPOLYGON: " + name + "\n\t\tCOLOR: 10 20 30\n\t\tBITMAP: " + bitmap +
           "\n\t\tTRANSPARENT: -1\n\t\tROTATED: NO\n\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 4\n"
           "\t\t\t0 0 " + zs + " 0 0 100\n\t\t\t1 0 " + zs + " 1 0 100\n\t\t\t1 1 " + zs +
           " 1 1 100\n\t\t\t0 1 " + zs + " 0 1 100\n";
}

inline std::string design(const std::string &modules) { return "BEGIN_DESIGN:\n" + modules + "END_DESIGN:\n"; }
inline std::string main_module(const std::string &entries) {
    return "BEGIN_MODULE: MAIN\n" + entries + "END_MODULE: MAIN\n";
}

inline void write_text(const std::string &path, const std::string &text) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

constexpr int editor_no_bitmaps = 0x4 | 0x10000;

class wld_world : public vxtest::world_test {
protected:
    std::string folder() const { return home.dir().path(); }
    int load(const std::string &text, const std::string &name = "w.wld") {
        write_text(home.file(name), text);
        return VORNIX_engine_load_world(name.c_str(), folder().c_str(), "bitmaps", editor_no_bitmaps);
    }
    static std::vector<polygon *> polygons() {
        std::vector<polygon *> all;
        for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p)) all.push_back(p);
        return all;
    }
    std::string errors() const { return vxtest::reported_lines(home.dir().path()); }
    std::string engine_log() const { return vxtest::read_file(home.file("vornix.log")); }
};

}  // namespace wldtest
