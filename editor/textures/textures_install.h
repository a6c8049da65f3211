#pragma once
// The textures part: the textures tab (tree, preview, buttons and menu), its commands, the
// animation editor and the transparent-colour picker.
namespace braxel {

class EditorContext;

void install_textures(EditorContext &ctx);

}  // namespace braxel
