// The key store on disk: a change puts a whole new file in place of the old one, and a change that
// cannot be written leaves the old file as it was and says so.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>

#include "support/file_write_faults.h"
#include "support/scratch_dir.h"
#include "vxplatform/keystore.h"

namespace {

namespace fs = std::filesystem;

const char *const kOldStore = "[software/vornix/x]\nold=1\n";
const char *const kNewStore = "[software/vornix/x]\nnew=2\nold=1\n";

void write_store(const std::string &path) {
    std::ofstream(path) << kOldStore;
    ::chmod(path.c_str(), 0600);
}

// With the mode of the old file, in the file a link to the store names (the link stays), and never
// through a link lying where a temporary file of a name known beforehand would be.
TEST(KeyStore, IsReplacedWholeWithItsModeAndThroughNoPlantedLink) {
    vxtest::scratch_dir dir;
    std::ofstream(dir.file("victim")) << "not to be written";
    fs::create_directory(dir.file("real"));
    write_store(dir.file("real/keys.ini"));
    fs::create_symlink("real/keys.ini", dir.file("linked.ini"));
    const std::string planted = "planted.ini.tmp" + std::to_string(::getpid());
    struct Case {
        const char *name, *store, *written;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"a file of mode 0600", "own.ini", "own.ini", [&] { write_store(dir.file("own.ini")); }},
        {"a link to the store", "linked.ini", "real/keys.ini", [] {}},
        {"a link where a temporary file's name is known beforehand", "planted.ini", "planted.ini",
         [&] {
             write_store(dir.file("planted.ini"));
             fs::create_symlink(dir.file("victim"), dir.file(planted));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        vxp::set_key_store_file(dir.file(c.store));
        ASSERT_TRUE(vxp::key_store_set("Software\\VORNIX\\X", "New", "2"));
        EXPECT_EQ(vxtest::read_file(dir.file(c.written)), kNewStore);
        EXPECT_EQ(vxtest::state_of(dir.file(c.written)).mode, 0600u);
    }
    vxp::set_key_store_file("");
    EXPECT_TRUE(fs::is_symlink(dir.file("linked.ini")));
    EXPECT_EQ(vxtest::read_file(dir.file("victim")), "not to be written");
    EXPECT_EQ(vxtest::names_in(dir.path()),
              (std::vector<std::string>{"linked.ini", "own.ini", "planted.ini", planted, "real", "victim"}));
}

// A write, the sync or the close failing, or a file that may not grow: the change fails and the
// old store stays byte for byte, with nothing left beside it.
TEST(KeyStore, AChangeThatCannotBeWrittenLeavesTheStoreAsItWas) {
    vxtest::scratch_dir dir;
    const std::string store = dir.file("keys.ini");
    write_store(store);
    vxp::set_key_store_file(store);
    const vxtest::file_state before = vxtest::state_of(store);
    auto changed = [] {
        return std::string(vxp::key_store_set("Software\\VORNIX\\X", "New", std::string(200, 'n')) ? "set" : "refused");
    };
    for (const vxtest::write_fault &fault : vxtest::write_faults) {
        SCOPED_TRACE(fault.name);
        const std::string said = vxtest::under(fault, 100, changed);
        EXPECT_EQ(said, "refused");
        EXPECT_EQ(vxtest::state_of(store), before);
        EXPECT_EQ(vxtest::names_in(dir.path()), std::vector<std::string>{"keys.ini"});
    }
    vxp::set_key_store_file("");
}

}  // namespace
