#pragma once

namespace braxel {

class EditorContext;

// The scene lights and the hidden state: the lights tree on the workspace's sixth tab, its menu
// (New, Delete, Hide, Unhide, Hide All, Show All), Create > Light, the light deletes the records
// use, and every hide and show command (View menu, F6 to F8, the group, camera and light menus)
// with their records. Needs the selection and the markers; the group and camera trees are taken
// when installed before. Makes LightTree, LightMenu, Visibility and VisibilityServices.
void install_lights(EditorContext &ctx);

}  // namespace braxel
