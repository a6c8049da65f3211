#pragma once
// The commands of the textures tab: Apply to Group and Apply to Selected Polygons (one undo
// record), Update (a bitmap reloaded from its file, every user keeping it), New (a bitmap file,
// or the animation editor on a new animation), Edit (the animation editor), Delete (a bitmap
// with the backgrounds that show it, or an animation), and the Edit Texture button.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace braxel {

class EditorDocument;
class FilesUi;
class TextureMapEditorLink;
class TextureTree;

// The colour polygons get when their animation is deleted.
constexpr int kLostAnimationRed = 100, kLostAnimationGreen = 100, kLostAnimationBlue = 255;

// The box text of a picture file the engine would not load as a new bitmap: the file and why.
std::string BitmapLoadFailure(const std::string &file);

class TextureCommands {
public:
    TextureCommands(EditorDocument &doc, TextureTree &tree, TextureMapEditorLink &link)
        : doc_(doc), tree_(tree), link_(link) {}

    // The bitmap files dialog (none: nothing is ever chosen).
    FilesUi *Files = nullptr;
    // The animation editor, modal: mode 0 a new animation, 1 the animation given.
    std::function<void(int mode, std::uint32_t animation)> ShowAnimationEditor;
    // A background deleted with its bitmap leaves the cameras tree (and the selection).
    std::function<void(std::uint32_t background)> BackgroundDeleted;

    void cmdTextureApplyToSel_Click(int index);
    void cmdTextureUpdate_Click();
    void mnuTextureNew_Click();
    void mnuTextureEdit_Click();
    void mnuTextureUpdate_Click();
    void mnuTextureDelete_Click();
    void cmdEditTexture_Click();

    // Every polygon of the world showing the animation gets the lost-animation colour.
    void RemoveAnimFrmAllPolsUsingIt(std::uint32_t animation);
    // Deletes every background showing the bitmap; the backgrounds deleted.
    std::vector<std::uint32_t> DeleteBKGusingMap(std::uint32_t bitmap);
    // Reloads the bitmap from its file, giving every polygon, animation frame and background that
    // showed it the reloaded one. The new handle; 0 when the file is gone (message 40, nothing
    // changed) or the reload failed (the backgrounds that showed it deleted).
    std::uint32_t UpdateBitmap(std::uint32_t bitmap);

private:
    void apply(int index);
    void unrecorded();
    EditorDocument &doc_;
    TextureTree &tree_;
    TextureMapEditorLink &link_;
};

}  // namespace braxel
