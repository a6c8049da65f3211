// Component objects: counted references, calls by name, the error record, the class registry and
// creation by ProgID through a library's factory.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "support/file_write_faults.h"
#include "support/scratch_dir.h"
#include "vxplatform/automation.h"

namespace {

namespace a = vxp::automation;
namespace fs = std::filesystem;

int g_destroyed = 0;

class Counter : public a::object {
public:
    ~Counter() override { ++g_destroyed; }
    std::int32_t id_of_name(const std::string &name) const override {
        std::string lower;
        for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == "add") return 1;
        if (lower == "fail") return 2;
        return -1;
    }
    a::status invoke(std::int32_t id, std::vector<a::value> &args, a::value &result) override {
        if (id == 2) {
            a::set_error_info({1001, "asked to fail", "Counter"});
            return a::failed;
        }
        if (args.size() != 1 || !std::holds_alternative<std::int32_t>(args[0])) return a::bad_arguments;
        total += std::get<std::int32_t>(args[0]);
        args[0] = total;  // by reference
        result = total;
        return a::ok;
    }
    std::int32_t total = 0;
};

TEST(Automation, ReferencesCountAndTheLastReleaseDestroys) {
    g_destroyed = 0;
    {
        a::ref<a::object> first(new Counter());
        a::ref<a::object> second = first;
        EXPECT_EQ(first->ref_count(), 2u);
        second.reset();
        EXPECT_EQ(first->ref_count(), 1u);
        EXPECT_EQ(g_destroyed, 0);
    }
    EXPECT_EQ(g_destroyed, 1);
}

TEST(Automation, CallsByNameWithoutCaseAndTheErrorRecord) {
    a::ref<a::object> o(new Counter());
    std::vector<a::value> args{std::int32_t{5}};
    a::value result;
    EXPECT_EQ(o->call("ADD", args, result), a::ok);
    EXPECT_EQ(std::get<std::int32_t>(result), 5);
    EXPECT_EQ(std::get<std::int32_t>(args[0]), 5);
    EXPECT_EQ(o->call("Fail", args, result), a::failed);
    EXPECT_EQ(a::get_error_info().number, 1001);
    EXPECT_EQ(a::get_error_info().source, "Counter");
    EXPECT_EQ(o->call("Missing", args, result), a::unknown_name);
    EXPECT_EQ(a::get_error_info().number, 438);
    std::vector<a::value> wrong{std::string("x")};
    EXPECT_EQ(o->call("add", wrong, result), a::bad_arguments);
}

TEST(Automation, RegistryIsAFileAndProgIdsCompareWithoutCase) {
    vxtest::scratch_dir dir;
    a::set_class_registry_file(dir.file("sub/classes.ini"));
    EXPECT_FALSE(a::registered_library("Sat407.clsResources"));
    ASSERT_TRUE(a::register_class("Sat407.clsResources", "/opt/x/Sat407.so"));
    EXPECT_EQ(a::registered_library("sat407.CLSRESOURCES"), "/opt/x/Sat407.so");
    ASSERT_TRUE(a::register_class("SAT407.clsResources", "/opt/y/Sat407.so"));  // replaces
    EXPECT_EQ(a::registered_library("Sat407.clsResources"), "/opt/y/Sat407.so");
    EXPECT_FALSE(a::register_class("bad=name", "/x"));
    EXPECT_TRUE(a::unregister_class("sat407.clsresources"));
    EXPECT_FALSE(a::unregister_class("sat407.clsresources"));
    EXPECT_FALSE(a::registered_library("Sat407.clsResources"));
    a::set_class_registry_file("");
}

// A change of the registry puts a whole new file in place of the old one: with its mode, in the
// file a link to it names (the link stays), and never through a link lying where a temporary
// file of a fixed name would be.
TEST(Automation, TheRegistryIsReplacedWholeWithItsModeAndThroughNoPlantedLink) {
    vxtest::scratch_dir dir;
    std::ofstream(dir.file("victim")) << "not to be written";
    fs::create_directory(dir.file("real"));
    std::ofstream(dir.file("real/classes.ini")) << "Old.Class=/old.so\n";
    ::chmod(dir.file("real/classes.ini").c_str(), 0600);
    fs::create_symlink("real/classes.ini", dir.file("linked.ini"));
    struct Case {
        const char *name, *registry, *written;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"a file of mode 0600", "own.ini", "own.ini",
         [&] {
             std::ofstream(dir.file("own.ini")) << "Old.Class=/old.so\n";
             ::chmod(dir.file("own.ini").c_str(), 0600);
         }},
        {"a link to the registry", "linked.ini", "real/classes.ini", [] {}},
        {"a link where a fixed temporary name would be", "planted.ini", "planted.ini",
         [&] {
             std::ofstream(dir.file("planted.ini")) << "Old.Class=/old.so\n";
             ::chmod(dir.file("planted.ini").c_str(), 0600);
             fs::create_symlink(dir.file("victim"), dir.file("planted.ini.new"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        a::set_class_registry_file(dir.file(c.registry));
        ASSERT_TRUE(a::register_class("New.Class", "/new.so"));
        EXPECT_EQ(vxtest::read_file(dir.file(c.written)), "New.Class=/new.so\nOld.Class=/old.so\n");
        EXPECT_EQ(vxtest::state_of(dir.file(c.written)).mode, 0600u);
    }
    EXPECT_TRUE(fs::is_symlink(dir.file("linked.ini")));
    EXPECT_EQ(vxtest::read_file(dir.file("victim")), "not to be written");
    EXPECT_EQ(vxtest::names_in(dir.path()),
              (std::vector<std::string>{"linked.ini", "own.ini", "planted.ini", "planted.ini.new", "real", "victim"}));
    a::set_class_registry_file("");
}

// A registry that cannot be written, at a step or because its file may not grow, stays as it
// was; the change fails, and the error record names the file and the reason.
TEST(Automation, ARegistryThatCannotBeWrittenStaysAsItWasAndSaysWhy) {
    vxtest::scratch_dir dir;
    const std::string registry = dir.file("classes.ini");
    a::set_class_registry_file(registry);
    ASSERT_TRUE(a::register_class("Old.Class", "/old/" + std::string(200, 'o') + ".so"));
    const vxtest::file_state before = vxtest::state_of(registry);
    auto changed = [] {
        return a::register_class("New.Class", "/new.so") ? std::string("changed") : a::get_error_info().description;
    };
    for (const vxtest::write_fault &fault : vxtest::write_faults) {
        SCOPED_TRACE(fault.name);
        const std::string said = vxtest::under(fault, 100, changed);
        EXPECT_EQ(said, "Cannot write the class registry: " + vxtest::words_of(fault, registry));
        EXPECT_EQ(vxtest::state_of(registry), before);
        EXPECT_EQ(vxtest::names_in(dir.path()), std::vector<std::string>{"classes.ini"});
    }
    a::set_class_registry_file("");
}

// Without HOME (and without XDG_CONFIG_HOME) the registry is still the user's: the home comes
// from the password database, never the root of the file system.
TEST(Automation, WithoutHomeTheRegistryLiesInTheUsersHomeFromThePasswordDatabase) {
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    std::string config = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    unsetenv("HOME");
    unsetenv("XDG_CONFIG_HOME");
    a::set_class_registry_file("");
    std::string file = a::class_registry_file();
    if (!home.empty()) setenv("HOME", home.c_str(), 1);
    if (!config.empty()) setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const passwd *user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(file, std::string(user->pw_dir) + "/.config/vornix/classes.ini");
    EXPECT_NE(file, "/classes.ini");
}

// A component called from an exit handler, after the thread's own objects were destroyed, still
// has an error record to set and read.
TEST(Automation, TheErrorRecordOutlivesTheThreadsObjects) {
    EXPECT_EXIT(
        {
            std::atexit([] {
                a::fail(91, "late", "");
                std::_Exit(a::get_error_info().number == 91 && a::get_error_info().source == "late" ? 7 : 8);
            });
            a::fail(5);  // the record exists before the exit begins
            std::exit(0);
        },
        ::testing::ExitedWithCode(7), "");
}

TEST(Automation, CreationFailsWithTheReasonInTheErrorRecord) {
    vxtest::scratch_dir dir;
    a::set_class_registry_file(dir.file("classes.ini"));
    a::ref<a::object> made;
    EXPECT_EQ(a::create_object("Nothing.Here", made), a::failed);
    EXPECT_EQ(a::get_error_info().number, 429);
    EXPECT_FALSE(made);
    a::register_class("Broken.Lib", dir.file("missing.so"));
    EXPECT_EQ(a::create_object("Broken.Lib", made), a::failed);
    EXPECT_NE(a::get_error_info().description.find("cannot be loaded"), std::string::npos);
    a::register_class("No.Factory", "libc.so.6");
    EXPECT_EQ(a::create_object("No.Factory", made), a::failed);
    EXPECT_NE(a::get_error_info().description.find("no factory"), std::string::npos);
    a::set_class_registry_file("");
}

}  // namespace
