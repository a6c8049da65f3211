// Recording the camera's visited points while frames are drawn, and reading points files back.
#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/pvs/visited_points.h"
#include "core/world/world_reset.h"
#include "core/world/world_state.h"
#include "engine/formats/wld/wld_test_world.h"
#include "support/captured_reports.h"
#include "support/file_write_faults.h"
#include "support/scratch_dir.h"
#include "vornix.h"
#include "vxplatform/file_steps.h"

namespace {

// Drives the recording through the engine's own calls: load a small world with the recording
// switch, place the first camera, draw frames, then load a null world, which closes the recording
// and puts its file beside the world. The tests compare that file byte for byte, so the closing
// load has to come before the read. Failure cases make a file step fail or end a child process in
// mid-recording, then look at the reports, at the previous recording and at what else is left in
// the folder. The last test skips the engine and gives hand-made files straight to the reader.
class VisitedPoints : public wldtest::wld_world {
protected:
    // The names beside the world that belong to its recording (the file, and what a save of it left).
    std::vector<std::string> recording_files() const {
        std::vector<std::string> names;
        // Matching on part of the name also finds temporary files, whose names extend the
        // recording's; comparing whole names would miss what a failed save left.
        for (const std::string &name : vxtest::names_in(folder()))
            if (name.find("visited_points") != std::string::npos) names.push_back(name);
        return names;
    }
};

TEST_F(VisitedPoints, FramesRecordTheCameraOnlyWhenItMoves) {
    wldtest::write_text(home.file("w.wld"), wldtest::design(wldtest::main_module(wldtest::square("floor"))));
    // 0x20000 is the bit that turns recording on; the next test loads with 0x10000 alone and gets
    // no file.
    ASSERT_EQ(VORNIX_engine_load_world("w.wld", folder().c_str(), "bitmaps", 0x10000 | 0x20000), 0) << errors();
    const vornix_handle cam = VORNIX_camera_get_first_camera();
    ASSERT_NE(cam, 0u);
    const std::string recorded = home.file("w.wld_visited_points.txt");
    struct step {
        double x, y, z;
    } steps[] = {
        {5, 6, 7},          // the first frame: recorded
        {5, 6, 7},          // standing still: nothing
        {5.01, 5.99, 7},    // within 0.01 on every axis: nothing
        {5, 6, 7.5},        // a move on one axis: recorded
        {-1.234, 0, 7.5},
    };
    for (const step &s : steps) {
        VORNIX_camera_set_location(cam, s.x, s.y, s.z);
        ASSERT_EQ(VORNIX_engine_render(0, cam), 0);
    }
    EXPECT_FALSE(vxtest::file_exists(recorded)) << "the recording is put in place when it closes";
    VORNIX_engine_load_world(nullptr, "", "", 0);
    // Five frames leave three points. Coordinates are written with two decimals, so -1.234 becomes
    // -1.23, and every line ends in CR LF.
    EXPECT_EQ(vxtest::read_file(recorded),
              "Visited points\r\n\r\nSTART:\r\n5.00 6.00 7.00\r\n5.00 6.00 7.50\r\n-1.23 0.00 7.50\r\n");
}

TEST_F(VisitedPoints, NoRecordingWithoutTheSwitch) {
    wldtest::write_text(home.file("w.wld"), wldtest::design(wldtest::main_module(wldtest::square("floor"))));
    ASSERT_EQ(VORNIX_engine_load_world("w.wld", folder().c_str(), "bitmaps", 0x10000), 0) << errors();
    ASSERT_EQ(VORNIX_engine_render(0, 0), 0);
    // The world must be closed before the check: a recording gets its final name only then, so an
    // earlier look would find nothing even with recording on.
    VORNIX_engine_load_world(nullptr, "", "", 0);
    EXPECT_FALSE(vxtest::file_exists(home.file("w.wld_visited_points.txt")));
}

TEST_F(VisitedPoints, FileThatCannotBeMadeIsReportedOnce) {
    wldtest::write_text(home.file("w.wld"), wldtest::design(wldtest::main_module(wldtest::square("floor"))));
    // The load uses the real path and succeeds. Changing the path afterwards still affects the
    // recording, because its file is made when a frame is drawn, not at load.
    ASSERT_EQ(VORNIX_engine_load_world("w.wld", folder().c_str(), "bitmaps", 0x10000 | 0x20000), 0) << errors();
    // A world path in a folder that does not exist: no file can be made beside it.
    set_world_file_path(home.file("gone/w.wld").c_str());
    const vornix_handle cam = VORNIX_camera_get_first_camera();
    vxtest::captured_reports reports;
    // Each x differs from the one before by far more than 0.01, so all three frames have a point
    // to record and a report repeated per frame would be counted.
    for (double x : {1.0, 2.0, 3.0}) {
        VORNIX_camera_set_location(cam, x, 0, 0);
        ASSERT_EQ(VORNIX_engine_render(0, cam), 0) << "the frame is drawn all the same";
    }
    EXPECT_EQ(reports.count("pvs_init_visited_points_file: failed to init file !"), 1);
    EXPECT_EQ(reports.count("pvs_output_location: fd==NULL !"), 1);
}

// A recording that cannot be made durable when it closes is reported and does not replace the last one.
TEST_F(VisitedPoints, ARecordingThatCannotBeSyncedKeepsTheLastOne) {
    wldtest::write_text(home.file("w.wld"), wldtest::design(wldtest::main_module(wldtest::square("floor"))));
    const std::string recorded = home.file("w.wld_visited_points.txt");
    // Known text under the final name makes any replacement visible, even by an empty or partial
    // file.
    wldtest::write_text(recorded, "the last recording");
    ASSERT_EQ(VORNIX_engine_load_world("w.wld", folder().c_str(), "bitmaps", 0x10000 | 0x20000), 0) << errors();
    const vornix_handle cam = VORNIX_camera_get_first_camera();
    VORNIX_camera_set_location(cam, 1, 2, 3);
    ASSERT_EQ(VORNIX_engine_render(0, cam), 0);
    struct sync_fails {
        // Only the sync step gets an error; 0 lets the other steps go ahead, so the data is
        // written and the failure comes late in the save.
        static int hook(vxp::file_step step, const std::string &, void *) {
            return step == vxp::file_step::sync ? EIO : 0;
        }
    };
    vxtest::captured_reports reports;
    {
        // The hook covers just the closing load; the frame was drawn before it, so the temporary
        // file was made normally.
        const vxtest::file_step_hook_guard seam(&sync_fails::hook, nullptr);
        VORNIX_engine_load_world(nullptr, "", "", 0);
    }
    EXPECT_EQ(reports.count("pvs_close_visited_points_file: the visited points could not be saved"), 1);
    EXPECT_EQ(vxtest::read_file(recorded), "the last recording");
    // The dot that ends the searched text keeps the recording itself from matching; only names
    // that go on after ".txt" count as leftovers.
    for (const auto &e : std::filesystem::directory_iterator(folder()))
        EXPECT_EQ(e.path().filename().string().find("_visited_points.txt."), std::string::npos) << e.path();
}

// The recording goes in through the checked steps: any one of them failing keeps the last
// recording byte for byte and is reported, and nothing of the failed one is left beside it.
TEST_F(VisitedPoints, ARecordingFailingAtAnyStepKeepsTheLastOne) {
    wldtest::write_text(home.file("w.wld"), wldtest::design(wldtest::main_module(wldtest::square("floor"))));
    const std::string recorded = home.file("w.wld_visited_points.txt");
    // A failed create shows up at the first frame, from the init function; the other steps fail
    // while closing, so they share the close report.
    const struct {
        vxp::file_step step;
        int error;
        const char *report;
    } rows[] = {
        {vxp::file_step::create, ENOSPC, "pvs_init_visited_points_file: failed to init file !"},
        {vxp::file_step::write, ENOSPC, "pvs_close_visited_points_file: the visited points could not be saved"},
        {vxp::file_step::close, EIO, "pvs_close_visited_points_file: the visited points could not be saved"},
        {vxp::file_step::rename, EIO, "pvs_close_visited_points_file: the visited points could not be saved"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(vxp::file_step_name(r.step));
        wldtest::write_text(recorded, "the last recording");
        ASSERT_EQ(VORNIX_engine_load_world("w.wld", folder().c_str(), "bitmaps", 0x10000 | 0x20000), 0) << errors();
        const vornix_handle cam = VORNIX_camera_get_first_camera();
        vxtest::captured_reports reports;
        {
            // The fault starts after the world is loaded and spans both the frame and the closing
            // load, since create happens in the first and the rest in the second.
            vxtest::failing_step failing(r.step, r.error);
            VORNIX_camera_set_location(cam, 1, 2, 3);
            ASSERT_EQ(VORNIX_engine_render(0, cam), 0);
            VORNIX_engine_load_world(nullptr, "", "", 0);
            // Proves that the chosen step was reached and failed, so a row cannot pass on some
            // other error.
            EXPECT_TRUE(failing.failed());
        }
        EXPECT_EQ(reports.count(r.report), 1) << reports.text();
        EXPECT_EQ(vxtest::read_file(recorded), "the last recording");
        EXPECT_EQ(recording_files(), std::vector<std::string>{"w.wld_visited_points.txt"});
    }
}

// A recording killed before it closed leaves its temporary file; the next recording removes it.
TEST_F(VisitedPoints, WhatAKilledRecordingLeftGoesWithTheNext) {
    wldtest::write_text(home.file("w.wld"), wldtest::design(wldtest::main_module(wldtest::square("floor"))));
    ASSERT_EQ(VORNIX_engine_load_world("w.wld", folder().c_str(), "bitmaps", 0x10000 | 0x20000), 0) << errors();
    const vornix_handle cam = VORNIX_camera_get_first_camera();
    // The child works on its own copy of the engine's state, and _exit skips destructors and exit
    // handlers, so its recording is never closed. The parent has drawn no frame yet and starts a
    // fresh recording below.
    ASSERT_TRUE(vxtest::killed_in_child([&] {
        VORNIX_camera_set_location(cam, 1, 2, 3);
        VORNIX_engine_render(0, cam);
        ::_exit(0);  // killed while it records
    }));
    ASSERT_FALSE(recording_files().empty()) << "the killed recording's file is there";
    VORNIX_camera_set_location(cam, 4, 5, 6);
    ASSERT_EQ(VORNIX_engine_render(0, cam), 0);
    VORNIX_engine_load_world(nullptr, "", "", 0);
    EXPECT_EQ(recording_files(), std::vector<std::string>{"w.wld_visited_points.txt"});
    // Only the parent's point is there: the child's 1 2 3 is not carried over from the file it
    // left.
    EXPECT_EQ(vxtest::read_file(home.file("w.wld_visited_points.txt")), "Visited points\r\n\r\nSTART:\r\n4.00 5.00 6.00\r\n");
}

// Packs the values as 8-byte doubles in the machine's own byte order, without header or
// separators: three values make 24 bytes.
std::string raw_points(std::initializer_list<double> values) {
    std::string out(values.size() * 8, '\0');
    std::size_t i = 0;
    for (double v : values) std::memcpy(&out[8 * i++], &v, 8);
    return out;
}

// The last extension decides the format, whatever its case: "crlf.TXT" is text, "points.txt.bin"
// is doubles. Text counts only after a START line, with or without the colon, and reading ends at
// the first line without three numbers, so "4 5" also drops "7 8 9". In "points.dat" six doubles
// fill 48 bytes and the three bytes after them are ignored.
TEST_F(VisitedPoints, PointsFilesAreTextAfterStartOrBareDoubles) {
    struct file_case {
        const char *name;
        std::string content;
        std::vector<double> expected;
    } cases[] = {
        {"points.txt", "Visited points\n\nSTART:\n1 2 3\n-4.5 5e1 6\n", {1, 2, 3, -4.5, 50, 6}},
        {"crlf.TXT", "START:\r\n1.25 2 3\r\n7 8 9\r\n", {1.25, 2, 3, 7, 8, 9}},
        {"stops.txt", "START\n1 2 3\n4 5\n7 8 9\n", {1, 2, 3}},
        {"no start.txt", "1 2 3\n", {}},
        {"points.dat", raw_points({1, 2, 3, 4, 5, 6}) + "xyz", {1, 2, 3, 4, 5, 6}},
        {"points.txt.bin", raw_points({-1, 0, 1}), {-1, 0, 1}},
    };
    for (const auto &c : cases) {
        wldtest::write_text(home.file(c.name), c.content);
        vxtest::captured_reports reports;
        EXPECT_EQ(pvs_read_visited_points(home.file(c.name).c_str()), c.expected) << c.name;
        EXPECT_EQ(reports.text(), "") << c.name << ": no internal error line";
    }
    vxtest::captured_reports reports;
    // A missing file gives the same empty list as a text without START; only the report tells them
    // apart.
    EXPECT_TRUE(pvs_read_visited_points(home.file("missing.txt").c_str()).empty());
    EXPECT_EQ(reports.count("didnt find visiyed_points_file"), 1);
}

}  // namespace
