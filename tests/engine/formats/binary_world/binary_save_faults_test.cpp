// A binary world save with any one of its file steps failing keeps the old file whole, in each of
// the binary formats.
#include "support/save_faults.h"

namespace {

class BinarySaveFaults : public vxtest::save_fault_table {};

TEST_F(BinarySaveFaults, EveryFailingStepKeepsTheOldFileAndTheNextSaveCleansUp) {
    const vxtest::save_case cases[] = {
        {"VORNIX", "w.VORNIX", 0x1000},
        {"vornix3d", "w.vornix3d", 0x1000},
        {"kelmar", "w.kelmar", 0x1000},
        {"without a BSP tree", "w.VORNIX", 0x1000 | 0x800},
    };
    for (const vxtest::save_case &c : cases) check_every_step(c, false);
    check_every_step(cases[0], true);
}

// Killed at any step, with hard links and without, the save leaves a file the next load reads.
TEST_F(BinarySaveFaults, ALoadAfterASaveKilledAtAnyStepReadsAWholeWorld) {
    const vxtest::save_case c{"vornix3d", "w.vornix3d", 0x1000};
    check_every_kill(c, false);
    check_every_kill(c, true);
}

}  // namespace
