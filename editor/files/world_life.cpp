#include "files/world_life.h"

#include <cmath>

#include <vxplatform/messages.h>

#include "engine/world_engine.h"
#include "errors/trail.h"
#include "files/file_paths.h"
#include "locale/locale_resources.h"

namespace braxel {
namespace {

constexpr int kEditorModeLoad = 4;

void show_information(int message_number) {
    vxp::box_request box;
    box.text = message(message_number);
    box.caption = app_locale().AppTitle;
    box.icon = vxp::box_icon::information;
    vxp::show_box(box);
}

}  // namespace

std::string dash_caption(const std::string &file) { return app_locale().AppTitle + " - " + file; }
std::string bracket_caption(const std::string &file) { return app_locale().AppTitle + " [" + file + "]"; }

WorldLife::WorldLife(ShellWorldState &world, StatusServices &status, MainFormView &view, ActionUndoRedo_Stack &undo,
                     FilesUi &ui, Hooks hooks)
    : world_(world), status_(status), view_(view), undo_(undo), ui_(ui), hooks_(std::move(hooks)) {}

void WorldLife::set_loaded(bool loaded) {
    world_.WorldLoaded = loaded;
    if (hooks_.set_world_loaded) hooks_.set_world_loaded(loaded);
}

bool WorldLife::LoadWorld(const std::string &file) {
    return trap("Form1", "LoadWorld", [&] {
        if (file.empty()) return false;
        status_.SetMousePtrToHourGlass(false);
        // LATER(viewports): release the "3D Card Toggle" button
        UnloadWorld();
        // LATER(workspace): ResetControls
        // The folder of a bare name is the current one, never the root of the file system.
        std::string bitmaps = GetFolderFromPath(absolute_world_path(file)) + "/bitmaps";
        if (engine::load_world(file.c_str(), "", bitmaps.c_str(), kEditorModeLoad) == -1) {
            CloseWorld();
            show_information(2);
            status_.SetMousePtrToHourGlass(true);
            return false;
        }
        undo_.SetSaveMarker();
        world_.RootGroup = GetRootGroup();
        status_.RootGroupHandleChanged();
        // LATER(viewports): ClearGroupPolsOrientation of the root group
        engine::set_all_save_flags();
        WorldSize = GetWorldSize();
        world_.CurrentWorldFile = file;
        view_.set_caption(bracket_caption(file));
        engine::set_atmospheric_intensity(0.0);
        // LATER(viewports, groups, cameras, lights, textures): the card toggle, the trees and the
        // edit-mode combos
        make_viewport_cameras();
        set_loaded(true);
        status_.UpdateStatusBar();
        // LATER(viewports): mnuResetViews_Click
        ui_.update_menus();
        view_.set_workspace_enabled(true);
        status_.SetMousePtrToHourGlass(true);
        if (hooks_.bitmaps_folder_read) hooks_.bitmaps_folder_read(bitmaps);
        // LATER(selection, plug-in host): AfterWorldChange
        return true;
    });
}

void WorldLife::NewWorld(bool dont_show_template) {
    trap("Form1", "NewWorld", [&] {
        if (hooks_.ask_to_save && !hooks_.ask_to_save()) return;
        // LATER(viewports): release the "3D Card Toggle" button
        UnloadWorld();
        int result = engine::load_world(nullptr, nullptr, nullptr, kEditorModeLoad);
        world_.RootGroup = engine::group_create("the_world");
        status_.RootGroupHandleChanged();
        if (result == -1) {
            show_information(7);
            return;
        }
        undo_.SetSaveMarker();
        world_.CurrentWorldFile = "Untitled.wld";
        view_.set_caption(dash_caption(world_.CurrentWorldFile));
        engine::set_atmospheric_intensity(0.0);
        make_viewport_cameras();
        WorldSize = 1000;
        set_loaded(true);
        status_.UpdateStatusBar();
        // LATER(viewports): mnuResetViews_Click
        if (!dont_show_template) ui_.show_templates();
        ui_.update_menus();
        if (world_.WorldLoaded) view_.set_workspace_enabled(true);
        // LATER(selection, plug-in host): AfterWorldChange
    });
}

void WorldLife::UnloadWorld() {
    trap("Form1", "UnloadWorld", [&] {
        if (!world_.WorldLoaded) return;
        // LATER(textures): close the texture-coordinate editor
        set_loaded(false);
        // LATER(cameras): hide the track panel, no selected track points
        undo_.Reset();
        // Without a world nothing is left to save: a later command asks no question about it.
        undo_.SetSaveMarker();
        view_.set_workspace_enabled(false);
        world_.CurrSelEntityType = 0;
        world_.CurrSelEntityHandle = 0;
        world_.SelectedGroups.clear();
        view_.set_caption(app_locale().AppTitle);
        // LATER(groups, cameras): empty the trees
        view_.set_panel_text(1, "");
        view_.set_panel_text(2, "");
        // LATER(selection, textures, cameras, lights): point and polygon selections, the texture
        // preview, the camera and light marker groups
        ui_.update_menus();
        if (hooks_.world_dropped) hooks_.world_dropped();
    });
}

void WorldLife::CloseWorld() {
    UnloadWorld();
    ui_.clear_viewports();
    ui_.update_menus();
}

void WorldLife::RefreshAfterAdd() {
    // LATER(cameras, lights): remove the marker groups; LATER(groups, cameras, lights, textures): refill the trees
    status_.UpdateStatusBar();
    WorldSize = GetWorldSize();
    ui_.update_menus();
}

std::uint32_t WorldLife::GetRootGroup() {
    return trap("Form1", "GetRootGroup", [&] {
        engine::handle root = engine::group_by_name("the_world");
        if (!root) root = engine::group_create("the_world");
        for (engine::handle g : engine::all_groups())
            if (g != root && engine::father_of(g) == 0) engine::set_father(g, root);
        return root;
    });
}

double WorldLife::GetWorldSize() {
    return trap("Form1", "GetWorldSize", [&] {
        if (engine::number_of_polygons(world_.RootGroup) == 0) return 10000.0;
        std::array<double, 6> box = engine::bounding_box(world_.RootGroup);
        double size = box[3] - box[0];
        for (int k = 1; k < 3; ++k)
            if (box[3 + k] - box[k] > size) size = box[3 + k] - box[k];
        return std::fabs(size);
    });
}

void WorldLife::make_viewport_cameras() {
    // Made after the save flags, so they are never saved. LATER(viewports): each becomes its
    // viewport's camera (0, 2, 3, 1 in this order).
    for (const char *name : {"camera0", "camera1", "camera2", "camera3"}) engine::camera_create(name);
}

}  // namespace braxel
