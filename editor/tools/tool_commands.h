#pragma once
// The commands of other subsystems that the viewports' keys and the toolbar's buttons run.
#include <functional>

namespace braxel {

// The commands the keyboard shortcuts and the toolbar run; the issues that build them wire them
// in. An empty one does nothing.
struct ToolCommands {
    std::function<bool()> cut_button_pressed;
    std::function<void()> release_cut_button;
    std::function<bool()> custom_track_mode;   // a custom track is being drawn
    std::function<void()> ResetCustomTrk;
    std::function<void()> drop_custom_track_point;  // CustomTrkPtCount less one, never below 0
    std::function<void()> ZoomExtentAll, ZoomExtentSingle, CenterObjInView;
    std::function<void()> mnuFetch, mnuHold, MirrorObjects, DuplicatGrp, DisplaceGrp;
    std::function<void()> AtmosphereDialog, ShowSelectionWindow, DeleteSelected;
    std::function<void()> press_align_button, AlignObjects;
    std::function<void()> ToggleWindowMinMax, UpdateCameras;
    std::function<void()> speed_changed;
    std::function<void()> LoadWorldWithOpenDialog, NewWorld, mnuSave, BendGrp, ToggleProjection;
    std::function<void(int key, int shift)> InformPluginsOfKeyPress;
};

}  // namespace braxel
