#pragma once
// What the records of deletes, creations and renames do to an entity of a given kind: one entry of
// operations per EntityKind. The groups fill the group's entry; the cameras and lights parts fill
// theirs (camera, track, light, background) when they are installed. A record that meets a kind
// without an entry, or an entry without the operation, leaves that entity alone.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "host/entity_kind.h"

namespace braxel {

struct EntityKindOps {
    // Takes the entity out of the world, keeping it whole for an undelete (its node goes too).
    std::function<void(std::uint32_t handle)> fake_delete;
    // Brings a fake-deleted entity back; `father` is the group it lay in (groups only, else 0).
    std::function<void(std::uint32_t handle, std::uint32_t father)> undelete;
    // Destroys a fake-deleted entity for good (a record released past its Undo).
    std::function<void(std::uint32_t handle)> delete_for_good;
    // Gives the entity the name: its tree node, the panel that shows it, and the engine.
    std::function<void(std::uint32_t handle, const std::string &name)> rename;
};

class EntityKindTable {
public:
    // The entry of a kind; set again, it replaces the one before. An empty entry removes it.
    void set(EntityKind kind, EntityKindOps ops) { ops_[static_cast<int>(kind)] = std::move(ops); }
    void remove(EntityKind kind) { ops_.erase(static_cast<int>(kind)); }
    // The entry of a kind, or nullptr.
    const EntityKindOps *find(int kind) const {
        auto found = ops_.find(kind);
        return found == ops_.end() ? nullptr : &found->second;
    }
    EntityKindOps *edit(int kind) {
        auto found = ops_.find(kind);
        return found == ops_.end() ? nullptr : &found->second;
    }

private:
    std::map<int, EntityKindOps> ops_;
};

}  // namespace braxel
