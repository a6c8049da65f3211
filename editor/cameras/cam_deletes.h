#pragma once
// Deleting scene cameras, tracks and backgrounds, reversibly. A delete takes the entity out of the
// scene (save flag 0, node gone, marker disabled or background no longer drawn) and records it; the
// record brings it back or takes it out again, and destroys a camera or track only when it leaves
// the history with the entity still deleted. Backgrounds are never destroyed: a deleted one stays,
// unsaved, until the world goes.
//
// Steps that meet a tree already in the wanted state (a node already there to add, none to take,
// as after an Add World refilled the tree) go on without error.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "groups/entity_kind_ops.h"

namespace braxel {

class CamParts;

class CamDeletes {
public:
    explicit CamDeletes(CamParts &parts) : p_(parts) {}
    CamDeletes(const CamDeletes &) = delete;
    CamDeletes &operator=(const CamDeletes &) = delete;

    // Taken out and recorded (the record is pushed once the entity is out).
    void DeleteCamera(std::uint32_t camera);
    void DeleteTrack(std::uint32_t track);
    void DeleteBkg(std::uint32_t background);

    void FakeDeleteCamera(std::uint32_t camera);
    void FakeDeleteTrack(std::uint32_t track);
    void FakeDeleteBkg(std::uint32_t background);

    void UnDeleteCamera(std::uint32_t camera);
    void UnDeleteTrack(std::uint32_t track);
    void UnDeleteBkg(std::uint32_t background);

    // Destroyed for good, only while still deleted (save flag 0, no node); nothing that chases or
    // follows it keeps it.
    void DeleteCameraPermanently(std::uint32_t camera);
    void DeleteTrackPermanently(std::uint32_t track);
    // A background freed at once, its node gone (for callers that free it themselves, such as the
    // deletion of the bitmap it shows; the records never free a background).
    void DeleteBkgPermanently(std::uint32_t background);

    // The kinds' table entries made of the operations above (with the tree's rename).
    EntityKindOps ops(int type);

private:
    void record_delete(int type, std::uint32_t handle);
    void remove_node(int type, std::uint32_t handle);
    void add_node(int type, std::uint32_t handle);

    CamParts &p_;
    // Where each node taken out stood under its root: its place and the node that followed it,
    // so that putting it back finds its place again.
    struct Place {
        std::size_t index = 0;
        std::string next;  // empty: it was the last
    };
    std::unordered_map<std::string, Place> places_;
};

}  // namespace braxel
