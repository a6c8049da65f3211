// The files of a save are written all or nothing: their text goes to temporary files while it is
// made, and only a commit puts them in place. Whatever fails, the old files stay whole and no
// temporary file is left.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <fstream>
#include <set>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/files/file_helpers.h"
#include "vxplatform/file_replace.h"
#include "vxplatform/save_locks.h"
#include "vxplatform/file_steps.h"
#include "formats/wld/wld_file_set.h"
#include "support/report_capture.h"
#include "support/file_step_hook_guard.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

class WldFileSet : public ::testing::Test {
protected:
    vxtest::scratch_dir folder;
    std::string path(const std::string &name) const { return folder.file(name); }
    // The locks of a save of the file `name` in the folder (of the folder alone for ""), as a save
    // takes them first: waiting for another save at most its while, or (`at_once`) not at all.
    vxp::save_locks locks_of(const std::string &name, bool at_once = false) const {
        vxp::save_locks locks(name.empty() ? std::string() : path(name), {folder.path()});
        vxp::file_replace::failure why;
        if (at_once) locks.take(vxp::save_locks::clock::now(), why);
        else locks.take(why);
        return locks;
    }
    // A save's prepare of the set t.wld, t.001 ..., which ends at once.
    int prepare_t(bool at_once = false) const {
        const vxp::save_locks locks = locks_of("t.wld", at_once);
        return wld::file_set().prepare(path("t"), "wld", locks);
    }
    void put(const std::string &name, const std::string &text) const {
        std::ofstream(path(name), std::ios::binary) << text;
    }
    // w.wld, `second` and w.002, each a line of new text.
    void add_three(wld::file_set &files, const std::string &second) const {
        for (const std::string &name : {std::string("w.wld"), second, std::string("w.002")})
            files.add(path(name), "new\n");
    }
    // A save of the set t.wld, t.001 ... (`count` files, each "new <name>") in a child process,
    // killed as it renames the temporary file of `member` into place; true when it was.
    bool kill_set_save_at(const std::string &member, int count) const {
        const pid_t child = fork();
        if (child < 0) return false;
        if (child == 0) {
            static std::string stop_at;
            stop_at = ".vxsave~" + member + ".new-";
            struct stop {
                static int hook(vxp::file_step step, const std::string &file, void *) {
                    if (step == vxp::file_step::rename && file.find(stop_at) != std::string::npos) _exit(0);
                    return step == vxp::file_step::sync || step == vxp::file_step::sync_folder ? vxp::skip_sync : 0;
                }
            };
            const vxtest::file_step_hook_guard seam(&stop::hook, nullptr);
            wld::file_set files;
            files.add(path("t.wld"), "new top\n");
            for (int i = 1; i < count; ++i) files.add(path("t.00" + std::to_string(i)), "new " + std::to_string(i) + "\n");
            files.commit(locks_of(""));
            _exit(3);
        }
        int status = 0;
        return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    std::set<std::string> names() const {
        std::set<std::string> all;
        for (const auto &e : fs::directory_iterator(folder.path())) all.insert(e.path().filename().string());
        return all;
    }
    // Every file of the folder with its text.
    std::map<std::string, std::string> contents() const {
        std::map<std::string, std::string> all;
        for (const std::string &name : names()) all[name] = vxtest::read_file(path(name));
        return all;
    }
    // The folder holding these files alone.
    void put_only(const std::map<std::string, std::string> &files) const {
        for (const std::string &name : names()) fs::remove(path(name));
        for (const auto &[name, text] : files) put(name, text);
    }
};

// A text of many lines, larger than the buffer that takes the text to the file.
std::string long_text() {
    std::string text;
    for (int i = 0; text.size() < (3u << 20); ++i) text += "\t\t\t line " + std::to_string(i) + "\n";
    return text;
}

std::string with_crlf(const std::string &text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

TEST_F(WldFileSet, LinesEndInOneCrLfWhereverThePiecesAreCut) {
    struct line_case {
        const char *name;
        std::vector<std::string> pieces;
        std::string expected;
    };
    const std::string big = long_text();
    const line_case cases[] = {
        {"one piece", {"a\nb\n"}, "a\r\nb\r\n"},
        {"a line feed alone", {"\n", "\n"}, "\r\n\r\n"},
        {"CR LF already there", {"a\r\nb"}, "a\r\nb"},
        {"CR ending a piece, LF starting the next", {"a\r", "\nb"}, "a\r\nb"},
        {"LF starting the next after a plain piece", {"a", "\nb"}, "a\r\nb"},
        {"nothing", {}, ""},
        {"larger than the buffer", {big, big}, with_crlf(big + big)},
    };
    for (const line_case &c : cases) {
        SCOPED_TRACE(c.name);
        wld::file_set files;
        files.begin(path("w.wld"));
        for (const std::string &piece : c.pieces) files.write(piece);
        ASSERT_EQ(files.commit(locks_of("")), 0);
        EXPECT_EQ(vxtest::read_file(path("w.wld")), c.expected);
    }
    EXPECT_EQ(names(), (std::set<std::string>{"w.wld"}));
}

TEST_F(WldFileSet, EveryFileOfTheSetTakesItsOwnText) {
    put("m.001", "old");
    wld::file_set files;
    files.begin(path("m.wld"));
    files.write("top\r");
    files.add(path("m.001"), "\nsub\n");  // the CR of the file before is not this file's
    files.begin(path("m.002"));
    ASSERT_EQ(files.commit(locks_of("")), 0);
    EXPECT_EQ(vxtest::read_file(path("m.wld")), "top\r");
    EXPECT_EQ(vxtest::read_file(path("m.001")), "\r\nsub\r\n");
    EXPECT_TRUE(vxtest::file_exists(path("m.002")));
    EXPECT_EQ(names(), (std::set<std::string>{"m.wld", "m.001", "m.002"}));
}

// A save given up (the writer found an error) drops its set without a commit.
TEST_F(WldFileSet, ASetNotCommittedChangesNothing) {
    put("w.wld", "old");
    {
        wld::file_set files;
        files.begin(path("w.wld"));
        files.write(long_text());
        files.begin(path("w.001"));
        files.write("new");
    }
    EXPECT_EQ(vxtest::read_file(path("w.wld")), "old");
    EXPECT_EQ(names(), (std::set<std::string>{"w.wld"}));
}

TEST_F(WldFileSet, AFileThatCannotBeMadeFailsTheWholeSet) {
    put("w.wld", "old");
    vxtest::report_capture reports;
    wld::file_set files;
    add_three(files, "missing/w.001");
    EXPECT_EQ(files.commit(locks_of("")), -1);
    EXPECT_EQ(vxtest::read_file(path("w.wld")), "old");
    EXPECT_EQ(names(), (std::set<std::string>{"w.wld"}));
    EXPECT_EQ(reports.text(), "engine_save_wld_format: cant open file " + path("missing/w.001") +
                                  " (for saving): No such file or directory\n");
}

// A write refused half way (here: the file size limit) is found and nothing is renamed. The limit
// is set in a child process, which answers with its exit code.
TEST_F(WldFileSet, AWriteRefusedHalfWayKeepsTheOldFiles) {
    put("w.wld", "old");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100000, 100000};
        setrlimit(RLIMIT_FSIZE, &limit);
        vxtest::report_capture reports;
        wld::file_set files;
        files.begin(path("w.wld"));
        files.write(long_text());
        files.write("more\n");
        const bool failed = files.commit(locks_of("")) == -1;
        const bool reported =
            reports.text() == "engine_save_wld_format: failed writing file " + path("w.wld") + " (File too large)\n";
        _exit(failed && reported ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(vxtest::read_file(path("w.wld")), "old");
    EXPECT_EQ(names(), (std::set<std::string>{"w.wld"}));
}

// A folder in the way of one file fails the set before any file is renamed.
TEST_F(WldFileSet, AFolderInTheWayKeepsTheOldSet) {
    put("w.wld", "old top");
    put("w.002", "old 2");
    fs::create_directories(path("w.001/in_the_way"));
    vxtest::report_capture reports;
    wld::file_set files;
    add_three(files, "w.001");
    EXPECT_EQ(files.commit(locks_of("")), -1);
    EXPECT_EQ(vxtest::read_file(path("w.wld")), "old top");
    EXPECT_EQ(vxtest::read_file(path("w.002")), "old 2");
    EXPECT_EQ(names(), (std::set<std::string>{"w.wld", "w.001", "w.002"}));
    EXPECT_EQ(reports.text(), "engine_save_wld_format: " + path("w.001") +
                                  " is a folder: the save does not replace it, and no save of the file can be made "
                                  "until it is removed\n");
}

// Every file the set writes keeps the mode of the file it replaces; a new one gets what the
// umask leaves of 0666.
TEST_F(WldFileSet, EachFileKeepsTheModeOfTheFileItReplaces) {
    put("w.wld", "old");
    put("w.001", "old");
    ::chmod(path("w.wld").c_str(), 0600);
    ::chmod(path("w.001").c_str(), 0754);
    const mode_t mask = ::umask(027);
    wld::file_set files;
    add_three(files, "w.001");
    const int result = files.commit(locks_of(""));
    ::umask(mask);
    ASSERT_EQ(result, 0);
    auto mode = [&](const std::string &name) {
        struct stat st;
        ::stat(path(name).c_str(), &st);
        return st.st_mode & 07777;
    };
    EXPECT_EQ(mode("w.wld"), 0600u);
    EXPECT_EQ(mode("w.001"), 0754u);
    EXPECT_EQ(mode("w.002"), 0640u);
}

// A save killed at any step: a load (or the next save) finds the old set or the new one, never a
// mix, and the next save leaves the new set alone in the folder. The kill is the child process
// ending at the step, before the step runs.
TEST_F(WldFileSet, ASaveKilledAtAnyStepLeavesTheOldSetOrTheNewOne) {
    const std::map<std::string, std::string> old_set{{"w.wld", "old top\r\n"}, {"w.001", "old 1\r\n"}, {"w.003", "old 3\r\n"}};
    const std::map<std::string, std::string> new_set{
        {"w.wld", "new top\r\n"}, {"w.001", "new 1\r\n"}, {"w.002", "new 2\r\n"}, {"w.003", "old 3\r\n"}};
    // (`prepared`: as a save does, its set taking the save's lock first.)
    auto save = [&](bool prepared) {
        const vxp::save_locks locks = locks_of("w.wld");
        wld::file_set files;
        if (prepared && files.prepare(path("w"), "wld", locks) != 0) return -1;
        files.add(path("w.wld"), "new top\n");
        files.add(path("w.001"), "new 1\n");
        files.add(path("w.002"), "new 2\n");
        return files.commit(locks);
    };
    auto put_old = [&] { put_only(old_set); };
    struct stop_at {
        int count = 0, at = 0;
        static int hook(vxp::file_step, const std::string &, void *context) {
            auto &self = *static_cast<stop_at *>(context);
            if (self.count++ == self.at) _exit(0);
            return vxp::skip_sync;
        }
    };
    bool finished = false;
    for (int step = 0; !finished; ++step) {
        SCOPED_TRACE("killed at step " + std::to_string(step));
        put_old();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            stop_at stop{0, step};
            const vxtest::file_step_hook_guard seam(&stop_at::hook, &stop);
            _exit(save(false) == 0 ? 3 : 4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        finished = WEXITSTATUS(status) == 3;  // the save ran through: every step was tried
        wld::file_set::settle(path("w.wld"));
        std::map<std::string, std::string> found;
        for (const auto &[name, text] : contents())
            if (name.rfind(".vxsave~", 0) != 0) found[name] = text;
        EXPECT_TRUE(found == old_set || found == new_set) << ::testing::PrintToString(found);
        ASSERT_EQ(save(true), 0);
        EXPECT_EQ(contents(), new_set);
    }
}

// A set save holds its lock while it runs: a load of the set in another process (which settles
// and sweeps what killed saves left) and another save of it take none of its files, whatever step
// it is at. Killed there, the next load finds the old set or the new one, and removes every file
// the save made.
TEST_F(WldFileSet, ARunningSaveKeepsItsFilesFromALoadAndASaveAndAKilledOnesGo) {
    const std::map<std::string, std::string> old_set{{"t.wld", "old top\r\n"}, {"t.001", "old 1\r\n"}, {"t.002", "old 2\r\n"}};
    const std::map<std::string, std::string> new_set{
        {"t.wld", "new top\r\n"}, {"t.001", "new 1\r\n"}, {"t.002", "new 2\r\n"}, {"t.003", "new 3\r\n"}};
    auto save = [&] {
        const vxp::save_locks locks = locks_of("t.wld");
        wld::file_set files;
        if (files.prepare(path("t"), "wld", locks) != 0) return -1;
        files.add(path("t.wld"), "new top\n");
        for (int i = 1; i <= 3; ++i) files.add(path("t.00" + std::to_string(i)), "new " + std::to_string(i) + "\n");
        return files.commit(locks);
    };
    auto put_old = [&] { put_only(old_set); };
    // Counts the steps; the one numbered `at` tells the parent (whether it is the taking of the
    // save's lock, which the save does not hold yet) and waits there to be killed.
    struct wait_at {
        int count = 0, at = -1, tell = -1;
        bool locked = false;
        static int hook(vxp::file_step step, const std::string &, void *context) {
            auto &self = *static_cast<wait_at *>(context);
            const bool taking_the_lock = step == vxp::file_step::lock && !self.locked;
            self.locked = self.locked || step == vxp::file_step::lock;
            if (self.count++ == self.at) {
                (void)!::write(self.tell, taking_the_lock ? "t" : "x", 1);
                for (;;) ::pause();
            }
            return step == vxp::file_step::sync || step == vxp::file_step::sync_folder ? vxp::skip_sync : 0;
        }
    };
    put_old();
    wait_at counting;
    {
        const vxtest::file_step_hook_guard seam(&wait_at::hook, &counting);
        ASSERT_EQ(save(), 0);
    }
    ASSERT_EQ(contents(), new_set);
    for (int step = 0; step < counting.count; ++step) {
        SCOPED_TRACE("killed at step " + std::to_string(step) + " of " + std::to_string(counting.count));
        put_old();
        int told[2];
        ASSERT_EQ(::pipe(told), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(told[0]);
            wait_at stop{0, step, told[1]};
            const vxtest::file_step_hook_guard seam(&wait_at::hook, &stop);
            save();
            _exit(3);
        }
        ::close(told[1]);
        char byte = 0;
        const bool waiting = ::read(told[0], &byte, 1) == 1;
        ::close(told[0]);
        if (waiting) {
            // (A lock file nobody holds yet may go.)
            auto running = contents();
            if (byte == 't') running.erase(".vxsave~t.wld.lock");
            wld::file_set::settle(path("t.wld"));  // as a load does
            EXPECT_EQ(contents(), running);
            // Another save waits for none: refused while the running one holds its lock.
            vxtest::report_capture reports;
            const int prepared = prepare_t(true);
            EXPECT_EQ(prepared, byte == 't' ? 0 : -1);
            EXPECT_EQ(contents(), running);
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(waiting) << status;
        wld::file_set::settle(path("t.wld"));  // the next load
        const auto found = contents();
        EXPECT_TRUE(found == old_set || found == new_set) << ::testing::PrintToString(found);
    }
}

// A file another writer put in place after a set save was killed (as the editor moves in the world
// it saved elsewhere) is never removed nor put back by a settle: only what the killed save itself
// wrote is undone. Journals of both forms: one of an earlier version that names the files alone,
// and the one a save writes now.
TEST_F(WldFileSet, ASettleKeepsAFileAnotherWriterPutInPlace) {
    struct left_case {
        const char *name;
        const char *journal;  // nullptr: the journal of a real save killed after it renamed t.wld
        bool aside;           // an aside copy of the old t.wld left beside it
    };
    const left_case cases[] = {
        {"earlier journal: t.wld was not there before", "0 t.wld\n", false},
        {"earlier journal: the old t.wld kept aside", "1 t.wld\n0 t.001\n", true},
        {"journal of a killed save", nullptr, true},
    };
    const std::string foreign = "moved in by another writer";
    for (const left_case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string &name : names()) fs::remove(path(name));
        put("t.wld", "old top");
        if (c.journal) {
            put(".vxsave~t.wld.journal", c.journal);
            if (c.aside) put(".vxsave~t.wld.old", "old top");
        } else {
            // Killed at the rename of t.001's temporary file: t.wld is the save's, its old one aside.
            ASSERT_TRUE(kill_set_save_at("t.001", 2));
            ASSERT_EQ(vxtest::read_file(path("t.wld")), "new top\r\n");
            ASSERT_TRUE(vxtest::file_exists(path(".vxsave~t.wld.journal")));
        }
        // Another writer moves its own t.wld in, as a rename does: a new file in place of the old.
        put("moved", foreign);
        ASSERT_EQ(::rename(path("moved").c_str(), path("t.wld").c_str()), 0);
        wld::file_set::settle(path("t.wld"));  // as a load does
        EXPECT_EQ(vxtest::read_file(path("t.wld")), foreign);
        EXPECT_FALSE(vxtest::file_exists(path("t.001")));
        ASSERT_EQ(prepare_t(), 0);  // as the next save does (and ends)
        EXPECT_EQ(vxtest::read_file(path("t.wld")), foreign);
        EXPECT_EQ(names(), (std::set<std::string>{"t.wld"}));
    }
}

// An aside or journal name taken by a folder stops every save of the file, and the report says so,
// naming the folder; once it is gone the file saves again.
TEST_F(WldFileSet, AFolderUnderANameOfTheSaveStopsItAndIsNamed) {
    const char *const taken[] = {".vxsave~t.wld.old", ".vxsave~t.wld.journal", ".vxsave~t.001.old"};
    for (const char *name : taken) {
        SCOPED_TRACE(name);
        put("t.wld", "old top");
        put("t.001", "old 1");
        fs::create_directories(path(name) + "/inside");
        struct save_case {
            const char *how;
            std::function<int()> save;
            std::string report;  // what the report begins with
        };
        const save_case saves[] = {
            {"a set of files",
             [&] {
                 const vxp::save_locks locks = locks_of("t.wld");
                 wld::file_set files;
                 if (files.prepare(path("t"), "wld", locks) != 0) return -1;
                 add_three(files, "t.001");
                 return files.commit(locks);
             },
             "engine_save_wld_format: the folder " + path(name)},
            {"one file", [&] { return save_memory_to_file(path("t.wld").c_str(), "new", 3); }, "mem2file: the folder " + path(name)},
        };
        for (const save_case &c : saves) {
            SCOPED_TRACE(c.how);
            // The single file's save has no numbered files: a folder under their names is not its own.
            if (std::string(name) == ".vxsave~t.001.old" && std::string(c.how) == "one file") continue;
            vxtest::report_capture reports;
            EXPECT_EQ(c.save(), -1);
            EXPECT_EQ(reports.text().rfind(c.report, 0), 0u) << reports.text();
            EXPECT_NE(reports.text().find("until it is removed"), std::string::npos) << reports.text();
            EXPECT_EQ(vxtest::read_file(path("t.wld")), "old top");
        }
        fs::remove_all(path(name));
        const vxp::save_locks locks = locks_of("t.wld");
        wld::file_set files;
        ASSERT_EQ(files.prepare(path("t"), "wld", locks), 0);
        add_three(files, "t.001");
        ASSERT_EQ(files.commit(locks), 0);
        EXPECT_EQ(vxtest::read_file(path("t.001")), "new\r\n");
    }
}

// A set save killed among its renames leaves its journal; one then cut short (as a damaged disk or
// a copy stopped half way leaves it) says nothing sure of what to undo. The settle keeps it and
// every aside copy and fails, the load's settle reports it, and a save is refused naming the
// journal: nothing of the old set is lost. Whole again, the journal puts the old set back.
TEST_F(WldFileSet, ACutJournalKeepsTheOldSetAndRefusesSaves) {
    put("t.wld", "old top");
    put("t.001", "old 1");
    put("t.002", "old 2");
    ASSERT_TRUE(kill_set_save_at("t.002", 3));
    const std::string journal = path(".vxsave~t.wld.journal");
    const std::string whole = vxtest::read_file(journal);
    ASSERT_EQ(vxtest::read_file(path(".vxsave~t.001.old")), "old 1");
    const std::string cut = whole.substr(0, whole.size() - 5);
    put(".vxsave~t.wld.journal", cut);
    std::set<std::string> left = names();
    // The killed save's locks go with the next look.
    left.erase(".vxsave~t.wld.lock");
    left.erase(".vxsave~.lock");

    {
        vxtest::report_capture reports;
        wld::file_set::settle(path("t.wld"));  // as a load does
        EXPECT_NE(reports.text().find("the journal " + journal), std::string::npos) << reports.text();
    }
    {
        vxtest::report_capture reports;
        EXPECT_EQ(prepare_t(), -1);  // as a save does
        EXPECT_EQ(reports.text().rfind("engine_save_wld_format: the journal " + journal, 0), 0u) << reports.text();
    }
    EXPECT_EQ(names(), left);
    EXPECT_EQ(vxtest::read_file(journal), cut);
    EXPECT_EQ(vxtest::read_file(path(".vxsave~t.wld.old")), "old top");
    EXPECT_EQ(vxtest::read_file(path(".vxsave~t.001.old")), "old 1");

    put(".vxsave~t.wld.journal", whole);
    ASSERT_EQ(prepare_t(), 0);  // (the save it began ends)
    EXPECT_EQ(names(), (std::set<std::string>{"t.wld", "t.001", "t.002"}));
    EXPECT_EQ(vxtest::read_file(path("t.wld")), "old top");
    EXPECT_EQ(vxtest::read_file(path("t.001")), "old 1");
    EXPECT_EQ(vxtest::read_file(path("t.002")), "old 2");
}

// A set whose first file the user named through a link lies whole beside the file the link names:
// members, aside copies and journal; the link stays, and a killed save is settled there.
TEST_F(WldFileSet, ASetNamedThroughALinkLiesBesideTheFileItNames) {
    fs::create_directories(path("real"));
    put("real/r.wld", "old top");
    put("real/t.001", "old 1");
    fs::create_symlink("real/r.wld", path("t.wld"));
    {
        const vxp::save_locks locks = locks_of("t.wld");
        wld::file_set files;
        ASSERT_EQ(files.prepare(path("t"), "wld", locks), 0);
        for (const char *name : {"t.wld", "t.001", "t.002"}) files.add(path(name), std::string("new ") + name + "\n");
        ASSERT_EQ(files.commit(locks), 0);
    }
    EXPECT_TRUE(fs::is_symlink(path("t.wld")));
    EXPECT_EQ(vxtest::read_file(path("real/r.wld")), "new t.wld\r\n");
    EXPECT_EQ(vxtest::read_file(path("real/t.001")), "new t.001\r\n");
    EXPECT_EQ(vxtest::read_file(path("real/t.002")), "new t.002\r\n");
    EXPECT_EQ(names(), (std::set<std::string>{"real", "t.wld"}));
}

}  // namespace
