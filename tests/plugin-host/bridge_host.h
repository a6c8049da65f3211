#pragma once
// The host object as the plug-in host will make it, for the tests: the editor's 45 services as a
// double that answers zero, and the engine mirror served by the editor's bridge. Also the probe
// engine's paths and a facade made by the library's factory.
#include <string>

#include <vxplatform/automation.h>

#include "engine/engine_bridge.h"
#include "hobrin/interfaces.h"

namespace bridge_test {

using namespace hobrin;
namespace a = vxp::automation;

class BridgeHost final : public IBraxeltoHobrin, public EngineCalls {
public:
    status GetCurrentViewPortHwnd(Long *r) override { return *r = 0, a::ok; }
    status GetCurrentCamera(Long *r) override { return *r = 0, a::ok; }
    status GetSelectedEntity(Long &, Long &) override { return a::ok; }
    status SetSelectedEntity(Long, Long) override { return a::ok; }
    status GetPrevSelectedEntity(Long &, Long &) override { return a::ok; }
    status SetPrevSelectedEntity(Long, Long) override { return a::ok; }
    status SelObjectsGetTotalEntities(Long *r) override { return *r = 0, a::ok; }
    status SelObjectsGetNumOfCams(Long *r) override { return *r = 0, a::ok; }
    status SelObjectsGetNumOfGrps(Long *r) override { return *r = 0, a::ok; }
    status SelObjectsGetNumOfLights(Long *r) override { return *r = 0, a::ok; }
    status SelObjectsGetNumOfTracks(Long *r) override { return *r = 0, a::ok; }
    status SelObjectsGetCam(Long, Long *r) override { return *r = 0, a::ok; }
    status SelObjectsGetGrp(Long, Long *r) override { return *r = 0, a::ok; }
    status SelObjectsGetLight(Long, Long *r) override { return *r = 0, a::ok; }
    status SelObjectsGetTrack(Long, Long *r) override { return *r = 0, a::ok; }
    status SelObjectsReset() override { return a::ok; }
    status SelObjectsAddCam(Long) override { return a::ok; }
    status SelObjectsAddGrp(Long) override { return a::ok; }
    status SelObjectsAddLight(Long) override { return a::ok; }
    status SelObjectsAddTrack(Long) override { return a::ok; }
    status SelectedEntityChangedPostProcessing() override { return a::ok; }
    status AddPluginAction(Long) override { return a::ok; }
    status AddGroup(Long, Long, Long *r) override { return *r = 0, a::ok; }
    status AddCamera(Long, Long *r) override { return *r = 0, a::ok; }
    status AddLight(Long, Long *r) override { return *r = 0, a::ok; }
    status AddTrack(Long, Long *r) override { return *r = 0, a::ok; }
    status RemoveGroup(Long, Long *r) override { return *r = 0, a::ok; }
    status RemoveCamera(Long, Long *r) override { return *r = 0, a::ok; }
    status RemoveLight(Long, Long *r) override { return *r = 0, a::ok; }
    status RemoveTrack(Long, Long *r) override { return *r = 0, a::ok; }
    status HideUnhideGroup(Long, bool, Long *r) override { return *r = 0, a::ok; }
    status HideUnhideCamera(Long, bool, Long *r) override { return *r = 0, a::ok; }
    status HideUnhideLight(Long, bool, Long *r) override { return *r = 0, a::ok; }
    status Busy(bool) override { return a::ok; }
    status ClearUndoRedoObject() override { return a::ok; }
    status SetStatusString(std::string &) override { return a::ok; }
    status SetStatusBarToProgressMode(bool) override { return a::ok; }
    status SetStatusProgressMax(Long) override { return a::ok; }
    status SetStatusProgressCurrent(Long) override { return a::ok; }
    status UpdateCamerasSingle(Long) override { return a::ok; }
    status UpdateCameras() override { return a::ok; }
    status LogMessage(const std::string &, Long &) override { return a::ok; }
    status ReportError(Long, const std::string &, const std::string &) override { return a::ok; }
    status GetAppLCID(Long *r) override { return *r = 409, a::ok; }
    status GetAppDecimalAccuracy(Long *r) override { return *r = 2, a::ok; }
    status engine_member(int position, std::vector<Value> &arguments, Value &result) override {
        return bridge_.call(position, arguments, result);
    }
    void *query_interface(const std::string &iid) override {
        if (iid == kEngineCallsIid && offer_engine_calls) return static_cast<EngineCalls *>(this);
        return IBraxeltoHobrin::query_interface(iid);
    }
    bool call_engine_member_directly(int position, std::vector<Value> &arguments, Value &result,
                                     status &outcome) override {
        const bool taken = bridge_.call_directly(position, arguments, result, outcome);
        direct_calls += taken;
        return taken;
    }

    // Whether the host offers EngineCalls (asked for when the facade is given the host), and how
    // many calls it took through them.
    bool offer_engine_calls = true;
    int direct_calls = 0;

private:
    braxel::engine::EngineBridge bridge_;
};

// A facade made by the library's factory, given a new BridgeHost unless `with_host` is false.
Object facade(bool with_host = true);
// A facade made by the library's factory, given `host`.
Object facade_over(Object host);
// Binds the editor's engine calls to a library from now on (forgetting the earlier one).
void use_engine(const std::string &library);

}  // namespace bridge_test
