#include "deform/deform_world.h"

namespace braxel {

void DeformWorld::switch_selected_group(std::uint32_t group, bool follow_up) {
    Selection.CurrSelEntityType = kEntityGroup;
    Selection.CurrSelEntityHandle = group;
    TransformWorld::run(T.InitializeSelGrpBndBox, group);
    if (follow_up && SelectionFollowUp) {
        SelectionFollowUp();
        return;
    }
    TransformWorld::run(RefreshSelectedGroup);
    // The status bar counts the group now selected (a copy in place of its source, or the source
    // back): panel 2 follows it, and panel 1 the world that now holds or lost the copy.
    TransformWorld::run(UpdateStatusBar);
}

}  // namespace braxel
