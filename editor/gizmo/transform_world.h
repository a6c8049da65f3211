#pragma once
// Everything a transform of the selection touches besides the engine: the selection state, the
// camera and light markers, the undo history, and the main window's refreshes. One instance serves
// the gizmos, the numeric dialog and the undo records, which are made with it.
#include <cstdint>
#include <functional>
#include <string>

#include "gizmo/edit_state.h"
#include "markers/camera_markers.h"
#include "markers/light_markers.h"
#include "undo/undo_record.h"

namespace braxel {

class ActionUndoRedo_Stack;

struct TransformWorld {
    TransformWorld(EditState &sel, CameraGrp &cams, LightGrp &lights, const int &tool_mode)
        : Sel(sel), CameraGrps(cams), LightGrps(lights), ToolMode(tool_mode) {}

    EditState &Sel;
    CameraGrp &CameraGrps;
    LightGrp &LightGrps;
    const int &ToolMode;  // 1 Move, 2 Rotate, 3 Scale
    ActionUndoRedo_Stack *UndoStack = nullptr;

    // The main window's refreshes; an empty hook does nothing.
    std::function<void(std::uint32_t group)> InitializeSelGrpBndBox;
    std::function<void()> InitializeBndBoxes;  // the boxes of a multiple selection
    std::function<void()> SyncViewportsOfSelCamera;
    std::function<void()> FillCamPanelWhileTabShows;  // the camera panel, while the cameras tab shows
    std::function<void(std::uint32_t light)> LightMoved;  // the light panel follows a moved or turned light
    std::function<void()> UpdateCameras;
    std::function<void(int viewport)> UpdateCamerasSingle;
    std::function<void(int panel, const std::string &text)> SetStatusPanel;
    std::function<bool(std::uint32_t)> IsCamHidden, IsLightHidden;

    // Calls a hook when it is set.
    template <class F, class... A>
    static void run(const F &hook, A &&...args) {
        if (hook) hook(std::forward<A>(args)...);
    }
    // Runs LightMoved for the light while the workspace shows the lights tab.
    void LightMovedWhileTabShows(std::uint32_t light) const;
    // Every polygon of the selected group brought up to date with its points.
    void ValidateChangedPolygons();
    // A new record of the code made by the history's factory (no history: a run-time error).
    UndoRecord make_record(ActionCode code) const;
};

}  // namespace braxel
