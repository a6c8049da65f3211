// The profiler as its exports and the engine's unload use it, timed by a fake clock.
#include <gtest/gtest.h>

#include <string>

#include "life/engine_life.h"
#include "core/profiler/profiler.h"
#include "core/world/world_state.h"
#include "render/render_profiling.h"
#include "support/captured_reports.h"
#include "support/engine_logs.h"
#include "vornix.h"
#include "vxplatform/clock.h"

namespace {

// Starting chunk -1 takes a new slot in the global profiler tables, and passing a slot back starts
// that slot again. Those tables outlive a test, so SetUp switches the profiler off: the next start
// then clears them and hands out slot 0, which the fixed indexes below rely on.
class Profiler : public ::testing::Test {
protected:
    void SetUp() override { profiler_switch_off(); }
    // Counts in milliseconds while the profiler answers in microseconds, so advance(250) is
    // measured as 250000.
    vxp::fake_clock clock{1000};
};

TEST_F(Profiler, AChunkMeasuresMicrosecondsAndAverages) {
    const int disk = VORNIX_profiler_start_measuring(-1, "disk");
    EXPECT_EQ(disk, 0);
    clock.advance(250);
    EXPECT_EQ(VORNIX_profiler_end_measuring(disk), 250000);
    // With a slot number given, the name is not used: the slot keeps "disk", as the last check
    // shows.
    EXPECT_EQ(VORNIX_profiler_start_measuring(disk, "ignored"), disk) << "a kept chunk starts again";
    clock.advance(50);
    EXPECT_EQ(VORNIX_profiler_end_measuring(disk), 50000);
    // The mean of both measurements: (250000 + 50000) / 2 = 150000.
    EXPECT_EQ(get_chunk_average_speed(disk), 150000);
    EXPECT_STREQ(profiler.names[disk], "disk");
}

// A new chunk is not looked up by name, so asking twice for "same" gives slots 0 and 1, and the
// search by name then answers with the lower one.
TEST_F(Profiler, NewChunksUnderOneNameAreDistinctAndNamesAreCut) {
    EXPECT_EQ(VORNIX_profiler_start_measuring(-1, "same"), 0);
    EXPECT_EQ(VORNIX_profiler_start_measuring(-1, "same"), 1);
    EXPECT_EQ(find_chunk_by_name("SAME"), 0) << "the first of equal names, without case";
    EXPECT_EQ(find_chunk_by_name("other"), -1);
    const std::string long_name(60, 'n');
    const int chunk = VORNIX_profiler_start_measuring(-1, long_name.c_str());
    // Of the 60 characters 39 are kept, and the stored name still ends in a terminator, or this
    // comparison would read on.
    EXPECT_EQ(std::string(profiler.names[chunk]), std::string(39, 'n'));
}

TEST_F(Profiler, TheHundredthNewChunkIsRefusedAndTheTableStaysWhole) {
    // Slots 0 to 98 are handed out, so 99 chunks fit and the next one gets -2.
    for (int i = 0; i < 99; ++i) ASSERT_EQ(VORNIX_profiler_start_measuring(-1, "c"), i);
    vxtest::captured_reports reports;
    EXPECT_EQ(VORNIX_profiler_start_measuring(-1, "c"), -2);
    // Asked a second time to show that a refusal changes nothing: it is reported again and the
    // count stays at 99.
    EXPECT_EQ(VORNIX_profiler_start_measuring(-1, "c"), -2);
    EXPECT_EQ(reports.count("start_measuring: cant measure time to so many chunks\n"), 2);
    EXPECT_EQ(profiler.chunk_count, 99);
}

TEST_F(Profiler, BadChunksAreRefusedWithTheirTexts) {
    ASSERT_EQ(VORNIX_profiler_start_measuring(-1, "one"), 0);
    struct bad_case {
        const char *what;
        int result;
        int expected;
        const char *text;
    };
    vxtest::captured_reports reports;
    // The calls run here, in row order, while the array is built; the loop below only compares. In
    // the second row the comma operator first ends the chunk started above, then ends it again,
    // and that second end is the one refused.
    const bad_case cases[] = {
        {"end of -2", VORNIX_profiler_end_measuring(-2), -1, "end_measuring: illegal chunk num\n"},
        {"end without a start", (VORNIX_profiler_end_measuring(0), VORNIX_profiler_end_measuring(0)), -1,
         "end_measuring: didnt call start_measuring before\n"},
        {"end of -3", VORNIX_profiler_end_measuring(-3), 0, nullptr},
        {"start of a slot never handed out", VORNIX_profiler_start_measuring(5, "x"), -2,
         "start_measuring: illegal chunk num\n"},
        {"start beyond the table", VORNIX_profiler_start_measuring(100, "x"), -2, nullptr},
        {"start of -2", VORNIX_profiler_start_measuring(-2, "x"), -2, nullptr},
        {"new chunk without a name", VORNIX_profiler_start_measuring(-1, nullptr), -2,
         "start_measuring: a new chunk needs a name\n"},
    };
    for (const bad_case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result, c.expected);
        if (c.text) {
            // The capture spans all the rows, so a count of 1 also shows that the rows without a
            // text did not repeat this one.
            EXPECT_EQ(reports.count(c.text), 1);
        }
    }
    EXPECT_EQ(profiler.chunk_count, 1) << "no refused start takes a slot";
    // Slot 5 was named in a refused start, and the name "x" must not have been written there.
    EXPECT_EQ(profiler.names[5][0], '\0');
}

TEST_F(Profiler, AverageOfAChunkNeverMeasuredIsZeroWithItsText) {
    // Started but never ended, so slot 0 exists with no measurement to divide by.
    VORNIX_profiler_start_measuring(-1, "pending");
    vxtest::captured_reports reports;
    EXPECT_EQ(get_chunk_average_speed(0), 0);
    EXPECT_EQ(get_chunk_average_speed(7), 0);
    // The whole captured text is compared, which fixes the order too: slot 0 has no measurements,
    // while slot 7 was never handed out.
    EXPECT_EQ(reports.text(), "get_chunk_average_speed: num_of_measurements==0 !\n"
                              "get_chunk_average_speed: illegal chunk num\n");
}

TEST_F(Profiler, ResultsGiveRatesAndTheShareOfEachStep) {
    // Takes a new slot for each call, so every name measured here has exactly one measurement and
    // its average is the time given.
    auto measure = [this](const char *name, int ms) {
        const int chunk = VORNIX_profiler_start_measuring(-1, name);
        clock.advance(ms);
        VORNIX_profiler_end_measuring(chunk);
    };
    // The shares are taken against this chunk. With 100 ms for the cycle, 40 for the render and 10
    // for the blit, pure rendering is 40 - 10 = 30 percent and the rest is 100 - 40 = 60. The
    // chunks are found by these names, so the spelling matters.
    measure("Program cycle", 100);
    measure("VORNIX_engine_render", 40);
    measure("BitBlt GDI", 10);
    // A time of zero has no finite rate, so the text must say Infinity.
    measure("fast", 0);
    VORNIX_profiler_start_measuring(-1, "never");
    const std::string text = profiling_results_text();
    EXPECT_NE(text.find("\n\nPROFILING RESULTS\n-----------------\n"), std::string::npos);
    EXPECT_NE(text.find("Program cycle  -----------------  Rate=10.000000 per sec (100000 micro seconds each)\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("fast  --------------------------  Rate=Infinity (0 micro seconds each)\n"), std::string::npos);
    EXPECT_NE(text.find("never\t\t --- UNUSED\n"), std::string::npos);
    EXPECT_NE(text.find("VORNIX_engine_render = 40.00 percent of CPU time\n"), std::string::npos);
    EXPECT_NE(text.find("    (BitBlt           = 10.00 percent of CPU time)\n"), std::string::npos);
    EXPECT_NE(text.find("    (pure rendering   = 30.00 percent of CPU time)\n"), std::string::npos);
    EXPECT_NE(text.find("The rest (things outside the engine) = 60.00 percent\n"), std::string::npos);
}

TEST_F(Profiler, ResultsWithoutAProgramCycleStopAfterTheTable) {
    VORNIX_profiler_start_measuring(-1, "x");
    const std::string text = profiling_results_text();
    EXPECT_NE(text.find("couldnt find OR bad values program_cycle_time\n"), std::string::npos);
    // Without a cycle time there is nothing to take a share of, so no percentage may be printed.
    EXPECT_EQ(text.find("percent"), std::string::npos);
}

// The engine's own chunks keep their slot in a static: it must follow the chunk's name when the
// tables are cleared and filled again in another order, and a refused start must not stick.
TEST_F(Profiler, AKeptChunkFollowsItsNameAcrossClearings) {
    kept_chunk draw;
    // Two frames with one kept_chunk must share a slot: slot 0 ends with two measurements, not two
    // slots with one each.
    for (int frame = 0; frame < 2; ++frame) {
        start_kept_chunk(draw, "draw");
        clock.advance(2);
        end_kept_chunk(draw);
    }
    EXPECT_EQ(draw.chunk, 0);
    EXPECT_EQ(profiler.count[0], 2);

    profiler_switch_off();
    // draw still holds 0 from before the clearing, and slot 0 now belongs to "other". Trusting the
    // number alone would time the wrong chunk, so the kept start has to notice the other name and
    // take slot 1.
    ASSERT_EQ(VORNIX_profiler_start_measuring(-1, "other"), 0) << "clears the tables and takes slot 0";
    start_kept_chunk(draw, "draw");
    end_kept_chunk(draw);
    EXPECT_EQ(draw.chunk, 1);
    EXPECT_STREQ(profiler.names[1], "draw");
    EXPECT_EQ(profiler.count[0], 0) << "the other chunk was not measured in draw's place";
    EXPECT_EQ(profiler.count[1], 1);

    profiler_switch_off();
    // Fills the table without "draw", so the slot kept from before is stale and no new one can be
    // had.
    for (int i = 0; i < 99; ++i) ASSERT_EQ(VORNIX_profiler_start_measuring(-1, "filler"), i);
    {
        vxtest::captured_reports reports;
        start_kept_chunk(draw, "draw");
        end_kept_chunk(draw);
        // The refusal is kept as profiler_no_chunk rather than as a slot, which lets the end that
        // follows pass without a report.
        EXPECT_EQ(draw.chunk, profiler_no_chunk);
        EXPECT_EQ(reports.count("start_measuring: cant measure time to so many chunks\n"), 1);
        EXPECT_EQ(reports.count("end_measuring"), 0) << "a refused chunk is not ended";
    }
    profiler_switch_off();
    start_kept_chunk(draw, "draw");
    EXPECT_EQ(draw.chunk, 0) << "taken anew once the table has room";
}

class ProfilerLife : public ::testing::Test {
protected:
    void TearDown() override {
        // The test shuts the engine down itself; this covers a run that stops early at a failed
        // ASSERT.
        if (is_engine_initialized()) engine_shutdown();
    }
    vxtest::log_home home;
    // Destroyed after TearDown has run, so a shutdown there still has the fake clock in place.
    vxp::fake_clock clock;
};

TEST_F(ProfilerLife, TheUnloadWritesResultsOnlyWhileOnAndTheShutdownSwitchesItOff) {
    profiler_switch_off();
    // Gives the next load a world to unload, since the results are written during the unload.
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
    {
        vxtest::captured_reports reports;
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
        EXPECT_EQ(reports.count("PROFILING RESULTS"), 0) << "off: nothing written";
    }
    // This start also switches the profiler on, so the next unload has results to write.
    const int chunk = VORNIX_profiler_start_measuring(-1, "work");
    clock.advance(3);
    VORNIX_profiler_end_measuring(chunk);
    {
        vxtest::captured_reports reports;
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
        EXPECT_EQ(reports.count("PROFILING RESULTS"), 1);
        EXPECT_EQ(reports.count("work  "), 1);
    }
    // Called with the profiler still on, so the flag checked next was set by the shutdown.
    engine_shutdown();
    EXPECT_EQ(profiler.off, 1);
    EXPECT_EQ(VORNIX_profiler_start_measuring(-1, "fresh"), 0) << "the next start clears the tables";
    EXPECT_EQ(profiler.chunk_count, 1);
}

}  // namespace
