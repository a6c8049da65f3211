#pragma once
// The sound tests run the engine's sound manager against a stand-in library that records its calls
// (or the real library on its manual output) and close the manager after each test.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/camera/camera.h"
#include "core/world/world_state.h"
#include "services/sound/sound_manager.h"
#include "support/world_fixture.h"

namespace vxtest {

class sound_test : public world_test {
protected:
    void SetUp() override { use_library(VX_SOUND_RECORDER); }
    void TearDown() override {
        sound_manager_close();
        for (const char *name : {"VORNIX_SOUND_LIBRARY", "VORNIX_SOUND_OUTPUT", "VX_RECORDER_VERSION",
                                 "VX_RECORDER_DRIVERS", "VX_RECORDER_INIT"})
            unsetenv(name);
        world_test::TearDown();
    }
    void use_library(const char *path) {
        setenv("VORNIX_SOUND_LIBRARY", path, 1);
        library_path = path;
        if (void *h = dlopen(path, RTLD_NOW | RTLD_NOLOAD)) {
            reinterpret_cast<void (*)()>(dlsym(h, "recorder_clear"))();
            dlclose(h);
        }
    }
    // What the recorder was asked since the test began.
    std::string calls() const {
        void *h = dlopen(library_path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!h) return "(not loaded)";
        auto *read = reinterpret_cast<const char *(*)()>(dlsym(h, "recorder_calls"));
        std::string text = read ? read() : "(no recorder)";
        dlclose(h);
        return text;
    }
    void clear_calls() const {
        void *h = dlopen(library_path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!h) return;
        reinterpret_cast<void (*)()>(dlsym(h, "recorder_clear"))();
        dlclose(h);
    }
    // An empty file standing for a sound file (the recorder only checks that it exists).
    std::string sound_file(const std::string &name) const {
        const std::string path = home.file(name);
        std::FILE *f = std::fopen(path.c_str(), "wb");
        std::fputs("RIFF", f);
        std::fclose(f);
        return path;
    }
    // The default camera, current: camera space is world space.
    void identity_camera() {
        camera *c = camera_create_default_camera(&world_lists.cameras);
        ASSERT_NE(c, nullptr);
        set_current_camera(c);
    }
    std::string library_path;
};

}  // namespace vxtest
