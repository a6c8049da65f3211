/*
 * Turns drags over the viewports into world changes: a model from the preview box is added to the
 * loaded world where it is dropped, while a world file from outside is opened as the world.
 * DraggedModelFile tells the two apart: the start of a gallery drag sets it, the drop reads it
 * first, and it is cleared after a drop or by DragEnded. A gallery drop also raises
 * ReloadModelPreview, which the next paint of the preview box uses up.
 */
#include "files/gallery_drops.h"

#include <array>
#include <cctype>
#include <cmath>

#include "engine/world_calls.h"
#include "errors/runtime.h"
#include "errors/trail.h"
#include "files/model_gallery.h"
#include "files/world_files.h"
#include "files/world_life_cycle.h"
#include "geometry/painters.h"
#include "host/editor_document.h"
#include "host/entity_kind.h"
#include "host/recent_files.h"
#include "host/selection_state.h"
#include "undo/undo_stack.h"
#include "viewports/viewports.h"

namespace braxel {

namespace {

// The last dot counts only within the last path part: "a/House.WLD" gives "wld", while
// "models.v2/house" and "house." both give "".
std::string lower_extension(const std::string &path) {
    std::size_t slash = path.find_last_of('/');
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string e = path.substr(dot + 1);
    for (char &c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

}  // namespace

bool outside_drop_opens(const std::string &path) {
    std::string e = lower_extension(path);
    return e == "wld" || e == "kelmar" || e == "vornix" || e == "vornix3d";
}

bool gallery_drop_adds(const std::string &path) { return is_model_file(path); }

GalleryDrops::GalleryDrops(EditorDocument &doc, ModelGallery &gallery, ModelGalleryView &view, WorldFiles &files,
                           WorldLifeCycle &life, Viewports *views, MostRecentUsedFiles *recent)
    : doc_(doc), gallery_(gallery), view_(view), files_(files), life_(life), views_(views), recent_(recent) {}

// Without a selected model, `files` and DraggedModelFile stay as they were and kDropNone is
// returned.
int GalleryDrops::picModelPreview_OLEStartDrag(std::vector<std::string> &files) {
    int allowed = kDropNone;
    trap_report("Form1", "picModelPreview_OLEStartDrag", [&] {
        std::string model = gallery_.selected_model();
        if (model.empty()) return;
        allowed = kDropMove;
        files.clear();
        files.push_back(model);
        DraggedModelFile = model;
    });
    return allowed;
}

int GalleryDrops::picModelPreview_OLEDragOver() const {
    return gallery_.selected_model().empty() ? kDropNone : kDropMove;
}

void GalleryDrops::picModelPreview_Paint() {
    trap_report("Form1", "picModelPreview_Paint", [&] {
        if (!ReloadModelPreview) return;
        // Lowered before anything can return or fail, so one drop causes at most one redraw.
        ReloadModelPreview = false;
        // Without CurrentTab the tab counts as shown.
        if (CurrentTab && CurrentTab() != 4) return;
        std::string model = gallery_.selected_model();
        if (model.empty()) return;
        if (!view_.show_preview_file(with_extension(model, ".jpg"))) view_.show_no_preview();
    });
}

// Only the first path is judged. A gallery drag puts its model in its file list too;
// DraggedModelFile answers when the list comes empty, and an empty name has no extension, so it
// gives kDropNone.
int GalleryDrops::picWindow_OLEDragOver(const std::vector<std::string> &files, int proposed) const {
    if (!files.empty()) return outside_drop_opens(files.front()) ? proposed : kDropNone;
    return gallery_drop_adds(DraggedModelFile) ? kDropMove : kDropNone;
}

void GalleryDrops::picWindow_OLEDragDrop(int index, const std::vector<std::string> &files, double x, double y) {
    trap_report("Form1", "picWindow_OLEDragDrop", [&] {
        // Asked before `files`, because a gallery drag carries its path there as well and would
        // otherwise be opened as a world.
        if (DraggedModelFile.empty()) {
            if (!files.empty()) outside_drop(files.front());
            return;
        }
        gallery_drop(index, x, y);
    });
    // Stands outside the block above, whose returns leave only the lambda. A name left here would
    // turn the next drop from outside into a second add of this model.
    DraggedModelFile.clear();
}

void GalleryDrops::outside_drop(const std::string &name) {
    if (!outside_drop_opens(name)) return;
    // Unsaved changes are offered for saving first; Cancel keeps the world.
    if (!files_.AskToSaveChanges()) return;
    // Only a world that loaded enters the recent files.
    if (life_.LoadWorld(name) && recent_) recent_->AddMRUItem(name);
}

void GalleryDrops::gallery_drop(int index, double x, double y) {
    std::string model = DraggedModelFile;
    if (!gallery_drop_adds(model) || !doc_.world_loaded() || !views_) return;
    NavCamera &camera = element(views_->ViewportCams, index);
    engine::camera_set_current(camera.lngSceneCamera, views_->view().viewport_window(index));
    std::array<double, 3> location{0, 0, 0};
    double point[3] = {0, 0, 0};
    engine::handle object = 0, polygon = 0;
    // The pixel is rounded to the nearest whole one, so 10.6 becomes 11. On -1 the location stays
    // at the origin, and the model is still added there.
    if (engine::point_2d_to_3d(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), point, object,
                               polygon) != -1)
        location = {point[0], point[1], point[2]};
    files_.AddWorld(model, location);
    if (std::uint32_t group = files_.AddedWorldGroup) {
        double extents[3] = {0, 0, 0};
        engine::group_dimensions(group, extents);
        double step[3] = {0, 0, extents[2] / 2};
        // Shifts the group along the third axis by half its size there: an extent of 4 gives a
        // step of 2.
        engine::group_move(group, step, 0);
        SelectionState &s = doc_.edit_selection();
        // Must come before the two assignments, which overwrite the current selection it keeps.
        s.SetPrevSelEntityToCurrSelEntity();
        s.CurrSelEntityType = kEntityGroup;
        s.CurrSelEntityHandle = group;
        // Recorded as the creation of the group, as an Add World is.
        if (files_.RecordAddedGroup) files_.RecordAddedGroup(group);
        else doc_.undo().MarkUnrecordedChange();
        if (SelGrpBndBox) SelGrpBndBox->Initialize(group);
    }
    views_->UpdateCameras();
    ReloadModelPreview = true;
}

}  // namespace braxel
