// Saving through a temporary folder beside the target: byte-identical round trips, and every way a
// save can fail (a step of the file system, the engine, permissions, a size limit, a killed
// process) leaving the old files whole, the world marked unsaved and the next save working.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>

#include "editor/files/files_fixture.h"
#include "editor/support/failing_engine_write.h"
#include "editor/support/failing_move.h"
#include "engine/entity_calls.h"
#include "engine/texture_calls.h"
#include "engine/world_calls.h"
#include "engine/world_engine.h"
#include "support/file_paths.h"
#include "locale/locale_resources.h"
#include "support/mounted_tmpfs.h"

namespace braxel {
namespace {

namespace fs = std::filesystem;
using test::read_text;

using test::FailingEngineWrite;
using test::FailingMove;
using test::FaultySteps;

class WorldSave : public test::FilesTest {
protected:
    // Opens a fresh copy of the sample, moves a group and draws into every picture, so that a
    // save writes new bytes and every picture.
    std::string open_changed(const std::string &folder) {
        std::string file = copy_sample(folder);
        EXPECT_TRUE(life->LoadWorld(file));
        change_world();
        undo.MarkUnrecordedChange();
        return file;
    }
    // Moves a group, and draws into every picture as a plug-in may (two texels change places).
    static void change_world() {
        engine::handle keep = engine::group_by_name("keep");
        EXPECT_NE(keep, 0u);
        engine::group_set_location(keep, std::array<double, 3>{10, 20, 30}.data());
        for (engine::handle b = engine::textures::bitmap_first(); b; b = engine::textures::bitmap_next(b)) {
            unsigned char *pixels = engine::bitmap_memory(b);
            const int count = engine::bitmap_width(b) * engine::bitmap_height(b);
            for (int i = 1; i < count; ++i)
                if (pixels[i] != pixels[0]) {
                    std::swap(pixels[0], pixels[i]);
                    break;
                }
        }
    }
    static bool temporary_left(const std::string &folder) {
        for (const auto &e : fs::directory_iterator(folder))
            if (e.path().filename().string().rfind("BraxeltmpDir", 0) == 0) return true;
        return false;
    }
    // The bytes a good save of the changed sample writes, and the number of counted file steps.
    std::string reference_bytes(int *steps_counted = nullptr) {
        std::string file = open_changed("reference");
        steps.counted = 0;
        files->mnuSave_Click();
        EXPECT_FALSE(undo.SaveRequired());
        if (steps_counted) *steps_counted = steps.counted;
        return read_text(file);
    }
    // The saves that replace pictures: Ctrl+S of a world whose picture files are gone (the editor
    // still holds the pictures), Save As over another world whose pictures differ, and Save As
    // into a new folder. Each arranges its folder and gives the path it saves to.
    struct PictureSave {
        const char *name;
        std::function<std::string(WorldSave &t, const std::string &tag)> arrange;
        std::function<void(WorldSave &t, const std::string &path)> run;
    };
    static std::vector<PictureSave> picture_saves();
    // The saves in which the engine writes every picture of the world into the save's temporary
    // folder: Ctrl+S of an opened world, and Save As into a new folder. Each arranges its world in
    // the folder `where` (below the home) and gives the path it saves to.
    static std::vector<PictureSave> engine_saves();
    // What the designer meets after a save the engine could not finish: one box names the save,
    // then `named` (the file as it was to lie, with its reason); the world stays unsaved under its
    // name with the "*" in the title, every old file is as it was, nothing of the save is left
    // (no temporary folder, no file of the engine's own), and the world opens again as it was.
    void expect_engine_save_failed(const std::string &path, const std::string &named,
                                   const std::map<std::string, std::string> &before, const std::string &current) {
        EXPECT_TRUE(undo.SaveRequired());
        EXPECT_EQ(world.CurrentWorldFile, current);
        EXPECT_EQ(view.caption, "braxel [" + current + "*]");
        ASSERT_EQ(error_boxes().size(), 1u);
        const std::string text = error_boxes()[0].text;
        EXPECT_EQ(text.rfind("Error Saving World\n" + path + "\n", 0), 0u) << text;
        EXPECT_NE(text.find(named), std::string::npos) << text;
        EXPECT_NE(text.find("(No space left on device)"), std::string::npos) << text;
        const std::string folder = GetFolderFromPath(path);
        EXPECT_EQ(snapshot(folder), before);
        for (const auto &e : fs::recursive_directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            EXPECT_NE(name.rfind("BraxeltmpDir", 0), 0u) << e.path();
            EXPECT_NE(name.rfind(".vxsave~", 0), 0u) << e.path();
        }
        if (before.empty()) return;  // a new folder: nothing to open
        ASSERT_TRUE(life->LoadWorld(path));
        double at[3];
        engine::group_location(engine::group_by_name("keep"), at);
        EXPECT_NE((std::array<double, 3>{at[0], at[1], at[2]}), (std::array<double, 3>{10, 20, 30})) << "the saved move";
        EXPECT_EQ(snapshot(folder), before);
    }
    // The world file's text with the values of its polygons' COLOR lines left out.
    static std::string without_polygon_colours(std::string text) {
        const std::string line = "\n\t\tCOLOR: ";
        for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) {
            const std::size_t end = text.find('\r', at + line.size());
            text.erase(at + line.size(), end == std::string::npos ? std::string::npos : end - at - line.size());
        }
        return text;
    }
    // Every picture of the old snapshot is still there.
    static void expect_pictures_kept(const std::map<std::string, std::string> &before, const std::string &folder) {
        for (const auto &[name, bytes] : before)
            if (name.rfind("bitmaps/", 0) == 0) {
                EXPECT_TRUE(fs::exists(folder + "/" + name)) << name;
            }
    }
};

TEST_F(WorldSave, OpenSaveReopenIsByteIdentical) {
    std::string file = copy_sample("open");
    std::string folder = GetFolderFromPath(file);
    auto before = snapshot(folder);
    ASSERT_TRUE(life->LoadWorld(file));
    EXPECT_FALSE(undo.SaveRequired());
    files->mnuSave_Click();
    EXPECT_TRUE(error_boxes().empty()) << (error_boxes().empty() ? "" : error_boxes()[0].text);
    // The sample is exactly what a save writes: nothing changes, nothing is left over.
    EXPECT_EQ(read_text(file), read_text(test::sample_folder() + "/" + test::sample_world_name()));
    EXPECT_EQ(snapshot(folder), before);
    EXPECT_EQ(view.caption, "braxel [" + file + "]");
    // Reopened and saved again: still the same bytes.
    ASSERT_TRUE(life->LoadWorld(file));
    files->mnuSave_Click();
    EXPECT_EQ(snapshot(folder), before);
}

TEST_F(WorldSave, SavingIntoANewFolderWritesThePicturesAndASecondSaveChangesNothing) {
    std::string file = copy_sample("open");
    ASSERT_TRUE(life->LoadWorld(file));
    std::string other = home.file("elsewhere");
    fs::create_directories(other);
    ASSERT_TRUE(files->VornixEngineSave(other + "/copy.wld", world.RootGroup, kWorldSaveFlags));
    auto first = snapshot(other);
    EXPECT_TRUE(first.count("copy.wld"));
    EXPECT_TRUE(first.count("bitmaps/GLASS.bmp"));  // a picture with a transparent colour: BMP
    EXPECT_TRUE(first.count("bitmaps/BRICK.jpg"));  // an opaque one: JPEG
    EXPECT_FALSE(temporary_left(other));
    ASSERT_TRUE(life->LoadWorld(other + "/copy.wld"));
    ASSERT_TRUE(files->VornixEngineSave(other + "/copy.wld", world.RootGroup, kWorldSaveFlags));
    // The pictures the world was read from stay; only the world file may follow them (a polygon's
    // colour is the average of its picture as read back).
    auto second = snapshot(other);
    first.erase("copy.wld");
    second.erase("copy.wld");
    EXPECT_EQ(second, first);
}

// A picture a save puts where none was has the mode of a new file, whatever the umask (the engine
// made it so: the save does not open it again to give it one); one that replaces another keeps
// that file's mode.
TEST_F(WorldSave, NewPicturesHaveTheModeOfANewFileAndReplacedOnesKeepTheirs) {
    const mode_t umask_before = ::umask(022);
    for (const mode_t mask : {mode_t(022), mode_t(077)}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        ::umask(mask);
        const std::string tag = std::to_string(mask);
        const std::string file = open_changed("modes" + tag);
        const std::string bitmaps = GetFolderFromPath(file) + "/bitmaps";
        std::vector<std::string> pictures;
        for (const auto &[name, bytes] : snapshot(GetFolderFromPath(file)))
            if (name.rfind("bitmaps/", 0) == 0) {
                pictures.push_back(name.substr(8));
                ::chmod((bitmaps + "/" + pictures.back()).c_str(), 0604);
            }
        ASSERT_FALSE(pictures.empty());
        std::set<std::string> there;  // with the side files a load left (a JPEG's .bmp, replaced too)
        for (const auto &e : fs::directory_iterator(bitmaps)) there.insert(e.path().filename().string());
        std::vector<std::string> moded;  // the pictures given a mode after the engine wrote them
        auto save = [&](const std::function<bool()> &run) {
            moded.clear();
            const vxtest::file_step_hook_guard record([&](vxp::file_step step, const std::string &path) {
                if (step == vxp::file_step::chmod && path.find("/bitmaps/") != std::string::npos) moded.push_back(path);
                return vxtest::file_step_hook_guard::no_waiting(step);
            });
            return run();
        };
        ASSERT_TRUE(save([&] {
            files->mnuSave_Click();
            return !undo.SaveRequired();
        }));
        for (const std::string &name : pictures) {
            EXPECT_NE(read_text(bitmaps + "/" + name), "") << name;
            EXPECT_EQ(fs::status(bitmaps + "/" + name).permissions(), fs::perms(0604)) << name << " replaced";
        }
        std::set<std::string> replaced;
        for (const std::string &path : moded) replaced.insert(GetFileNameFromPath(path));
        for (const std::string &name : pictures) EXPECT_TRUE(replaced.count(name)) << name << " given the mode it replaces";
        for (const std::string &name : replaced) EXPECT_TRUE(there.count(name)) << name << " given a mode it had";

        const std::string other = home.file("elsewhere" + tag);
        fs::create_directories(other);
        ASSERT_TRUE(save([&] { return files->VornixEngineSave(other + "/copy.wld", world.RootGroup, kWorldSaveFlags); }));
        std::size_t count = 0;
        for (const auto &e : fs::directory_iterator(other + "/bitmaps")) {
            ++count;
            EXPECT_EQ(fs::status(e.path()).permissions(), fs::perms(0666 & ~mask)) << e.path() << " new";
        }
        EXPECT_EQ(count, pictures.size());
        EXPECT_TRUE(moded.empty()) << moded.front();
    }
    ::umask(umask_before);
}

TEST_F(WorldSave, AFixtureWorldReachesAFixedPointAfterOneSave) {
    // The text world fixtures of the engine, when there are any, and the sample.
    std::vector<std::string> worlds{copy_sample("sample")};
    std::string fixtures = vxtest::fixture("wld");
    if (fs::is_directory(fixtures))
        for (const auto &e : fs::directory_iterator(fixtures))
            if (e.path().extension() == ".wld") {
                std::string folder = home.file("fixture-" + e.path().stem().string());
                fs::create_directories(folder);
                fs::copy(fixtures, folder, fs::copy_options::recursive);
                worlds.push_back(folder + "/" + e.path().filename().string());
            }
    for (const std::string &file : worlds) {
        if (!life->LoadWorld(file)) continue;  // fixtures of load failures
        files->mnuSave_Click();
        std::string folder = GetFolderFromPath(file);
        auto once = snapshot(folder);
        ASSERT_TRUE(life->LoadWorld(file)) << file;
        files->mnuSave_Click();
        EXPECT_EQ(snapshot(folder), once) << file;
    }
}

TEST_F(WorldSave, AStepFailingAnywhereKeepsTheOldFilesAndTheNextSaveWorks) {
    int count = 0;
    const std::string reference = reference_bytes(&count);
    ASSERT_GE(count, 5);  // mkdtemp, the fsyncs, the renames
    for (int k = 1; k <= count; ++k) {
        std::string file = open_changed("fault" + std::to_string(k));
        std::string folder = GetFolderFromPath(file);
        auto before = snapshot(folder);
        std::string caption = view.caption;
        boxes->clear();
        steps.counted = 0;
        steps.fault_at = k;
        files->mnuSave_Click();
        steps.fault_at = 0;
        std::string step = steps.journal.size() >= static_cast<std::size_t>(k) ? steps.journal[k - 1] : "?";
        SCOPED_TRACE("failing step " + std::to_string(k) + ": " + step);
        EXPECT_TRUE(undo.SaveRequired());
        EXPECT_EQ(view.caption, caption);
        ASSERT_EQ(error_boxes().size(), 1u);
        EXPECT_EQ(error_boxes()[0].caption, "braxel");
        EXPECT_EQ(error_boxes()[0].text.rfind("Error Saving World\n" + file + "\n", 0), 0u) << error_boxes()[0].text;
        EXPECT_NE(error_boxes()[0].text.find("Input/output error"), std::string::npos);
        std::string now = read_text(file);
        EXPECT_TRUE(now == before.at(test::sample_world_name()) || now == reference);
        expect_pictures_kept(before, folder);
        EXPECT_FALSE(temporary_left(folder));
        EXPECT_EQ(view.panels[6], "");
        EXPECT_EQ(view.window_pointer, 0);
        files->mnuSave_Click();
        EXPECT_FALSE(undo.SaveRequired());
        EXPECT_EQ(read_text(file), reference);
        EXPECT_FALSE(temporary_left(folder));
    }
    EXPECT_NE(log_text().find("Error:\r\nError Saving World"), std::string::npos) << log_text();
}

TEST_F(WorldSave, AProcessKilledAtAnyStepLeavesTheOldOrTheNewWorldWhole) {
    int count = 0;
    const std::string reference = reference_bytes(&count);
    for (int k = 1; k <= count; ++k) {
        SCOPED_TRACE("killed at step " + std::to_string(k));
        std::string folder = home.file("killed" + std::to_string(k));
        std::string file = copy_sample("killed" + std::to_string(k));
        auto before = snapshot(folder);
        pid_t child = fork();
        if (child == 0) {
            life->LoadWorld(file);
            change_world();
            steps.fault = FaultySteps::Fault::kill;
            steps.counted = 0;
            steps.fault_at = k;
            files->VornixEngineSave(file, world.RootGroup, kWorldSaveFlags);
            _exit(3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        std::string now = read_text(file);
        EXPECT_TRUE(now == before.at(test::sample_world_name()) || now == reference);
        expect_pictures_kept(before, folder);
        // The world loads and the next save works.
        ASSERT_TRUE(life->LoadWorld(file));
        engine::group_set_location(engine::group_by_name("keep"), std::array<double, 3>{10, 20, 30}.data());
        ASSERT_TRUE(files->VornixEngineSave(file, world.RootGroup, kWorldSaveFlags));
        // A polygon's colour is the average of its picture as this world's files give it back
        // (the new pictures where the kill left them in place): the rest is the reference's.
        EXPECT_EQ(without_polygon_colours(read_text(file)), without_polygon_colours(reference));
    }
}

// A Save As into a new folder (its pictures' folder goes in whole) killed at any step of the file
// system: once the world is opened (or found not there), the folder holds no world and nothing
// of the save's, or the whole new world, which opens as it was saved.
TEST_F(WorldSave, ASaveAsIntoANewFolderKilledAtAnyStepLeavesNoWorldOrTheWholeOne) {
    auto save_as = [&](const std::string &target, int kill_at, int *counted) {
        fs::create_directories(GetFolderFromPath(target));
        int count = 0;
        const vxtest::file_step_hook_guard seam([&](vxp::file_step step, const std::string &) {
            if (++count == kill_at) raise(SIGKILL);
            return vxtest::file_step_hook_guard::no_waiting(step);
        });
        ui.save_answers = {target};
        files->mnuSaveAs_Click();
        if (counted) *counted = count;
    };
    auto saved_files = [&](const std::string &folder) {
        auto found = snapshot(folder);
        for (auto f = found.begin(); f != found.end();) f = f->first.rfind("BraxeltmpDir", 0) == 0 ? found.erase(f) : std::next(f);
        return found;
    };
    auto names = [](const std::map<std::string, std::string> &files) {
        std::string text;
        for (const auto &[name, bytes] : files) text += name + " ";
        return text;
    };
    int count = 0;
    open_changed("counted");
    save_as(home.file("counted/saved/w.wld"), 0, &count);
    ASSERT_EQ(saved_files(home.file("counted/saved")).count("bitmaps"), 1u);
    ASSERT_GT(count, 10);
    for (int k = 1; k <= count; ++k) {
        SCOPED_TRACE("killed at step " + std::to_string(k) + " of " + std::to_string(count));
        const std::string target = home.file("killed" + std::to_string(k) + "/w.wld");
        const std::string folder = GetFolderFromPath(target);
        open_changed("source" + std::to_string(k));
        const pid_t child = fork();
        if (child == 0) {
            save_as(target, k, nullptr);
            _exit(3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        // What the killed save was to write: the same world saved whole elsewhere.
        const std::string good = home.file("good" + std::to_string(k) + "/w.wld");
        save_as(good, 0, nullptr);
        const auto whole = saved_files(GetFolderFromPath(good));
        if (fs::exists(target) && life->LoadWorld(target)) {
            EXPECT_EQ(saved_files(folder), whole) << names(saved_files(folder));
            double at[3];
            engine::group_location(engine::group_by_name("keep"), at);
            EXPECT_EQ((std::array<double, 3>{at[0], at[1], at[2]}), (std::array<double, 3>{10, 20, 30}));
            continue;
        }
        // No world: at most what the killed save left beside its name and the lock file of its
        // folder, which the next save there settles and removes.
        for (const auto &[name, bytes] : saved_files(folder))
            if (name != ".vxsave~.lock") EXPECT_EQ(name.rfind(".vxsave~w.wld.", 0), 0u) << name;
        ASSERT_TRUE(life->LoadWorld(good));
        save_as(target, 0, nullptr);
        EXPECT_EQ(saved_files(folder), whole) << names(saved_files(folder));
    }
}

std::vector<WorldSave::PictureSave> WorldSave::picture_saves() {
    return {
        {"Ctrl+S, the pictures gone",
         [](WorldSave &t, const std::string &tag) {
             const std::string file = t.open_changed("gone-" + tag);
             for (const auto &e : fs::directory_iterator(GetFolderFromPath(file) + "/bitmaps")) fs::remove(e.path());
             return file;
         },
         [](WorldSave &t, const std::string &) { t.files->mnuSave_Click(); }},
        {"Save As over another world",
         [](WorldSave &t, const std::string &tag) {
             const std::string other = t.copy_sample("over-" + tag);
             for (const auto &e : fs::directory_iterator(GetFolderFromPath(other) + "/bitmaps"))
                 std::ofstream(e.path(), std::ios::app) << "the other world's";
             t.open_changed("source-" + tag);
             return other;
         },
         [](WorldSave &t, const std::string &path) {
             t.ui.save_answers = {path};
             t.files->mnuSaveAs_Click();  // Yes to the replace question
         }},
        {"Save As into a new folder",
         [](WorldSave &t, const std::string &tag) {
             t.open_changed("source-" + tag);
             fs::create_directories(t.home.file("new-" + tag));
             return t.home.file("new-" + tag + "/w.wld");
         },
         [](WorldSave &t, const std::string &path) {
             t.ui.save_answers = {path};
             t.files->mnuSaveAs_Click();
         }},
    };
}

// A file of the save that cannot go into its place (its move fails as on a full disk: the world
// file, the first picture moved, one in the middle, the last) fails the whole save: the box names
// the file and the reason, the world stays unsaved under its name, every old file is as it was,
// nothing of the save is left, and the world opens again as it was.
TEST_F(WorldSave, AFileThatCannotGoInKeepsEveryOldFile) {
    boxes.reset();  // (the one before puts its own handler back)
    boxes = std::make_unique<vxp::box_recorder>(vxp::box_yes);
    int n = 0;
    for (const PictureSave &save : picture_saves()) {
        SCOPED_TRACE(save.name);
        // A good save first, for the order in which the pictures move.
        std::vector<std::string> pictures;
        {
            const std::string path = save.arrange(*this, std::to_string(++n));
            FailingMove none;
            save.run(*this, path);
            ASSERT_FALSE(undo.SaveRequired());
            pictures = none.pictures;
        }
        // Into a new folder the pictures' folder goes in whole, with one move.
        std::vector<std::pair<const char *, std::string>> points{{"the world file", ""}};
        if (std::string(save.name) == "Save As into a new folder") {
            EXPECT_EQ(pictures.size(), 0u);
            points.push_back({"the pictures' folder", "bitmaps"});
        } else {
            ASSERT_GE(pictures.size(), 3u);
            points.push_back({"the first picture", pictures.front()});
            points.push_back({"a middle picture", pictures[pictures.size() / 2]});
            points.push_back({"the last picture", pictures.back()});
        }
        for (auto [point, name] : points) {
            SCOPED_TRACE(point);
            const std::string path = save.arrange(*this, std::to_string(++n));
            const std::string file = name.empty() ? GetFileNameFromPath(path) : name;
            const std::string folder = GetFolderFromPath(path);
            const auto before = snapshot(folder);
            const std::string caption = view.caption, current = world.CurrentWorldFile;
            boxes->clear();
            {
                FailingMove failing(file);
                save.run(*this, path);
            }
            EXPECT_TRUE(undo.SaveRequired());
            EXPECT_EQ(view.caption, caption);
            EXPECT_EQ(world.CurrentWorldFile, current);
            ASSERT_EQ(error_boxes().size(), 1u);
            const std::string text = error_boxes()[0].text;
            EXPECT_EQ(text.rfind("Error Saving World\n" + path + "\n", 0), 0u) << text;
            EXPECT_NE(text.find(file + " (No space left on device)"), std::string::npos) << text;
            EXPECT_EQ(snapshot(folder), before);
            if (before.empty()) continue;
            ASSERT_TRUE(life->LoadWorld(path));
            EXPECT_EQ(snapshot(folder), before);
        }
    }
}

std::vector<WorldSave::PictureSave> WorldSave::engine_saves() {
    return {
        {"Ctrl+S", [](WorldSave &t, const std::string &where) { return t.open_changed(where); },
         [](WorldSave &t, const std::string &) { t.files->mnuSave_Click(); }},
        {"Save As into a new folder",
         [](WorldSave &t, const std::string &where) {
             t.open_changed(where + "-source");
             fs::create_directories(t.home.file(where));
             return t.home.file(where + "/w.wld");
         },
         [](WorldSave &t, const std::string &path) {
             t.ui.save_answers = {path};
             t.files->mnuSaveAs_Click();
         }},
    };
}

// The engine's write of a picture into the save's temporary folder fails as on a full disk (the
// first picture it writes, one in the middle, the last): the box names the picture where it was
// to go, never in the temporary folder, with the system's reason.
TEST_F(WorldSave, APictureTheEngineCannotWriteIsNamedWhereItWasToGo) {
    int n = 0;
    for (const PictureSave &save : engine_saves()) {
        SCOPED_TRACE(save.name);
        std::vector<std::string> pictures;  // in the order the engine writes them
        {
            const std::string path = save.arrange(*this, "order-" + std::to_string(++n));
            FailingEngineWrite none;
            save.run(*this, path);
            ASSERT_FALSE(undo.SaveRequired());
            pictures = none.pictures;
        }
        ASSERT_GE(pictures.size(), 3u);
        for (const std::string &picture : {pictures.front(), pictures[pictures.size() / 2], pictures.back()}) {
            SCOPED_TRACE("the write of " + picture + " fails");
            const std::string path = save.arrange(*this, "engine-" + std::to_string(++n));
            const auto before = snapshot(GetFolderFromPath(path));
            const std::string current = world.CurrentWorldFile;
            boxes->clear();
            {
                FailingEngineWrite failing(picture);
                save.run(*this, path);
            }
            expect_engine_save_failed(path, "failed writing file " + GetFolderFromPath(path) + "/bitmaps/" + picture +
                                                " (No space left on device)", before, current);
        }
    }
}

// A real disk (a small tmpfs) with room for one picture but not for all: the engine's own writes
// into the temporary folder, which lies on the same disk, fail first, and the box names the
// picture where it was to go.
TEST_F(WorldSave, ANearlyFullDiskFailsTheSaveNamingThePictureWhereItWasToGo) {
    int n = 0;
    for (const PictureSave &save : engine_saves()) {
        SCOPED_TRACE(save.name);
        vxtest::mounted_tmpfs disk(home.file("disk" + std::to_string(++n)), "1m");
        if (!disk.why_not().empty()) GTEST_SKIP() << disk.why_not() << ": a save onto a full disk is not tried";
        const std::string path = save.arrange(*this, "disk" + std::to_string(n) + "/world");
        const std::string folder = GetFolderFromPath(path);
        const auto before = snapshot(folder);
        const std::string current = world.CurrentWorldFile;
        ASSERT_TRUE(disk.fill_leaving(1));
        boxes->clear();
        save.run(*this, path);
        expect_engine_save_failed(path, "failed writing file " + folder + "/bitmaps/", before, current);
    }
}

// A save killed while its files go in, in the middle of its pictures: the next load of the world
// puts the old pictures back with the old world file.
TEST_F(WorldSave, ALoadAfterAKillAmongThePicturesPutsTheOldOnesBack) {
    boxes.reset();  // (the one before puts its own handler back)
    boxes = std::make_unique<vxp::box_recorder>(vxp::box_yes);
    const PictureSave over = picture_saves()[1];
    std::vector<std::string> pictures;
    {
        const std::string path = over.arrange(*this, "order");
        FailingMove none;
        over.run(*this, path);
        pictures = none.pictures;
    }
    ASSERT_GE(pictures.size(), 3u);
    const std::string path = over.arrange(*this, "killed");
    const std::string folder = GetFolderFromPath(path);
    auto without_temporary_folders = [&] {
        auto files = snapshot(folder);
        for (auto f = files.begin(); f != files.end();) f = f->first.rfind("BraxeltmpDir", 0) == 0 ? files.erase(f) : std::next(f);
        return files;
    };
    const auto before = without_temporary_folders();
    const pid_t child = fork();
    if (child == 0) {
        FailingMove killing(pictures[pictures.size() / 2], FailingMove::Fault::kill);
        over.run(*this, path);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_NE(without_temporary_folders(), before);  // a mix: some pictures in, the world not
    ASSERT_TRUE(life->LoadWorld(path));
    EXPECT_EQ(without_temporary_folders(), before);
}

// Permissions and limits, in a child process; as root the child drops its privileges first, since
// root ignores the modes of files and folders.
TEST_F(WorldSave, PermissionsAndSizeLimitsFailTheSaveAndKeepTheOldFiles) {
    struct Case {
        const char *name;
        const char *target;  // relative to the case's folder
        std::function<void(const std::string &folder)> arrange;
        bool size_limit;
    };
    const Case cases[] = {
        {"read-only folder", "courtyard.wld", [](const std::string &f) { fs::permissions(f, fs::perms(0555)); }, false},
        {"read-only world file", "courtyard.wld",
         [](const std::string &f) { fs::permissions(f + "/courtyard.wld", fs::perms(0444)); }, false},
        {"read-only bitmaps of another folder", "other/copy.wld",
         [](const std::string &f) {
             fs::create_directories(f + "/other/bitmaps");
             std::ofstream(f + "/other/copy.wld") << "the other world";
             fs::permissions(f + "/other/bitmaps", fs::perms(0555));
         },
         false},
        {"file size limit", "courtyard.wld", [](const std::string &) {}, true},
    };
    // The scratch home must be reachable by the unprivileged user.
    fs::permissions(home.dir().path(), fs::perms(0777));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string folder = home.file(std::string("perm-") + c.name);
        std::string file = copy_sample(folder.substr(home.dir().path().size() + 1));
        std::string target = folder + "/" + c.target;
        fs::create_directories(home.file("child-cwd"));
        fs::permissions(home.file("child-cwd"), fs::perms(0777));
        c.arrange(folder);
        if (geteuid() == 0) {
            for (const auto &e : fs::recursive_directory_iterator(folder)) (void)!chown(e.path().c_str(), 65534, 65534);
            (void)!chown(folder.c_str(), 65534, 65534);
        }
        auto before = snapshot(folder);
        pid_t child = fork();
        if (child == 0) {
            if (chdir(home.file("child-cwd").c_str()) != 0) _exit(10);
            if (geteuid() == 0) {
                if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(11);
            }
            if (c.size_limit) {
                signal(SIGXFSZ, SIG_IGN);
                rlimit limit{256, 256};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            if (!life->LoadWorld(file)) _exit(12);
            engine::group_set_location(engine::group_by_name("keep"), std::array<double, 3>{10, 20, 30}.data());
            undo.MarkUnrecordedChange();
            std::string caption = view.caption;
            boxes->clear();
            bool saved = files->VornixEngineSave(target, world.RootGroup, kWorldSaveFlags);
            if (saved) _exit(13);
            if (error_boxes().size() != 1 || view.caption != caption || !undo.SaveRequired()) _exit(14);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(snapshot(folder), before);
        // Modes back: the next save works.
        for (const auto &e : fs::recursive_directory_iterator(folder)) fs::permissions(e.path(), fs::perms(0755));
        fs::permissions(folder, fs::perms(0755));
        ASSERT_TRUE(life->LoadWorld(file));
        EXPECT_TRUE(files->VornixEngineSave(target, world.RootGroup, kWorldSaveFlags));
        EXPECT_FALSE(temporary_left(folder));
    }
}

TEST_F(WorldSave, TheEngineRefusingIsReportedWithItsReasonAndWritesNothing) {
    std::string file = copy_sample("refused");
    ASSERT_TRUE(life->LoadWorld(file));
    std::string folder = GetFolderFromPath(file);
    std::ofstream(folder + "/world.raw") << "the user's raw file";
    auto before = snapshot(folder);
    boxes->clear();
    // A group the engine does not know: it refuses the save and says why.
    const std::uint32_t no_group = 0x7ffffff0u;
    EXPECT_FALSE(files->VornixEngineSave(folder + "/world.raw", no_group, kWorldSaveFlags));
    ASSERT_EQ(error_boxes().size(), 1u);
    EXPECT_NE(error_boxes()[0].text.find("VORNIX_engine_save"), std::string::npos) << error_boxes()[0].text;
    EXPECT_EQ(snapshot(folder), before);
    // An extension the engine never writes: one report, without the engine's own box.
    boxes->clear();
    EXPECT_FALSE(files->VornixEngineSave(folder + "/notes.txt", world.RootGroup, kWorldSaveFlags));
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].icon, vxp::box_icon::error);
    EXPECT_FALSE(fs::exists(folder + "/notes.txt"));
}

TEST_F(WorldSave, ATrackTooShortToReopenFailsTheSaveAndTheWorldStaysUnsaved) {
    std::string file = open_changed("short_track");
    std::string folder = GetFolderFromPath(file);
    const double one_point[] = {1, 2, 3, 1, 2, 3};
    engine::handle stub = engine::track_create("stub", false, one_point, 2);
    engine::track_set_save_flag(stub, 1);
    auto before = snapshot(folder);
    std::string caption = view.caption;
    boxes->clear();
    files->mnuSave_Click();
    EXPECT_TRUE(undo.SaveRequired());
    EXPECT_EQ(view.caption, caption);
    ASSERT_EQ(error_boxes().size(), 1u);
    EXPECT_EQ(error_boxes()[0].text.rfind("Error Saving World\n" + file + "\n", 0), 0u) << error_boxes()[0].text;
    EXPECT_NE(error_boxes()[0].text.find("\"stub\""), std::string::npos) << error_boxes()[0].text;
    EXPECT_EQ(snapshot(folder), before);
    EXPECT_FALSE(temporary_left(folder));
    // The track given a second point: the same world saves and opens again.
    const double two_points[] = {1, 2, 3, 4, 5, 6};
    engine::track_set_points(stub, two_points, 2);
    files->mnuSave_Click();
    EXPECT_FALSE(undo.SaveRequired());
    ASSERT_TRUE(life->LoadWorld(file));
    EXPECT_EQ(engine::track_num_points(engine::track_by_name("stub")), 2);
}

TEST_F(WorldSave, HiddenGroupsAreWrittenEnabledAndHiddenAgainAfterwards) {
    std::string file = copy_sample("hidden");
    ASSERT_TRUE(life->LoadWorld(file));
    engine::handle keep = engine::group_by_name("keep");
    engine::group_disable(keep, 1);
    std::string copy = home.file("hidden/copy.wld");
    ASSERT_TRUE(files->VornixEngineSave(copy, world.RootGroup, kWorldSaveFlags));
    EXPECT_EQ(engine::group_is_disabled(keep), 1);
    EXPECT_EQ(ui.hidden_groups, (std::vector<std::uint32_t>{keep}));
    EXPECT_EQ(files->DisabledGrpsArray, (std::vector<std::uint32_t>{keep}));
    ASSERT_TRUE(life->LoadWorld(copy));
    EXPECT_EQ(engine::group_is_disabled(engine::group_by_name("keep")), 0);
}

TEST_F(WorldSave, ABareNameIsSavedInTheCurrentFolder) {
    std::string file = copy_sample("bare");
    ASSERT_TRUE(life->LoadWorld(file));
    ASSERT_TRUE(files->VornixEngineSave("bare.wld", world.RootGroup, kWorldSaveFlags));
    EXPECT_TRUE(fs::is_regular_file(home.file("bare.wld")));
    EXPECT_TRUE(fs::is_directory(home.file("bitmaps")));
    EXPECT_FALSE(temporary_left(home.dir().path()));
}

// A journal that a killed save of the world as one file per group left beside it (of an earlier
// version: it names the files alone) is settled by the editor's Save before it moves its files in,
// so no later load removes the saved world or puts the old one back.
TEST_F(WorldSave, AJournalLeftBesideTheWorldIsSettledBeforeTheSaveMovesIn) {
    struct Case {
        const char *name, *journal;
        bool aside;
    };
    const Case cases[] = {
        {"the world was not there before", "0 courtyard.wld\n", false},
        {"the old world kept aside", "1 courtyard.wld\n", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = open_changed(std::string("journal-") + (c.aside ? "aside" : "new"));
        std::string folder = GetFolderFromPath(file);
        const std::string old = read_text(file);
        std::ofstream(folder + "/.vxsave~courtyard.wld.journal") << c.journal;
        if (c.aside) std::ofstream(folder + "/.vxsave~courtyard.wld.old") << old;
        files->mnuSave_Click();
        ASSERT_FALSE(undo.SaveRequired());
        const std::string saved = read_text(file);
        ASSERT_NE(saved, old);
        for (const auto &e : fs::directory_iterator(folder))
            EXPECT_NE(e.path().filename().string().rfind(".vxsave~", 0), 0u) << e.path();
        ASSERT_TRUE(life->LoadWorld(file));
        EXPECT_EQ(read_text(file), saved);
    }
}

// Every name that opens can be saved: Ctrl+S of a world under a name of any length, and the world
// opens again as saved, with nothing of the save left beside it.
TEST_F(WorldSave, AWorldOfAnyNameThatOpensIsSavedAndReopened) {
    for (const std::size_t size : {200, 232, 240, 255}) {
        SCOPED_TRACE(std::to_string(size) + " bytes");
        const std::string sample = copy_sample("long-" + std::to_string(size));
        const std::string folder = GetFolderFromPath(sample);
        const std::string file = folder + "/" + std::string(size - 4, 'c') + ".wld";
        fs::rename(sample, file);
        ASSERT_TRUE(life->LoadWorld(file));
        engine::group_set_location(engine::group_by_name("keep"), std::array<double, 3>{10, 20, 30}.data());
        undo.MarkUnrecordedChange();
        files->mnuSave_Click();
        EXPECT_TRUE(error_boxes().empty()) << (error_boxes().empty() ? "" : error_boxes()[0].text);
        EXPECT_FALSE(undo.SaveRequired());
        for (const auto &e : fs::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            EXPECT_TRUE(name == "bitmaps" || e.path() == file) << name;
        }
        ASSERT_TRUE(life->LoadWorld(file));
        double at[3];
        engine::group_location(engine::group_by_name("keep"), at);
        EXPECT_EQ((std::array<double, 3>{at[0], at[1], at[2]}), (std::array<double, 3>{10, 20, 30}));
    }
    // A name past the limit cannot be saved: the box names the designer's file and says why.
    const std::string too_long = home.file("long-255/" + std::string(253, 'c') + ".wld");
    EXPECT_FALSE(files->VornixEngineSave(too_long, world.RootGroup, kWorldSaveFlags));
    ASSERT_EQ(error_boxes().size(), 1u);
    EXPECT_EQ(error_boxes()[0].text.rfind("Error Saving World\n", 0), 0u) << error_boxes()[0].text;
    EXPECT_NE(error_boxes()[0].text.find(too_long.substr(too_long.size() - 40) + ": File name too long"), std::string::npos)
        << error_boxes()[0].text;
}

// A world file reached through a link onto another disk: the save's temporary folder lies beside
// that file, and the pictures, which go beside the name as given, are copied across first. They
// arrive whole and nothing of the copies is left; a copy that cannot be written (its disk full)
// fails the save naming the picture where it was to go, with every old file as it was.
TEST_F(WorldSave, PicturesSavedAcrossDisksArriveWholeOrNotAtAll) {
    const vxtest::mounted_tmpfs other(home.file("other-disk"));
    if (!other.why_not().empty()) GTEST_SKIP() << other.why_not() << ": a save across disks is not tried";
    open_changed("source");
    fs::create_directories(home.file("plain"));
    ASSERT_TRUE(files->VornixEngineSave(home.file("plain/w.wld"), world.RootGroup, kWorldSaveFlags));
    std::map<std::string, std::string> pictures;
    for (const auto &[name, bytes] : snapshot(home.file("plain")))
        if (name.rfind("bitmaps/", 0) == 0) pictures[name] = bytes;
    ASSERT_GE(pictures.size(), 2u);
    auto nothing_of_the_save_left = [&](const std::string &folder) {
        for (const std::string &where : {folder, other.path()})
            for (const auto &e : fs::recursive_directory_iterator(where)) {
                const std::string name = e.path().filename().string();
                EXPECT_NE(name.rfind("BraxeltmpDir", 0), 0u) << e.path();
                EXPECT_NE(name.rfind(".vxsave~", 0), 0u) << e.path();
            }
    };
    for (const bool disk_full : {false, true}) {
        SCOPED_TRACE(disk_full ? "a copy cannot be written" : "the copies are written");
        const std::string folder = home.file(disk_full ? "across-full" : "across");
        const std::string path = folder + "/w.wld";
        fs::create_directories(folder);
        fs::create_symlink(other.path() + "/" + (disk_full ? "full.wld" : "w.wld"), path);
        const auto before = snapshot(folder);
        boxes->clear();
        // Only the copies, beside their places in `bitmaps` beside the name as given, are written there.
        const vxtest::file_step_hook_guard seam([&](vxp::file_step step, const std::string &at) {
            const bool copy = at.rfind(folder + "/bitmaps/.vxsave~", 0) == 0;
            return disk_full && copy && step == vxp::file_step::write ? ENOSPC : vxtest::file_step_hook_guard::no_waiting(step);
        });
        const bool saved = files->VornixEngineSave(path, world.RootGroup, kWorldSaveFlags);
        nothing_of_the_save_left(folder);
        EXPECT_TRUE(fs::is_symlink(path));
        if (!disk_full) {
            ASSERT_TRUE(saved) << (error_boxes().empty() ? "" : error_boxes()[0].text);
            auto after = snapshot(folder);
            for (const auto &[name, bytes] : pictures) EXPECT_EQ(after[name], bytes) << name;
            EXPECT_EQ(read_text(other.path() + "/w.wld"), read_text(home.file("plain/w.wld")));
            continue;
        }
        EXPECT_FALSE(saved);
        ASSERT_EQ(error_boxes().size(), 1u);
        const std::string text = error_boxes()[0].text;
        EXPECT_NE(text.find("failed writing file " + folder + "/bitmaps/"), std::string::npos) << text;
        EXPECT_NE(text.find("(No space left on device)"), std::string::npos) << text;
        EXPECT_EQ(snapshot(folder), before);
        EXPECT_FALSE(fs::exists(other.path() + "/full.wld"));
    }
}

}  // namespace
}  // namespace braxel
