// Who can hold a save up, and for how long. A process that may only read the world's folders takes
// every lock it can there, and the save goes on; a save of the user's own, stopped while it writes
// into the folder, makes the next save into it fail within the bound, naming the folder; a folder
// the user may write but not list takes a save; two worlds whose `bitmaps` lead into each other's
// folders save at the same moment, round after round; and a load's sweep of side files leaves the
// files of a save running there alone. Every save runs in a child process, given a while to end
// (a save that waits without a bound fails the test rather than holding it).
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/files/file_helpers.h"
#include "core/groups/group.h"
#include "support/report_capture.h"
#include "support/save_steps.h"
#include "support/scratch_dir.h"
#include "support/world_fixture.h"
#include "vornix.h"

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;
using namespace std::chrono_literals;

// An account of no one's: a child run as root takes it to be another user.
constexpr uid_t other_account = 65534;

// The longest a save waits for another (vxp::save_lock_wait), and what the test gives it besides.
constexpr auto save_bound = 5s;
constexpr auto slack = 4s;

pid_t start(const std::function<int()> &work) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(work());
    return child;
}

// The child's exit code once it ends, or -1 when it has not ended within `bound` (it is killed).
int ended_within(pid_t child, clock_type::duration bound) {
    for (const auto until = clock_type::now() + bound; clock_type::now() < until;
         std::this_thread::sleep_for(5ms)) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return -1;
}

// Whether a byte came on `fd` within `bound` milliseconds.
bool told(int fd, int bound) {
    pollfd until{fd, POLLIN, 0};
    char byte = 0;
    return ::poll(&until, 1, bound) == 1 && ::read(fd, &byte, 1) == 1;
}

bool named(const std::string &path, const std::string &part) {
    return fs::path(path).filename().string().find(part) != std::string::npos;
}

class SaveLockHolders : public vxtest::courtyard_test {
protected:
    int save(const std::string &path, int flags) { return VORNIX_engine_save(path.c_str(), root->handle, flags); }
    void move_world(double by) {
        const double step[3] = {by, 0, 0};
        VORNIX_group_move(root->handle, step, 0);
    }
    // A save of the world in a child process, held before the first step `at` accepts until it is
    // let go.
    struct held_save {
        pid_t pid = -1;
        int paused[2] = {-1, -1}, resume[2] = {-1, -1};
        ~held_save() {
            for (int fd : {paused[0], paused[1], resume[0], resume[1]}) ::close(fd);
        }
        // Whether it came to the step (within a while).
        bool came() const { return told(paused[0], 30000); }
        void let_go() const { (void)!::write(resume[1], "r", 1); }
    };
    void start_held(held_save &held, const std::string &path, int flags, const vxtest::save_steps_plan::choice &at) {
        if (::pipe(held.paused) != 0 || ::pipe(held.resume) != 0) return;
        held.pid = start([&] {
            vxtest::save_steps_plan plan;
            plan.paused = held.paused[1];
            plan.resume = held.resume[0];
            plan.pause_when = at;
            const vxtest::planned_steps steps(plan);
            return save(path, flags) == 0 ? 0 : 1;
        });
    }
    // Another account may reach the scratch home's folders (it reads what it may below them).
    void open_home_to_others() {
        for (fs::path p = home.dir().path(); p != p.parent_path(); p = p.parent_path())
            if (p.string().rfind(fs::temp_directory_path().string(), 0) == 0 && p != fs::temp_directory_path())
                fs::permissions(p, fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add);
    }
    static constexpr int jbm_save = 0x1010;
};

// A process that may only read (another account, where the test can run as one) opens the world's
// folder, its `bitmaps` and every file there read-only and takes every lock it can on each: an
// exclusive flock, a read lock of its open, a read lock of its process. The save ends, saved,
// while it holds them all.
TEST_F(SaveLockHolders, AReaderHoldingEveryLockItCanKeepsNoSaveWaiting) {
    const std::string folder = home.file("out");
    fs::create_directories(folder);
    ASSERT_EQ(save(folder + "/w.wld", jbm_save), 0);
    const std::string old = vxtest::read_file(folder + "/w.wld");
    open_home_to_others();
    for (const auto &e : fs::recursive_directory_iterator(folder))
        fs::permissions(e.path(), fs::perms::others_read | fs::perms::group_read | (e.is_directory() ? fs::perms::others_exec : fs::perms::none),
                        fs::perm_options::add);
    fs::permissions(folder, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    int held[2];
    ASSERT_EQ(::pipe(held), 0);
    const pid_t holder = start([&] {
        if (::geteuid() == 0 && (::setgid(other_account) != 0 || ::setuid(other_account) != 0)) return 2;
        std::vector<std::string> paths{folder};
        for (const auto &e : fs::recursive_directory_iterator(folder)) paths.push_back(e.path().string());
        int locks = 0;
        for (const std::string &p : paths) {
            const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;
            struct flock read_lock {};
            read_lock.l_type = F_RDLCK;
            read_lock.l_whence = SEEK_SET;
            locks += ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            locks += ::fcntl(fd, F_OFD_SETLK, &read_lock) == 0;
            locks += ::fcntl(fd, F_SETLK, &read_lock) == 0;
        }
        if (locks < static_cast<int>(paths.size())) return 3;
        if (::write(held[1], "h", 1) != 1) return 4;
        for (;;) ::pause();
    });
    const bool holding = told(held[0], 30000);
    move_world(0.5);
    const int saved = holding ? ended_within(start([&] { return save(folder + "/w.wld", jbm_save) == 0 ? 0 : 1; }), 20s) : -2;
    int status = 0;
    const bool still_holding = ::waitpid(holder, &status, WNOHANG) == 0;
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    for (int fd : held) ::close(fd);
    ASSERT_TRUE(holding) << "the reader took no locks";
    EXPECT_EQ(saved, 0) << "the save ended, saved (-1: it was still waiting)";
    EXPECT_TRUE(still_holding);
    EXPECT_TRUE(vxtest::read_file(folder + "/w.wld") != old) << "the world file is the new one";
}

// A save of the user's own, stopped while it writes into the folder (as one stopped in a debugger
// or on a stuck disk), holds its locks: the next save into the folder fails within the bound,
// naming what holds it, and leaves its world as it was; the stopped one, let go, ends saved.
TEST_F(SaveLockHolders, AStoppedSaveOfTheUsersOwnFailsTheNextOneWithinTheBound) {
    const std::string folder = home.file("out");
    fs::create_directories(folder);
    ASSERT_EQ(save(folder + "/a.wld", jbm_save), 0);
    ASSERT_EQ(save(folder + "/b.wld", jbm_save), 0);
    const std::string old_b = vxtest::read_file(folder + "/b.wld");
    move_world(0.5);
    held_save stopped;
    start_held(stopped, folder + "/a.wld", jbm_save, [](vxp::file_step step, const std::string &) { return step == vxp::file_step::write; });
    ASSERT_TRUE(stopped.came()) << "the first save wrote nothing";
    ::kill(stopped.pid, SIGSTOP);
    const auto began = clock_type::now();
    const int second = ended_within(start([&] {
                                        vxtest::report_capture reports;
                                        if (save(folder + "/b.wld", jbm_save) == 0) return 0;
                                        const std::string text = reports.text();
                                        const bool said = text.find(folder + " is being saved by another program") !=
                                                              std::string::npos ||
                                                          text.find(folder + "/bitmaps is being saved by another program") !=
                                                              std::string::npos;
                                        return said ? 1 : 2;
                                    }),
                                    save_bound + 30s);
    const auto took = clock_type::now() - began;
    ::kill(stopped.pid, SIGCONT);
    stopped.let_go();
    EXPECT_EQ(ended_within(stopped.pid, 30s), 0) << "the stopped save, let go, ends saved";
    EXPECT_EQ(second, 1) << "failed, naming the folder (-1: it was still waiting; 0: saved; 2: other words)";
    EXPECT_LT(took, save_bound + slack);
    EXPECT_GE(took, save_bound - 1s);
    EXPECT_EQ(vxtest::read_file(folder + "/b.wld"), old_b);
}

// A folder the user may write into but not list (mode 0333) takes a save of an account that may
// not list it, as before the folders were locked.
TEST_F(SaveLockHolders, AFolderTheUserMayWriteButNotListTakesASave) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can run the save as an account that may not list the folder";
    const std::string folder = home.file("write-only");
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0333);
    open_home_to_others();
    const int code = ended_within(start([&] {
                                      if (::setgid(other_account) != 0 || ::setuid(other_account) != 0) return 2;
                                      if (::opendir(folder.c_str())) return 3;  // (it may list it after all)
                                      vxtest::report_capture reports;
                                      if (save(folder + "/w.wld", 0x1008) == 0) return 0;
                                      std::fprintf(stderr, "%s", reports.text().c_str());
                                      return 1;
                                  }),
                                  20s);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(fs::exists(folder + "/w.wld"));
    EXPECT_TRUE(fs::exists(folder + "/bitmaps/BRICK.bmp"));
}

// Two worlds whose `bitmaps` are links into each other's folders, saved at the same moment: each
// save writes into both folders, in whatever order it meets them. Round after round both end
// within the bound; neither keeps the other out until both fail.
TEST_F(SaveLockHolders, TwoWorldsWhosePicturesLieInEachOthersFoldersSaveAtOnce) {
    const std::string a = home.file("a"), b = home.file("b");
    fs::create_directories(a);
    fs::create_directories(b);
    fs::create_directory_symlink("../b", a + "/bitmaps");
    fs::create_directory_symlink("../a", b + "/bitmaps");
    ASSERT_EQ(save(a + "/w.wld", jbm_save), 0);
    ASSERT_EQ(save(b + "/w.wld", jbm_save), 0);
    ASSERT_TRUE(fs::exists(b + "/BRICK.jbm"));
    ASSERT_TRUE(fs::exists(a + "/BRICK.jbm"));
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        move_world(0.25);
        const auto began = clock_type::now();
        const pid_t first = start([&] { return save(a + "/w.wld", jbm_save) == 0 ? 0 : 1; });
        const pid_t second = start([&] { return save(b + "/w.wld", jbm_save) == 0 ? 0 : 1; });
        const int first_code = ended_within(first, save_bound + 30s), second_code = ended_within(second, save_bound + 30s);
        EXPECT_EQ(first_code, 0);
        EXPECT_EQ(second_code, 0);
        EXPECT_LT(clock_type::now() - began, save_bound + slack);
        if (HasFailure()) break;
        // Both whole: each world and its pictures read back.
        for (const std::string &world : {a + "/w.wld", b + "/w.wld"})
            EXPECT_EQ(VORNIX_engine_load_world(world.c_str(), "", (fs::path(world).parent_path() / "bitmaps").c_str(), 4), 0) << world;
        root = group_find_using_name(world_lists.groups, "the_world");
        ASSERT_NE(root, nullptr);
    }
}

// A load that writes a side file beside pictures sweeps what killed saves of side files left there,
// under the lock of the folder, taken without waiting: a save that writes a picture's filter file
// there meanwhile keeps it, and ends saved.
TEST_F(SaveLockHolders, ALoadsSweepOfSideFilesLeavesARunningSavesFilesAlone) {
    const std::string folder = home.file("out");
    fs::create_directories(folder);
    // The glass is transparent: a save of the pictures as JPEGs writes its filter file too.
    held_save saving;
    start_held(saving, folder + "/w.wld", 0x1004, [](vxp::file_step step, const std::string &path) {
        return (step == vxp::file_step::link || step == vxp::file_step::rename) && named(path, ".flt.new-");
    });
    const bool came = saving.came();
    // As a load does, writing a picture's side file into the same folder.
    if (came) EXPECT_GE(save_side_file((folder + "/bitmaps/OTHER.flt").c_str(), "0 0 0\n1\n", 8, true, true), 0);
    saving.let_go();
    const int code = ended_within(saving.pid, 30s);
    ASSERT_TRUE(came) << "the save wrote no filter file";
    EXPECT_EQ(code, 0) << "the save ended whole";
    EXPECT_TRUE(fs::exists(folder + "/bitmaps/GLASS.flt"));
    EXPECT_TRUE(fs::exists(folder + "/w.wld"));
}

}  // namespace
