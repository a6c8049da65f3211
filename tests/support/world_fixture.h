#pragma once
// A scratch home in which the engine starts fresh for each world test and shuts down after it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/groups/group.h"
#include "core/world/world_state.h"
#include "life/engine_life.h"
#include "support/engine_logs.h"
#include "vxplatform/clock.h"
#include "vxplatform/messages.h"
#include "vornix.h"

namespace vxtest {

class world_test : public ::testing::Test {
protected:
    void TearDown() override {
        if (is_engine_initialized()) engine_shutdown();
    }
    log_home home;
    vxp::box_recorder boxes;
    vxp::fake_clock clock;
};

#ifdef SAMPLES_DIR
// The sample courtyard copied into `folder`: its world file and the .bmp and .jpg pictures of its
// bitmaps folder. The world file's path.
inline std::string copy_courtyard(const std::string &folder) {
    namespace fs = std::filesystem;
    fs::create_directories(folder + "/bitmaps");
    fs::copy_file(SAMPLES_DIR "/courtyard/courtyard.wld", folder + "/courtyard.wld");
    for (const auto &e : fs::directory_iterator(SAMPLES_DIR "/courtyard/bitmaps"))
        if (e.path().extension() == ".bmp" || e.path().extension() == ".jpg")
            fs::copy_file(e.path(), folder + "/bitmaps/" + e.path().filename().string());
    return folder + "/courtyard.wld";
}

// The courtyard, copied into the home's "src", opened as the editor opens a world (its bitmaps
// folder given); `root` is its top group.
class courtyard_test : public world_test {
protected:
    void SetUp() override {
        const std::string src = home.file("src");
        copy_courtyard(src);
        ASSERT_EQ(VORNIX_engine_load_world((src + "/courtyard.wld").c_str(), "", (src + "/bitmaps").c_str(), 4), 0);
        root = group_find_using_name(world_lists.groups, "the_world");
        ASSERT_NE(root, nullptr);
    }
    group *root = nullptr;
};
#endif

}  // namespace vxtest
