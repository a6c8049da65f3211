// Worlds built to keep a load busy: placements that multiply past the immersion's limit, placement
// loops, and counts a file states that cannot be. Each is refused with its message, at once (the
// count comes before anything is built), and leaves no world.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/bsp/immersion.h"
#include "core/frame/world_status.h"
#include "wld_test_world.h"

namespace {

using wldtest::design;
using wldtest::main_module;
using wldtest::module;
using wldtest::placement;
using wldtest::square;

// Modules m0 .. m<levels - 1>, each placing the next twice; the last places `last` twice (the
// module "leaf" with one square, or nothing when `last` is empty).
std::string doubling(int levels, const std::string &last) {
    std::string text;
    for (int i = 0; i < levels; ++i) {
        const std::string next = i + 1 < levels ? "m" + std::to_string(i + 1) : last;
        text += module("m" + std::to_string(i), next.empty() ? "" : placement(next, 0) + placement(next, 1));
    }
    return text;
}

const std::string leaf = module("leaf", square("tile"));

// A chain of modules each placing the next, whose last places the first again.
std::string long_loop(int length) {
    std::string text;
    for (int i = 0; i < length; ++i) text += module("c" + std::to_string(i), placement("c" + std::to_string((i + 1) % length)));
    return text;
}

std::string dynamic_object(const std::string &name, const std::string &module_name) {
    return "\tDYNAMIC: " + name + "\n\t\tMODULE_NAME: " + module_name +
           "\n\t\tTYPE: regular\n\t\tCONTROL: PLAYER\n\t\tTRACK: NO_TRACK\n\t\tCHASE: NO_CHASE\n"
           "\t\tCHASE_TYPE: NO_CHASE\n\t\tCHASE_DISTANCE: 0\n"
           "\t\tPHYSICS: SPEED: 0 0 0 FORCE: 0 0 0 MAX_SPEED: 1 FRICTION: 0 ELASTICITY: 0\n"
           "\t\tMATRIX:\n\t\t\t1 0 0\n\t\t\t0 1 0\n\t\t\t0 0 1\n\t\tLOCATION: 0 0 0\n\t\tSCALE: 1 1 1\n"
           "\tEND_OBJECT: " + name + "\n";
}

std::string polygon_stating(const std::string &count) {
    std::string text = square("big");
    return text.replace(text.find("NUM_OF_POINTS: 4"), 16, "NUM_OF_POINTS: " + count);
}

const char *const animation_stating_frames =
    "ANIMATION: spin\n\tNUMBER_OF_FRAMES: 2000000000\n\tTIMES: 1 2\n\tFRONT: a b\nEND_ANIMATION: spin\n";
const char *const background_stating_frames =
    "BACKGROUND: sky\n\tNUMBER_OF_FRAMES: 2147483647\n\tREPLACE_RATE: 1\n\tPICTURES_EXTENSION: jbm\n"
    "\tPICTURES: a b\n\tDISTANCE: 1\n\tBOTTOM: 0\n\tBOTTOM_INTENSITY: 1\n\tINTENSITY_STEP: 1\nEND_BACKGROUND: sky\n";

constexpr int viewer_no_bitmaps = 0x10000;

class HostileWorld : public wldtest::wld_world {};

TEST_F(HostileWorld, IsRefusedAtOnceWithItsMessageAndLeavesNoWorld) {
    static_assert(immersion_polygon_limit == 1 << 24, "the doubling rows are sized for this limit");
    const struct {
        const char *what;
        std::string text;
        int flags;
        const char *message;
    } rows[] = {
        {"a module placing another twice, 26 levels deep", design(leaf + doubling(26, "leaf") + main_module(square("floor") + placement("m0"))),
         wldtest::editor_no_bitmaps, "immerse_a_module: the placed modules hold too many polygons"},
        {"the same in viewer mode", design(leaf + doubling(26, "leaf") + main_module(square("floor") + placement("m0"))),
         viewer_no_bitmaps, "immerse_a_module: the placed modules hold too many polygons"},
        {"empty modules placed twice over, 30 levels deep", design(doubling(30, "") + main_module(square("floor") + placement("m0"))),
         wldtest::editor_no_bitmaps, "immerse_a_module: the modules are placed too many times"},
        {"objects of three modules that each place 2^23 squares",
         design(leaf + doubling(23, "leaf") + module("d1", placement("m0")) + module("d2", placement("m0")) +
                module("d3", placement("m0")) +
                main_module(square("floor") + dynamic_object("a", "d1") + dynamic_object("b", "d2") + dynamic_object("c", "d3"))),
         viewer_no_bitmaps, "immerse_a_module: the placed modules hold too many polygons"},
        {"a module placing itself", design(module("self", square("s") + placement("self")) + main_module(placement("self"))),
         wldtest::editor_no_bitmaps, "probably a circular"},
        {"two modules placing each other",
         design(module("a", placement("b")) + module("b", placement("a")) + main_module(square("floor") + placement("a"))),
         wldtest::editor_no_bitmaps, "probably a circular"},
        {"a loop closing after 20 000 modules", design(long_loop(20000) + main_module(square("floor") + placement("c0"))),
         wldtest::editor_no_bitmaps, "probably a circular"},
        {"a polygon stating two billion points", design(main_module(polygon_stating("2147483647"))),
         wldtest::editor_no_bitmaps, "read_a_polygon: NUM_OF_POINTS<3"},
        {"an animation stating two billion frames", design(animation_stating_frames + main_module(square("floor"))),
         wldtest::editor_no_bitmaps, "read_animation: faild to read number_of_frames"},
        {"a background stating 2^31 - 1 pictures", design(std::string(background_stating_frames) + main_module(square("floor"))),
         wldtest::editor_no_bitmaps, "read_background: faild to read number_of_frames"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        wldtest::write_text(home.file("hostile.wld"), row.text);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(VORNIX_engine_load_world("hostile.wld", folder().c_str(), "bitmaps", row.flags), -1);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        // A generous guard only: building what these files describe takes minutes.
        EXPECT_LT(took.count(), 30.0);
        EXPECT_EQ(world_status.loaded, 0);
        // The error log starts afresh with each load.
        EXPECT_NE(errors().find(row.message), std::string::npos) << errors();
    }
}

// Placements nested 100 000 deep, each module placing the next once: no walk over them may
// recurse (the stack would end the process) or go up the chain once for every level.
TEST_F(HostileWorld, PlacementsNestedVeryDeepLoadInBothModes) {
    constexpr int depth = 100000;
    std::string chain;
    for (int i = 0; i < depth; ++i)
        chain += module("c" + std::to_string(i), i + 1 < depth ? placement("c" + std::to_string(i + 1)) : square("bottom"));
    wldtest::write_text(home.file("deep.wld"), design(chain + main_module(square("floor") + placement("c0"))));
    for (const int flags : {wldtest::editor_no_bitmaps, viewer_no_bitmaps}) {
        SCOPED_TRACE(flags);
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(VORNIX_engine_load_world("deep.wld", folder().c_str(), "bitmaps", flags), 0) << errors();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took.count(), 30.0);  // a generous guard: a walk per level took minutes
        EXPECT_EQ(polygons().size(), 2u);
    }
}

// Just within the limit the same doubling design loads, every copy in place.
TEST_F(HostileWorld, DoublingPlacementsWithinTheLimitLoad) {
    ASSERT_EQ(load(design(leaf + doubling(10, "leaf") + main_module(square("floor") + placement("m0")))), 0) << errors();
    EXPECT_EQ(polygons().size(), 1u + 1024u);
}

}  // namespace
