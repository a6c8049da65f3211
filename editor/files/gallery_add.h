#pragma once
// Add to Gallery: the selected group stored as a model in the folder of the gallery menu's node,
// `<group name>.kelmar` saved alone at the origin and beside it `<group name>.jpg`, a picture of
// the group alone as the focused viewport's camera sees it (a 24-bit BMP whatever the name says).
#include <functional>
#include <string>

namespace braxel {

class EditorDocument;
class ModelGallery;
class ModelGalleryView;
class Viewports;
class WorldFiles;

// The save flags of a model: the group alone, its pictures into the folder's bitmaps/.
constexpr int kModelSaveFlags = 579;

class GalleryAdd {
public:
    GalleryAdd(EditorDocument &doc, ModelGallery &gallery, ModelGalleryView &view, WorldFiles &files, Viewports &views);

    // The window's events waiting to be handled (repaints among them), user input left waiting.
    std::function<void()> DispatchEvents;

    void mnuModelGalleryAdd_Click();

private:
    void add();

    EditorDocument &doc_;
    ModelGallery &gallery_;
    ModelGalleryView &view_;
    WorldFiles &files_;
    Viewports &views_;
};

}  // namespace braxel
