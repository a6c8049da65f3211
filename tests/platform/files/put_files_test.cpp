// The one writer that puts a file or a set in place, in each of its ways (a user's file alone or
// in a set, a file only where none is, the files of a folder of the caller's own, synced or not),
// each step it takes failing in turn: the old files stay as they were, nothing is left beside
// them, and the failure says the step and the reason, as the thread's last failed step says too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "support/file_write_faults.h"
#include "support/scratch_dir.h"
#include "vxplatform/file_write.h"

namespace {

namespace fs = std::filesystem;
using vxp::file_step;
using vxtest::state_of;

vxp::file_writer bytes(std::string text) {
    return [text](int fd, const std::string &temporary) {
        return vxp::write_bytes(fd, text.data(), text.size(), temporary) ? 0 : errno;
    };
}

std::string old_bytes_of(const std::string &name) { return "the old " + name; }
std::string new_bytes_of(const std::string &name) { return "the new " + name + std::string(5000, '#'); }

constexpr file_step every_step[] = {file_step::lock,  file_step::create, file_step::chmod,
                                    file_step::write, file_step::sync,   file_step::close,
                                    file_step::link,  file_step::rename, file_step::sync_folder};

TEST(PutFiles, EachStepOfEachWayFailingLeavesTheOldFilesAndSaysWhy) {
    struct Way {
        const char *name;
        std::vector<std::string> files;  // the first lies there only when `old`
        vxp::put_options options;
        bool old;
        // The file whose steps fail (the last of a set, so that the others were written or put in
        // before it); "" for any.
        const char *failing_file;
        std::set<file_step> taken;
    };
    using enum file_step;
    auto way_of = [](vxp::guarding guard, vxp::placing how, bool sync_each = false, bool straight = false) {
        vxp::put_options options;
        options.guard = guard;
        options.how = how;
        options.sync_each = sync_each;
        options.straight = straight;
        return options;
    };
    using vxp::guarding, vxp::placing;
    const vxp::put_options user = way_of(guarding::user_file, placing::replace),
                           user_only_new = way_of(guarding::user_file, placing::only_new),
                           own = way_of(guarding::own_folder, placing::replace),
                           own_only_new = way_of(guarding::own_folder, placing::only_new),
                           own_synced = way_of(guarding::own_folder, placing::replace, true),
                           straight = way_of(guarding::own_folder, placing::replace, false, true);
    const Way ways[] = {
        {"a user's file", {"t.wld"}, user, true, "", {lock, create, chmod, write, sync, close, link, rename, sync_folder}},
        {"a set of user's files", {"t.wld", "t.001"}, user, true, "t.001",
         {create, chmod, write, sync, close, link, rename}},
        {"a user's file only where none is", {"n.wld"}, user_only_new, false, "",
         {lock, create, chmod, write, sync, close, link, sync_folder}},
        {"a file of the caller's own folder", {"t.bmp"}, own, true, "", {create, chmod, write, close, rename}},
        {"a set of the caller's own folder", {"t.jbm", "t.clr"}, own, true, "t.clr", {create, chmod, write, close, rename}},
        {"a file of the caller's own folder only where none is", {"n.flt"}, own_only_new, false, "",
         {create, chmod, write, close, link}},
        {"a synced file of the caller's own folder", {"t.journal"}, own_synced, true, "",
         {create, chmod, write, sync, close, rename}},
        // Made straight under its name, which nothing holds: a failing step leaves the name free.
        {"a new file of a save's own folder", {"t.bmp"}, straight, false, "", {create, write, close}},
        {"a new set of a save's own folder", {"t.jbm", "t.clr"}, straight, false, "t.clr", {create, write, close}},
        // A name taken goes through a temporary file given the mode of a new file; the file made
        // straight before it goes again when it fails.
        {"a file of a save's own folder whose name is taken", {"t.bmp"}, straight, true, "",
         {create, chmod, write, close, rename}},
        {"a set of a save's own folder, the first name taken", {"t.jbm", "t.clr"}, straight, true, "t.jbm",
         {create, chmod, write, close, rename}},
    };
    for (const Way &way : ways)
        for (const file_step step : every_step) {
            SCOPED_TRACE(std::string(way.name) + ", " + vxp::file_step_name(step) + " failing");
            vxtest::scratch_dir dir;
            std::vector<vxp::file_to_put> files;
            std::map<std::string, vxtest::file_state> before;
            for (const std::string &name : way.files) {
                if (way.old) std::ofstream(dir.file(name), std::ios::binary) << old_bytes_of(name);
                before[name] = state_of(dir.file(name));
                files.push_back({dir.file(name), bytes(new_bytes_of(name))});
            }
            const std::vector<std::string> names_before = vxtest::names_in(dir.path());
            vxp::file_replace::failure why;
            vxp::forget_failed_step();
            int result;
            bool reached;
            {
                vxtest::failing_step failing(step, EIO, 0, way.failing_file);
                result = vxp::put_files(files, way.options, why);
                reached = failing.failed();
            }
            EXPECT_EQ(reached, way.taken.count(step) > 0) << "the steps of this way";
            if (!reached) {
                EXPECT_EQ(result, 0) << vxp::file_replace::failure_text(why);
                for (const std::string &name : way.files) EXPECT_EQ(vxtest::read_file(dir.file(name)), new_bytes_of(name));
                continue;
            }
            EXPECT_EQ(result, -1);
            EXPECT_EQ(why.step, step) << vxp::file_replace::failure_text(why);
            EXPECT_EQ(why.error, EIO);
            const vxp::step_failure last = vxp::last_failed_step();
            EXPECT_EQ(last.step, why.step);
            EXPECT_EQ(last.path, why.path);
            EXPECT_EQ(last.error, why.error);
            // A folder of the caller's own is written file by file: the files renamed in before the
            // failing one stay in (those made straight under a free name go again).
            const bool put_file_by_file =
                way.options.guard == vxp::guarding::own_folder && !way.options.straight && step == file_step::rename;
            for (std::size_t i = 0; i < way.files.size(); ++i) {
                const std::string &name = way.files[i];
                if (put_file_by_file && i + 1 < way.files.size())
                    EXPECT_EQ(vxtest::read_file(dir.file(name)), new_bytes_of(name)) << name;
                else
                    EXPECT_EQ(state_of(dir.file(name)), before[name]) << name;
            }
            EXPECT_EQ(vxtest::names_in(dir.path()), names_before) << "nothing left beside the files";
        }
}

// Every file a save's own folder is given has the mode of a new file, whatever the umask, made
// straight under its name or, where the name is taken, through a temporary file renamed or linked
// in; nothing else is left there. So has a new file of the engine's scratch folder.
TEST(PutFiles, EveryFileOfASaveOwnFolderHasTheModeOfANewFile) {
    struct Case {
        const char *name;
        bool straight;
        vxp::placing how;
        bool taken;  // a file (mode 0600) holds the name of the first
        std::set<file_step> not_taken;
    };
    using enum file_step;
    const Case cases[] = {
        {"new names", true, vxp::placing::replace, false, {chmod, rename, link}},
        {"a name taken", true, vxp::placing::replace, true, {link}},
        {"only where none is", true, vxp::placing::only_new, false, {rename}},
        {"a scratch folder's", false, vxp::placing::replace, false, {link}},
    };
    const mode_t umask_before = ::umask(022);
    for (const mode_t mask : {mode_t(022), mode_t(077)})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", umask " + std::to_string(mask));
            ::umask(mask);
            vxtest::scratch_dir dir;
            const std::vector<std::string> names =
                c.how == vxp::placing::only_new ? std::vector<std::string>{"t.bmp"} : std::vector<std::string>{"t.jbm", "t.clr"};
            if (c.taken) {
                std::ofstream(dir.file(names.front())) << "the old one";
                ::chmod(dir.file(names.front()).c_str(), 0600);
            }
            std::vector<vxp::file_to_put> files;
            for (const std::string &name : names) files.push_back({dir.file(name), bytes(new_bytes_of(name))});
            vxp::put_options options;
            options.how = c.how;
            options.guard = vxp::guarding::own_folder;
            options.straight = c.straight;
            vxp::file_replace::failure why;
            int result;
            std::string taken;
            {
                vxtest::step_recorder steps;
                result = vxp::put_files(files, options, why);
                for (const file_step step : c.not_taken) EXPECT_EQ(steps.count(step), 0) << vxp::file_step_name(step);
                taken = steps.taken();
            }
            ASSERT_EQ(result, 0) << vxp::file_replace::failure_text(why);
            for (const std::string &name : names) {
                EXPECT_EQ(vxtest::read_file(dir.file(name)), new_bytes_of(name)) << name;
                EXPECT_EQ(state_of(dir.file(name)).mode, 0666 & ~mask) << name << "\n" << taken;
            }
            EXPECT_EQ(vxtest::names_in(dir.path()), [&] {
                std::vector<std::string> sorted = names;
                std::sort(sorted.begin(), sorted.end());
                return sorted;
            }()) << "nothing else left there";
        }
    ::umask(umask_before);
}

// A put refused where no step failed (a folder under the name of the aside copy, a link under a
// member's name, a file read-only for all): the old files stay, and the thread's last failed step
// says what the put said, for a caller that reads it after a larger task.
TEST(PutFiles, ARefusalNoStepMadeIsTheLastFailedStepToo) {
    struct Case {
        const char *name;
        std::function<void(const vxtest::scratch_dir &)> make;
        std::vector<std::string> files;
        int error;
    };
    const Case cases[] = {
        {"a folder under the aside copy's name",
         [](const vxtest::scratch_dir &dir) { fs::create_directory(dir.file(".vxsave~t.wld.old")); }, {"t.wld"}, EISDIR},
        {"a link under a member's name",
         [](const vxtest::scratch_dir &dir) { fs::create_symlink("elsewhere", dir.file("t.001")); }, {"t.wld", "t.001"},
         EEXIST},
        {"a member read-only for all",
         [](const vxtest::scratch_dir &dir) {
             std::ofstream(dir.file("t.001")) << "kept";
             fs::permissions(dir.file("t.001"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         {"t.wld", "t.001"}, EACCES},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        vxtest::scratch_dir dir;
        std::ofstream(dir.file("t.wld")) << "the old world";
        c.make(dir);
        const std::vector<std::string> names_before = vxtest::names_in(dir.path());
        std::vector<vxp::file_to_put> files;
        for (const std::string &name : c.files) files.push_back({dir.file(name), bytes(new_bytes_of(name))});
        vxp::forget_failed_step();
        vxp::file_replace::failure why;
        EXPECT_EQ(vxp::put_files(files, {}, why), -1);
        EXPECT_EQ(why.error, c.error) << vxp::file_replace::failure_text(why);
        const vxp::step_failure last = vxp::last_failed_step();
        EXPECT_EQ(last.step, why.step);
        EXPECT_EQ(last.path, why.path);
        EXPECT_EQ(last.error, why.error);
        EXPECT_EQ(vxtest::read_file(dir.file("t.wld")), "the old world");
        EXPECT_EQ(vxtest::names_in(dir.path()), names_before);
    }
}

}  // namespace
