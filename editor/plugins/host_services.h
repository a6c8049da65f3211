#pragma once
// The host object a plug-in is given with SetHost: the editor's 45 services (positions 0 to 44 of
// the host interface) over the editor's state, and the engine bridge (45 to 614). It keeps no state
// of its own but the progress bar's range. Each service reaches the parts through the hooks its
// install fills; a hook left empty (a window without that part) fails with 91. After the editor
// has unloaded (Detach), every member fails with 91 and nothing of the editor is touched.
//
// The tree services (AddGroup ... RemoveTrack) catch every error and answer -1 (0 when done); every
// other service passes its error to the plug-in as the failure of its call.
//
// A value a plug-in hands in is checked before the editor keeps or uses it: a handle that names no
// live record of its kind (a selected entity, a selection list's entry, a tree node to add, an
// entity to hide), an entity kind outside the enumeration, a plug-in index naming no plug-in. It is
// refused with the error the service gives for a bad argument (-1 for the tree services, 9 or 91
// for a plug-in index, 5 elsewhere), before anything is stored and before the engine sees it, so a
// bad handle never brings an engine warning nor stays behind to bring one at every repaint.
#include <cstdint>
#include <functional>
#include <string>

#include <hobrin/interfaces.h>

#include "engine/engine_bridge.h"

namespace braxel {

class EditorDocument;

// What the services reach of the editor, filled by the plug-ins' install from the parts it finds.
// Every hook may throw a RunError; the tree hooks throw on a refusal (a key held already, a missing
// parent or node).
struct HostServiceHooks {
    // The focused viewport's window and engine camera.
    std::function<std::int32_t()> current_viewport_window, current_camera;
    // The group tree: the node of `group` below the node of `father` (0: at the top level), then
    // the group's descendants below it; its removal with its sub-tree.
    std::function<void(std::uint32_t group, std::uint32_t father)> add_group_node;
    std::function<void(std::uint32_t group)> remove_group_node;
    // The cameras tree's nodes of a camera (type 2) or a track (type 3).
    std::function<void(int type, std::uint32_t handle)> add_cam_tree_node, remove_cam_tree_node;
    // The light tree's nodes.
    std::function<void(std::uint32_t light)> add_light_node, remove_light_node;
    // The editor's hide or show of an entity of a kind (1 group, 2 camera, 4 light): its node's
    // image and the engine's (or the marker's) enabled flag.
    std::function<void(int kind, std::uint32_t handle, bool hide)> hide;
    // The editor's follow-up of a change of selected entity (plug-ins hear of it too).
    std::function<void()> selection_follow_up;
    // The busy pointer (reset false: on), the text of the last status panel, the progress bar.
    std::function<void(bool reset)> busy;
    std::function<void(const std::string &text)> status_text;
    std::function<void(bool shown)> progress_mode;
    std::function<void(float max)> progress_max;
    std::function<void(float value)> progress_value;
    // Repaints one viewport, or all of them the focused one last.
    std::function<void(int index)> repaint_single;
    std::function<void()> repaint_all;
    // Pushes a plug-in undo record of an index; empties the history.
    std::function<void(std::int32_t index)> add_plugin_action;
    std::function<void()> clear_history;
    // The preference of decimals shown.
    std::function<std::int32_t()> decimals;
    // Whether a handle names a live engine record of an entity kind (1 group, 2 camera, 3 track,
    // 4 light, 5 background, 7 polygon), asked without any engine message; the number of loaded
    // plug-ins. Left empty (a window without an engine), the handles and indexes are taken as given.
    std::function<bool(int kind, std::uint32_t handle)> is_live;
    std::function<std::int32_t()> plugin_count;
};

class HostServices final : public hobrin::IBraxeltoHobrin, public hobrin::EngineCalls {
public:
    using Long = hobrin::Long;
    using status = hobrin::status;

    HostServices(EditorDocument &doc, HostServiceHooks hooks);
    // The editor is gone: from now on every member fails with 91.
    void Detach();
    bool attached() const { return doc_ != nullptr; }

    status GetCurrentViewPortHwnd(Long *result) override;
    status GetCurrentCamera(Long *result) override;
    status GetSelectedEntity(Long &EntityType, Long &EntityHandle) override;
    status SetSelectedEntity(Long EntityType, Long EntityHandle) override;
    status GetPrevSelectedEntity(Long &EntityType, Long &EntityHandle) override;
    status SetPrevSelectedEntity(Long EntityType, Long EntityHandle) override;
    status SelObjectsGetTotalEntities(Long *result) override;
    status SelObjectsGetNumOfCams(Long *result) override;
    status SelObjectsGetNumOfGrps(Long *result) override;
    status SelObjectsGetNumOfLights(Long *result) override;
    status SelObjectsGetNumOfTracks(Long *result) override;
    status SelObjectsGetCam(Long Indx, Long *result) override;
    status SelObjectsGetGrp(Long Indx, Long *result) override;
    status SelObjectsGetLight(Long Indx, Long *result) override;
    status SelObjectsGetTrack(Long Indx, Long *result) override;
    status SelObjectsReset() override;
    status SelObjectsAddCam(Long camera) override;
    status SelObjectsAddGrp(Long Grp) override;
    status SelObjectsAddLight(Long Light) override;
    status SelObjectsAddTrack(Long track) override;
    status SelectedEntityChangedPostProcessing() override;
    status AddPluginAction(Long PluginIndex) override;
    status AddGroup(Long Group, Long FatherGrp, Long *result) override;
    status AddCamera(Long Handle, Long *result) override;
    status AddLight(Long Handle, Long *result) override;
    status AddTrack(Long Handle, Long *result) override;
    status RemoveGroup(Long Group, Long *result) override;
    status RemoveCamera(Long Handle, Long *result) override;
    status RemoveLight(Long Handle, Long *result) override;
    status RemoveTrack(Long Handle, Long *result) override;
    status HideUnhideGroup(Long Group, bool Hide, Long *result) override;
    status HideUnhideCamera(Long Handle, bool Hide, Long *result) override;
    status HideUnhideLight(Long Handle, bool Hide, Long *result) override;
    status Busy(bool ResetBusy) override;
    status ClearUndoRedoObject() override;
    status SetStatusString(std::string &Str) override;
    status SetStatusBarToProgressMode(bool ProgressMode) override;
    // A maximum below 1, or a value below 0 or above the maximum, is refused with 380 and changes
    // nothing.
    status SetStatusProgressMax(Long Value) override;
    status SetStatusProgressCurrent(Long Value) override;
    status UpdateCamerasSingle(Long Index) override;
    status UpdateCameras() override;
    status LogMessage(const std::string &Message, Long &MsgType) override;
    status ReportError(Long lNumber, const std::string &sDescription, const std::string &sLocation) override;
    status GetAppLCID(Long *result) override;
    status GetAppDecimalAccuracy(Long *result) override;
    status engine_member(int position, std::vector<hobrin::Value> &arguments, hobrin::Value &result) override;

    // The host interface, and the engine calls the facade makes without late binding.
    void *query_interface(const std::string &iid) override;
    // The bridge's direct call; declined once detached (the late-bound call then fails with 91).
    bool call_engine_member_directly(int position, std::vector<hobrin::Value> &arguments, hobrin::Value &result,
                                     status &outcome) override;

private:
    // Runs a service that passes its errors: ok, or the error as the call's failure (91 detached).
    template <class F>
    status pass(F &&body);
    // Raises 5 unless the handle names a live record of the kind (nothing is asked without is_live).
    void check_live(int kind, Long handle) const;
    // Raises 5 unless the pair is one the editor can select: a kind of the enumeration, and for a
    // kind that names one record, a live record of that kind.
    void check_pair(Long kind, Long handle) const;
    // Runs a tree service: 0 when done, -1 for any error (dropped).
    template <class F>
    status tree(Long *result, F &&body);

    EditorDocument *doc_;
    HostServiceHooks hooks_;
    engine::EngineBridge bridge_;
    Long progress_max_ = 100;
};

}  // namespace braxel
