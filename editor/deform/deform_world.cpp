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
}

}  // namespace braxel
