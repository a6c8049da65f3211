// A set of files put in place together may lie in the folder of its first file, beside the name
// the user gave (a link to that file), and in one plain subfolder of either, as a world's pictures
// do, or in any other folder: a kill at any step leaves, once a settle through that name has
// looked, the old set or the new one. A settle acts nowhere else, and a save never removes what is
// not its own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/file_step_hook_guard.h"
#include "support/folder_snapshot.h"
#include "support/scratch_dir.h"
#include "vxplatform/file_replace.h"
#include "vxplatform/file_steps.h"
#include "vxplatform/file_write.h"
#include "vxplatform/save_locks.h"

namespace {

namespace fs = std::filesystem;
namespace fr = vxp::file_replace;

void put(const std::string &path, const std::string &text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Every entry below the folder, by its path relative to it: a file's text, a link's target.
std::map<std::string, std::string> tree(const std::string &folder) { return vxtest::snapshot_of(folder); }

std::string listing(const std::map<std::string, std::string> &files) {
    std::string text;
    for (const auto &[name, content] : files) text += name + ": " + content + "\n";
    return text;
}

// Syncs pass without waiting for the disk; every step is counted, and the one numbered `stop_at`
// ends the process before it runs (as a kill would). `links_refused`: every link fails as on a file
// system that makes none.
struct step_counter {
    int count = 0, stop_at = -1;
    bool links_refused = false;
    static int hook(vxp::file_step step, const std::string &, void *context) {
        auto &self = *static_cast<step_counter *>(context);
        if (self.count++ == self.stop_at) _exit(0);
        if (step == vxp::file_step::link && self.links_refused) return EPERM;
        return step == vxp::file_step::sync || step == vxp::file_step::sync_folder ? vxp::skip_sync : 0;
    }
};

// The pieces put in place as a save of their own puts them: under the locks of its save (its first
// file's and every piece's folder), taken first.
int replace_saved(const std::vector<fr::piece> &pieces, fr::failure &why) {
    std::vector<std::string> folders;
    for (const fr::piece &p : pieces)
        if (p.what != fr::piece::kind::in_folder) folders.push_back(fr::folder_of(p.target));
    vxp::save_locks locks(pieces.front().target, folders);
    if (locks.take(why) != 0) {
        for (const fr::piece &p : pieces) ::unlink(p.temporary.c_str());
        return -1;
    }
    return fr::replace(pieces, locks, why);
}

// Puts the pieces in place in a child process that the step numbered `step` ends, as a kill would.
void replace_killed_at(const std::vector<fr::piece> &pieces, int step, bool links_refused = false) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        step_counter stop;
        stop.stop_at = step;
        stop.links_refused = links_refused;
        const vxtest::file_step_hook_guard seam(&step_counter::hook, &stop);
        fr::failure ignored;
        replace_saved(pieces, ignored);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
}

class SetAcrossFolders : public ::testing::Test {
protected:
    vxtest::scratch_dir dir;
    std::string at(const std::string &name) const { return dir.file(name); }
    // The name the user gave: named/w.wld, a link to real/r.wld.
    std::string named() const { return at("named/w.wld"); }

    // The old set: the world file through the link, a file beside it, a sound in a subfolder of
    // its folder, two pictures in a subfolder beside the name given and one in another folder.
    void put_old_set() {
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        put(at("real/r.wld"), "old world");
        put(at("real/w.001"), "old side");
        put(at("real/sounds/s.wav"), "old sound");
        put(at("named/bitmaps/A.jpg"), "old A");
        put(at("named/bitmaps/B.jpg"), "old B");
        put(at("outside/pictures/P.jbm"), "old P");
        fs::create_symlink("../real/r.wld", named());
    }
    // The new set's files written where a save writes them, and its pieces: the world first.
    std::vector<fr::piece> new_pieces() {
        const std::vector<std::pair<std::string, std::string>> files{{named(), "new world"},
                                                                     {at("real/w.001"), "new side"},
                                                                     {at("named/bitmaps/A.jpg"), "new A"},
                                                                     {at("named/bitmaps/C.jpg"), "new C"},
                                                                     {at("real/sounds/s.wav"), "new sound"},
                                                                     {at("outside/pictures/P.jbm"), "new P"}};
        std::vector<fr::piece> pieces;
        int n = 0;
        for (const auto &[target, text] : files) {
            const std::string temporary = at("work/" + std::to_string(++n));
            put(temporary, text);
            pieces.push_back({target, temporary});
        }
        return pieces;
    }
    std::map<std::string, std::string> set_files() {
        std::map<std::string, std::string> files;
        for (const auto &[name, content] : tree(dir.path()))
            if (name.rfind("work", 0) != 0 && name.find(".vxsave~") == std::string::npos) files[name] = content;
        return files;
    }
};

TEST_F(SetAcrossFolders, ASetKilledAtAnyStepIsSettledWholeThroughTheNameGiven) {
    put_old_set();
    const auto old_set = set_files();
    step_counter counting;
    fr::failure why;
    int result;
    {
        const vxtest::file_step_hook_guard seam(&step_counter::hook, &counting);
        result = replace_saved(new_pieces(), why);
    }
    ASSERT_EQ(result, 0) << why.path;
    const auto new_set = set_files();
    ASSERT_EQ(new_set.at("named/bitmaps/C.jpg"), "new C");
    ASSERT_EQ(new_set.at("real/r.wld"), "new world");
    EXPECT_EQ(tree(at("named")).count("bitmaps/.vxsave~A.jpg.old"), 0u);

    for (int step = 0; step < counting.count; ++step) {
        SCOPED_TRACE("killed at step " + std::to_string(step) + " of " + std::to_string(counting.count));
        put_old_set();
        const std::vector<fr::piece> pieces = new_pieces();
        replace_killed_at(pieces, step);
        ASSERT_EQ(fr::settle_interrupted(named(), why), 0) << why.path << ": " << why.error;  // as a load does
        const auto found = set_files();
        EXPECT_TRUE(found == old_set || found == new_set) << listing(found);
        // Nothing of the save's is left where the set's journal lies and where the name given
        // does; in a subfolder or another folder at most an old file kept aside, once the new set
        // was in for good (its journal gone, the save was killed before it removed the old files),
        // and the lock file of the folder, which the next save into it takes and removes.
        for (const auto &[name, content] : tree(dir.path())) {
            if (name.find(".vxsave~") == std::string::npos) continue;
            if (fs::path(name).filename() == ".vxsave~.lock" && std::count(name.begin(), name.end(), '/') == 2) continue;
            const bool aside_below = std::count(name.begin(), name.end(), '/') == 2 && name.size() > 4 &&
                                     name.compare(name.size() - 4, 4, ".old") == 0;
            EXPECT_TRUE(aside_below && found == new_set) << name;
        }
    }
}

// The journal a settle reads names the set's files relative to its folder or to the folder of the
// name given, there or in one plain subfolder: it never acts through a link, deeper, above, or
// beside another name than the one the settle is given. Each row's journal would remove the
// victim (a file the journal says its save put there, and did not have before) if it were obeyed.
// Those journals are of saves killed before all their renames: their world file is not the one
// they put there.
TEST_F(SetAcrossFolders, ASettleActsOnlyWhereAJournalMayNameFiles) {
    struct row {
        const char *name;
        std::string victim;     // relative to the scratch folder
        std::string entry;      // the journal's entry: "<0|1> <path>"
        bool through_other_name;  // the settle is given real/r.wld, not the link
        bool obeyed;
    };
    const row rows[] = {
        {"a picture beside the name given", "named/bitmaps/V.jpg", "1 bitmaps/V.jpg", false, true},
        {"a file in a subfolder of the journal's folder", "real/sounds/V.wav", "0 sounds/V.wav", false, true},
        {"a subfolder that is a link", "outside/V.jpg", "1 linked/V.jpg", false, false},
        {"two folders deep", "named/bitmaps/deep/V.jpg", "1 bitmaps/deep/V.jpg", false, false},
        {"above the folder", "V.jpg", "1 ../V.jpg", false, false},
        {"a name not of the set", "real/other.txt", "0 other.txt", false, false},
        {"beside another name than the settle's", "named/bitmaps/V.jpg", "1 bitmaps/V.jpg", true, false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        put_old_set();
        fs::create_directories(at("outside"));
        fs::create_directory_symlink("../outside", at("named/linked"));
        put(at(r.victim), "victim");
        struct stat st {}, folder {};
        ASSERT_EQ(::stat(at(r.victim).c_str(), &st), 0);
        ASSERT_EQ(::stat(at("named").c_str(), &folder), 0);
        char line[160];
        std::snprintf(line, sizeof line, "0 %llu %llu %lld.%09ld ", static_cast<unsigned long long>(st.st_ino),
                      static_cast<unsigned long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec);
        // The world file is not the one the save put there: the save was killed before all its
        // renames, and what it put in place goes.
        const std::string journal = "vxsave journal 3\nnamed " + std::to_string(folder.st_dev) + " " +
                                    std::to_string(folder.st_ino) + "\n1 1 1 1.000000001 0 r.wld\n" + line + r.entry + "\n";
        put(at("real/.vxsave~r.wld.journal"), journal);
        fr::failure why;
        const int result = fr::settle_interrupted(r.through_other_name ? at("real/r.wld") : named(), why);
        EXPECT_EQ(fs::exists(at(r.victim)), !r.obeyed);
        EXPECT_EQ(result, r.obeyed ? 0 : -1);
        // A journal not obeyed stays, with the old set, for the settle that may obey it.
        EXPECT_EQ(fs::exists(at("real/.vxsave~r.wld.journal")), !r.obeyed);
        EXPECT_EQ(vxtest::read_file(at("real/r.wld")), "old world");
    }
}

// A file of the set in another folder is named by its whole path and its folder's identity: a
// settle acts there while that path leads to that folder, and not where another folder has taken
// the path since. A journal of the version before names no such file. The journals are of saves
// killed before all their renames: a file they put in place where none was goes, and an old file
// kept aside goes back.
TEST_F(SetAcrossFolders, AFileElsewhereIsSettledOnlyInTheFolderTheJournalNamed) {
    struct row {
        const char *name;
        const char *heading;
        bool folder_replaced;  // another folder put at the path after the kill
        bool obeyed;
    };
    const row rows[] = {
        {"its folder", "vxsave journal 4", false, true},
        {"another folder at its path since", "vxsave journal 4", true, false},
        {"a journal of the version before", "vxsave journal 3", false, false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        put_old_set();
        // What the killed save left in the other folder: the file it put where none was, and the
        // old picture kept aside while its new one was not in yet.
        put(at("outside/pictures/V.jbm"), "new V");
        put(at("outside/pictures/.vxsave~P.jbm.old"), "old P");
        fs::remove(at("outside/pictures/P.jbm"));
        struct stat st {}, folder {}, named_folder {};
        ASSERT_EQ(::stat(at("outside/pictures/V.jbm").c_str(), &st), 0);
        ASSERT_EQ(::stat(at("outside/pictures").c_str(), &folder), 0);
        ASSERT_EQ(::stat(at("named").c_str(), &named_folder), 0);
        const std::string whole = fs::canonical(at("outside/pictures")).string();
        char line[160];
        std::snprintf(line, sizeof line, "0 %llu %llu %lld.%09ld 2 %llu %llu ", static_cast<unsigned long long>(st.st_ino),
                      static_cast<unsigned long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
                      st.st_mtim.tv_nsec, static_cast<unsigned long long>(folder.st_dev),
                      static_cast<unsigned long long>(folder.st_ino));
        const std::string places = std::string(r.heading) + "\nnamed " + std::to_string(named_folder.st_dev) + " " +
                                   std::to_string(named_folder.st_ino) + "\n1 1 1 1.000000001 0 r.wld\n";
        put(at("real/.vxsave~r.wld.journal"), places + "1 1 1 1.000000001 2 " + std::to_string(folder.st_dev) + " " +
                                                  std::to_string(folder.st_ino) + " " + whole + "/P.jbm\n" + line +
                                                  whole + "/V.jbm\n");
        if (r.folder_replaced) {
            // The same files, in another folder: only the folder tells them apart.
            fs::create_directories(at("other"));
            fs::create_hard_link(at("outside/pictures/V.jbm"), at("other/V.jbm"));
            fs::copy_file(at("outside/pictures/.vxsave~P.jbm.old"), at("other/.vxsave~P.jbm.old"));
            fs::rename(at("outside/pictures"), at("outside/was"));
            fs::rename(at("other"), at("outside/pictures"));
        }
        const auto before = tree(at("outside"));
        fr::failure why;
        const int result = fr::settle_interrupted(named(), why);
        if (r.obeyed) {
            EXPECT_EQ(result, 0) << why.path << ": " << why.error;
            EXPECT_FALSE(fs::exists(at("outside/pictures/V.jbm")));
            EXPECT_EQ(vxtest::read_file(at("outside/pictures/P.jbm")), "old P");
            EXPECT_FALSE(fs::exists(at("real/.vxsave~r.wld.journal")));
        } else {
            // What is not the journal's to settle stays as it is; a journal that cannot be read
            // stays too, for a build that reads it.
            EXPECT_EQ(tree(at("outside")), before) << listing(tree(at("outside")));
            EXPECT_EQ(result, r.folder_replaced ? 0 : -1);
            EXPECT_EQ(fs::exists(at("real/.vxsave~r.wld.journal")), !r.folder_replaced);
        }
    }
}

// A folder nothing has the name of goes in whole with its files, one rename for all of them (a lit
// level's first save): a step that fails leaves the old set and nothing of the save's; a kill at
// any step leaves, once a settle has looked, the old set (no such folder) or the new one; and a
// settle takes out only what the save put in.
class SetWithANewFolder : public ::testing::Test {
public:
    vxtest::scratch_dir dir;
    std::string at(const std::string &name) const { return dir.file(name); }
    std::string world() const { return at("set/w.wld"); }

    // The old world, and a picture beside it that a load finds while no "bitmaps" folder is there.
    void put_old_set() {
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        put(at("set/w.wld"), "old world");
        put(at("set/A.jpg"), "old A beside");
    }
    // `straight`: the pictures made straight under their names by the platform's writer, as a
    // save's are.
    std::vector<fr::piece> new_pieces(bool straight = false) {
        fs::remove_all(at("work"));
        put(at("work/w.wld"), "new world");
        if (straight) {
            fs::create_directories(at("work/bitmaps"));
            vxp::put_options options;
            options.guard = vxp::guarding::own_folder;
            options.straight = true;
            auto text = [](std::string bytes) {
                return [bytes](int fd, const std::string &path) { return vxp::write_bytes(fd, bytes.data(), bytes.size(), path) ? 0 : errno; };
            };
            fr::failure why;
            EXPECT_EQ(vxp::put_files({{at("work/bitmaps/A.jpg"), text("new A")}, {at("work/bitmaps/B.jpg"), text("new B")}}, options, why), 0);
        } else {
            put(at("work/bitmaps/A.jpg"), "new A");
            put(at("work/bitmaps/B.jpg"), "new B");
        }
        using kind = fr::piece::kind;
        return {{world(), at("work/w.wld")},
                {at("set/bitmaps"), at("work/bitmaps"), kind::folder},
                {at("set/bitmaps/A.jpg"), at("work/bitmaps/A.jpg"), kind::in_folder},
                {at("set/bitmaps/B.jpg"), at("work/bitmaps/B.jpg"), kind::in_folder}};
    }
    std::map<std::string, std::string> set_files() { return tree(at("set")); }
    const std::map<std::string, std::string> new_set{{"A.jpg", "old A beside"},
                                                      {"bitmaps", "<folder>"},
                                                      {"bitmaps/A.jpg", "new A"},
                                                      {"bitmaps/B.jpg", "new B"},
                                                      {"w.wld", "new world"}};
};

TEST_F(SetWithANewFolder, GoesInWholeOrAStepThatFailsLeavesTheOldSet) {
    put_old_set();
    const auto old_set = set_files();
    step_counter counting;
    fr::failure why;
    {
        const vxtest::file_step_hook_guard seam(&step_counter::hook, &counting);
        ASSERT_EQ(replace_saved(new_pieces(), why), 0) << why.path;
    }
    EXPECT_EQ(set_files(), new_set) << listing(set_files());
    struct failing {
        int count = 0, fail_at = -1;
        static int hook(vxp::file_step step, const std::string &, void *context) {
            auto &self = *static_cast<failing *>(context);
            if (self.count++ == self.fail_at) return EIO;
            return step == vxp::file_step::sync || step == vxp::file_step::sync_folder ? vxp::skip_sync : 0;
        }
    };
    for (int step = 0; step < counting.count; ++step) {
        SCOPED_TRACE("failing step " + std::to_string(step) + " of " + std::to_string(counting.count));
        put_old_set();
        failing fail;
        fail.fail_at = step;
        int result;
        {
            const vxtest::file_step_hook_guard seam(&failing::hook, &fail);
            result = replace_saved(new_pieces(), why);
        }
        // A step after the set was in for good (removing an aside copy) does not undo it.
        const auto found = set_files();
        if (result == 0) {
            EXPECT_EQ(found, new_set) << listing(found);
            continue;
        }
        EXPECT_EQ(why.error, EIO);
        EXPECT_EQ(found, old_set) << listing(found);
    }
}

// The journal knows the pictures the writer made straight by their identity in their folder.
TEST_F(SetWithANewFolder, AKillAtAnyStepIsSettledToTheOldSetOrTheNew) {
    for (const bool links_refused : {false, true})
    for (const bool straight : {false, true}) {
        SCOPED_TRACE(links_refused ? "links refused" : "links made");
        SCOPED_TRACE(straight ? "pictures made straight" : "pictures put there");
        step_counter counting;
        counting.links_refused = links_refused;
        fr::failure why;
        put_old_set();
        const auto old_set = set_files();
        {
            const vxtest::file_step_hook_guard seam(&step_counter::hook, &counting);
            ASSERT_EQ(replace_saved(new_pieces(straight), why), 0) << why.path;
        }
        for (int step = 0; step < counting.count; ++step) {
            SCOPED_TRACE("killed at step " + std::to_string(step) + " of " + std::to_string(counting.count));
            put_old_set();
            const std::vector<fr::piece> pieces = new_pieces(straight);
            replace_killed_at(pieces, step, links_refused);
            ASSERT_EQ(fr::settle_interrupted(world(), why), 0) << why.path << ": " << why.error;  // as a load does
            auto found = set_files();
            for (auto f = found.begin(); f != found.end();) f = f->first.find(".vxsave~") != std::string::npos ? found.erase(f) : std::next(f);
            EXPECT_TRUE(found == old_set || found == new_set) << listing(found);
        }
    }
}

// Killed once the folder is in: what the designer put in that folder since stays, and so does the
// folder; a folder of the same name that is not the one the save put there is not touched.
TEST_F(SetWithANewFolder, ASettleTakesOutOnlyWhatTheSavePutIn) {
    struct row {
        const char *name;
        std::function<void(SetWithANewFolder &)> after_kill;
        std::map<std::string, std::string> left;  // of the folder, once settled
        bool folder_stays;
    };
    const row rows[] = {
        {"nothing put in since", [](SetWithANewFolder &) {}, {}, false},
        {"a file put in since", [](SetWithANewFolder &t) { put(t.at("set/bitmaps/MINE.jpg"), "mine"); }, {{"MINE.jpg", "mine"}}, true},
        {"a picture of the save replaced since",
         [](SetWithANewFolder &t) {
             fs::remove(t.at("set/bitmaps/A.jpg"));
             put(t.at("set/bitmaps/A.jpg"), "mine too");
         },
         {{"A.jpg", "mine too"}},
         true},
        {"another folder under its name",
         [](SetWithANewFolder &t) {
             fs::rename(t.at("set/bitmaps"), t.at("moved"));
             fs::create_directories(t.at("set/bitmaps"));
         },
         {},
         true},
    };
    // The kill comes at the first step after the folder's rename.
    int after_rename = -1;
    {
        put_old_set();
        struct finder {
            int count = 0, found = -1;
            std::string folder;
            static int hook(vxp::file_step step, const std::string &path, void *context) {
                auto &self = *static_cast<finder *>(context);
                ++self.count;
                if (step == vxp::file_step::rename && path == self.folder) self.found = self.count;
                return step == vxp::file_step::sync || step == vxp::file_step::sync_folder ? vxp::skip_sync : 0;
            }
        } find;
        find.folder = at("work/bitmaps");
        fr::failure why;
        const vxtest::file_step_hook_guard seam(&finder::hook, &find);
        ASSERT_EQ(replace_saved(new_pieces(), why), 0);
        ASSERT_GT(find.found, 0);
        after_rename = find.found;
    }
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        put_old_set();
        const std::vector<fr::piece> pieces = new_pieces();
        replace_killed_at(pieces, after_rename);
        ASSERT_TRUE(fs::exists(at("set/bitmaps/B.jpg")));
        r.after_kill(*this);
        fr::failure why;
        ASSERT_EQ(fr::settle_interrupted(world(), why), 0) << why.path << ": " << why.error;
        EXPECT_EQ(vxtest::read_file(world()), "old world");
        EXPECT_EQ(fs::exists(at("set/bitmaps")), r.folder_stays);
        if (r.folder_stays) {
            EXPECT_EQ(tree(at("set/bitmaps")), r.left) << listing(tree(at("set/bitmaps")));
        }
    }
}

// A folder goes in whole only where nothing has its name, and only with files inside it.
TEST_F(SetWithANewFolder, IsRefusedWhereItCannotGoInWhole) {
    using kind = fr::piece::kind;
    struct row {
        const char *name;
        std::function<void(SetWithANewFolder &, std::vector<fr::piece> &)> arrange;
    };
    const row rows[] = {
        {"a folder of its name there", [](SetWithANewFolder &t, std::vector<fr::piece> &) { fs::create_directories(t.at("set/bitmaps")); }},
        {"a file of its name there", [](SetWithANewFolder &t, std::vector<fr::piece> &) { put(t.at("set/bitmaps"), "a file"); }},
        {"a file outside the folder", [](SetWithANewFolder &t, std::vector<fr::piece> &p) { p[3].target = t.at("set/B.jpg"); }},
        {"a file of it first", [](SetWithANewFolder &, std::vector<fr::piece> &p) { std::swap(p[1], p[2]); }},
        {"the folder first", [](SetWithANewFolder &, std::vector<fr::piece> &p) { std::swap(p[0], p[1]); }},
        {"two folders deep", [](SetWithANewFolder &t, std::vector<fr::piece> &p) {
             fs::create_directories(t.at("set/deep"));
             p[1].target = t.at("set/deep/bitmaps");
             p[2].target = t.at("set/deep/bitmaps/A.jpg");
             p[3].target = t.at("set/deep/bitmaps/B.jpg");
         }},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        put_old_set();
        std::vector<fr::piece> pieces = new_pieces();
        r.arrange(*this, pieces);
        const auto before = set_files();
        fr::failure why;
        EXPECT_EQ(replace_saved(pieces, why), -1);
        EXPECT_EQ(set_files(), before) << listing(set_files());
        EXPECT_EQ(pieces[0].what == kind::file ? vxtest::read_file(world()) : "old world", "old world");
    }
}

// Only a plain file under an aside name is an earlier save's copy, to be replaced; a link, a pipe
// or a folder there is someone else's, stays, and fails the save before anything is renamed.
TEST(FileReplace, WhatIsNotAPlainFileUnderAnAsideNameStays) {
    struct row {
        const char *name;
        std::function<void(const std::string &aside, const std::string &victim)> plant;
    };
    const row rows[] = {
        {"a link", [](const std::string &aside, const std::string &victim) { fs::create_symlink(victim, aside); }},
        {"a pipe", [](const std::string &aside, const std::string &) { ASSERT_EQ(::mkfifo(aside.c_str(), 0644), 0); }},
        {"a folder", [](const std::string &aside, const std::string &) { fs::create_directories(aside + "/inside"); }},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        vxtest::scratch_dir dir;
        put(dir.file("t.wld"), "old");
        put(dir.file("victim.txt"), "victim");
        put(dir.file("new"), "new");
        const std::string aside = dir.file(".vxsave~t.wld.old");
        r.plant(aside, dir.file("victim.txt"));
        fr::failure why;
        EXPECT_EQ(replace_saved({{dir.file("t.wld"), dir.file("new")}}, why), -1);
        EXPECT_EQ(why.path, aside);
        EXPECT_EQ(vxtest::read_file(dir.file("t.wld")), "old");
        EXPECT_EQ(vxtest::read_file(dir.file("victim.txt")), "victim");
        EXPECT_TRUE(fs::exists(fs::symlink_status(aside)));
        EXPECT_FALSE(fs::exists(dir.file("new")));
    }
}

// Where the file system makes no hard links the old file is renamed aside: a save whose new file
// cannot go in and whose aside copy cannot be put back either leaves that copy the last one. The
// next load and the next save put it back under its name, and remove it only beside a whole file.
TEST(FileReplace, AnAsideCopyWithoutItsFileIsPutBackNeverRemoved) {
    struct no_links_renames_fail {
        int renames = 0;
        static int hook(vxp::file_step step, const std::string &, void *context) {
            auto &self = *static_cast<no_links_renames_fail *>(context);
            if (step == vxp::file_step::link) return EPERM;
            // The old file goes aside; the new one's rename and the putting back fail.
            if (step == vxp::file_step::rename && ++self.renames > 1) return EIO;
            return step == vxp::file_step::sync || step == vxp::file_step::sync_folder ? vxp::skip_sync : 0;
        }
    };
    const struct {
        const char *name;
        std::function<int(const std::string &, fr::failure &)> next;
    } rows[] = {
        {"the next load", [](const std::string &t, fr::failure &why) { return fr::settle_interrupted(t, why); }},
        {"the next save",
         [](const std::string &t, fr::failure &why) {
             vxp::save_locks locks(t, {});
             if (locks.take(why) != 0) return -1;
             return fr::prepare(t, [](std::string_view) { return false; }, locks, why);
         }},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        vxtest::scratch_dir dir;
        const std::string target = dir.file("t.wld");
        put(target, "old");
        put(dir.file("new"), "new");
        no_links_renames_fail refusing;
        fr::failure why;
        int replaced;
        {
            const vxtest::file_step_hook_guard seam(&no_links_renames_fail::hook, &refusing);
            replaced = replace_saved({{target, dir.file("new")}}, why);
        }
        ASSERT_EQ(replaced, -1);
        ASSERT_EQ(tree(dir.path()), (std::map<std::string, std::string>{{".vxsave~t.wld.old", "old"}}));
        EXPECT_EQ(r.next(target, why), 0) << why.path;
        EXPECT_EQ(tree(dir.path()), (std::map<std::string, std::string>{{"t.wld", "old"}}));
        // Beside a whole file an aside copy left is of no use, and goes.
        put(dir.file(".vxsave~t.wld.old"), "older");
        EXPECT_EQ(r.next(target, why), 0) << why.path;
        EXPECT_EQ(tree(dir.path()), (std::map<std::string, std::string>{{"t.wld", "old"}}));
    }
}

// A save's locks are taken before anything is written, each on a file open for writing; where the
// file system refuses one, the save fails naming its lock file, and leaves nothing.
TEST(FileReplace, ASaveWhoseLockIsRefusedFailsNamingItsLockFile) {
    vxtest::scratch_dir dir;
    put(dir.file("t.wld"), "old");
    struct refuse {
        std::vector<std::string> locked;
        static int hook(vxp::file_step step, const std::string &path, void *context) {
            if (step != vxp::file_step::lock) return 0;
            static_cast<refuse *>(context)->locked.push_back(path);
            return ENOLCK;
        }
    } seam;
    fr::failure why;
    vxp::save_locks locks(dir.file("t.wld"), {});
    int taken;
    {
        const vxtest::file_step_hook_guard guard(&refuse::hook, &seam);
        taken = locks.take(why);
    }
    EXPECT_EQ(taken, -1);
    EXPECT_EQ(why.step, vxp::file_step::lock);
    // The file's lock comes first, before its folder's.
    EXPECT_EQ(why.path, dir.file(".vxsave~t.wld.lock"));
    EXPECT_EQ(why.error, ENOLCK);
    EXPECT_EQ(seam.locked, std::vector<std::string>{dir.file(".vxsave~t.wld.lock")});
    EXPECT_FALSE(locks.held());
    EXPECT_EQ(tree(dir.path()), (std::map<std::string, std::string>{{"t.wld", "old"}}));
}

// The locks a save takes are on files it opened for writing, of mode 0600: its file's beside it,
// and its folder's. They go when the save lets them go.
TEST(FileReplace, TheLocksAreHeldOnPrivateFilesOpenForWriting) {
    vxtest::scratch_dir dir;
    put(dir.file("t.wld"), "old");
    struct opened {
        std::map<std::string, int> flags;
        static int hook(vxp::file_step step, const std::string &path, void *context) {
            if (step == vxp::file_step::lock) {
                // The lock file is open in this process: its mode of opening shows in /proc.
                for (const auto &e : fs::directory_iterator("/proc/self/fd")) {
                    std::error_code ec;
                    if (fs::read_symlink(e.path(), ec).string() != path) continue;
                    std::ifstream info("/proc/self/fdinfo/" + e.path().filename().string());
                    std::string key;
                    while (info >> key)
                        if (key == "flags:") info >> std::oct >> static_cast<opened *>(context)->flags[path];
                }
            }
            return 0;
        }
    } seen;
    fr::failure why;
    vxp::save_locks locks(dir.file("t.wld"), {});
    {
        const vxtest::file_step_hook_guard seam(&opened::hook, &seen);
        ASSERT_EQ(locks.take(why), 0) << fr::failure_text(why);
    }
    ASSERT_EQ(seen.flags.size(), 2u);
    for (const auto &[path, flags] : seen.flags) {
        EXPECT_EQ(flags & O_ACCMODE, O_RDWR) << path;
        EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write) << path;
    }
    EXPECT_TRUE(seen.flags.count(dir.file(".vxsave~t.wld.lock")));
    EXPECT_TRUE(seen.flags.count(dir.file(".vxsave~.lock")));
    EXPECT_TRUE(locks.held());
    EXPECT_EQ(locks.file_lock_path(), dir.file(".vxsave~t.wld.lock"));
    locks.release();
    EXPECT_EQ(tree(dir.path()), (std::map<std::string, std::string>{{"t.wld", "old"}}));
}

// A save holds its locks from their taking to its end. Meanwhile another save of the file is
// refused, in this process as in another, a load takes none of its files, and its replace, which
// runs under them, does not let them go: the save's own end does.
TEST(FileReplace, ASaveHoldsItsLocksToItsEnd) {
    vxtest::scratch_dir dir;
    const std::string target = dir.file("t.wld"), lock_file = dir.file(".vxsave~t.wld.lock");
    put(target, "old");
    auto no_other = [](std::string_view) { return false; };
    // Whether a save of the target is refused at once, as one running holds the lock.
    auto refused = [&] {
        vxp::save_locks other(target, {});
        fr::failure why;
        return other.take(vxp::save_locks::clock::now(), why) == -1 && why.error == EWOULDBLOCK;
    };
    auto refused_in_another_process = [&] {
        const pid_t child = fork();
        if (child == 0) _exit(refused() ? 0 : 1);
        int status = 0;
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    fr::failure why;
    {
        vxp::save_locks locks(target, {});
        ASSERT_EQ(locks.take(why), 0) << fr::failure_text(why);
        ASSERT_EQ(fr::prepare(target, no_other, locks, why), 0) << fr::failure_text(why);
        std::string temporary;
        const int fd = fr::open_temporary(target, temporary, why);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(vxp::write_bytes(fd, "new", 3, temporary) && fr::finish_temporary(fd, temporary, why));

        vxp::save_locks second(target, {});
        EXPECT_EQ(second.take(vxp::save_locks::clock::now(), why), -1);
        EXPECT_EQ(fr::failure_text(why), "another save of " + target + " is running");
        EXPECT_TRUE(refused_in_another_process());
        EXPECT_EQ(fr::settle_interrupted(target, why), 0);  // as a load does
        EXPECT_EQ(tree(dir.path()), (std::map<std::string, std::string>{{"t.wld", "old"},
                                                                        {fr::name_of(temporary), "new"},
                                                                        {".vxsave~t.wld.lock", ""},
                                                                        {".vxsave~.lock", ""}}));

        ASSERT_EQ(fr::replace({{target, temporary}}, locks, why), 0) << fr::failure_text(why);
        EXPECT_EQ(vxtest::read_file(target), "new");
        EXPECT_TRUE(locks.held());
        EXPECT_TRUE(fs::exists(lock_file));
        EXPECT_TRUE(refused());
        EXPECT_TRUE(refused_in_another_process());
    }
    EXPECT_FALSE(fs::exists(lock_file));
    EXPECT_FALSE(refused_in_another_process());
    EXPECT_FALSE(refused());
}

// A step of a save in a folder whose lock the save does not hold fails, naming the folder, and
// changes nothing there.
TEST(FileReplace, AStepOutsideTheSavesLocksFailsNamingTheFolder) {
    vxtest::scratch_dir dir;
    put(dir.file("a/t.wld"), "old");
    put(dir.file("b/u.wld"), "old u");
    put(dir.file("a/new"), "new");
    vxp::save_locks locks(dir.file("a/t.wld"), {});
    fr::failure why;
    ASSERT_EQ(locks.take(why), 0);
    EXPECT_EQ(fr::prepare(dir.file("b/u.wld"), [](std::string_view) { return false; }, locks, why), -1);
    EXPECT_EQ(fr::failure_text(why), "the save holds no lock of the folder " + dir.file("b") + ", and writes nothing there");
    EXPECT_EQ(fr::replace({{dir.file("a/t.wld"), dir.file("a/new")}, {dir.file("b/u.wld"), dir.file("a/new2")}}, locks, why), -1);
    EXPECT_EQ(fr::failure_text(why), "the save holds no lock of the folder " + dir.file("b") + ", and writes nothing there");
    EXPECT_EQ(vxtest::read_file(dir.file("a/t.wld")), "old");
    EXPECT_EQ(vxtest::read_file(dir.file("b/u.wld")), "old u");
}

}  // namespace
