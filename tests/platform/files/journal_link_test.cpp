// A settle reads the journal it looked at: a link planted under the journal's name after the look
// is never followed. The test plants the link at the very moment the journal is opened, by
// standing in for the C library's open calls (the platform library's calls reach these first);
// every other open goes through unchanged.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/scratch_dir.h"
#include "vxplatform/file_replace.h"

namespace {

// Before the next open of `journal`, `staged` (a link) is renamed over it.
struct planting {
    std::string journal, staged;
    bool armed = false;
};
planting plant;

void before_open(const char *path) {
    if (!plant.armed || !path || plant.journal != path) return;
    plant.armed = false;
    std::rename(plant.staged.c_str(), plant.journal.c_str());
}

template <typename F>
F next(const char *name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

mode_t mode_of(int flags, va_list arguments) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int open(const char *path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = mode_of(flags, arguments);
    va_end(arguments);
    before_open(path);
    static const auto real = next<int (*)(const char *, int, ...)>("open");
    return real(path, flags, mode);
}

__attribute__((visibility("default"))) int open64(const char *path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = mode_of(flags, arguments);
    va_end(arguments);
    before_open(path);
    static const auto real = next<int (*)(const char *, int, ...)>("open64");
    return real(path, flags, mode);
}

__attribute__((visibility("default"))) FILE *fopen(const char *path, const char *how) {
    before_open(path);
    static const auto real = next<FILE *(*)(const char *, const char *)>("fopen");
    return real(path, how);
}

__attribute__((visibility("default"))) FILE *fopen64(const char *path, const char *how) {
    before_open(path);
    static const auto real = next<FILE *(*)(const char *, const char *)>("fopen64");
    return real(path, how);
}

}  // extern "C"

namespace {

namespace fs = std::filesystem;

// The journal there when the settle looks names nothing to do; the one the planted link reaches
// would remove a file of the user's (it says the save put it there).
TEST(JournalLink, ALinkPlantedAfterTheLookIsNotFollowed) {
    vxtest::scratch_dir dir;
    std::ofstream(dir.file("t.wld")) << "the user's world";
    std::ofstream(dir.file("t.001")) << "the user's file";
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("t.001").c_str(), &st), 0);
    char line[160];
    std::snprintf(line, sizeof line, "0 %llu %llu %lld.%09ld t.001\n", static_cast<unsigned long long>(st.st_ino),
                  static_cast<unsigned long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec);
    fs::create_directories(dir.file("elsewhere"));
    std::ofstream(dir.file("elsewhere/journal")) << "vxsave journal 2\n" << line;
    const std::string journal = dir.file(".vxsave~t.wld.journal");
    std::ofstream(journal) << "vxsave journal 2\n0 1 1 1.000000001 t.001\n";
    fs::create_symlink(dir.file("elsewhere/journal"), dir.file("staged"));

    plant = {journal, dir.file("staged"), true};
    vxp::file_replace::failure why;
    const int result = vxp::file_replace::settle_interrupted(dir.file("t.wld"), why);
    const bool planted = !plant.armed;
    plant.armed = false;
    ASSERT_TRUE(planted) << "the journal was never opened";
    EXPECT_EQ(vxtest::read_file(dir.file("t.001")), "the user's file");
    EXPECT_EQ(result, -1);
    EXPECT_EQ(why.path, journal);
    EXPECT_TRUE(fs::is_symlink(journal));
}

}  // namespace
