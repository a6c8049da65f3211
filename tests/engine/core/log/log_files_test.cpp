// The log files and the error reporter, as a program using the engine finds them on disk.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/log/log_files.h"
#include "core/log/report.h"
#include "core/log/report_internal.h"
#include "core/memory/alloc.h"
#include "support/engine_logs.h"
#include "support/planted_names.h"
#include "vornix.h"
#include "vxplatform/messages.h"
#include "vxplatform/sound.h"

namespace fs = std::filesystem;

namespace {

class LogFiles : public ::testing::Test {
protected:
    void SetUp() override {
        reset_error_reporter();
        vxp::reset_beep_counts();
    }
    vxtest::log_home home;
    vxp::box_recorder boxes;

    std::string engine_log_text() const { return vxtest::read_file(home.file("vornix.log")); }
    std::string reported() const { return vxtest::reported_lines(home.dir().path()); }
};

TEST_F(LogFiles, BothLogsStartWithTheirHeadersAndHoldTheReport) {
    report_error(1, "VORNIX_thing: went wrong\n");

    EXPECT_EQ(reported(), "VORNIX_thing: went wrong\n");
    const std::regex banner(
        "=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=\n"
        "\\|   vornix Engine Log File   \\|\n"
        "=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=\n"
        "\n-{60}\n"
        "    Time=\\d{1,2}:\\d{1,2} and \\d{1,2} seconds \\(mm:dd:yy = \\d{1,2} \\. \\d{1,2} \\. \\d{4}\\)    \n"
        "-{60}\n"
        "\n\nNote also error.log which contains a shorter description of the errors but can survive a program crash\n"
        "\nTo stop the beep sound each time there is an error use VORNIX_engine_set_speaker_mode\\(OFF\\)\n"
        "\nTo stop reporting errors for specific sections of your code use "
        "VORNIX_engine_set_error_reporting_mode\\(\\) \n\n"
        "VORNIX_thing: went wrong\n");
    EXPECT_TRUE(std::regex_match(engine_log_text(), banner)) << engine_log_text();
}

TEST_F(LogFiles, TheLastErrorKeepsTheFirst59Characters) {
    EXPECT_STREQ(VORNIX_engine_get_last_error(), "");
    report_error(2, (std::string(50, 'a') + std::string(50, 'b')).c_str());
    EXPECT_EQ(std::string(VORNIX_engine_get_last_error()), std::string(50, 'a') + std::string(9, 'b'));
    report_error(1, "short\n");
    EXPECT_STREQ(VORNIX_engine_get_last_error(), "short\n");
}

// The log keeps its folder on the plain heap: opening the logs in the allocator's fast mode
// neither counts as engine memory nor leaves the folder inside a big block that is freed later.
TEST_F(LogFiles, TheLogFolderOutlivesTheAllocatorsFastMode) {
    const std::size_t engine_bytes = get_total_allocated_bytes();
    begin_fast_alloc();
    report_error(1, "first\n");
    ASSERT_NE(log_folder(), nullptr);
    const std::string folder = log_folder();
    free_all_big_blocks();
    end_fast_alloc();
    EXPECT_EQ(get_total_allocated_bytes(), engine_bytes);
    EXPECT_EQ(log_folder(), folder);
    report_error(1, "second\n");
    EXPECT_EQ(reported(), "first\nsecond\n");
}

TEST_F(LogFiles, PercentSignsAreWrittenAsTheyStand) {
    report_error(1, "count %d of %s\n");
    reportf("%s", "again %d\n");
    EXPECT_EQ(reported(), "count %d of %s\nagain %d\n");
    EXPECT_NE(engine_log_text().find("count %d of %s\nagain %d\n"), std::string::npos);
}

TEST_F(LogFiles, AReportSurvivesTheProgramBeingKilledRightAfterIt) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        report_error(1, "last words\n");
        _exit(0);  // no destructors, no flushing of streams
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(reported(), "last words\n");
    const std::string log = engine_log_text();
    EXPECT_EQ(log.substr(log.size() - 11), "last words\n");
}

TEST_F(LogFiles, AfterTwentyMillionMessagesOnlyANoticeIsWritten) {
    reset_error_reporter(19999998);
    report_error(1, "still written\n");   // the 19,999,999th
    report_error(1, "the limit\n");       // the 20,000,000th: the notice instead
    report_error(1, "past the limit\n");  // nothing at all
    EXPECT_EQ(reported(), "still written\n");
    const std::string log = engine_log_text();
    EXPECT_NE(log.find("still written\n\nToo many errors (20000000)\n\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("the limit"), std::string::npos);
    EXPECT_EQ(log.find("past the limit"), std::string::npos);
    EXPECT_EQ(vxp::get_beep_counts().tones, 1u);
}

TEST_F(LogFiles, EveryErrorBeepsUntilThe201stBeep) {
    for (int i = 0; i < 202; ++i) report_error(1, "beep\n");
    EXPECT_EQ(vxp::get_beep_counts().tones, 201u);
    EXPECT_EQ(vxp::get_beep_counts().default_beeps, 201u);
    // Switching the speaker on again does not lift the limit.
    EXPECT_EQ(VORNIX_engine_set_speaker_mode(1), 1);
    report_error(1, "beep\n");
    EXPECT_EQ(vxp::get_beep_counts().tones, 201u);
}

TEST_F(LogFiles, TheSpeakerCanBeSwitchedOff) {
    int frequency = 0, length = 0;
    vxp::set_beep_handler([&](int f, int ms) {
        if (f) frequency = f, length = ms;
    });
    report_error(1, "one\n");
    EXPECT_EQ(frequency, 200);
    EXPECT_EQ(length, 50);
    EXPECT_EQ(VORNIX_engine_set_speaker_mode(0), 0);
    report_error(1, "two\n");
    EXPECT_EQ(vxp::get_beep_counts().tones, 1u);
    EXPECT_EQ(vxp::get_beep_counts().default_beeps, 1u);
    vxp::set_beep_handler({});
}

// Only the speaker word 1 means "beep"; any other value keeps the reporter silent.
TEST_F(LogFiles, OnlySpeakerModeOneBeeps) {
    struct {
        int mode;
        unsigned beeps;
    } cases[] = {{1, 1}, {0, 0}, {2, 0}, {-1, 0}};
    for (const auto &c : cases) {
        vxp::reset_beep_counts();
        EXPECT_EQ(VORNIX_engine_set_speaker_mode(c.mode), c.mode);
        report_error(1, "sound?\n");
        EXPECT_EQ(vxp::get_beep_counts().tones, c.beeps) << "mode " << c.mode;
    }
}

TEST_F(LogFiles, ClearingTheLogsStartsBothAgain) {
    report_error(1, "old\n");
    EXPECT_EQ(VORNIX_engine_clear_VORNIX_log_files(), 0);
    EXPECT_EQ(reported(), "");
    EXPECT_EQ(engine_log_text().find("old"), std::string::npos);
    report_error(1, "new\n");
    EXPECT_EQ(reported(), "new\n");
}

// The whole file as another descriptor of this process sees it now, bypassing every stream.
std::string read_through_new_descriptor(const std::string &path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return "<cannot open>";
    std::string text;
    char chunk[4096];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, n);
    ::close(fd);
    return text;
}

// How many descriptors of this process are open on `path`.
int descriptors_on(const std::string &path) {
    int count = 0;
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator("/proc/self/fd", ec)) {
        std::error_code link_ec;
        if (fs::read_symlink(entry.path(), link_ec) == fs::path(path)) ++count;
    }
    return count;
}

TEST_F(LogFiles, EachReportIsInBothFilesWhenItReturns) {
    std::string expected;
    for (const char *line : {"first\n", "second %s\n", "third\n"}) {
        report_error(1, line);
        expected += line;
        const std::string errors = read_through_new_descriptor(home.file("error.log"));
        EXPECT_EQ(errors, vxtest::error_log_header + expected);
        const std::string log = read_through_new_descriptor(home.file("vornix.log"));
        EXPECT_EQ(log.substr(log.size() - std::strlen(line)), line);
    }
    // Kept open between reports rather than opened again for each.
    EXPECT_EQ(descriptors_on(home.file("error.log")), 1);
}

TEST_F(LogFiles, ClosingLeavesEveryReportAndReopeningStartsAgain) {
    report_error(1, "before closing\n");
    EXPECT_EQ(close_engine_log(), 1);
    EXPECT_EQ(close_engine_log(), 0);
    EXPECT_EQ(descriptors_on(home.file("error.log")), 0);
    EXPECT_EQ(descriptors_on(home.file("vornix.log")), 0);
    EXPECT_EQ(reported(), "before closing\n");
    EXPECT_NE(engine_log_text().find("before closing\n"), std::string::npos);

    EXPECT_EQ(open_log_files(), 0);
    EXPECT_EQ(open_log_files(), -1) << "already open";
    EXPECT_EQ(reported(), "");
    report_error(1, "after reopening\n");
    EXPECT_EQ(reported(), "after reopening\n");
    EXPECT_EQ(descriptors_on(home.file("error.log")), 1);
}

TEST_F(LogFiles, ClearingTruncatesWithoutLeavingTheOldFileOpen) {
    for (int i = 0; i < 50; ++i) report_error(1, "a long line from before the clearing, written many times\n");
    EXPECT_EQ(VORNIX_engine_clear_VORNIX_log_files(), 0);
    report_error(1, "short\n");
    // Exactly the header and the new line: no hole and no tail of the old contents.
    EXPECT_EQ(read_through_new_descriptor(home.file("error.log")), vxtest::error_log_header + "short\n");
    EXPECT_EQ(descriptors_on(home.file("error.log")), 1);
    EXPECT_EQ(descriptors_on(home.file("vornix.log")), 1);
}

// The logs opened as the engine's start opens them, in a child process started in `folder` with
// its state folder in `state` and its standard error in `err`; it reports one line and closes the
// logs. False when the child did not end by itself within ten seconds (a log open that waits).
bool start_engine_in(const std::string &folder, const std::string &state, const std::string &err) {
    const pid_t child = fork();
    if (child == 0) {
        alarm(10);
        if (chdir(folder.c_str()) != 0 || !std::freopen(err.c_str(), "w", stderr)) _exit(2);
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        open_log_files();
        report_error(1, "reported\n");
        close_engine_log();
        _exit(0);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Another account that may write in the log folder puts something other than a log file of the
// user's own where a log is opened: nothing is written through it, and both logs go to the state
// folder, which one line on standard error names.
// One planted name in a shared folder, one engine start there (an ASSERT ends only this case).
void check_planted(const char *name, const vxtest::planted_kind &kind) {
    vxtest::scratch_dir dir;
    const std::string folder = dir.file("shared"), state = dir.file("state"), err = dir.file("stderr.txt");
    fs::create_directories(folder);
    vxtest::planted_name planted(kind.kind, folder + "/" + name, dir.file("designer.txt"));
    ASSERT_TRUE(start_engine_in(folder, state, err)) << "the start waited or failed";
    EXPECT_EQ(planted.changed(), "");
    const std::string said = vxtest::read_file(err);
    std::smatch where;
    ASSERT_TRUE(std::regex_match(said, where, std::regex(folder + "/" + name + ": [^\n]+; the log goes to (.*)\n")))
        << said;
    EXPECT_EQ(where[1].str(), state + "/vornix");
    EXPECT_EQ(vxtest::reported_lines(where[1].str()), "reported\n");
    EXPECT_NE(vxtest::read_file(where[1].str() + "/vornix.log").find("reported\n"), std::string::npos);
}

TEST_F(LogFiles, ANameThatIsNoLogFileOfTheUsersOwnSendsTheLogsOn) {
    for (const char *name : {"vornix.log", "error.log"}) {
        for (const vxtest::planted_kind &kind : vxtest::planted_kinds()) {
            SCOPED_TRACE(std::string(name) + " as " + kind.label);
            if (vxtest::can_plant(kind.kind)) check_planted(name, kind);
            else std::cout << "[  SKIPPED ] " << name << " as " << kind.label << ": only root can make one\n";
        }
    }
}

// Log files of the user's own stay where they are, and nothing is said.
TEST_F(LogFiles, LogFilesOfTheUsersOwnAreUsedWithoutAWord) {
    vxtest::scratch_dir dir;
    for (const char *name : {"vornix.log", "error.log"}) std::ofstream(dir.file(name)) << "an old run's log\n";
    ASSERT_TRUE(start_engine_in(dir.path(), dir.file("state"), dir.file("stderr.txt")));
    EXPECT_EQ(vxtest::read_file(dir.file("stderr.txt")), "");
    EXPECT_EQ(vxtest::reported_lines(dir.path()), "reported\n");
}

TEST_F(LogFiles, WrittenTextGoesToTheEngineLogAndABox) {
    VORNIX_engine_write_to_log_file("note %d for the log\n");
    VORNIX_engine_write_to_log_file(nullptr);
    const std::string log = engine_log_text();
    EXPECT_EQ(log.substr(log.size() - 20), "note %d for the log\n");
    EXPECT_EQ(reported(), "");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "note %d for the log\n");
    EXPECT_EQ(boxes.boxes()[0].caption, "VORNIX_engine_write_to_log_file");
    EXPECT_EQ(boxes.boxes()[0].icon, vxp::box_icon::information);
}

TEST_F(LogFiles, AFileNamedLikeTheWriteTestIsLeftAlone) {
    { std::ofstream(home.file("stam5421.txt")) << "someone's notes"; }
    report_error(1, "x\n");
    EXPECT_EQ(vxtest::read_file(home.file("stam5421.txt")), "someone's notes");
    EXPECT_EQ(reported(), "x\n");
}

// Folders the logs must not go to: they land in the per-user state folder instead.
class AvoidedFolders : public LogFiles, public ::testing::WithParamInterface<const char *> {};

TEST_P(AvoidedFolders, SendTheLogsToTheStateFolder) {
    const fs::path folder = fs::path(home.dir().path()) / GetParam();
    fs::create_directories(folder);
    fs::current_path(folder);
    report_error(1, "moved\n");
    EXPECT_FALSE(vxtest::file_exists((folder / "vornix.log").string()));
    EXPECT_FALSE(vxtest::file_exists((folder / "error.log").string()));
    EXPECT_EQ(vxtest::reported_lines(home.state_folder()), "moved\n");
    EXPECT_STREQ(log_folder(), home.state_folder().c_str());
}

INSTANTIATE_TEST_SUITE_P(ByName, AvoidedFolders, ::testing::Values("My Desktop", "DESKTOP/work", "windows/SysTem32"));

// True when files can be made in `folder` (root ignores the permission bits).
bool can_write_in(const fs::path &folder) {
    std::ofstream probe(folder / "probe");
    if (!probe) return false;
    probe.close();
    fs::remove(folder / "probe");
    return true;
}

TEST_F(LogFiles, AReadOnlyCurrentDirectorySendsTheLogsToTheStateFolder) {
    fs::path folder = fs::path(home.dir().path()) / "read-only";
    fs::create_directories(folder);
    chmod(folder.c_str(), 0555);
    // Running as root, permission bits stop nothing: a process's /proc folder is read-only to all.
    if (can_write_in(folder)) folder = fs::path("/proc/self").lexically_normal();
    ASSERT_FALSE(can_write_in(folder));
    fs::current_path(folder);
    report_error(1, "elsewhere\n");
    EXPECT_EQ(vxtest::reported_lines(home.state_folder()), "elsewhere\n");
    fs::current_path(home.dir().path());
    chmod((fs::path(home.dir().path()) / "read-only").c_str(), 0755);
}

TEST_F(LogFiles, ACurrentDirectoryThatNoLongerExistsSendsTheLogsToTheStateFolder) {
    const fs::path folder = fs::path(home.dir().path()) / "gone";
    fs::create_directories(folder);
    fs::current_path(folder);
    fs::remove(folder);
    report_error(1, "homeless\n");
    EXPECT_EQ(vxtest::reported_lines(home.state_folder()), "homeless\n");
    EXPECT_FALSE(vxtest::file_exists("/vornix.log"));
    fs::current_path(home.dir().path());
}

TEST_F(LogFiles, WithoutAWritableStateFolderTheLastResortIsUsed) {
    setenv("XDG_STATE_HOME", "/proc/self/no-such-folder", 1);
    fs::current_path("/proc/self");
    EXPECT_EQ(choose_log_folder(), "/tmp");
    fs::current_path(home.dir().path());
}

}  // namespace
