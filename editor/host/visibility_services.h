#pragma once
// What any part may ask of the hidden state and change of it without a record: the hidden tests of
// groups, scene cameras and scene lights, the primitives that hide and show one of them, and the
// light tree's nodes. The lights part makes it (ctx.part<VisibilityServices>()); a member left
// empty is a part not installed.
#include <cstdint>
#include <functional>

namespace braxel {

class KeyedTree;

struct VisibilityServices {
    // A group without a node answers false; a camera or light without one raises element-not-found.
    std::function<bool(std::uint32_t)> IsGrpHidden, IsCamHidden, IsLightHidden;
    // The node's image and the engine flag; nothing recorded or repainted.
    std::function<void(std::uint32_t, bool hide)> HideUnhideGroup, HideUnhideCamera, HideUnhideLight;
    // The light tree's node of a light: added (labelled with its stored name) or taken.
    std::function<void(std::uint32_t)> AddLightNode, RemoveLightNode;
    // The light tree itself (nodes keyed "Light" and the handle under "LIGHT").
    KeyedTree *LightNodes = nullptr;
};

}  // namespace braxel
