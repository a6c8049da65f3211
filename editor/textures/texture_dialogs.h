#pragma once
// Opening the two modal dialogs of the textures part: the animation editor (from New and Edit)
// and the transparent-colour picker (from the animation editor in frame mode and from the
// edit-polygon panel in polygon mode), each given what it reports to.
#include <cstdint>
#include <functional>
#include <string>

#include "textures/texture_helpers.h"

namespace braxel {

class AnimationEditor;
class ColourPicker;
class EditorDocument;
class FilesUi;
class TextureTree;
class TexturesView;

class TextureDialogs {
public:
    TextureDialogs(EditorDocument &doc, TextureTree &tree) : doc_(doc), tree_(tree) {}

    TexturesView *View = nullptr;  // none: the dialogs load and close at once
    FilesUi *Files = nullptr;
    std::function<bool()> PolygonSubMode;
    std::function<void(std::int32_t colour)> ShowPolygonButton;
    // Pending window events (before a new animation's node is selected).
    std::function<void()> DispatchEvents;

    // The animation editor on a new animation (mode 0) or on the animation (mode 1).
    void OpenAnimationEditor(int mode, std::uint32_t animation);
    // The picker in a mode; its Color when it closed (frame mode starts from `colour`).
    std::int32_t OpenColourPicker(int mode, const std::string &frame_map = {}, std::int32_t colour = kButtonFaceColour);

private:
    EditorDocument &doc_;
    TextureTree &tree_;
};

}  // namespace braxel
