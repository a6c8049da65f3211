#pragma once
namespace braxel {

class EditorContext;

// Makes the texture-coordinate editor and provides it as the link the mesh commands, their
// records and the texture tab call (install it before the mesh part). It closes with the world,
// forgets its points when the polygon selection is made anew, answers whether it is open, and
// registers the record of its point selections (26).
void install_texture_map_editor(EditorContext &ctx);

}  // namespace braxel
