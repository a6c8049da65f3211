// The engine's start, its default rendering window and its close.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <regex>
#include <string>
#include <vector>

#include "core/frame/checks.h"
#include "life/engine_life.h"
#include "core/settings/engine_settings.h"
#include "core/log/log_window.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/world/world_state.h"
#include "support/bitmap_maker.h"
#include "support/engine_logs.h"
#include "vornix.h"
#include "vxplatform/clock.h"
#include "vxplatform/messages.h"
#include "vxplatform/windows.h"

namespace {

// The fixture does not start the engine, so each test decides which call does. TearDown runs
// before the members are destroyed, so an engine that is still running is shut down while its log
// folder, the box recorder and the fake clock still exist.
class LifeCycle : public ::testing::Test {
protected:
    void TearDown() override {
        // Several tests close the engine themselves; the check keeps them from shutting it down a
        // second time.
        if (is_engine_initialized()) engine_shutdown();
        // A hook may hold references to a test's local variables, which are gone by now, so it
        // must not stay for the next test.
        set_log_window_paint_hook({});
    }
    vxtest::log_home home;
    vxp::box_recorder boxes;
    vxp::fake_clock clock;

    // Reads the file anew on each call, so a text kept from an earlier call can be compared with
    // the present one.
    std::string engine_log_text() const { return vxtest::read_file(home.file("vornix.log")); }
    // Gives a snapshot, so it has to be called again after each change. The result of get_window
    // is not looked at: for a window that is not there the fields may simply hold their defaults.
    static vxp::window_state default_window() {
        vxp::window_state s;
        vxp::get_window(engine_settings.default_window, s);
        return s;
    }
};

// A plain TEST without the fixture, because nothing here may start the engine. The files are
// looked for only after dlclose, so code run by loading and code run by unloading are both
// covered.
TEST(LibraryLoad, LoadingAndUnloadingTheLibraryWritesNoLog) {
    vxtest::scratch_home home;
    // RTLD_NOW resolves the functions at once, so a missing one fails here with the text of
    // dlerror. RTLD_LOCAL keeps the library's names from being used by libraries loaded later.
    void *library = dlopen(VORNIX_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    dlclose(library);
    // Two folders and two names make four paths, none of which may exist.
    for (const std::string &folder : {home.dir().path(), home.state_folder()})
        for (const char *name : {"vornix.log", "error.log"})
            EXPECT_FALSE(vxtest::file_exists(folder + "/" + name)) << folder << "/" << name;
}

TEST_F(LifeCycle, TheFirstDefaultWindowCallStartsTheEngine) {
    EXPECT_EQ(is_engine_initialized(), 0);
    const vxp::window_id window = VORNIX_engine_get_default_rendering_window_hwnd();
    ASSERT_NE(window, 0u);
    EXPECT_EQ(is_engine_initialized(), 1);
    EXPECT_EQ(vxtest::reported_lines(home.dir().path()), "");
    // rfind with position 0 can match only at the very start, so a result of 0 means the log
    // begins with this banner.
    EXPECT_EQ(engine_log_text().rfind("=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=\n|   vornix Engine Log File   |\n", 0), 0u);

    const vxp::window_state s = default_window();
    EXPECT_EQ(s.title, "VORNIX default rendering window");
    EXPECT_EQ(s.class_name, "def rend win");
    EXPECT_EQ(s.width, 300);
    EXPECT_EQ(s.height, 300);
    EXPECT_TRUE(s.visible);
    // A second call neither starts the engine again nor makes another window: the handle is the
    // same.
    EXPECT_EQ(VORNIX_engine_get_default_rendering_window_hwnd(), window);
    EXPECT_EQ(log_window.visible, 1);
    EXPECT_EQ(log_window.window, 0u);  // made once at the start and destroyed at once
    EXPECT_EQ(VORNIX_engine_get_logo(), 0u);
}

TEST_F(LifeCycle, TheStartFillsTheSettingsRecord) {
    // These values must not last: once the engine has started, the record reads 128 and 2, as
    // checked below.
    VORNIX_engine_set_thread_priority(1, 1);
    engine_init_once();
    const std::vector<std::string> names = {"VORNIX's 3D worlds file format", "VORNIX's 3D worlds file format",
                                            "Microsoft DirectX 3D worlds file format", "Raw world file format",
                                            "MD2 Quake2 models format", "VORNIX binary file format"};
    // The place in the list is the format's number and ties it to the names above. The first two
    // formats share a name and differ only in their extension, wld and mft.
    const std::vector<std::string> extensions = {"wld", "mft", "x", "raw", "md2", "kelmar"};
    const std::vector<std::string> stereo = {"Disabled", "Cyan-Red", "Red-Cyan", "Blue-Red",
                                             "Red-Blue", "Green-Red", "Red-Green"};
    // Both sides are turned into strings, so the texts are compared and not the addresses they lie
    // at.
    EXPECT_EQ(std::vector<std::string>(engine_settings.format_names, engine_settings.format_names + 6), names);
    EXPECT_EQ(std::vector<std::string>(engine_settings.format_extensions, engine_settings.format_extensions + 6),
              extensions);
    EXPECT_EQ(std::vector<std::string>(engine_settings.stereoscopic_names, engine_settings.stereoscopic_names + 7),
              stereo);
    EXPECT_EQ(engine_settings.priority_class, 128);
    EXPECT_EQ(engine_settings.thread_priority, 2);
    EXPECT_EQ(engine_settings.vertex_normals_angle, 30);
    EXPECT_EQ(engine_settings.coordinates_auto_correct_mode, 1);
    // The export returns the thread priority it was given, the second argument, and not the class.
    EXPECT_EQ(VORNIX_engine_set_thread_priority(0x80, 15), 15);
    EXPECT_EQ(engine_settings.priority_class, 0x80);
}

TEST_F(LifeCycle, TheDefaultWindowExports) {
    VORNIX_engine_minimize_default_rendering_window();  // starts the engine; the window is not shown yet
    EXPECT_FALSE(default_window().visible);
    VORNIX_engine_get_default_rendering_window_hwnd();
    VORNIX_engine_minimize_default_rendering_window();
    EXPECT_FALSE(default_window().visible);
    EXPECT_FALSE(default_window().maximized);

    EXPECT_EQ(VORNIX_engine_set_default_rendering_window_title("Level 1"), 1);
    EXPECT_TRUE(default_window().visible);  // shown again
    EXPECT_EQ(default_window().title, "Level 1");
    EXPECT_EQ(VORNIX_engine_set_default_rendering_window_size(10, 20, 640, 480), 1);
    EXPECT_EQ(default_window().x, 10);
    EXPECT_EQ(default_window().y, 20);
    EXPECT_EQ(default_window().width, 640);
    EXPECT_EQ(default_window().height, 480);
    EXPECT_EQ(VORNIX_engine_maximize_default_rendering_window(), 1);
    EXPECT_TRUE(default_window().maximized);

    // A window that went away is made and shown again.
    vxp::destroy_window(engine_settings.default_window);
    const vxp::window_id again = VORNIX_engine_get_default_rendering_window_hwnd();
    EXPECT_TRUE(vxp::is_window(again));
    EXPECT_TRUE(default_window().visible);
    // None of the calls above, the early minimize included, may have put up a message box.
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(LifeCycle, TheCloseShowsExitingForASecondAndEndsOnGeneral) {
    VORNIX_engine_get_default_rendering_window_hwnd();
    VORNIX_engine_hide_log_window();  // whatever the caller did
    log_window.target = 7;
    std::vector<std::string> texts;
    // Each paint of the log window adds its text, so the list is the order in which the texts were
    // shown. It must outlive the close, since the hook writes to it by reference.
    set_log_window_paint_hook([&](const log_window_display &d) { texts.push_back(d.text); });

    VORNIX_engine_close();

    // The sleep is counted by the fake clock, so the test itself does not wait a second.
    EXPECT_GE(clock.total_slept(), 1000u);
    // One text before the countdown, a hundred from 1% to 100% and the closing General line make
    // 102. Stopping here on a shorter list also keeps the indexes below in range.
    ASSERT_GE(texts.size(), 102u);
    EXPECT_EQ(texts[1], "Exiting 1%");
    EXPECT_EQ(texts[texts.size() - 2], "Exiting 100%");
    EXPECT_EQ(texts.back(), "General 100%");
    EXPECT_EQ(is_engine_initialized(), 0);
    EXPECT_FALSE(vxp::is_window(log_window.window));
}

TEST_F(LifeCycle, AfterTheCloseExportsThatNeedAWorldRefuse) {
    engine_init_once();
    // Set by hand, without a world behind it; the close has to take the mark back, or the guard
    // below would let the caller through.
    world_status.loaded = 1;  // as after a load
    VORNIX_engine_close();
    EXPECT_EQ(VORNIX_engine_is_engine_empty(), 1);
    // A result other than 0 means that the export must refuse. The guard shows a box as it does
    // so, which is why exactly one is expected.
    EXPECT_NE(world_guard("VORNIX_group_get_name"), 0);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text.rfind("VORNIX_group_get_name:\nYou must call", 0), 0u);
}

TEST_F(LifeCycle, ACloseThenANewStartWritesANewLog) {
    const vxp::window_id first = VORNIX_engine_get_default_rendering_window_hwnd();
    reportf("before the close\n");
    EXPECT_EQ(VORNIX_engine_close(), 1);
    EXPECT_FALSE(vxp::is_window(first));
    // This has to be read before the next start, which begins the file afresh and drops the line.
    EXPECT_NE(engine_log_text().find("before the close\n"), std::string::npos);

    const vxp::window_id second = VORNIX_engine_get_default_rendering_window_hwnd();
    // The new window must have a handle of its own, so that one kept from the first session cannot
    // name it by chance.
    EXPECT_NE(second, first);
    EXPECT_TRUE(vxp::is_window(second));
    EXPECT_EQ(engine_log_text().find("before the close"), std::string::npos);
    EXPECT_EQ(engine_log_text().rfind("=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=\n|   vornix Engine Log File   |\n", 0), 0u);
    EXPECT_EQ(vxtest::reported_lines(home.dir().path()), "");
}

TEST_F(LifeCycle, TheCloseReportsOnlyMemoryThatWasNotGivenBack) {
    VORNIX_engine_get_default_rendering_window_hwnd();
    // A block that is given back before the close must leave no trace in the report.
    j_free(j_alloc(64));
    VORNIX_engine_close();
    EXPECT_EQ(vxtest::reported_lines(home.dir().path()), "");

    VORNIX_engine_get_default_rendering_window_hwnd();
    void *kept = j_alloc(100);
    VORNIX_engine_close();
    const std::string reported = vxtest::reported_lines(home.dir().path());
    std::smatch m;
    // regex_match wants the whole text to fit, so one more reported line would fail the test too.
    // The matches point into the string, which is why it is kept in a variable.
    ASSERT_TRUE(std::regex_match(reported, m,
                                 std::regex("\n\nDLL Didnt free all mem ! (\\d+) bytes left\\. Memory that wasnt "
                                            "freed, will now be freed\n")))
        << reported;
    // At least the 100 bytes asked for, with some room for what the allocator may add. The upper
    // limit shows that no other sizeable block was left over.
    EXPECT_GE(std::stoul(m[1]), 100u);
    EXPECT_LT(std::stoul(m[1]), 200u);
    j_free(kept);
}

// A failed load keeps the bitmaps it read for the next load, with no world left to free them with:
// the close frees them all the same (an unloaded library would lose them).
TEST_F(LifeCycle, TheCloseFreesTheBitmapsAFailedLoadKept) {
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
    // Put into the loaded world, so there is a bitmap for the failed load to leave behind.
    vxtest::make_bitmap("kept", 1, 1, {{1, 2, 3}}, {0});
    ASSERT_NE(VORNIX_engine_load_world("absent.wld", "", "", 4), 0);
    // Without this the test could pass for the wrong reason: if the failed load had already freed
    // the bitmaps, the close would have nothing to do.
    ASSERT_NE(shared_tables.bitmaps, nullptr);
    VORNIX_engine_close();
    EXPECT_EQ(shared_tables.bitmaps, nullptr);
    // Counts all of the engine's memory, so it also shows that nothing else was left besides the
    // bitmaps.
    EXPECT_EQ(get_total_allocated_bytes(), 0u);
    EXPECT_EQ(vxtest::reported_lines(home.dir().path()).find("Didnt free all mem"), std::string::npos);
}

// An unload after the engine closed has nothing to free and must not open the logs again: opening
// them would truncate both files the caller still wants to read.
struct second_close_case {
    const char *name;
    // A plain function pointer, so a lambda in the table must not capture anything.
    int (*first)();
};

TEST_F(LifeCycle, ACloseAfterACloseOrAShutdownKeepsBothLogs) {
    const second_close_case cases[] = {
        {"close twice", [] { return VORNIX_engine_close(); }},
        {"shutdown, then close", engine_shutdown},
    };
    for (const second_close_case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before has ended the engine, so this load starts it again and each case works
        // on logs of its own.
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
        reportf("a line of the session\n");
        c.first();
        const std::string engine_log = engine_log_text();
        const std::string errors = vxtest::reported_lines(home.dir().path());
        // Both logs must hold something before they are compared: two empty texts would be equal
        // even if the second close had truncated the files.
        ASSERT_NE(engine_log.find("==== engine_close: ===="), std::string::npos);
        ASSERT_NE(errors.find("a line of the session\n"), std::string::npos);

        VORNIX_engine_close();
        EXPECT_EQ(engine_log_text(), engine_log);
        EXPECT_EQ(vxtest::reported_lines(home.dir().path()), errors);
        // The second close must not have started the engine again on its way.
        EXPECT_EQ(is_engine_initialized(), 0);
        EXPECT_EQ(VORNIX_engine_is_engine_empty(), 1);
    }
}

}  // namespace
