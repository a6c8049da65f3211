#include "groups/group_records.h"

#include "engine/selection_calls.h"
#include "groups/entity_kind_ops.h"
#include "groups/group_tree.h"
#include "host/entity_kind.h"

namespace braxel {

void ActionRenameEntity::SetEntityRenamed(int type, std::uint32_t handle) {
    EntityType = type;
    Entity = {handle, {}};
}
void ActionRenameEntity::SetPrevName(const std::string &name) { PrevName = trim_blanks(name); }
void ActionRenameEntity::SetNewName(const std::string &name) { NewName = trim_blanks(name); }

void ActionRenameEntity::apply(const std::string &name, const std::string &from) {
    switch (EntityType) {
    case kEntityGroup: {
        // The group that had the other name, should it have been made again since.
        std::uint32_t g = live_group({Entity.handle, from});
        if (!g) return;
        Entity.handle = g;
        tree_.RenameGroup(g, name);
        break;
    }
    case kEntityPolygon:
        if (engine::is_polygon(Entity.handle)) tree_.RenamePolygon(Entity.handle, name);
        break;
    default:
        if (const EntityKindOps *ops = kinds_.find(EntityType); ops && ops->rename) ops->rename(Entity.handle, name);
        break;
    }
}

}  // namespace braxel
