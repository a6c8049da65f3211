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

// The light nodes kept in a keyed tree: the lights part's tree when it is installed (its widget
// shows them), else a tree of their own that no widget shows.
class KeyedLightNodes : public LightNodes {
public:
    // `shared`: the lights part's tree, or nullptr for a tree of its own; `name_of` gives a light's
    // engine name.
    KeyedLightNodes(KeyedTree *shared, std::string (*name_of)(std::uint32_t));
    void AddLightNode(std::uint32_t light) override;
    void RemoveLightNode(std::uint32_t light) override;
    void LightHide(std::uint32_t light, bool hidden) override;
    KeyedTree &nodes() { return nodes_; }

private:
    KeyedTree own_;
    KeyedTree &nodes_;
    std::string (*name_of_)(std::uint32_t);
};

}  // namespace braxel
