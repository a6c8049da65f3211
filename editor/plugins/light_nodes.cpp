#include "plugins/light_nodes.h"

namespace braxel {

namespace {
constexpr const char *kRoot = "LIGHT", *kPrefix = "Light", *kImage = "Light", *kHiddenImage = "Light Invisible";
}

StandInLightNodes::StandInLightNodes(std::string (*name_of)(std::uint32_t)) : name_of_(name_of) {
    nodes_.add("", kRoot, "Lights", kFolderImage);
}

void StandInLightNodes::AddLightNode(std::uint32_t light) {
    nodes_.add(kRoot, tree_key(kPrefix, light), name_of_ ? name_of_(light) : std::string(), kImage);
}

void StandInLightNodes::RemoveLightNode(std::uint32_t light) { nodes_.remove(tree_key(kPrefix, light)); }

void StandInLightNodes::LightHide(std::uint32_t light, bool hidden) {
    nodes_.set_image(tree_key(kPrefix, light), hidden ? kHiddenImage : kImage);
}

}  // namespace braxel
