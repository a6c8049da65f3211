#pragma once
// Models dragged from the gallery's preview box into a viewport, and world files dropped on a
// viewport from outside the editor. The drag data is the list of file paths it carries.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace braxel {

class EditorDocument;
class ModelGallery;
class ModelGalleryView;
class MostRecentUsedFiles;
class BoundingBox;
class Viewports;
class WorldFiles;
class WorldLifeCycle;

constexpr int kDropNone = 0;
constexpr int kDropMove = 2;

// The extension (after the last ".") is one a drop opens: from outside, or from the gallery.
bool outside_drop_opens(const std::string &path);
bool gallery_drop_adds(const std::string &path);

class GalleryDrops {
public:
    GalleryDrops(EditorDocument &doc, ModelGallery &gallery, ModelGalleryView &view, WorldFiles &files,
                 WorldLifeCycle &life, Viewports *views, MostRecentUsedFiles *recent);

    // The workspace's shown tab.
    std::function<int()> CurrentTab;
    // The selected group's box, which follows a group added by a drop.
    BoundingBox *SelGrpBndBox = nullptr;

    // The preview box: a drag starts with the selected model (the files it carries, and the
    // effects allowed), the effect over it, and its paint after a drop.
    int picModelPreview_OLEStartDrag(std::vector<std::string> &files);
    int picModelPreview_OLEDragOver() const;
    void picModelPreview_Paint();
    // The end of a drag from the preview box, wherever it ended.
    void DragEnded() { DraggedModelFile.clear(); }

    // A viewport: the effect over it (`proposed` the system's), and the drop at pixel (x, y).
    int picWindow_OLEDragOver(const std::vector<std::string> &files, int proposed) const;
    void picWindow_OLEDragDrop(int index, const std::vector<std::string> &files, double x, double y);

    std::string DraggedModelFile;
    bool ReloadModelPreview = false;

private:
    void outside_drop(const std::string &name);
    void gallery_drop(int index, double x, double y);

    EditorDocument &doc_;
    ModelGallery &gallery_;
    ModelGalleryView &view_;
    WorldFiles &files_;
    WorldLifeCycle &life_;
    Viewports *views_;
    MostRecentUsedFiles *recent_;
};

}  // namespace braxel
