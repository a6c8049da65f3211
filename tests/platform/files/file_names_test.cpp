// The platform's rules for the file a save replaces: what is in the way of a save, and the mode the
// new file takes, each looked at as the name is, never through a link planted there.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support/scratch_dir.h"
#include "vxplatform/file_names.h"

namespace {

class FileNames : public ::testing::Test {
protected:
    vxtest::scratch_dir dir;
    std::string at(const std::string &name) const { return dir.file(name); }
    void plain(const std::string &name, mode_t mode) {
        std::ofstream(at(name)) << "bytes";
        ::chmod(at(name).c_str(), mode);
    }
    // What stands under each name of the table.
    void lay_out() {
        plain("plain", 0640);
        plain("linked", 0604);
        ASSERT_EQ(::symlink(at("linked").c_str(), at("link").c_str()), 0);
        ASSERT_EQ(::symlink(at("nowhere").c_str(), at("dangling").c_str()), 0);
        ASSERT_EQ(::mkdir(at("folder").c_str(), 0755), 0);
        ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0644), 0);
    }
};

// A link is never followed: planted under the name of the file a save replaces (after the save
// resolved the name the user gave), it gives nothing of the file it points at.
TEST_F(FileNames, OnlyAPlainFileOrNoFileIsTheSavesToReplace) {
    lay_out();
    const mode_t umask_now = ::umask(022);
    ::umask(umask_now);
    const struct {
        const char *name;
        int in_the_way;
        int take_mode;  // the errno of take_mode_of, or 0
        unsigned mode;  // the mode taken when it succeeds
    } cases[] = {
        {"missing", 0, 0, 0666u & ~umask_now},
        {"plain", 0, 0, 0640},
        {"link", EEXIST, EEXIST, 0},
        {"dangling", EEXIST, EEXIST, 0},
        {"folder", EISDIR, EISDIR, 0},
        {"pipe", EEXIST, EEXIST, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vxp::in_the_way(at(c.name)), c.in_the_way);
        std::string made = at("new-XXXXXX");
        const int fd = ::mkstemp(made.data());
        ASSERT_GE(fd, 0);
        vxp::mode_step failed;
        EXPECT_EQ(vxp::take_mode_of(fd, at(c.name), failed), c.take_mode);
        struct stat st;
        ASSERT_EQ(::fstat(fd, &st), 0);
        // A failure leaves the new file as mkstemp made it, never with the linked file's mode.
        EXPECT_EQ(st.st_mode & 07777u, c.take_mode ? 0600u : c.mode);
        ::close(fd);
        ::unlink(made.c_str());
    }
}

}  // namespace
