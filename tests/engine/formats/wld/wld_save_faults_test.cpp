// A text world save with any one of its file steps failing keeps the old files whole, in every
// form the save takes: one file, one file per group (a set of files put in place together), the
// group tree flattened, only the models, only the scene items marked for saving.
#include "support/save_faults.h"

#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class WldSaveFaults : public vxtest::save_fault_table {};

const vxtest::save_case cases[] = {
    {"one file", "w.wld", 0x1000},
    {"one file per group", "w.wld", 0x1000 | 0x20},
    {"one file per group, the caller's spelling", "W.WLD", 0x1000 | 0x20},
    {"without groups", "w.wld", 0x1000 | 0x20 | 0x80},
    {"only the models, one file per group", "w.wld", 0x1000 | 0x20 | 0x40},
    {"only the marked scene items", "w.wld", 0x1000 | 0x1},
};

TEST_F(WldSaveFaults, EveryFailingStepKeepsTheOldFilesAndTheNextSaveCleansUp) {
    for (const vxtest::save_case &c : cases) check_every_step(c, false);
}

// Where the file system has no hard links the old files are renamed aside instead.
TEST_F(WldSaveFaults, WithoutHardLinksTooEveryFailingStepKeepsTheOldFiles) {
    for (const vxtest::save_case &c : cases) check_every_step(c, true);
}

// A save killed at any step, on a file system with hard links and on one without (where the old
// file is renamed aside, and the aside copy is its last copy until the new file is in): the next
// load reads a whole world, the old or the new, of one file and of a set.
TEST_F(WldSaveFaults, ALoadAfterASaveKilledAtAnyStepReadsAWholeWorld) {
    for (const vxtest::save_case &c : {cases[0], cases[1]}) {
        check_every_kill(c, false);
        check_every_kill(c, true);
    }
}

// Every name that opens can be saved, however long: the names a save makes beside its files fit
// the system's limit of a name. One file and one file per group, written and read again, with
// nothing of the save left beside them.
TEST_F(WldSaveFaults, AWorldOfAnyNameThatOpensIsSavedAndReadAgain) {
    std::filesystem::create_directory(out());
    for (const std::size_t size : {200, 232, 240, 255})
        for (const int flags : {0x1000, 0x1000 | 0x20}) {
            const std::string name = std::string(size - 4, 'w') + ".wld";
            SCOPED_TRACE(std::to_string(size) + " bytes, flags " + std::to_string(flags));
            std::filesystem::remove_all(out());
            std::filesystem::create_directory(out());
            std::ofstream(out() + "/" + name) << "opens";
            ASSERT_TRUE(std::ifstream(out() + "/" + name).good());
            ASSERT_EQ(load(vxtest::carts_world(1)), 0) << errors();
            const vxtest::save_case c{"", name.c_str(), flags};
            EXPECT_EQ(save(c), 0) << errors();
            EXPECT_TRUE(boxes.boxes().empty());
            ASSERT_EQ(VORNIX_engine_load_world(name.c_str(), out().c_str(), "bitmaps", wldtest::editor_no_bitmaps), 0)
                << errors();
            EXPECT_NE(group_find_using_name(world_lists.groups, "cart"), nullptr);
            for (const auto &[file, content] : vxtest::image_of(out())) EXPECT_EQ(file.rfind(".vxsave~", 0), std::string::npos) << file;
            // As many files as under a short name.
            const std::string reference = out() + "/../reference";
            std::filesystem::remove_all(reference);
            std::filesystem::create_directory(reference);
            ASSERT_EQ(engine_save((reference + "/w.wld").c_str(), root(), flags), 0) << errors();
            EXPECT_EQ(vxtest::image_of(out()).size(), vxtest::image_of(reference).size());
            EXPECT_GT(vxtest::image_of(out()).size(), flags & 0x20 ? 1u : 0u);
        }
}

// A save killed among the renames of its files leaves a mix; the load of the design puts the old
// set back before it reads, and the next save leaves the new set alone in the folder.
TEST_F(WldSaveFaults, ALoadAfterASaveKilledAmongItsRenamesReadsTheOldSet) {
    const vxtest::save_case c{"one file per group", "w.wld", 0x1000 | 0x20};
    std::filesystem::create_directory(out());
    ASSERT_EQ(load(vxtest::carts_world(1)), 0) << errors();
    ASSERT_EQ(save(c), 0) << errors();
    const vxtest::folder_image old_files = vxtest::image_of(out());
    ASSERT_EQ(load(vxtest::carts_world(2)), 0) << errors();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The journal, the top file, then here.
        vxtest::save_steps_plan kill;
        kill.kill_when = [renames = 0](vxp::file_step step, const std::string &) mutable {
            return step == vxp::file_step::rename && ++renames == 3;
        };
        const vxtest::planned_steps seam(kill);
        save(c);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_NE(vxtest::read_file(out() + "/w.wld"), old_files.at("w.wld").first);  // the new top file is in

    ASSERT_EQ(VORNIX_engine_load_world("w.wld", out().c_str(), "bitmaps", wldtest::editor_no_bitmaps), 0) << errors();
    EXPECT_TRUE(vxtest::image_of(out()) == old_files) << vxtest::listing(vxtest::image_of(out()));
    const group *cart = group_find_using_name(world_lists.groups, "cart");
    ASSERT_NE(cart, nullptr);
    ASSERT_EQ(load(vxtest::carts_world(2)), 0) << errors();
    ASSERT_EQ(save(c), 0) << errors();
    for (const auto &[name, content] : vxtest::image_of(out())) EXPECT_EQ(name.rfind(".vxsave~", 0), std::string::npos) << name;
}

}  // namespace
