/*
 * Answers a plug-in's calls by running each one against the editor's document, a hook or an
 * application-wide object, and turns C++ exceptions into call results. Most services are a short
 * body handed to one of two runners: pass returns an error as the failure of the call, while tree
 * reports it as -1 in the result. Bodies that check their arguments do so before they store
 * anything or call a hook, so a refusal changes nothing. Engine calls bypass both runners and go
 * to the bridge. Detach clears the document pointer, which is tested before a service does its
 * work.
 */
#include "plugins/host_services.h"

#include <utility>

#include "errors/err_log.h"
#include "errors/run_error.h"
#include "errors/trail.h"
#include "host/editor_document.h"
#include "host/entity_kind.h"
#include "locale/locale_resources.h"

namespace braxel {

namespace a = vxp::automation;

namespace {

constexpr int kObjectNotSet = 91;
constexpr int kInvalidPropertyValue = 380;

// A hook the window did not fill: the part is missing.
template <class H>
H &need(H &hook) {
    // Raises a RunError that the surrounding runner translates, so call this only inside a body
    // given to pass or tree. Without the test an empty std::function would throw its own exception
    // instead of 91.
    if (!hook) raise_error(kObjectNotSet);
    return hook;
}

// Handles cross the interface as signed values, and the cast keeps their bits: -1 becomes
// 4294967295, so a handle in the upper half survives the round trip.
std::uint32_t handle_of(hobrin::Long value) { return static_cast<std::uint32_t>(value); }

}  // namespace

HostServices::HostServices(EditorDocument &doc, HostServiceHooks hooks) : doc_(&doc), hooks_(std::move(hooks)) {}

// A plug-in may still hold a reference after the editor has gone, so the object stays usable as an
// empty shell. Dropping the hooks also destroys whatever their functions captured.
void HostServices::Detach() {
    doc_ = nullptr;
    hooks_ = HostServiceHooks{};
}

// Guards the object, tests for detachment, runs the body and translates any exception, so none
// thrown by a body reaches the plug-in. A body that raises before it assigns its result leaves
// that result unwritten.
template <class F>
HostServices::status HostServices::pass(F &&body) {
    // The plug-in may drop its last reference to the host inside the service.
    a::ref<a::object> self(this);
    // Takes the reference that self gives back on return; the two lines belong together.
    add_ref();
    // Bodies use doc_ without testing it themselves and rely on this line.
    if (!doc_) return a::fail(kObjectNotSet, default_error_source(), error_description(kObjectNotSet));
    try {
        std::forward<F>(body)();
        return a::ok;
    } catch (...) {
        // Takes no argument because it reads the exception being handled, so it must stay inside
        // the catch block.
        RunError e = current_as_run_error();
        return a::fail(e.number, e.source, e.description);
    }
}

template <class F>
HostServices::status HostServices::tree(Long *result, F &&body) {
    // Detachment is the one case here that fails the call itself; the result is then not written.
    if (!doc_) return a::fail(kObjectNotSet, default_error_source(), error_description(kObjectNotSet));
    try {
        std::forward<F>(body)();
        *result = 0;
    } catch (...) {
        *result = -1;
    }
    // Errors end as ok too, so a plug-in learns of a refusal only from the -1 in the result.
    return a::ok;
}

HostServices::status HostServices::GetCurrentViewPortHwnd(Long *result) {
    return pass([&] { *result = need(hooks_.current_viewport_window)(); });
}

HostServices::status HostServices::GetCurrentCamera(Long *result) {
    return pass([&] { *result = need(hooks_.current_camera)(); });
}

HostServices::status HostServices::GetSelectedEntity(Long &type, Long &handle) {
    return pass([&] {
        const SelectionState &s = doc_->selection();
        type = s.CurrSelEntityType;
        handle = static_cast<Long>(s.CurrSelEntityHandle);
    });
}

void HostServices::check_live(int kind, Long handle) const {
    // Without the hook even handle 0 passes. With it, 0 is refused before the hook is asked.
    if (!hooks_.is_live) return;
    if (handle == 0 || !hooks_.is_live(kind, handle_of(handle))) raise_error(err::invalid_call);
}

void HostServices::check_pair(Long kind, Long handle) const {
    switch (kind) {
    case kEntityNone:
    case kEntityMultiple: return;  // the handle names nothing
    case kEntityGroup:
    case kEntityCamera:
    case kEntityTrack:
    case kEntityLight:
    case kEntityBackground:
    case kEntityPolygon: return check_live(kind, handle);
    // An unknown kind is refused even when is_live is empty, since this case does not depend on
    // check_live.
    default: raise_error(err::invalid_call);
    }
}

HostServices::status HostServices::SetSelectedEntity(Long type, Long handle) {
    // Only stored: the editor follows at SelectedEntityChangedPostProcessing.
    return pass([&] {
        // Runs before the selection is opened for editing: with is_live filled, a group kind with
        // handle 0 raises 5 and the old pair stays whole.
        check_pair(type, handle);
        SelectionState &s = doc_->edit_selection();
        s.CurrSelEntityType = type;
        s.CurrSelEntityHandle = handle_of(handle);
    });
}

HostServices::status HostServices::GetPrevSelectedEntity(Long &type, Long &handle) {
    return pass([&] {
        const SelectionState &s = doc_->selection();
        type = s.PrevSelEntityType;
        handle = static_cast<Long>(s.PrevSelEntityHandle);
    });
}

// This pair is independent of the current one: SetSelectedEntity does not move the old selection
// here, so a plug-in has to set it itself.
HostServices::status HostServices::SetPrevSelectedEntity(Long type, Long handle) {
    return pass([&] {
        check_pair(type, handle);
        SelectionState &s = doc_->edit_selection();
        s.PrevSelEntityType = type;
        s.PrevSelEntityHandle = handle_of(handle);
    });
}

HostServices::status HostServices::SelObjectsGetTotalEntities(Long *result) {
    return pass([&] { *result = doc_->selection().CurrentSelection.TotalEntities; });
}
HostServices::status HostServices::SelObjectsGetNumOfCams(Long *result) {
    return pass([&] { *result = doc_->selection().CurrentSelection.NumOfCams; });
}
HostServices::status HostServices::SelObjectsGetNumOfGrps(Long *result) {
    return pass([&] { *result = doc_->selection().CurrentSelection.NumOfGrps; });
}
HostServices::status HostServices::SelObjectsGetNumOfLights(Long *result) {
    return pass([&] { *result = doc_->selection().CurrentSelection.NumOfLights; });
}
HostServices::status HostServices::SelObjectsGetNumOfTracks(Long *result) {
    return pass([&] { *result = doc_->selection().CurrentSelection.NumOfTracks; });
}
// The index goes to the selection list as it came; an error raised there becomes the failure of
// the call. The three getters below work the same way.
HostServices::status HostServices::SelObjectsGetCam(Long index, Long *result) {
    return pass([&] { *result = static_cast<Long>(doc_->selection().CurrentSelection.GetCam(index)); });
}
HostServices::status HostServices::SelObjectsGetGrp(Long index, Long *result) {
    return pass([&] { *result = static_cast<Long>(doc_->selection().CurrentSelection.GetGrp(index)); });
}
HostServices::status HostServices::SelObjectsGetLight(Long index, Long *result) {
    return pass([&] { *result = static_cast<Long>(doc_->selection().CurrentSelection.GetLight(index)); });
}
HostServices::status HostServices::SelObjectsGetTrack(Long index, Long *result) {
    return pass([&] { *result = static_cast<Long>(doc_->selection().CurrentSelection.GetTrack(index)); });
}
// Acts on the selection list only; the selected entity's type and handle are separate fields, set
// through SetSelectedEntity.
HostServices::status HostServices::SelObjectsReset() {
    return pass([&] { doc_->edit_selection().CurrentSelection.Reset(); });
}
// The handle is checked before the list is touched, so a refused one leaves no entry behind. The
// other three add services follow the same order with their own kind.
HostServices::status HostServices::SelObjectsAddCam(Long camera) {
    return pass([&] {
        check_live(kEntityCamera, camera);
        doc_->edit_selection().CurrentSelection.AddCamHandles(handle_of(camera));
    });
}
HostServices::status HostServices::SelObjectsAddGrp(Long group) {
    return pass([&] {
        check_live(kEntityGroup, group);
        doc_->edit_selection().CurrentSelection.AddGrpHandles(handle_of(group));
    });
}
HostServices::status HostServices::SelObjectsAddLight(Long light) {
    return pass([&] {
        check_live(kEntityLight, light);
        doc_->edit_selection().CurrentSelection.AddLightHandles(handle_of(light));
    });
}
HostServices::status HostServices::SelObjectsAddTrack(Long track) {
    return pass([&] {
        check_live(kEntityTrack, track);
        doc_->edit_selection().CurrentSelection.AddTrackHandles(handle_of(track));
    });
}

// The setters above only store, so a plug-in calls this after them to make the editor catch up.
// The follow-up can notify plug-ins and so lead back into this object while the call is still
// running.
HostServices::status HostServices::SelectedEntityChangedPostProcessing() {
    return pass([&] { need(hooks_.selection_follow_up)(); });
}

HostServices::status HostServices::AddPluginAction(Long index) {
    return pass([&] {
        // Refused as its undo would fail, before a record that can only fail is kept.
        if (hooks_.plugin_count) {
            // Indexes count from 1. With three plug-ins loaded, 1 to 3 go through, 0 raises 91,
            // and 4 or -1 raises 9.
            if (index == 0) raise_error(kObjectNotSet);
            if (index < 0 || index > hooks_.plugin_count()) raise_error(err::subscript);
        }
        need(hooks_.add_plugin_action)(index);
    });
}

HostServices::status HostServices::ClearUndoRedoObject() {
    return pass([&] { need(hooks_.clear_history)(); });
}

HostServices::status HostServices::AddGroup(Long group, Long father, Long *result) {
    return tree(result, [&] {
        check_live(kEntityGroup, group);
        // Father 0 means the top level and must skip the check, which would refuse it. Both checks
        // precede the hook, so a dead father adds no node.
        if (father != 0) check_live(kEntityGroup, father);
        need(hooks_.add_group_node)(handle_of(group), handle_of(father));
    });
}
// Cameras and tracks share one tree and one pair of hooks; the kind passed along tells them apart.
HostServices::status HostServices::AddCamera(Long handle, Long *result) {
    return tree(result, [&] {
        check_live(kEntityCamera, handle);
        need(hooks_.add_cam_tree_node)(kEntityCamera, handle_of(handle));
    });
}
HostServices::status HostServices::AddLight(Long handle, Long *result) {
    return tree(result, [&] {
        check_live(kEntityLight, handle);
        need(hooks_.add_light_node)(handle_of(handle));
    });
}
HostServices::status HostServices::AddTrack(Long handle, Long *result) {
    return tree(result, [&] {
        check_live(kEntityTrack, handle);
        need(hooks_.add_cam_tree_node)(kEntityTrack, handle_of(handle));
    });
}
// Removal does not ask whether the record is live, so a node can still be taken out after its
// entity is gone. A missing node makes the hook throw, which ends as -1.
HostServices::status HostServices::RemoveGroup(Long group, Long *result) {
    return tree(result, [&] { need(hooks_.remove_group_node)(handle_of(group)); });
}
HostServices::status HostServices::RemoveCamera(Long handle, Long *result) {
    return tree(result, [&] { need(hooks_.remove_cam_tree_node)(kEntityCamera, handle_of(handle)); });
}
HostServices::status HostServices::RemoveLight(Long handle, Long *result) {
    return tree(result, [&] { need(hooks_.remove_light_node)(handle_of(handle)); });
}
HostServices::status HostServices::RemoveTrack(Long handle, Long *result) {
    return tree(result, [&] { need(hooks_.remove_cam_tree_node)(kEntityTrack, handle_of(handle)); });
}

// Runs through pass, unlike the tree services, although it also has a result: 0 is written only on
// success, and an error fails the call instead of giving -1.
HostServices::status HostServices::HideUnhideGroup(Long group, bool hide, Long *result) {
    return pass([&] {
        check_live(kEntityGroup, group);
        need(hooks_.hide)(kEntityGroup, handle_of(group), hide);
        *result = 0;
    });
}
HostServices::status HostServices::HideUnhideCamera(Long handle, bool hide, Long *result) {
    return pass([&] {
        check_live(kEntityCamera, handle);
        need(hooks_.hide)(kEntityCamera, handle_of(handle), hide);
        *result = 0;
    });
}
HostServices::status HostServices::HideUnhideLight(Long handle, bool hide, Long *result) {
    return pass([&] {
        check_live(kEntityLight, handle);
        need(hooks_.hide)(kEntityLight, handle_of(handle), hide);
        *result = 0;
    });
}

HostServices::status HostServices::Busy(bool reset) {
    return pass([&] { need(hooks_.busy)(reset); });
}

HostServices::status HostServices::SetStatusString(std::string &text) {
    return pass([&] { need(hooks_.status_text)(text); });
}

HostServices::status HostServices::SetStatusBarToProgressMode(bool on) {
    return pass([&] { need(hooks_.progress_mode)(on); });
}

HostServices::status HostServices::SetStatusProgressMax(Long value) {
    return pass([&] {
        if (value < 1) raise_error(kInvalidPropertyValue);
        need(hooks_.progress_max)(static_cast<float>(value));
        // Stored after the hook has returned, so if the hook throws, the old range still governs
        // SetStatusProgressCurrent.
        progress_max_ = value;
    });
}

HostServices::status HostServices::SetStatusProgressCurrent(Long value) {
    return pass([&] {
        // Both ends are allowed: with the initial maximum of 100, 0 and 100 are accepted while -1
        // and 101 raise 380.
        if (value < 0 || value > progress_max_) raise_error(kInvalidPropertyValue);
        need(hooks_.progress_value)(static_cast<float>(value));
    });
}

HostServices::status HostServices::UpdateCamerasSingle(Long index) {
    return pass([&] { need(hooks_.repaint_single)(index); });
}

HostServices::status HostServices::UpdateCameras() {
    return pass([&] { need(hooks_.repaint_all)(); });
}

HostServices::status HostServices::LogMessage(const std::string &text, Long &type) {
    return pass([&] {
        ErrLog *log = app_err_log();
        // The log is application-wide rather than a hook, so its absence is tested here and gives
        // the same 91 as need.
        if (!log) raise_error(kObjectNotSet);
        log->LogOutsideEvent(text, type);
    });
}

// Success means that the report was made, not that there was no error. Both texts come from the
// plug-in and are bounded before they are passed on.
HostServices::status HostServices::ReportError(Long number, const std::string &description, const std::string &location) {
    return pass([&] {
        report_unexpected_error(number, bounded_outside_message(description), bounded_outside_message(location));
    });
}

// The locale does not belong to the document, yet the call still fails with 91 after Detach
// because pass tests doc_ first.
HostServices::status HostServices::GetAppLCID(Long *result) {
    return pass([&] { *result = app_locale().CurrentLCID; });
}

HostServices::status HostServices::GetAppDecimalAccuracy(Long *result) {
    return pass([&] { *result = need(hooks_.decimals)(); });
}

// The bridge already answers with a status, so this skips pass and repeats only its guards: the
// held reference and the detached test.
HostServices::status HostServices::engine_member(int position, std::vector<hobrin::Value> &arguments,
                                                 hobrin::Value &result) {
    a::ref<a::object> self(this);
    add_ref();
    if (!doc_) return a::fail(kObjectNotSet, default_error_source(), error_description(kObjectNotSet));
    return bridge_.call(position, arguments, result);
}

void *HostServices::query_interface(const std::string &iid) {
    // The cast matters because the object has two interface bases: EngineCalls may sit at a
    // different address than this, and a void pointer cannot be adjusted later by the receiver.
    if (iid == hobrin::kEngineCallsIid) return static_cast<hobrin::EngineCalls *>(this);
    return IBraxeltoHobrin::query_interface(iid);
}

bool HostServices::call_engine_member_directly(int position, std::vector<hobrin::Value> &arguments,
                                               hobrin::Value &result, status &outcome) {
    // Once detached, the bridge is not asked and neither result nor outcome is written, so the
    // caller must look at the returned bool first.
    return doc_ && bridge_.call_directly(position, arguments, result, outcome);
}

}  // namespace braxel
