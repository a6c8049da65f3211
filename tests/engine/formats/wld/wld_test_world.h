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
inline std::string module(const std::string &name, const std::string &entries) {
    return "BEGIN_MODULE: " + name + "\n" + entries + "END_MODULE: " + name + "\n";
}

// A static placement of the module, moved along x.
inline std::string placement(const std::string &module, double x = 0) {
    return "\tOBJECT:\n\t\tMODULE_NAME: " + module + "\n\t\tMATRIX:\n\t\t\t1 0 0 0\n\t\t\t0 1 0 0\n\t\t\t0 0 1 0\n\t\t\t" +
           std::to_string(x) + " 0 0 1\n\tEND_OBJECT:\n";
}

// A dynamic object of the module at x (from its father, when it has one), following the track.
inline std::string object(const std::string &name, const std::string &module, const std::string &father,
                          const std::string &track, double x) {
    return "\tDYNAMIC: " + name + "\n\t\tMODULE_NAME: " + module + "\n" +
           (father.empty() ? "" : "\t\tFATHER: " + father + "\n") +
           "\t\tTYPE: regular\n\t\tCONTROL: COMPUTER\n\t\tTRACK: " + track +
           " 0 0 0\n\t\tCHASE: NO_CHASE\n\t\tCHASE_TYPE: NO_CHASE\n\t\tCHASE_DISTANCE: 0\n"
           "\t\tPHYSICS: SPEED: 0 0 0 FORCE: 0 0 0 MAX_SPEED: 1 FRICTION: 0 ELASTICITY: 0\n"
           "\t\tMATRIX:\n\t\t\t1 0 0\n\t\t\t0 1 0\n\t\t\t0 0 1\n\t\tLOCATION: " + std::to_string(x) + " 0 0\n\t\tSCALE: 1 1 1\n"
           "\tEND_OBJECT: " + name + "\n";
}

// A track from the origin to (end_x, 0, 0).
inline std::string track_block(const std::string &name, double end_x) {
    return "TRACK: " + name + "\n\tCYCLIC: NO\n\t0 0 0\n\t" + std::to_string(end_x) + " 0 0\nEND_TRACK: " + name + "\n";
}

// A camera at (x, 0, 0) looking along x, following the track and chasing the named record
// (NO_TRACK and NO_CHASE for none).
inline std::string camera_block(const std::string &name, double x, const std::string &track, const std::string &chase) {
    return "CAMERA: " + name + "\n\tLOCATION: " + std::to_string(x) +
           " 0 0\n\tDIRECTION: 1 0 0\n\tVIEW_FIELD: 60\n\tCULLING_DEPTH: 0\n\tEYE_DISTANCE: 4\n\tTRACK: " + track +
           " 0 0 0\n\tCHASE: " + chase +
           " 0 0 0\n\tCHASE_TYPE: NO_CHASE 0\n\tCHASE_DISTANCE: 0\n"
           "\tPHYSICS: SPEED: 0 0 0 FORCE: 0 0 0 MAX_SPEED: 0 FRICTION: 0 ELASTICITY: 0\nEND_CAMERA: " + name + "\n";
}

// A light at (x, 0, 9) shining down on its target: `kind` is GROUP, OBJECT or POLYGON.
inline std::string light_block(const std::string &name, double x, const std::string &kind, const std::string &target) {
    return "LIGHT: " + name + "\n\tLOCATION: " + std::to_string(x) +
           " 0 9\n\tDIRECTION: 0 0 -1\n\tCOLOR: 255 255 255\n\tAMBIENT: 0.25 0.75 0.125 1\n"
           "\tRAYTRACING: NO\n\tDISTANCE: 600\n\tTARGET: " + kind + " " + target +
           "\n\tAUTO: NO LIGHT_ADD\n\tTYPE: LIGHT_DEFAULT\nEND_LIGHT: " + name + "\n";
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
