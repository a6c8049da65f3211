#include "files/gallery_add.h"

#include <cstdio>

#include "engine/world_calls.h"
#include "errors/runtime.h"
#include "errors/trail.h"
#include "files/model_gallery.h"
#include "files/world_files.h"
#include "host/editor_document.h"
#include "host/entity_kind.h"
#include "locale/app_box.h"
#include "locale/locale_resources.h"
#include "viewports/scene_camera_views.h"
#include "viewports/viewports.h"
#include "vxplatform/messages.h"
#include "vxplatform/text_bounds.h"

namespace braxel {

namespace {

bool file_exists(const std::string &path) {
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// Puts the group back where it stood when it leaves scope, whatever happened in between.
class LocationKept {
public:
    explicit LocationKept(std::uint32_t group) : group_(group) { engine::group_location(group, at_); }
    ~LocationKept() { engine::group_set_location(group_, at_); }
    LocationKept(const LocationKept &) = delete;
    LocationKept &operator=(const LocationKept &) = delete;

private:
    std::uint32_t group_;
    double at_[3] = {0, 0, 0};
};

}  // namespace

GalleryAdd::GalleryAdd(EditorDocument &doc, ModelGallery &gallery, ModelGalleryView &view, WorldFiles &files,
                       Viewports &views)
    : doc_(doc), gallery_(gallery), view_(view), files_(files), views_(views) {}

void GalleryAdd::mnuModelGalleryAdd_Click() { trap_report("Form1", "mnuModelGalleryAdd_Click", [&] { add(); }); }

void GalleryAdd::add() {
    const SelectionState &s = doc_.selection();
    if (s.CurrSelEntityType != kEntityGroup) {
        app_box(message(63), vxp::box_icon::information, vxp::box_buttons::ok);
        return;
    }
    std::uint32_t group = s.CurrSelEntityHandle;
    std::string name = GetEntityName(group);
    // A name that is not one plain file name would write elsewhere, or nowhere.
    if (!is_plain_file_name(name)) {
        app_box("\"" + vxp::cut_for_box(name) + "\" cannot be the name of a file.", vxp::box_icon::information,
            vxp::box_buttons::ok);
        return;
    }
    NavCamera &camera = element(views_.ViewportCams, views_.PicBoxFocused);
    engine::set_group_to_render(group);
    std::uint32_t bitmap = engine::render_on_bitmap(view_.preview_window(), camera.lngSceneCamera);
    engine::set_group_to_render(0);
    std::string model = gallery_.menu_node() + "/" + name + ".kelmar";
    if (file_exists(model) &&
        app_box(message(64), vxp::box_icon::error, vxp::box_buttons::ok_cancel) != vxp::box_ok)
        return;
    std::string preview = with_extension(model, ".jpg");
    if (engine::save_bitmap24(bitmap, preview.c_str()) == -1) {
        app_box(message(65), vxp::box_icon::information, vxp::box_buttons::ok);
        return;
    }
    bool saved = false;
    {
        LocationKept kept(group);
        double origin[3] = {0, 0, 0};
        engine::group_set_location(group, origin);
        saved = files_.VornixEngineSave(model, group, kModelSaveFlags);
    }
    // A failed save has been reported; the world's save marker and caption stay as they were.
    if (!saved) return;
    if (DispatchEvents) DispatchEvents();
    gallery_.RefreshGalleryTree();
    gallery_.nodes().select(model, true);
    gallery_.ShowModelPreview(model);
}

}  // namespace braxel
