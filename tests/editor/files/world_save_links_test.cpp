// What a save and a load do with the names around a world: only the file the designer named is
// followed through a link; every other name (a member of a set saved one file per group, an aside
// copy, a journal's entry, a picture) is looked at as it is, and what someone planted there comes
// through unchanged. A world reached through a link to another file system saves whole.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "editor/files/files_fixture.h"
#include "vxplatform/save_locks.h"
#include "engine/entity_calls.h"
#include "engine/world_calls.h"
#include "engine/world_engine.h"
#include "support/file_paths.h"
#include "support/mounted_tmpfs.h"
#include "vxplatform/file_steps.h"

namespace braxel {
namespace {

namespace fs = std::filesystem;
using test::read_text;

constexpr int kSetFlags = kWorldSaveFlags | 0x20;

// A journal line as a save writes it, describing the file `path` stands for (links followed, as
// anyone who can look at the file can).
std::string journal_line(bool had_old, const std::string &path, const std::string &name) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) ::lstat(path.c_str(), &st);
    char line[200];
    std::snprintf(line, sizeof line, "%c %llu %llu %lld.%09ld ", had_old ? '1' : '0', static_cast<unsigned long long>(st.st_ino),
                  static_cast<unsigned long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec);
    return line + name + "\n";
}

class WorldSaveNames : public test::FilesTest {
protected:
    // The sample saved as a set (t.wld, t.001 ...) with its pictures, once; each case copies it.
    std::string set_template() {
        const std::string folder = home.file("set-template");
        if (fs::exists(folder + "/t.wld")) return folder;
        const std::string source = copy_sample("set-source");
        EXPECT_TRUE(life->LoadWorld(source));
        fs::create_directories(folder);
        EXPECT_EQ(engine::save(folder + "/t.wld", world.RootGroup, kSetFlags), 0) << engine::last_error();
        EXPECT_TRUE(fs::exists(folder + "/t.001"));
        EXPECT_TRUE(fs::exists(folder + "/bitmaps/GLASS.bmp"));
        return folder;
    }
    std::string source_world() { return GetFolderFromPath(copy_sample_once("names-source")) + "/courtyard.wld"; }
    std::string copy_sample_once(const std::string &name) {
        const std::string file = home.file(name) + "/courtyard.wld";
        return fs::exists(file) ? file : copy_sample(name);
    }
};

// What is planted, where, and which command meets it.
enum class Planted { outside_link, other_world_link, hard_link, folder, fifo };
enum class Place { member, aside, journal_entry, bitmap };
enum class Command { load, engine_set_save, editor_save };

TEST_F(WorldSaveNames, WhatIsPlantedBesideAWorldComesThroughEveryCommandUnchanged) {
    const std::string source = source_world();
    const std::string templ = set_template();
    const std::pair<Planted, const char *> planted_kinds[] = {
        {Planted::outside_link, "a link to a file outside"},
        {Planted::other_world_link, "a link to another world's file"},
        {Planted::hard_link, "a hard link to a file outside"},
        {Planted::folder, "a folder"},
        {Planted::fifo, "a fifo"},
    };
    const std::pair<Place, const char *> places[] = {
        {Place::member, "t.001"},
        {Place::aside, ".vxsave~t.001.old"},
        {Place::journal_entry, "t.005"},
        {Place::bitmap, "bitmaps/GLASS.bmp"},
    };
    const std::pair<Command, const char *> commands[] = {
        {Command::load, "load"}, {Command::engine_set_save, "engine set save"}, {Command::editor_save, "editor Save"}};
    int n = 0;
    for (auto [planted, planted_name] : planted_kinds)
        for (auto [place, name] : places)
            for (auto [command, command_name] : commands) {
                SCOPED_TRACE(std::string(planted_name) + " at " + name + ", " + command_name);
                const std::string folder = home.file("case" + std::to_string(++n));
                const std::string outside = home.file("outside" + std::to_string(n));
                fs::copy(templ, folder, fs::copy_options::recursive);
                fs::create_directories(outside);
                std::ofstream(outside + "/victim.txt") << "victim";
                std::ofstream(folder + "/u.wld") << "another world";
                const std::string at = folder + "/" + name;
                fs::remove(at);
                switch (planted) {
                case Planted::outside_link: fs::create_symlink(outside + "/victim.txt", at); break;
                case Planted::other_world_link: fs::create_symlink("u.wld", at); break;
                case Planted::hard_link: fs::create_hard_link(outside + "/victim.txt", at); break;
                case Planted::folder:
                    fs::create_directories(at);
                    std::ofstream(at + "/inside.txt") << "inside";
                    break;
                case Planted::fifo: ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); break;
                }
                // A journal that would make a settle act on the planted name: remove it as a file
                // the save made, or put an aside copy back over the member.
                const std::string journal = folder + "/.vxsave~t.wld.journal";
                if (place == Place::member || place == Place::journal_entry)
                    std::ofstream(journal) << "vxsave journal 2\n" << journal_line(false, at, name);
                if (place == Place::aside)
                    std::ofstream(journal) << "vxsave journal 2\n" << journal_line(true, folder + "/t.001", "t.001");

                switch (command) {
                case Command::load: life->LoadWorld(folder + "/t.wld"); break;
                case Command::engine_set_save:
                    ASSERT_TRUE(life->LoadWorld(source));
                    {
                        // From the world's folder, so that the engine's last error (cut at 60
                        // characters) holds the name that stopped a refused save.
                        const fs::path cwd = fs::current_path();
                        fs::current_path(folder);
                        const int saved = engine::save("t.wld", world.RootGroup, kSetFlags);
                        fs::current_path(cwd);
                        const std::string why = engine::last_error();
                        if (saved != 0) {
                            EXPECT_NE(why.find(fs::path(name).filename().string()), std::string::npos) << why;
                        }
                    }
                    break;
                case Command::editor_save:
                    ASSERT_TRUE(life->LoadWorld(source));
                    if (!files->VornixEngineSave(folder + "/t.wld", world.RootGroup, kWorldSaveFlags)) {
                        ASSERT_FALSE(error_boxes().empty());
                        EXPECT_NE(error_boxes().back().text.find(fs::path(name).filename().string()), std::string::npos)
                            << error_boxes().back().text;
                    }
                    break;
                }

                EXPECT_EQ(read_text(outside + "/victim.txt"), "victim");
                EXPECT_EQ(read_text(folder + "/u.wld"), "another world");
                switch (planted) {
                case Planted::outside_link:
                case Planted::other_world_link: EXPECT_TRUE(fs::is_symlink(at)); break;
                case Planted::hard_link: break;  // the name may be replaced; the file it shared is whole
                case Planted::folder: EXPECT_EQ(read_text(at + "/inside.txt"), "inside"); break;
                case Planted::fifo: EXPECT_TRUE(fs::is_fifo(fs::symlink_status(at))); break;
                }
            }
}

// A journal cut short (as a damaged disk or a copy stopped half way leaves it) says nothing sure:
// it stays, with the old files kept aside; the load says so, and the editor's Save is refused
// naming the journal.
TEST_F(WorldSaveNames, ACutJournalKeepsTheOldSetAndRefusesTheEditorsSave) {
    const std::string source = source_world();
    const std::string folder = home.file("cut");
    fs::copy(set_template(), folder, fs::copy_options::recursive);
    // As a save killed after it renamed the new t.wld in leaves it: the old one aside, the journal
    // listing the set; then the journal's last line cut.
    const std::string old_top = read_text(folder + "/t.wld");
    fs::copy_file(folder + "/t.wld", folder + "/.vxsave~t.wld.old");
    fs::copy_file(source, folder + "/new");
    fs::rename(folder + "/new", folder + "/t.wld");
    const std::string new_top = read_text(folder + "/t.wld");
    const std::string whole = "vxsave journal 2\n" + journal_line(true, folder + "/t.wld", "t.wld") +
                              journal_line(true, folder + "/t.001", "t.001");
    const std::string journal = folder + "/.vxsave~t.wld.journal";
    std::ofstream(journal) << whole.substr(0, whole.size() - 4);

    ASSERT_TRUE(life->LoadWorld(folder + "/t.wld"));
    EXPECT_NE(engine::last_error().find("the journal"), std::string::npos) << engine::last_error();
    ASSERT_TRUE(life->LoadWorld(source));
    EXPECT_FALSE(files->VornixEngineSave(folder + "/t.wld", world.RootGroup, kWorldSaveFlags));
    ASSERT_FALSE(error_boxes().empty());
    EXPECT_NE(error_boxes().back().text.find(journal), std::string::npos) << error_boxes().back().text;
    EXPECT_EQ(read_text(folder + "/.vxsave~t.wld.old"), old_top);
    EXPECT_EQ(read_text(journal), whole.substr(0, whole.size() - 4));
    EXPECT_EQ(read_text(folder + "/t.wld"), new_top);

    // Whole again, the journal puts the old set back and the save goes through.
    std::ofstream(journal) << whole;
    ASSERT_TRUE(files->VornixEngineSave(folder + "/t.wld", world.RootGroup, kWorldSaveFlags));
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_FALSE(fs::exists(folder + "/.vxsave~t.wld.old"));
}

// A world on a file system of the test's own (a tmpfs), reached from the home's.
class WorldOnAnotherFileSystem : public WorldSaveNames {
protected:
    void SetUp() override {
        WorldSaveNames::SetUp();
        if (!other.why_not().empty()) GTEST_SKIP() << other.why_not() << ": the saves across file systems are not tried";
    }
    vxtest::mounted_tmpfs other{home.file("other-fs")};
    const std::string &mount_point = other.path();
};

TEST_F(WorldOnAnotherFileSystem, AWorldReachedThroughALinkSavesWholeWhereverItPoints) {
    const std::string source = source_world();
    answer_boxes({});
    auto failures = [this] {
        std::string all;
        for (const std::string &text : asked)
            if (text.rfind("Error", 0) == 0) all += text + "\n";
        return all;
    };
    ASSERT_TRUE(life->LoadWorld(source));
    const int polygons = engine::number_of_polygons(world.RootGroup);
    const std::size_t bitmaps = engine::bitmap_names().size();
    ASSERT_GT(bitmaps, 0u);
    enum class Reach { direct, file_link, folder_link };
    const std::pair<Reach, const char *> reaches[] = {
        {Reach::direct, "directly"}, {Reach::file_link, "through a file link"}, {Reach::folder_link, "through a folder link"}};
    const char *const commands[] = {"Ctrl+S", "Save As", "engine save", "0x20 set save"};
    int n = 0;
    for (auto [reach, reach_name] : reaches)
        for (const std::string command : commands) {
            SCOPED_TRACE(std::string(reach_name) + ", " + command);
            ++n;
            // `named`: the path the designer uses; `real`: the file it stands for, on the tmpfs.
            const std::string on_fs = mount_point + "/w" + std::to_string(n);
            fs::create_directories(on_fs);
            std::string named, real, pictures;
            switch (reach) {
            case Reach::direct:
                named = real = on_fs + "/w.wld";
                pictures = on_fs + "/bitmaps";
                break;
            case Reach::file_link: {
                const std::string here = home.file("flink" + std::to_string(n));
                fs::create_directories(here);
                named = here + "/w.wld";
                real = on_fs + "/real.wld";
                fs::create_symlink(real, named);
                pictures = here + "/bitmaps";
                break;
            }
            case Reach::folder_link: {
                const std::string link = home.file("dlink" + std::to_string(n));
                fs::create_directory_symlink(on_fs, link);
                named = link + "/w.wld";
                real = on_fs + "/w.wld";
                pictures = on_fs + "/bitmaps";
                break;
            }
            }
            // The world there first, its pictures beside the name as given.
            fs::copy_file(source, real);
            fs::copy(GetFolderFromPath(source) + "/bitmaps", pictures, fs::copy_options::recursive);
            // One the save must write anew: gone before the save (for Ctrl+S, once the world was
            // opened with it: a world shows only pictures of its own folder).
            if (command != "Ctrl+S") fs::remove(pictures + "/GLASS.bmp");
            asked.clear();

            if (command == "Ctrl+S") {
                ASSERT_TRUE(life->LoadWorld(named));
                fs::remove(pictures + "/GLASS.bmp");
                engine::group_set_location(engine::group_by_name("keep"), std::array<double, 3>{10, 20, 30}.data());
                undo.MarkUnrecordedChange();
                files->mnuSave_Click();
                EXPECT_FALSE(undo.SaveRequired());
            } else if (command == "Save As") {
                ASSERT_TRUE(life->LoadWorld(source));
                ui.save_answers = {named};
                answer_boxes({vxp::box_yes});  // replace the file there
                files->mnuSaveAs_Click();
                EXPECT_EQ(world.CurrentWorldFile, named);
            } else {
                ASSERT_TRUE(life->LoadWorld(source));
                EXPECT_EQ(engine::save(named, world.RootGroup, command == "engine save" ? kWorldSaveFlags : kSetFlags), 0)
                    << engine::last_error();
            }
            ASSERT_EQ(failures(), "");

            if (reach == Reach::file_link) {
                EXPECT_TRUE(fs::is_symlink(named));
            } else if (reach == Reach::folder_link) {
                EXPECT_TRUE(fs::is_symlink(GetFolderFromPath(named)));
            }
            EXPECT_TRUE(fs::exists(pictures + "/GLASS.bmp"));
            if (command == "0x20 set save") {
                EXPECT_TRUE(fs::exists(GetFolderFromPath(real) + "/w.001"));
            }
            for (const std::string &folder : {GetFolderFromPath(named), GetFolderFromPath(real), pictures})
                for (const auto &e : fs::directory_iterator(folder)) {
                    EXPECT_NE(e.path().filename().string().rfind("BraxeltmpDir", 0), 0u) << e.path();
                    EXPECT_NE(e.path().filename().string().rfind(".vxsave~", 0), 0u) << e.path();
                }
            // Whole through the name as given, pictures and all; its geometry and scene by the
            // file's own path too.
            ASSERT_TRUE(life->LoadWorld(named)) << engine::last_error();
            EXPECT_EQ(engine::number_of_polygons(world.RootGroup), polygons);
            EXPECT_EQ(engine::bitmap_names().size(), bitmaps);
            ASSERT_TRUE(life->LoadWorld(real)) << engine::last_error();
            EXPECT_EQ(engine::number_of_polygons(world.RootGroup), polygons);
        }
}

// A save makes its temporary folder under the lock of the world file's folder and removes it before
// it lets that go: the next save beside the world removes every such folder there, however new, as
// a killed save's; while another save holds the folder, it waits for it rather than look there.
TEST_F(WorldSaveNames, KilledSavesTemporaryFoldersGoAndARunningSavesFolderIsWaitedFor) {
    const std::string file = copy_sample("temporaries");
    const std::string folder = GetFolderFromPath(file);
    const std::string left = folder + "/BraxeltmpDir$@$$left01";
    fs::create_directories(left + "/bitmaps");
    std::ofstream(left + "/bitmaps/BRICK.jpg") << "half a picture";
    std::ofstream(left + "/courtyard.wld") << "half a world";

    ASSERT_TRUE(life->LoadWorld(file));
    ASSERT_TRUE(files->VornixEngineSave(file, world.RootGroup, kWorldSaveFlags));
    EXPECT_FALSE(fs::exists(left));

    // A save under way holds the folder (here another open of its lock): the next waits for it,
    // within its bound, and fails naming the folder; nothing of the running one's is touched.
    const std::string running = folder + "/BraxeltmpDir$@$$held01";
    fs::create_directories(running);
    std::ofstream(running + "/courtyard.wld") << "a save under way";
    {
        vxp::save_locks holder(std::string(), {folder});
        vxp::step_failure why;
        ASSERT_EQ(holder.take(why), 0);
        EXPECT_FALSE(files->VornixEngineSave(file, world.RootGroup, kWorldSaveFlags));
        EXPECT_EQ(read_text(running + "/courtyard.wld"), "a save under way");
        ASSERT_EQ(error_boxes().size(), 1u);
        EXPECT_NE(error_boxes()[0].text.find(folder + " is being saved by another program"), std::string::npos)
            << error_boxes()[0].text;
    }
    ASSERT_TRUE(files->VornixEngineSave(file, world.RootGroup, kWorldSaveFlags));
    EXPECT_FALSE(fs::exists(running));
}

// A file system that refuses the save's locks (network ones refuse a lock on a file not open for
// writing) fails the save before it writes anything, naming the lock file and the reason: the
// folder is as it was.
TEST_F(WorldSaveNames, ARefusedLockFailsTheSaveAndLeavesNothing) {
    const std::string file = copy_sample("refused-lock");
    const std::string folder = GetFolderFromPath(file);
    ASSERT_TRUE(life->LoadWorld(file));
    const auto before = snapshot(folder);
    struct refuse {
        int access = -1;
        std::string path;
        static int hook(vxp::file_step step, const std::string &path, void *context) {
            if (step != vxp::file_step::lock) return 0;
            // The lock's file is open for writing in this process.
            for (const auto &e : fs::directory_iterator("/proc/self/fd")) {
                std::error_code ec;
                if (fs::read_symlink(e.path(), ec).string() == path)
                    static_cast<refuse *>(context)->access = ::fcntl(std::stoi(e.path().filename().string()), F_GETFL) & O_ACCMODE;
            }
            static_cast<refuse *>(context)->path = path;
            return ENOLCK;
        }
    } seam;
    bool saved;
    {
        const vxtest::file_step_hook_guard guard(&refuse::hook, &seam);
        saved = files->VornixEngineSave(file, world.RootGroup, kWorldSaveFlags);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(seam.access, O_RDWR);
    ASSERT_EQ(error_boxes().size(), 1u);
    EXPECT_NE(error_boxes()[0].text.find("failed locking file "), std::string::npos) << error_boxes()[0].text;
    EXPECT_NE(error_boxes()[0].text.find(" (No locks available)"), std::string::npos) << error_boxes()[0].text;
    EXPECT_EQ(fs::path(seam.path).filename().string().rfind(".vxsave~", 0), 0u) << seam.path;
    EXPECT_EQ(snapshot(folder), before);
}

}  // namespace
}  // namespace braxel
