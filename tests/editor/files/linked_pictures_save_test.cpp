// A world whose `bitmaps` folder is a link to a folder elsewhere (on the same disk or another): its
// pictures go in with the world file as one set, so that a save failed or killed at any of its
// steps leaves, once the world is loaded again, the old world with its old pictures or the new one
// with its new pictures; and the copies there keep the times the engine gave them, so that a
// picture's `.bmp`, written after its `.jpg`, is never the older.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>

#include "editor/files/files_fixture.h"
#include "engine/texture_calls.h"
#include "engine/world_calls.h"
#include "engine/world_engine.h"
#include "support/file_paths.h"
#include "support/mounted_tmpfs.h"
#include "support/save_steps.h"
#include "vxplatform/file_replace.h"
#include "vxplatform/save_locks.h"

namespace braxel {
namespace {

namespace fs = std::filesystem;
using test::read_text;

class LinkedPictures : public test::FilesTest {
protected:
    struct Arranged {
        std::string file, pictures;
    };
    // A copy of the sample whose `bitmaps` is a link to the folder `tag` below `root`.
    Arranged arrange(const std::string &tag, const std::string &root) {
        const std::string file = copy_sample(tag);
        const std::string linked = GetFolderFromPath(file) + "/bitmaps";
        const std::string pictures = root + "/" + tag;
        fs::create_directories(root);
        fs::copy(linked, pictures, fs::copy_options::recursive);
        fs::remove_all(linked);
        fs::create_directory_symlink(pictures, linked);
        return {file, pictures};
    }
    // Moves a group and draws into every picture (its first two texels), so that a save writes the
    // world and every picture anew; the same each time (a load keeps the pictures in memory).
    void open_changed(const std::string &file) {
        ASSERT_TRUE(life->LoadWorld(file));
        engine::group_set_location(engine::group_by_name("keep"), std::array<double, 3>{10, 20, 30}.data());
        for (engine::handle b = engine::textures::bitmap_first(); b; b = engine::textures::bitmap_next(b)) {
            unsigned char *pixels = engine::bitmap_memory(b);
            pixels[0] = 7;
            pixels[1] = 3;
        }
        undo.MarkUnrecordedChange();
    }
    // The world file and its pictures, as a load finds them (what a save leaves of its own there
    // is the next save's to sweep).
    std::map<std::string, std::string> image(const Arranged &a) {
        std::map<std::string, std::string> files;
        for (const auto &[name, bytes] : snapshot(a.pictures))
            if (name.rfind(".vxsave~", 0) != 0) files["bitmaps/" + name] = bytes;
        files["world"] = read_text(a.file);
        return files;
    }
    // The files whose bytes differ between two images ("" when none), for a short message.
    static std::string differing(const std::map<std::string, std::string> &a, const std::map<std::string, std::string> &b) {
        std::string names;
        std::map<std::string, std::string> all = a;
        all.insert(b.begin(), b.end());
        for (const auto &[name, bytes] : all) {
            const auto x = a.find(name), y = b.find(name);
            if (x == a.end() || y == b.end() || x->second != y->second) names += name + " ";
        }
        return names;
    }
    // The names of the platform's temporary files and aside copies in the folder.
    static std::string leftovers(const std::string &folder) {
        std::string found;
        for (const auto &e : fs::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            if (name.rfind(".vxsave~", 0) == 0) found += name + " ";
        }
        return found;
    }
    // The same but for aside copies (".vxsave~NAME.old") of a file NAME that is there.
    static std::string leftovers_but_asides_of_whole_files(const std::string &folder) {
        std::string found;
        for (const auto &e : fs::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            if (name.rfind(".vxsave~", 0) != 0) continue;
            const std::size_t stem = std::string(".vxsave~").size();
            const bool aside = name.size() > stem + 4 && name.compare(name.size() - 4, 4, ".old") == 0;
            if (aside && fs::is_regular_file(folder + "/" + name.substr(stem, name.size() - stem - 4))) continue;
            found += name + " ";
        }
        return found;
    }
};

TEST_F(LinkedPictures, ASaveFailedOrKilledAtAnyStepLeavesTheOldWorldOrTheNewOneWhole) {
    const vxtest::mounted_tmpfs other(home.file("other-disk"));
    std::vector<std::pair<std::string, std::string>> roots = {{"a link on the same disk", home.file("elsewhere")}};
    if (other.why_not().empty()) roots.push_back({"a link to another disk", other.path()});
    else std::cerr << other.why_not() << ": a link to another disk is not tried\n";
    int n = 0;
    for (const auto &[root_name, root] : roots) {
        SCOPED_TRACE(root_name);
        const std::string tag = std::to_string(++n);
        // The new world and pictures, from a save that runs through; its steps counted.
        const Arranged reference = arrange("reference" + tag, root);
        vxtest::save_steps_plan counting;
        open_changed(reference.file);
        {
            const vxtest::planned_steps steps(counting);
            files->mnuSave_Click();
        }
        ASSERT_FALSE(undo.SaveRequired());
        const auto after = image(reference);
        ASSERT_GE(counting.count(), 10);
        ASSERT_TRUE(fs::is_symlink(GetFolderFromPath(reference.file) + "/bitmaps"));

        for (int k = 0; k < counting.count(); ++k)
            for (const bool kill : {false, true}) {
                const std::string step = std::string(vxp::file_step_name(counting.seen[k].first)) + " " +
                                         counting.seen[k].second.substr(counting.seen[k].second.find_last_of('/') + 1);
                SCOPED_TRACE((kill ? "killed at step " : "failing step ") + std::to_string(k) + ": " + step);
                const Arranged a = arrange((kill ? "killed" : "failed") + tag + "-" + std::to_string(k), root);
                const auto before = image(a);
                ASSERT_NE(before, after);
                if (kill) {
                    const pid_t child = fork();
                    if (child == 0) {
                        open_changed(a.file);
                        vxtest::save_steps_plan plan;
                        plan.kill_at = k;
                        const vxtest::planned_steps steps(plan);
                        files->VornixEngineSave(a.file, world.RootGroup, kWorldSaveFlags);
                        _exit(3);
                    }
                    int status = 0;
                    ASSERT_EQ(waitpid(child, &status, 0), child);
                    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
                    ASSERT_TRUE(life->LoadWorld(a.file));
                    const auto now = image(a);
                    EXPECT_TRUE(now == before || now == after)
                        << "a mix: new " << differing(now, before) << "; old " << differing(now, after);
                } else {
                    open_changed(a.file);
                    boxes->clear();
                    vxtest::save_steps_plan plan;
                    plan.fail_at = k;
                    bool saved;
                    {
                        const vxtest::planned_steps steps(plan);
                        saved = files->VornixEngineSave(a.file, world.RootGroup, kWorldSaveFlags);
                    }
                    const auto now = image(a);
                    EXPECT_EQ(differing(now, saved ? after : before), "")
                        << (saved ? "saved" : "the old files stay when the save fails");
                }
                // The next save works (from the old world, it writes the new one), and leaves
                // nothing of its own or of the failed or killed one behind.
                const bool old_world = image(a) == before;
                open_changed(a.file);
                ASSERT_TRUE(files->VornixEngineSave(a.file, world.RootGroup, kWorldSaveFlags));
                if (old_world) {
                    EXPECT_EQ(differing(image(a), after), "");
                }
                // A kill after the journal went in leaves the aside copies of its pictures beside
                // the whole new ones; the next save sweeps those of the pictures it copies in, and
                // the others stay until their picture is saved again (they are never read).
                EXPECT_EQ(leftovers_but_asides_of_whole_files(a.pictures), "");
                EXPECT_EQ(leftovers(GetFolderFromPath(a.file)), "");
            }
    }
}

// While it copies pictures into the folder the link leads to, the save holds that folder's lock:
// no other save sweeps or settles there before its copies are in (one that tries is told so).
TEST_F(LinkedPictures, TheLinkedFolderIsHeldWhileThePicturesAreCopiedIntoIt) {
    const Arranged a = arrange("held", home.file("elsewhere"));
    int paused[2], resume[2];
    ASSERT_EQ(::pipe(paused), 0);
    ASSERT_EQ(::pipe(resume), 0);
    const pid_t child = fork();
    if (child == 0) {
        open_changed(a.file);
        vxtest::save_steps_plan plan;
        plan.paused = paused[1];
        plan.resume = resume[0];
        plan.pause_when = [&](vxp::file_step step, const std::string &path) {
            return step == vxp::file_step::write && path.rfind(GetFolderFromPath(a.file) + "/bitmaps/.vxsave~", 0) == 0;
        };
        const vxtest::planned_steps steps(plan);
        _exit(files->VornixEngineSave(a.file, world.RootGroup, kWorldSaveFlags) ? 0 : 4);
    }
    // (A save that never comes to the step fails the test, at once when the child ends without
    // pausing, after a while when it hangs, rather than holding it.)
    ::close(paused[1]);
    ::close(resume[0]);
    char byte = 0;
    pollfd until_paused{paused[0], POLLIN, 0};
    const bool came = ::poll(&until_paused, 1, 60000) == 1 && ::read(paused[0], &byte, 1) == 1;
    vxp::save_locks other(std::string(), {a.pictures});
    vxp::step_failure why;
    const int taken = came ? other.take(vxp::save_locks::clock::now(), why) : 0;
    other.release();
    if (came) EXPECT_EQ(::write(resume[1], &byte, 1), 1);
    else ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    for (int fd : {paused[0], resume[1]}) ::close(fd);
    ASSERT_TRUE(came) << "the save wrote no copy into the linked folder";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(taken, -1);
    EXPECT_EQ(why.error, EWOULDBLOCK);
    EXPECT_EQ(vxp::file_replace::failure_text(why), a.pictures + " is being saved by another program");
}

// The engine writes a picture's `.jpg` before its `.bmp`; the copies in the linked folder keep
// those times, so the next load, which takes the `.jpg` only when it is strictly newer, reads the
// exact `.bmp`. (Saved from a tmpfs, whose folders list the newest file first.)
TEST_F(LinkedPictures, TheBmpIsNeverOlderThanItsJpgAfterASave) {
    const vxtest::mounted_tmpfs disk(home.file("listing-newest-first"));
    if (!disk.why_not().empty()) GTEST_SKIP() << disk.why_not();
    const std::pair<const char *, std::string> roots[] = {{"a link on the same disk", disk.path() + "/elsewhere"},
                                                          {"a link to another disk", home.file("elsewhere")}};
    int n = 0;
    for (const auto &[root_name, root] : roots) {
        SCOPED_TRACE(root_name);
        const std::string folder = disk.path() + "/w" + std::to_string(++n);
        fs::create_directories(folder);
        const std::string sample = copy_sample("sample" + std::to_string(n));
        fs::copy(GetFolderFromPath(sample), folder, fs::copy_options::recursive);
        const std::string pictures = root + "/p" + std::to_string(n);
        fs::create_directories(root);
        fs::copy(folder + "/bitmaps", pictures, fs::copy_options::recursive);
        fs::remove_all(folder + "/bitmaps");
        fs::create_directory_symlink(pictures, folder + "/bitmaps");
        const std::string file = folder + "/" + test::sample_world_name();
        open_changed(file);
        files->mnuSave_Click();
        ASSERT_FALSE(undo.SaveRequired());
        int pairs = 0;
        for (const char *title : {"BRICK", "GRASS"}) {
            struct stat bmp {}, jpg {};
            ASSERT_EQ(::stat((pictures + "/" + title + ".bmp").c_str(), &bmp), 0) << title;
            ASSERT_EQ(::stat((pictures + "/" + title + ".jpg").c_str(), &jpg), 0) << title;
            const bool jpg_newer = jpg.st_mtim.tv_sec > bmp.st_mtim.tv_sec ||
                                   (jpg.st_mtim.tv_sec == bmp.st_mtim.tv_sec && jpg.st_mtim.tv_nsec > bmp.st_mtim.tv_nsec);
            EXPECT_FALSE(jpg_newer) << title;
            ++pairs;
        }
        EXPECT_EQ(pairs, 2);
    }
}

}  // namespace
}  // namespace braxel
