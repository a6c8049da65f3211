#pragma once
// Installs the world life cycle (nothing in a window without viewports, which has no world).
namespace braxel {
class EditorContext;
class WorldLife;
WorldLife *install_world(EditorContext &ctx);
}  // namespace braxel
