// A text world save with any one of its file steps failing keeps the old files whole, in every
// form the save takes: one file, one file per group (a set of files put in place together), the
// group tree flattened, only the models, only the scene items marked for saving.
#include "support/save_faults.h"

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

}  // namespace
