#pragma once
// The light tree as the host services reach it: the nodes of the scene lights below the root node
// "LIGHT", keyed "Light" and the handle, with the image "Light" or "Light Invisible".
#include <cstdint>
#include <string>

#include "host/keyed_tree.h"

namespace braxel {

class LightNodes {
public:
    virtual ~LightNodes() = default;
    // Adds the light's node below "LIGHT" (text: its engine name); a key held already raises the
    // duplicate-key error.
    virtual void AddLightNode(std::uint32_t light) = 0;
    // A missing node raises element-not-found.
    virtual void RemoveLightNode(std::uint32_t light) = 0;
    // The node's hidden image on or off; a missing node raises element-not-found.
    virtual void LightHide(std::uint32_t light, bool hidden) = 0;
};

// LATER(lights): the lights part's tree takes this place when it exists; until then the plug-ins'
// light nodes are kept here, in a tree no widget shows.
class StandInLightNodes : public LightNodes {
public:
    // `name_of` gives a light's engine name.
    explicit StandInLightNodes(std::string (*name_of)(std::uint32_t));
    void AddLightNode(std::uint32_t light) override;
    void RemoveLightNode(std::uint32_t light) override;
    void LightHide(std::uint32_t light, bool hidden) override;
    KeyedTree &nodes() { return nodes_; }

private:
    KeyedTree nodes_;
    std::string (*name_of_)(std::uint32_t);
};

}  // namespace braxel
