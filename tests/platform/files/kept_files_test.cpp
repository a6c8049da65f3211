// The files the platform keeps from run to run (the key store, the class registry) after a run was
// killed while it changed one where the file system makes no hard links: the old file lay aside,
// and the next run reads it, not the defaults of a first run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/file_write_faults.h"
#include "support/scratch_dir.h"
#include "vxplatform/automation.h"
#include "vxplatform/keystore.h"

namespace {

namespace a = vxp::automation;

struct kept_file {
    const char *name;
    const char *file;      // its name in the folder
    const char *designer;  // the file a designer's earlier runs left
    std::function<void(const std::string &)> point_at;
    std::function<bool()> change;  // a change of another value
    std::function<std::optional<std::string>()> read_designer, read_changed;
    const char *designer_value, *changed_value;
};

TEST(KeptFiles, AFileLeftAsideByAKillWhereLinksAreRefusedIsReadByTheNextRun) {
    const kept_file files[] = {
        {"the key store", "keys.ini", "[software/vornix/editor]\nlast world=/worlds/courtyard.wld\n",
         [](const std::string &path) { vxp::set_key_store_file(path); },
         [] { return vxp::key_store_set("Software\\VORNIX\\Editor", "Volume", "7"); },
         [] { return vxp::key_store_get("Software\\VORNIX\\Editor", "Last World"); },
         [] { return vxp::key_store_get("Software\\VORNIX\\Editor", "Volume"); }, "/worlds/courtyard.wld", "7"},
        {"the class registry", "classes.ini", "Designer.Tools=/opt/tools/libdesigner.so\n",
         [](const std::string &path) { a::set_class_registry_file(path); },
         [] { return a::register_class("Other.Tools", "/opt/tools/libother.so"); },
         [] { return a::registered_library("designer.tools"); },
         [] { return a::registered_library("Other.Tools"); }, "/opt/tools/libdesigner.so", "/opt/tools/libother.so"},
    };
    for (const kept_file &f : files) {
        SCOPED_TRACE(f.name);
        vxtest::scratch_dir dir;
        const std::string path = dir.file(f.file), aside = dir.file(std::string(".vxsave~") + f.file + ".old");
        std::ofstream(path, std::ios::binary) << f.designer;
        f.point_at(path);
        const struct pointed_back {
            const kept_file &f;
            ~pointed_back() { f.point_at(""); }
        } default_file{f};
        ASSERT_TRUE(vxtest::killed_before_new_version_without_links([&] { f.change(); }));
        ASSERT_FALSE(std::filesystem::exists(path));
        ASSERT_EQ(vxtest::read_file(aside), f.designer);

        // The next run: its first read (this process has not read the file before).
        EXPECT_EQ(f.read_designer(), f.designer_value);
        EXPECT_EQ(vxtest::names_in(dir.path()), std::vector<std::string>{f.file});
        // Its first change keeps them.
        EXPECT_TRUE(f.change());
        EXPECT_EQ(f.read_designer(), f.designer_value);
        EXPECT_EQ(f.read_changed(), f.changed_value);
        EXPECT_EQ(vxtest::names_in(dir.path()), std::vector<std::string>{f.file});
    }
}

}  // namespace
