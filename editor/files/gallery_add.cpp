#include "files/gallery_add.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>
#include <cstdio>
#include <string_view>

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
#include "vxplatform/file_replace.h"
#include "vxplatform/file_steps.h"
#include "vxplatform/file_write.h"
#include "vxplatform/folders.h"
#include "vxplatform/save_locks.h"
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

// A preview written under a temporary name beside its place (through the platform's writer, so
// that one a killed Add left goes with the next save of the preview), removed unless put in place.
// From its write to its put it holds the lock of the preview's save, which keeps its temporary file
// from every sweep, and lets its folder's go meanwhile, for the save of the model into the folder.
class WaitingPreview {
public:
    explicit WaitingPreview(std::string preview) : preview_(std::move(preview)), locks_(preview_, {}) {}
    ~WaitingPreview() {
        if (!scratch_.empty()) {
            ::unlink((scratch_ + "/preview.bmp").c_str());
            ::rmdir(scratch_.c_str());
        }
    }

    // The rendered bitmap into the temporary file: false when the locks cannot be had or the
    // engine cannot write it. `failed` then says which step of the preview's write failed and why,
    // or is "" when none did (the engine refused the picture).
    bool write(std::uint32_t bitmap, std::string &failed) {
        namespace fr = vxp::file_replace;
        fr::failure why;
        failed.clear();
        if (locks_.take(why) != 0) {
            failed = fr::failure_text(why);
            return false;
        }
        // The engine writes the picture into a scratch folder of this Add's own (a save of its own,
        // which the folder of the preview, locked, would keep waiting), and the preview's temporary
        // file is a copy of it. The engine's write goes through the platform's steps, which keep
        // the last one that failed: it is a step of writing the preview.
        std::string scratch = vxp::last_resort_folder() + "/braxel-preview-XXXXXX";
        if (::mkdtemp(scratch.data())) scratch_ = scratch;
        const std::string rendering = scratch_ + "/preview.bmp";
        bool rendered = true;
        fr::failure step;
        auto render = [&](int fd, const std::string &temporary) {
            vxp::forget_failed_step();
            rendered = !scratch_.empty() && engine::save_bitmap24(bitmap, rendering.c_str()) != -1;
            step = vxp::last_failed_step();
            return rendered ? vxp::copy_of(rendering)(fd, temporary) : EIO;  // (its words are the step's)
        };
        if (waiting_.write({{preview_, render}}, {}, locks_, why) == 0) {
            locks_.release_folders();
            return true;
        }
        if (!rendered) {
            if (step.path.empty()) return false;
            why = step;
        }
        if (waiting_.stage() == vxp::put_stage::write) {
            why.path = preview_;
            why.file.clear();
        }
        failed = fr::failure_text(why);
        return false;
    }
    // "" when the preview is in place, else the reason naming it (the old preview stays).
    std::string put_in_place() {
        vxp::file_replace::failure why;
        if (locks_.take(why) == 0 && waiting_.put(locks_, why) == 0) return std::string();
        return vxp::file_replace::failure_text(why);
    }

private:
    std::string preview_;
    vxp::save_locks locks_;
    vxp::files_beside waiting_;
    std::string scratch_;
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
    // The preview is written first, as a temporary file beside its place, and goes in only once
    // the model is in: a model that cannot be saved leaves the old preview (or none) beside the
    // old model.
    WaitingPreview waiting(preview);
    std::string failed;
    if (!waiting.write(bitmap, failed)) {
        // Where a write failed, the file and the system's reason follow the message.
        app_box(failed.empty() ? message(65) : message(65) + "\n\n" + failed, vxp::box_icon::information,
                vxp::box_buttons::ok);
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
    // The model is in; a preview that cannot follow it leaves the old one, and says why.
    failed = waiting.put_in_place();
    if (!failed.empty()) app_box(failed, vxp::box_icon::error, vxp::box_buttons::ok);
    if (DispatchEvents) DispatchEvents();
    gallery_.RefreshGalleryTree();
    gallery_.nodes().select(model, true);
    gallery_.ShowModelPreview(model);
}

}  // namespace braxel
