// The classes that carry the contracts other components implement (IPlug, IBraxeltoHobrin,
// ActionUndoRedo): every member does nothing and reports success with a zero, empty, False or
// Nothing result, leaving by-reference arguments and arrays as they were.
#include "facade_impl.h"

namespace hobrin {

// The one late-bound answer of all three classes: it checks the arguments against the member's
// table row, then makes the result from the row's result kind alone, so the typed overrides below
// are not called on this way. When the check fails, its status goes back as it is and result keeps
// its old value.
status answer_empty(const member_info &info, std::vector<Value> &arguments, Value &result) {
    status st = vxp::automation::check_arguments(info, arguments);
    if (st != vxp::automation::ok) return st;
    result = info.result == vt::None ? Value() : vxp::automation::zero_of(info.result);
    return vxp::automation::ok;
}

namespace {

// One invoke serves each contract, because the member table comes from Base through table(). The
// this-> is needed: Base depends on the template parameter, and its members are not found by a
// plain name.
template <class Base>
class Empty : public Base {
public:
    status invoke(std::int32_t id, std::vector<Value> &arguments, Value &result) override {
        // The lookup takes the argument count as well as the id. Without a match, error 438 is
        // recorded before unknown_name is returned, the same pair a forward gives when the host
        // lacks a member.
        const member_info *m = vxp::automation::member_of(this->table(), id, arguments.size());
        if (!m) {
            vxp::automation::fail(438);
            return vxp::automation::unknown_name;
        }
        // Object takes over a reference without adding one, so add_ref supplies the one that hold
        // gives up on return. Assigning result may drop what it held before; if that was the last
        // other reference, this object still lives until the call ends.
        Object hold(this);
        this->add_ref();
        return answer_empty(*m, arguments, result);
    }
};

constexpr status ok = vxp::automation::ok;

class EmptyPlug final : public Empty<IPlug> {
public:
    // Typed C++ calls land on these overrides and late-bound ones on Empty::invoke, so a result
    // changed here has to be changed there too, or the two ways would answer differently.
    status NewWorldLoaded() override { return ok; }
    status SetHost(Object &) override { return ok; }
    // The comma runs the assignment first and then yields ok as the returned status. The result
    // pointer is written without a check, so the caller must pass a valid one.
    status get_PluginType(Long *r) override { return *r = 0, ok; }
    status Undo() override { return ok; }
    status Redo() override { return ok; }
    status SelectedEntityChanged() override { return ok; }
    status ViewPortClick(Integer &) override { return ok; }
    status ViewPortMouseUp(Integer &, Integer &, Integer &, float &, float &, bool *r) override { return *r = false, ok; }
    status ViewPortMouseDown(Integer &, Integer &, Integer &, float &, float &, bool *r) override { return *r = false, ok; }
    status ViewPortMouseMove(Integer &, Integer &, Integer &, float &, float &, bool *r) override { return *r = false, ok; }
    status ViewPortPaint(Integer, Long) override { return ok; }
    // The caller's string is cleared rather than skipped, so text left in it from an earlier call
    // cannot be taken for a caption.
    status get_Caption(std::string *r) override { return r->clear(), ok; }
    status get_ViewMenuEntry(std::string *r) override { return r->clear(), ok; }
    status get_PluginActive(bool *r) override { return *r = false, ok; }
    status SetRootGroup(Long) override { return ok; }
    status get_CompatibleBraxelVersion(Long *r) override { return *r = 0, ok; }
    status get_MyPluginIndex(Long *r) override { return *r = 0, ok; }
    // The value is dropped, not stored: after put_MyPluginIndex(5), get_MyPluginIndex still gives
    // 0. The Coolbar and rank pairs below behave alike.
    status put_MyPluginIndex(Long) override { return ok; }
    status SetApplicationLCID(Long) override { return ok; }
    status KeyPress(Integer, Integer) override { return ok; }
    status get_CanImport(bool *r) override { return *r = false, ok; }
    status get_CanExport(bool *r) override { return *r = false, ok; }
    status Import(Long *r) override { return *r = 0, ok; }
    status Export(Long *r) override { return *r = 0, ok; }
    // Whatever object the caller's variable held is let go, so it comes back as Nothing.
    status GetToolbarObject(Object *r) override { return r->reset(), ok; }
    status ResetToolbar() override { return ok; }
    status SaveToolbar() override { return ok; }
    status RestoreToolbar() override { return ok; }
    status get_CoolbarIndex(Long *r) override { return *r = 0, ok; }
    status put_CoolbarIndex(Long) override { return ok; }
    status get_CoolbarBandIndex(Long *r) override { return *r = 0, ok; }
    status put_CoolbarBandIndex(Long) override { return ok; }
    status get_ToolbarPluginRank(Long *r) override { return *r = 0, ok; }
    status put_ToolbarPluginRank(Long) override { return ok; }
    status SetPlugParent(Object &) override { return ok; }
    status ResetPlugParent() override { return ok; }
};

class EmptyHost final : public Empty<IBraxeltoHobrin> {
public:
    status GetCurrentViewPortHwnd(Long *r) override { return *r = 0, ok; }
    status GetCurrentCamera(Long *r) override { return *r = 0, ok; }
    // Neither reference is written, so the caller must set both beforehand: 3 and 7 going in are
    // still 3 and 7 afterwards, with status ok.
    status GetSelectedEntity(Long &, Long &) override { return ok; }
    status SetSelectedEntity(Long, Long) override { return ok; }
    status GetPrevSelectedEntity(Long &, Long &) override { return ok; }
    status SetPrevSelectedEntity(Long, Long) override { return ok; }
    // The host's names have no underscore where the facade's do; the forward leaves underscores
    // out before it looks a name up, so SelObjects_GetTotalEntities finds this member.
    status SelObjectsGetTotalEntities(Long *r) override { return *r = 0, ok; }
    status SelObjectsGetNumOfCams(Long *r) override { return *r = 0, ok; }
    status SelObjectsGetNumOfGrps(Long *r) override { return *r = 0, ok; }
    status SelObjectsGetNumOfLights(Long *r) override { return *r = 0, ok; }
    status SelObjectsGetNumOfTracks(Long *r) override { return *r = 0, ok; }
    status SelObjectsGetCam(Long, Long *r) override { return *r = 0, ok; }
    status SelObjectsGetGrp(Long, Long *r) override { return *r = 0, ok; }
    status SelObjectsGetLight(Long, Long *r) override { return *r = 0, ok; }
    status SelObjectsGetTrack(Long, Long *r) override { return *r = 0, ok; }
    status SelObjectsReset() override { return ok; }
    status SelObjectsAddCam(Long) override { return ok; }
    status SelObjectsAddGrp(Long) override { return ok; }
    status SelObjectsAddLight(Long) override { return ok; }
    status SelObjectsAddTrack(Long) override { return ok; }
    status SelectedEntityChangedPostProcessing() override { return ok; }
    status AddPluginAction(Long) override { return ok; }
    // Nothing is added, yet the status is ok; only the zero in *r tells the caller so.
    status AddGroup(Long, Long, Long *r) override { return *r = 0, ok; }
    status AddCamera(Long, Long *r) override { return *r = 0, ok; }
    status AddLight(Long, Long *r) override { return *r = 0, ok; }
    status AddTrack(Long, Long *r) override { return *r = 0, ok; }
    status RemoveGroup(Long, Long *r) override { return *r = 0, ok; }
    status RemoveCamera(Long, Long *r) override { return *r = 0, ok; }
    status RemoveLight(Long, Long *r) override { return *r = 0, ok; }
    status RemoveTrack(Long, Long *r) override { return *r = 0, ok; }
    status HideUnhideGroup(Long, bool, Long *r) override { return *r = 0, ok; }
    status HideUnhideCamera(Long, bool, Long *r) override { return *r = 0, ok; }
    status HideUnhideLight(Long, bool, Long *r) override { return *r = 0, ok; }
    status Busy(bool) override { return ok; }
    status ClearUndoRedoObject() override { return ok; }
    status SetStatusString(std::string &) override { return ok; }
    status SetStatusBarToProgressMode(bool) override { return ok; }
    status SetStatusProgressMax(Long) override { return ok; }
    status SetStatusProgressCurrent(Long) override { return ok; }
    status UpdateCamerasSingle(Long) override { return ok; }
    status UpdateCameras() override { return ok; }
    status LogMessage(const std::string &, Long &) override { return ok; }
    status ReportError(Long, const std::string &, const std::string &) override { return ok; }
    status GetAppLCID(Long *r) override { return *r = 0, ok; }
    status GetAppDecimalAccuracy(Long *r) override { return *r = 0, ok; }
    // Engine members have no typed override here; this one answers them by their row. The position
    // is a zero-based index into the table, not a member id, and is used unchecked, so it must lie
    // within the table.
    status engine_member(int position, std::vector<Value> &arguments, Value &result) override {
        return answer_empty(table().members[position], arguments, result);
    }
};

class EmptyAction final : public Empty<ActionUndoRedo> {
public:
    status Undo() override { return ok; }
    status Redo() override { return ok; }
};

}  // namespace

// The classes are private to this file, so callers reach them only through the object interface.
// Each call makes a separate object, and nothing here keeps the pointer: it is the caller's to
// own.
vxp::automation::object *new_empty_plug() { return new EmptyPlug; }
vxp::automation::object *new_empty_host() { return new EmptyHost; }
vxp::automation::object *new_empty_action() { return new EmptyAction; }

}  // namespace hobrin
