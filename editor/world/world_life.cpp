#include "world/world_life.h"

#include <cmath>

#include <vxplatform/messages.h>

#include "engine/engine_facade.h"
#include "engine/world_calls.h"
#include "errors/trail.h"
#include "files/load_refusals.h"
#include "support/file_paths.h"
#include "locale/locale_resources.h"
#include "host/main_form_view.h"
#include "host/document_events.h"
#include "host/status_services.h"
#include "markers/scene_markers.h"
#include "undo/undo_stack.h"
#include "viewports/viewports.h"

namespace braxel {
namespace {

void show_information(int number) {
    vxp::box_request box;
    box.text = message(number);
    box.caption = app_locale().AppTitle;
    box.icon = vxp::box_icon::information;
    vxp::show_box(box);
}

}  // namespace


WorldLife::WorldLife(ShellWorldState &world, Viewports &views, SceneMarkers &markers, MainFormView &view,
                     StatusServices &status, ActionUndoRedo_Stack &undo, DocumentEvents &events)
    : world_(world), views_(views), markers_(markers), view_(view), status_(status), undo_(undo), events_(events) {}

void WorldLife::set_loaded(bool loaded) { world_.WorldLoaded = loaded; }

// The four viewport cameras of a world: camera0 on viewport 0, camera1 on 2, camera2 on 3,
// camera3 on 1. Made after the scene cameras' save flags, so theirs stay off.
void WorldLife::create_viewport_cameras() {
    static const int viewport_of[4] = {0, 2, 3, 1};
    for (int n = 0; n < 4; ++n) {
        std::uint32_t cam = engine::camera_create("camera" + std::to_string(n));
        views_.ViewportCams[static_cast<std::size_t>(viewport_of[n])].lngSceneCamera = cam;
    }
}

bool WorldLife::LoadWorld(const std::string &file_name) {
    return trap("Form1", "LoadWorld", [&] {
        if (file_name.empty()) return false;
        // A bare or relative name is read from the current folder, and its bitmaps beside it.
        std::string file = absolute_world_path(file_name);
        status_.SetMousePtrToHourGlass(false);
        events_.world_opening.publish();
        UnloadWorld();
        events_.world_cleared.publish();
        view_.dispatch_events_without_input();
        std::string bitmaps = GetFolderFromPath(file) + "/bitmaps";
        if (engine::load_world(file.c_str(), "", bitmaps.c_str(), 4) == -1) {
            mnuCloseFile_Click();
            show_information(2);
            status_.SetMousePtrToHourGlass(true);
            return false;
        }
        undo_.SetSaveMarker();
        world_.RootGroup = GetRootGroup();
        status_.RootGroupHandleChanged();
        engine::clear_group_polygons_orientation(world_.RootGroup);
        SetAllSaveFlags();
        views_.Env.WorldSize = GetWorldSize();
        world_.CurrentWorldFile = file;
        view_.set_caption(bracket_caption(file));
        engine::set_atmospheric_effect_intensity(0.0);
        events_.world_read.publish();
        create_viewport_cameras();
        set_loaded(true);
        status_.UpdateStatusBar();
        views_.mnuResetViews_Click();
        events_.commands_changed.publish();
        view_.set_workspace_enabled(true);
        view_.set_item_enabled("mnuAddWorld", true);
        status_.SetMousePtrToHourGlass(true);
        AfterWorldChange();
        report_load_refusals(file);
        return true;
    });
}

void WorldLife::NewWorld(bool dont_show_template) {
    trap("Form1", "NewWorld", [&] {
        bool go_on = true;
        events_.may_drop_world.publish(go_on);
        if (!go_on) return;
        events_.world_opening.publish();
        UnloadWorld();
        events_.world_cleared.publish();
        int loaded = engine::load_world(nullptr, nullptr, nullptr, 4);
        world_.RootGroup = engine::group_create(kRootName);
        status_.RootGroupHandleChanged();
        if (loaded == -1) {
            show_information(7);
            return;
        }
        undo_.SetSaveMarker();
        world_.CurrentWorldFile = "Untitled.wld";
        view_.set_caption(dash_caption(world_.CurrentWorldFile));
        engine::set_atmospheric_effect_intensity(0.0);
        events_.world_read.publish();
        create_viewport_cameras();
        views_.Env.WorldSize = 1000;
        set_loaded(true);
        status_.UpdateStatusBar();
        views_.mnuResetViews_Click();
        // A template chosen in the dialog is loaded by LoadWorld before it closes.
        if (!dont_show_template) events_.templates_wanted.publish();
        events_.commands_changed.publish();
        // A template that failed to load left no world: nothing to enable then.
        if (world_.WorldLoaded) {
            view_.set_workspace_enabled(true);
            view_.set_item_enabled("mnuAddWorld", true);
        }
        AfterWorldChange();
    });
}

void WorldLife::UnloadWorld() {
    trap("Form1", "UnloadWorld", [&] {
        if (!world_.WorldLoaded) return;
        set_loaded(false);
        views_.StopAllSpins();
        undo_.Reset();
        // Without a world nothing is left to save: a later command asks no question about it.
        undo_.SetSaveMarker();
        view_.set_workspace_enabled(false);
        world_.CurrSelEntityType = 0;
        world_.CurrSelEntityHandle = 0;
        // Every part forgets the handles of the world that goes.
        events_.world_dropped.publish();
        view_.set_caption(app_locale().AppTitle);
        view_.set_panel_text(1, "");
        view_.set_panel_text(2, "");
        view_.set_item_enabled("mnuAddWorld", false);
        markers_.CameraGrps.RemoveAll();
        markers_.LightGrps.RemoveAll();
    });
}

void WorldLife::CloseWorld() {
    UnloadWorld();
    for (int i = 0; i < 4; ++i) views_.view().clear_picture(i);
    events_.commands_changed.publish();
}

void WorldLife::mnuCloseFile_Click() {
    trap_report("Form1", "mnuCloseFile_Click", [&] { CloseWorld(); });
}

void WorldLife::RefreshAfterAdd() {
    // The trees and the marker lists follow the added entities.
    events_.entities_changed.publish();
    status_.UpdateStatusBar();
    views_.Env.WorldSize = GetWorldSize();
    events_.commands_changed.publish();
}

std::uint32_t WorldLife::GetRootGroup() {
    return trap("Form1", "GetRootGroup", [&] {
        std::uint32_t root = engine::group_by_name(kRootName);
        if (root == 0) root = engine::group_create(kRootName);
        for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g)) {
            if (g != root && engine::group_father(g) == 0) engine::group_set_father(g, root);
        }
        return root;
    });
}

// The largest extent of the enabled polygons under the root; 10000 when there is nothing to
// measure (no polygon, none enabled, or a flat point), so the size is always positive and finite.
double WorldLife::GetWorldSize() {
    return trap("Form1", "GetWorldSize", [&] {
        if (engine::number_of_polygons(world_.RootGroup) == 0) return 10000.0;
        double box[6] = {0, 0, 0, 0, 0, 0};
        engine::group_bounding_box(world_.RootGroup, box);
        double largest = box[3] - box[0];
        for (int i = 1; i < 3; ++i)
            if (box[i + 3] - box[i] > largest) largest = box[i + 3] - box[i];
        largest = std::fabs(largest);
        if (!std::isfinite(largest) || largest == 0 || box[3] < box[0] || largest > 1e38) return 10000.0;
        return largest;
    });
}

void WorldLife::SetAllSaveFlags() {
    trap("Form1", "SetAllSaveFlags", [&] {
        for (std::uint32_t c = engine::camera_first(); c; c = engine::camera_next(c)) engine::camera_set_save_flag(c, 1);
        for (std::uint32_t t = engine::track_first(); t; t = engine::track_next(t)) engine::track_set_save_flag(t, 1);
        for (std::uint32_t b = engine::background_first(); b; b = engine::background_next(b))
            engine::background_set_save_flag(b, 1);
    });
}

void WorldLife::AfterWorldChange() {
    world_.CurrSelEntityType = 0;
    world_.CurrSelEntityHandle = 0;
    events_.world_loaded.publish();
    view_.set_panel_text(6, "");
}

}  // namespace braxel
