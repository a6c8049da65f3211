/*
 * Keeps one tree node per scene light and finds it again by a key built from the light's handle,
 * on a tree handed in or on its own.
 */
#include "plugins/light_nodes.h"

namespace braxel {

namespace {
constexpr const char *kRoot = "LIGHT", *kPrefix = "Light", *kImage = "Light", *kHiddenImage = "Light Invisible";
}

KeyedLightNodes::KeyedLightNodes(KeyedTree *shared, std::string (*name_of)(std::uint32_t))
    : nodes_(shared ? *shared : own_), name_of_(name_of) {
    // The root is made for an own tree only; AddLightNode names it as the parent in either case.
    if (!shared) nodes_.add("", kRoot, "Lights", kFolderImage);
}

void KeyedLightNodes::AddLightNode(std::uint32_t light) {
    nodes_.add(kRoot, tree_key(kPrefix, light), name_of_ ? name_of_(light) : std::string(), kImage);
}

void KeyedLightNodes::RemoveLightNode(std::uint32_t light) { nodes_.remove(tree_key(kPrefix, light)); }

void KeyedLightNodes::LightHide(std::uint32_t light, bool hidden) {
    nodes_.set_image(tree_key(kPrefix, light), hidden ? kHiddenImage : kImage);
}

}  // namespace braxel
