#pragma once
// Saves with a failing step: every step of a save (create, write, sync, close, chmod, link,
// rename, remove, folder sync) is made to fail in turn through the seam of the file writers, and
// each time the save must fail with the old files byte for byte as they were (and their modes),
// and the next save must give exactly the new files, with nothing else left in the folder.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/file_step_hook_guard.h"
#include "support/file_write_faults.h"
#include "vxplatform/file_steps.h"
#include "core/groups/group.h"
#include "life/world_dispatch.h"
#include "engine/formats/wld/wld_test_world.h"

namespace vxtest {

// Counts the steps, fails the one numbered `fail_at` (from 0), ends the process before the one
// numbered `kill_at` (as a kill would) and, with `no_links`, refuses every link as a file system
// without hard links does.
struct step_faults {
    int count = 0;
    int fail_at = -1;
    int kill_at = -1;
    bool no_links = false;
    std::string failed;  // "rename .vxsave~w.001.new-..." of the step failed, for the messages

    static int hook(vxp::file_step step, const std::string &path, void *context) {
        auto &self = *static_cast<step_faults *>(context);
        if (self.no_links && step == vxp::file_step::link) return EPERM;
        // A save lists a folder only to find names and to clean up after earlier saves: a listing
        // that fails finds nothing, and fails no save.
        if (step == vxp::file_step::list_folder) return 0;
        if (self.count == self.kill_at) ::_exit(0);
        const bool sync = step == vxp::file_step::sync || step == vxp::file_step::sync_folder;
        if (self.count++ != self.fail_at) return sync ? vxp::skip_sync : 0;
        self.failed = std::string(vxp::file_step_name(step)) + " " + std::filesystem::path(path).filename().string();
        return step == vxp::file_step::write ? ENOSPC : EIO;
    }
};

// Syncs are counted and failed like every other step, but never wait for the disk.
class injected_steps {
public:
    explicit injected_steps(step_faults &faults)
        : guard_([&faults](vxp::file_step step, const std::string &path) { return step_faults::hook(step, path, &faults); }) {}

private:
    file_step_hook_guard guard_;
};

// Every file of a folder: its bytes and its mode.
using folder_image = std::map<std::string, std::pair<std::string, unsigned>>;

inline folder_image image_of(const std::string &folder) {
    folder_image image;
    for (const auto &e : std::filesystem::directory_iterator(folder)) {
        struct stat st;
        ::lstat(e.path().c_str(), &st);
        image[e.path().filename().string()] = {read_file(e.path().string()), st.st_mode & 07777u};
    }
    return image;
}

inline void restore_image(const std::string &folder, const folder_image &image) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    for (const auto &[name, content] : image) {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << content.first;
        ::chmod(path.c_str(), content.second);
    }
}

// Names and sizes, for a readable failure message.
inline std::string listing(const folder_image &image) {
    std::string text;
    for (const auto &[name, content] : image)
        text += name + " (" + std::to_string(content.first.size()) + " bytes, mode " +
                std::to_string(content.second) + ")\n";
    return text;
}

// A world of a main module with a cart placed in it and a wheel placed twice on the cart, so
// that a save with one file per group writes three files; `z` makes each version's text (and
// shape) differ.
inline std::string carts_world(double z) {
    using namespace wldtest;
    auto placed = [](const std::string &module, double x) {
        return "\tOBJECT:\n\t\tMODULE_NAME: " + module + "\n\t\tMATRIX:\n\t\t\t1 0 0 0\n\t\t\t0 1 0 0\n\t\t\t0 0 1 0\n\t\t\t" +
               std::to_string(x) + " 0 0 1\n\tEND_OBJECT:\n";
    };
    return design("BEGIN_MODULE: wheel\n" + square("rim", z + 0.5) + "END_MODULE: wheel\n" + "BEGIN_MODULE: cart\n" +
                  square("bed", z + 0.25) + placed("wheel", 2) + placed("wheel", -2) + "END_MODULE: cart\n" +
                  main_module(square("floor", z) + square("roof", 4 * z) + placed("cart", 8)));
}

struct save_case {
    const char *name;
    const char *file;  // the target in the save folder
    int flags;
};

class save_fault_table : public wldtest::wld_world {
protected:
    std::string out() const { return home.file("out"); }
    static group *root() { return group_find_using_name(world_lists.groups, "the_world"); }

    int save(const save_case &c) { return engine_save((out() + "/" + c.file).c_str(), root(), c.flags); }

    // The row's files of the old version (each of mode 0640, to see that a save keeps it) and those
    // a save of the new version puts in their place, with the number of that save's steps.
    struct versions {
        folder_image old_files, new_files;
        int steps = 0;
    };
    void save_both_versions(const save_case &c, bool no_links, versions &v) {
        std::filesystem::create_directory(out());
        ASSERT_EQ(load(carts_world(1)), 0) << errors();
        ASSERT_EQ(save(c), 0) << errors();
        for (const auto &e : std::filesystem::directory_iterator(out())) ::chmod(e.path().c_str(), 0640);
        v.old_files = image_of(out());
        step_faults counting;
        counting.no_links = no_links;
        ASSERT_EQ(load(carts_world(2)), 0) << errors();
        {
            injected_steps seam(counting);
            ASSERT_EQ(save(c), 0) << errors();
        }
        v.new_files = image_of(out());
        v.steps = counting.count;
        ASSERT_TRUE(v.new_files != v.old_files) << listing(v.new_files);
    }

    // The whole table row: the steps of a save of the new version counted, then each step failed
    // in turn.
    void check_every_step(const save_case &c, bool no_links) {
        SCOPED_TRACE(std::string(c.name) + (no_links ? ", no hard links" : ""));
        versions v;
        save_both_versions(c, no_links, v);
        if (HasFatalFailure()) return;
        const folder_image &old_files = v.old_files, &new_files = v.new_files;
        for (const auto &[name, content] : new_files) EXPECT_EQ(content.second, 0640u) << name;
        ASSERT_GT(v.steps, 3);

        for (int step = 0; step < v.steps; ++step) {
            restore_image(out(), old_files);  // modes included
            step_faults faults;
            faults.fail_at = step;
            faults.no_links = no_links;
            int result;
            {
                injected_steps seam(faults);
                result = save(c);
            }
            SCOPED_TRACE("step " + std::to_string(step) + " of " + std::to_string(v.steps) + ": " + faults.failed);
            EXPECT_EQ(result, -1);
            const folder_image after = image_of(out());
            EXPECT_TRUE(after == old_files) << "left:\n" << listing(after) << "expected:\n" << listing(old_files);
            {
                step_faults no_faults;
                injected_steps seam(no_faults);
                EXPECT_EQ(save(c), 0) << errors();
            }
            const folder_image next = image_of(out());
            EXPECT_TRUE(next == new_files) << "left:\n" << listing(next) << "expected:\n" << listing(new_files);
        }
    }

    // The row's save of a new version killed before each of its steps in turn: the next load of
    // the file finds a whole world there, the old one or the new one, and reads it; never none.
    // The save after it leaves the new files alone in the folder.
    void check_every_kill(const save_case &c, bool no_links) {
        SCOPED_TRACE(std::string(c.name) + (no_links ? ", no hard links" : ""));
        versions v;
        save_both_versions(c, no_links, v);
        if (HasFatalFailure()) return;
        for (int step = 0; step < v.steps; ++step) {
            SCOPED_TRACE("killed before step " + std::to_string(step) + " of " + std::to_string(v.steps));
            restore_image(out(), v.old_files);
            ASSERT_TRUE(killed_in_child([&] {
                step_faults kill;
                kill.kill_at = step;
                kill.no_links = no_links;
                injected_steps seam(kill);
                save(c);
            }));
            EXPECT_EQ(VORNIX_engine_load_world(c.file, out().c_str(), "bitmaps", wldtest::editor_no_bitmaps), 0)
                << listing(image_of(out())) << errors();
            folder_image found;
            for (const auto &[name, content] : image_of(out()))
                if (name.rfind(".vxsave~", 0) != 0) found[name] = content;
            EXPECT_TRUE(found == v.old_files || found == v.new_files) << listing(image_of(out()));
            ASSERT_EQ(load(carts_world(2)), 0) << errors();
            ASSERT_EQ(save(c), 0) << errors();
            EXPECT_TRUE(image_of(out()) == v.new_files) << listing(image_of(out()));
        }
    }
};

}  // namespace vxtest
