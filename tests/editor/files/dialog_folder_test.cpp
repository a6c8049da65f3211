// The file dialogs' shared folder: the home at first (never the folder the program was started
// from), then the folder of the last file chosen; a world's own folder for a world saved before.
#include <gtest/gtest.h>

#include "files/dialog_folder.h"

namespace braxel {
namespace {

TEST(DialogFolder, StartsAtHomeThenFollowsTheLastChoice) {
    DialogFolder folder("/home/ann");
    struct Step {
        const char *chosen;  // before the dialog opens ("" for a cancelled one)
        const char *file_name, *start;
    } steps[] = {
        {"", "", "/home/ann"},
        {"", "Untitled.wld", "/home/ann/Untitled.wld"},
        {"/srv/worlds/castle.wld", "", "/srv/worlds"},
        {"", "Untitled.wld", "/srv/worlds/Untitled.wld"},
        {"", "/data/keep/hall.wld", "/data/keep/hall.wld"},
        {"/tmp/pictures/wall.bmp", "", "/tmp/pictures"},
    };
    for (const Step &s : steps) {
        folder.chosen(s.chosen);
        EXPECT_EQ(folder.start(s.file_name), s.start) << s.chosen << " " << s.file_name;
    }
}

}  // namespace
}  // namespace braxel
