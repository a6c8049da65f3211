// Loads, saves and BSP builds tell the host their steps with percentages that rise, and go on to
// the end whatever the host answers: none of them can stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/log/host_progress.h"
#include "engine/formats/wld/wld_test_world.h"
#include "support/progress_recorder.h"
#include "vornix.h"

namespace {

// Flag bits that are joined with | for a load. A load without editor_mode is a viewer load.
constexpr int editor_mode = 0x4;
constexpr int no_bitmaps = 0x10000;

// Floors at many heights crossed by a few walls, so that a BSP build splits polygons; every
// polygon named, with a bitmap that is not there.
std::string crossed_floors(int floors) {
    std::string polygons;
    // The floors lie 0.01 apart, so 2000 of them reach from 0 to 19.99.
    for (int i = 0; i < floors; ++i) polygons += wldtest::square("floor" + std::to_string(i), i * 0.01, "missing.bmp");
    for (int k = 0; k < 4; ++k) {
        // The four walls stand at x = 0.2, 0.4, 0.6 and 0.8. The product is turned into text once
        // and used for all four corners, so each wall is exactly flat.
        const std::string x = std::to_string(0.2 + 0.2 * k);
        polygons += "\tPOLYGON: wall" + std::to_string(k) +
                    "\n\t\tCOLOR: 1 2 3\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n\t\tROTATED: NO\n"
                    "\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 4\n\t\t\t" + x + " -1 -1 0 0 100\n\t\t\t" + x +
                    " 2 -1 1 0 100\n\t\t\t" + x + " 2 100 1 1 100\n\t\t\t" + x + " -1 100 0 1 100\n";
    }
    return wldtest::design(wldtest::main_module(polygons));
}

class ProgressSteps : public wldtest::wld_world {
protected:
    // The 2000 floors make each piece of work long enough to report a step several times.
    void SetUp() override { wldtest::write_text(home.file("w.wld"), crossed_floors(2000)); }

public:  // the cases' work
    int load(const std::string &name, int flags) {
        return VORNIX_engine_load_world(name.c_str(), folder().c_str(), "bitmaps", flags);
    }
    // The ending of the name picks the format: the cases save as .wld and as .VORNIX through this
    // one call.
    int save(const std::string &name) { return VORNIX_engine_save(home.file(name).c_str(), 0, 0x1000); }
};

TEST_F(ProgressSteps, EachPieceOfWorkReportsItsStepsWithRisingPercentages) {
    // The order of the cases matters. The saves need the world loaded before them, the binary load
    // reads the file the binary save wrote, and the close comes last because it ends the engine.
    struct case_ {
        const char *what;
        // Must return 0 on success. Deleting returns a positive count and closing returns 1, so
        // their lambdas turn these into 0.
        std::function<int(ProgressSteps &)> work;
        std::vector<std::string> steps;  // reported, in this order (others may come between)
    };
    const case_ cases[] = {
        {"viewer load", [](ProgressSteps &t) { return t.load("w.wld", no_bitmaps); }, {"Load world", "BSP Tree"}},
        {"editor load with bitmaps", [](ProgressSteps &t) { return t.load("w.wld", editor_mode); },
         {"Load world", "Bitmaps"}},
        {"editor load", [](ProgressSteps &t) { return t.load("w.wld", editor_mode | no_bitmaps); },
         {"Load world", "BSP Tree"}},
        {".wld save", [](ProgressSteps &t) { return t.save("saved.wld"); }, {"Saving"}},
        {"binary save", [](ProgressSteps &t) { return t.save("saved.VORNIX"); }, {"Saving"}},
        {"binary load", [](ProgressSteps &t) { return t.load("saved.VORNIX", editor_mode | no_bitmaps); },
         {"Polygon read"}},
        {"deleting every group", [](ProgressSteps &) { return VORNIX_group_delete_members(0) > 0 ? 0 : -1; },
         {"Deleting group "}},
        {"engine close", [](ProgressSteps &) { return VORNIX_engine_close() == 1 ? 0 : -1; }, {"Exiting"}},
    };
    for (const case_ &c : cases) {
        // A new recorder for each case, so that steps of the work before it are not counted.
        vxtest::progress_recorder host(host_progress_interval_ms);  // every advance reaches the host
        ASSERT_EQ(c.work(*this), 0) << c.what << errors();
        const std::vector<std::string> steps = host.steps();
        auto at = steps.begin();
        for (const std::string &step : c.steps) {
            // The search goes on from the last step found and not from the beginning, so a step
            // that comes too early is not accepted, while other steps in between are skipped.
            at = std::find(at, steps.end(), step);
            ASSERT_NE(at, steps.end()) << c.what << ": no step " << step;
            const std::vector<int> percentages = host.percentages(step);
            // A single report could not show a rise, hence at least three, and the last must come
            // near the end of the work.
            EXPECT_GE(percentages.size(), 3u) << c.what << " " << step;
            EXPECT_GE(percentages.back(), 90) << c.what << " " << step;
        }
        EXPECT_EQ(host.falling_report(), "") << c.what;
        for (const vxtest::progress_call &call : host.calls()) EXPECT_FALSE(call.can_stop) << c.what << call.what;
    }
}

TEST_F(ProgressSteps, AStopIsRefusedByWorkThatCannotStop) {
    ASSERT_EQ(load("w.wld", no_bitmaps), 0);
    // The number of polygons after an undisturbed viewer load, with the pieces the BSP build split
    // off. A build cut short would be expected to give another number.
    const std::size_t whole_tree = polygons().size();
    ASSERT_EQ(load("w.wld", editor_mode | no_bitmaps), 0);
    // The file to compare with, written before any host asks for a stop. It comes from an editor
    // load, as the second file does, because the two must start from the same world.
    ASSERT_EQ(save("quiet.wld"), 0);
    {
        vxtest::progress_recorder host(host_progress_interval_ms);
        // The host now answers every step with a stop, whatever its name.
        host.stop_at("*");
        ASSERT_EQ(load("w.wld", no_bitmaps), 0) << errors();
        EXPECT_EQ(polygons().size(), whole_tree) << "the load and its BSP build went to the end";
        ASSERT_EQ(load("w.wld", editor_mode | no_bitmaps), 0) << errors();
        ASSERT_EQ(save("asked.wld"), 0);
        // Shows that the host really was asked many times; without calls there would have been no
        // stop to refuse.
        EXPECT_GT(host.calls().size(), 100u);
    }
    EXPECT_EQ(vxtest::read_file(home.file("asked.wld")), vxtest::read_file(home.file("quiet.wld")))
        << "the save went to the end";
}

}  // namespace
