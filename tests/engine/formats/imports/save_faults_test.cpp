// A .x or .raw save with any one of its file steps failing keeps the old file whole.
#include "support/save_faults.h"

namespace {

class ImportSaveFaults : public vxtest::save_fault_table {};

TEST_F(ImportSaveFaults, EveryFailingStepKeepsTheOldFileAndTheNextSaveCleansUp) {
    const vxtest::save_case cases[] = {
        {"x", "w.x", 0x1000},
        {"raw", "w.raw", 0x1000},
    };
    for (const vxtest::save_case &c : cases) {
        check_every_step(c, false);
        check_every_step(c, true);
    }
}

}  // namespace
