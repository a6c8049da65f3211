// The lazy binding: the library is opened at the first call, from the program folder first; a
// missing library or entry point is an ordinary error at every call.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/support/editor_fixture.h"
#include "engine/binding.h"
#include "engine/engine_facade.h"
#include "errors/run_error.h"
#include "support/program_folder.h"

namespace braxel {
namespace {

namespace fs = std::filesystem;

class BindingTest : public test::EditorTest {
protected:
    // The binding is shared by the whole process, so it is dropped before and after each test;
    // otherwise a library opened by one test would answer the calls of the next.
    BindingTest() { vornix::unbind_all(); }
    ~BindingTest() override { vornix::unbind_all(); }
    void use_library(const char *library) {
        // Has to come before the test's first engine call, because that call opens whatever file
        // has this name.
        fs::copy_file(library, program + "/libvornix.so", fs::copy_options::overwrite_existing);
    }
};

RunError error_of(const std::function<void()> &f) {
    try {
        f();
    } catch (const RunError &e) {
        return e;
    }
    // Number 0 stands for a call that raised nothing, so a test that expects an error fails on the
    // number. Exceptions of other types pass through.
    return RunError(0, "", "");
}

TEST_F(BindingTest, BoundCallsReachTheLibraryInTheProgramFolder) {
    use_library(STANDIN_FULL);
    // Putting the file in place opens nothing; the call on the next line does.
    EXPECT_FALSE(vornix::library_loaded());
    vornix::VORNIX_engine_set_coordinates_auto_correct_mode(0);
    EXPECT_TRUE(vornix::library_loaded());
    EXPECT_EQ(vornix::VORNIX_engine_is_log_window_visible(), 1);
    engine::hide_log_window();
    EXPECT_FALSE(engine::is_log_window_visible());
    EXPECT_EQ(engine::number_of_polygons(3), 30);
}

TEST_F(BindingTest, AMissingEntryPointFailsAtEveryCall) {
    use_library(STANDIN_OLD);
    // The second round shows that a failed lookup is not remembered as a bound one.
    for (int i = 0; i < 2; ++i) {
        RunError e = error_of([] { engine::set_coordinates_auto_correct_mode(0); });
        EXPECT_EQ(e.number, 453);
        EXPECT_EQ(e.description, "Can't find DLL entry point VORNIX_engine_set_coordinates_auto_correct_mode in vornix");
        EXPECT_TRUE(engine::is_engine_version_error(e));
    }
    // The other names of the same library still bind.
    EXPECT_EQ(vornix::VORNIX_engine_set_speaker_mode(0), 0);
    EXPECT_FALSE(engine::is_engine_version_error(error_of([] { vornix::VORNIX_engine_get_logo(); })));
}

TEST_F(BindingTest, NoLibraryFailsAtEveryCallWithFileNotFound) {
    use_library(STANDIN_FULL);
    // A good library lies in the folder, so the failure comes from the file name alone. The
    // message still says vornix, not the name set here.
    vornix::set_library_file("libvornix-absent.so");
    for (int i = 0; i < 2; ++i) {
        RunError e = error_of([] { engine::set_speaker_mode(0); });
        EXPECT_EQ(e.number, 53);
        EXPECT_EQ(e.description, "File not found: vornix");
        EXPECT_EQ(e.source, "braxel");
    }
    vornix::set_library_file("");
}

TEST_F(BindingTest, CallDepthCoversTheCallAndTheHookRunsAfterIt) {
    use_library(STANDIN_FULL);
    // -1 is no possible depth, so a box that never came up cannot pass for one shown inside the
    // call.
    int depth_in_box = -1, hooks = 0;
    {
        vxp::box_handler previous = vxp::set_box_handler([&](const vxp::box_request &) {
            depth_in_box = engine::call_depth();
            return vxp::box_ok;
        });
        engine::set_after_call_hook([&] { ++hooks; });
        engine::set_picture_quality(1111111111);  // the stand-in shows a box: no world
        // The hook and the box handler refer to locals of this test, so both are taken out before
        // those locals end.
        engine::set_after_call_hook(nullptr);
        vxp::set_box_handler(previous);
    }
    EXPECT_EQ(depth_in_box, 1);
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(engine::call_depth(), 0);
}

}  // namespace
}  // namespace braxel
