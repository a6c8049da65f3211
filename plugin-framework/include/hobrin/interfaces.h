#pragma once
// The interfaces of the plug-in framework library as C++ abstract classes, members in interface
// order. Each answers late-bound calls (by name and by dispatch id) from its table, which gives
// every member's name, dispatch id, kind, parameters and result; `query_interface` answers the
// interface's IID with the object.
//
// Every member returns a status (vxp::automation::ok or a failure with the error record set). A
// parameter taken by reference is `T &`; an array (always by reference) is `Array`; a result is
// the last parameter, a pointer.
#include <cstdint>
#include <string>

#include <vxplatform/automation.h>
#include <vxplatform/automation_thunks.h>

#include "hobrin/identity.h"

#define HOBRIN_API __attribute__((visibility("default")))

namespace hobrin {

using vxp::automation::status;
using Object = vxp::automation::ref<vxp::automation::object>;
using Array = vxp::automation::array_arg;
using Value = vxp::automation::value;
using Long = std::int32_t;
using Integer = std::int16_t;

// The tables of the six interfaces.
HOBRIN_API const vxp::automation::interface_info &plug_interface();
HOBRIN_API const vxp::automation::interface_info &host_interface();
HOBRIN_API const vxp::automation::interface_info &facade_interface();
HOBRIN_API const vxp::automation::interface_info &multiple_selection_interface();
HOBRIN_API const vxp::automation::interface_info &undo_stack_interface();
HOBRIN_API const vxp::automation::interface_info &action_interface();

// The base of the six: late binding from one table.
class HOBRIN_API Dispatched : public vxp::automation::object {
public:
    explicit Dispatched(const vxp::automation::interface_info &table) : table_(table) {}
    std::int32_t id_of_name(const std::string &name) const override;
    status invoke(std::int32_t id, std::vector<Value> &arguments, Value &result) override;
    void *query_interface(const std::string &iid) override;
    const vxp::automation::interface_info &table() const { return table_; }

private:
    const vxp::automation::interface_info &table_;
};

// The contract every plug-in implements; the editor drives it.
class HOBRIN_API IPlug : public Dispatched {
public:
    IPlug() : Dispatched(plug_interface()) {}
    virtual status NewWorldLoaded() = 0;                                                // 0
    virtual status SetHost(Object &host) = 0;                                           // 1
    virtual status get_PluginType(Long *result) = 0;                                    // 2
    virtual status Undo() = 0;                                                          // 3
    virtual status Redo() = 0;                                                          // 4
    virtual status SelectedEntityChanged() = 0;                                         // 5
    virtual status ViewPortClick(Integer &Index) = 0;                                   // 6
    virtual status ViewPortMouseUp(Integer &Index, Integer &Button, Integer &Shift, float &x, float &y,
                                   bool *result) = 0;                                   // 7
    virtual status ViewPortMouseDown(Integer &Index, Integer &Button, Integer &Shift, float &x, float &y,
                                     bool *result) = 0;                                 // 8
    virtual status ViewPortMouseMove(Integer &Index, Integer &Button, Integer &Shift, float &x, float &y,
                                     bool *result) = 0;                                 // 9
    virtual status ViewPortPaint(Integer Index, Long DC) = 0;                           // 10
    virtual status get_Caption(std::string *result) = 0;                                // 11
    virtual status get_ViewMenuEntry(std::string *result) = 0;                          // 12
    virtual status get_PluginActive(bool *result) = 0;                                  // 13
    virtual status SetRootGroup(Long Grp) = 0;                                          // 14
    virtual status get_CompatibleBraxelVersion(Long *result) = 0;                       // 15
    virtual status get_MyPluginIndex(Long *result) = 0;                                 // 16
    virtual status put_MyPluginIndex(Long v) = 0;                                       // 17
    virtual status SetApplicationLCID(Long LCID) = 0;                                   // 18
    virtual status KeyPress(Integer KeyCode, Integer Shift) = 0;                        // 19
    virtual status get_CanImport(bool *result) = 0;                                     // 20
    virtual status get_CanExport(bool *result) = 0;                                     // 21
    virtual status Import(Long *result) = 0;                                            // 22
    virtual status Export(Long *result) = 0;                                            // 23
    virtual status GetToolbarObject(Object *result) = 0;                                // 24
    virtual status ResetToolbar() = 0;                                                  // 25
    virtual status SaveToolbar() = 0;                                                   // 26
    virtual status RestoreToolbar() = 0;                                                // 27
    virtual status get_CoolbarIndex(Long *result) = 0;                                  // 28
    virtual status put_CoolbarIndex(Long v) = 0;                                        // 29
    virtual status get_CoolbarBandIndex(Long *result) = 0;                              // 30
    virtual status put_CoolbarBandIndex(Long v) = 0;                                    // 31
    virtual status get_ToolbarPluginRank(Long *result) = 0;                             // 32
    virtual status put_ToolbarPluginRank(Long v) = 0;                                   // 33
    virtual status SetPlugParent(Object &PlugParent) = 0;                               // 34
    virtual status ResetPlugParent() = 0;                                               // 35
};

// The host contract, which the editor's main window implements. Positions 0 to 44 are the editor
// services; 45 to 614, the engine mirror, are generated from the table of engine exports.
class HOBRIN_API IBraxeltoHobrin : public Dispatched {
public:
    IBraxeltoHobrin() : Dispatched(host_interface()) {}
    virtual status GetCurrentViewPortHwnd(Long *result) = 0;                            // 0
    virtual status GetCurrentCamera(Long *result) = 0;                                  // 1
    virtual status GetSelectedEntity(Long &EntityType, Long &EntityHandle) = 0;         // 2
    virtual status SetSelectedEntity(Long EntityType, Long EntityHandle) = 0;           // 3
    virtual status GetPrevSelectedEntity(Long &EntityType, Long &EntityHandle) = 0;     // 4
    virtual status SetPrevSelectedEntity(Long EntityType, Long EntityHandle) = 0;       // 5
    virtual status SelObjectsGetTotalEntities(Long *result) = 0;                        // 6
    virtual status SelObjectsGetNumOfCams(Long *result) = 0;                            // 7
    virtual status SelObjectsGetNumOfGrps(Long *result) = 0;                            // 8
    virtual status SelObjectsGetNumOfLights(Long *result) = 0;                          // 9
    virtual status SelObjectsGetNumOfTracks(Long *result) = 0;                          // 10
    virtual status SelObjectsGetCam(Long Indx, Long *result) = 0;                       // 11
    virtual status SelObjectsGetGrp(Long Indx, Long *result) = 0;                       // 12
    virtual status SelObjectsGetLight(Long Indx, Long *result) = 0;                     // 13
    virtual status SelObjectsGetTrack(Long Indx, Long *result) = 0;                     // 14
    virtual status SelObjectsReset() = 0;                                               // 15
    virtual status SelObjectsAddCam(Long camera) = 0;                                   // 16
    virtual status SelObjectsAddGrp(Long Grp) = 0;                                      // 17
    virtual status SelObjectsAddLight(Long Light) = 0;                                  // 18
    virtual status SelObjectsAddTrack(Long track) = 0;                                  // 19
    virtual status SelectedEntityChangedPostProcessing() = 0;                           // 20
    virtual status AddPluginAction(Long PluginIndex) = 0;                               // 21
    virtual status AddGroup(Long Group, Long FatherGrp, Long *result) = 0;              // 22 (FatherGrp optional, 0)
    virtual status AddCamera(Long Handle, Long *result) = 0;                            // 23
    virtual status AddLight(Long Handle, Long *result) = 0;                             // 24
    virtual status AddTrack(Long Handle, Long *result) = 0;                             // 25
    virtual status RemoveGroup(Long Group, Long *result) = 0;                           // 26
    virtual status RemoveCamera(Long Handle, Long *result) = 0;                         // 27
    virtual status RemoveLight(Long Handle, Long *result) = 0;                          // 28
    virtual status RemoveTrack(Long Handle, Long *result) = 0;                          // 29
    virtual status HideUnhideGroup(Long Group, bool Hide, Long *result) = 0;            // 30
    virtual status HideUnhideCamera(Long Handle, bool Hide, Long *result) = 0;          // 31
    virtual status HideUnhideLight(Long Handle, bool Hide, Long *result) = 0;           // 32
    virtual status Busy(bool ResetBusy) = 0;                                            // 33
    virtual status ClearUndoRedoObject() = 0;                                           // 34
    virtual status SetStatusString(std::string &Str) = 0;                               // 35
    virtual status SetStatusBarToProgressMode(bool ProgressMode) = 0;                   // 36
    virtual status SetStatusProgressMax(Long Value) = 0;                                // 37
    virtual status SetStatusProgressCurrent(Long Value) = 0;                            // 38
    virtual status UpdateCamerasSingle(Long Index) = 0;                                 // 39
    virtual status UpdateCameras() = 0;                                                 // 40
    virtual status LogMessage(const std::string &Message, Long &MsgType) = 0;           // 41
    virtual status ReportError(Long lNumber, const std::string &sDescription,
                               const std::string &sLocation) = 0;                       // 42
    virtual status GetAppLCID(Long *result) = 0;                                        // 43
    virtual status GetAppDecimalAccuracy(Long *result) = 0;                             // 44
    // The engine mirror, positions 45 to 614: each member calls one engine export (58 and 59 the
    // host's own group walks). Its rows are generated from the table of engine exports; every one
    // reaches this body with its position and its arguments checked against its row.
    virtual status engine_member(int position, std::vector<Value> &arguments, Value &result) = 0;
};

// What a host object may offer beside late binding, asked for with kEngineCallsIid: the facade
// calls an engine mirror member with its caller's own arguments, without the row of references it
// would make for a late-bound call and without the argument checks made twice on the way. It is
// not an object: it lives as long as the host object that answered it.
class EngineCalls {
public:
    // Calls the mirror member at `position` (45 to 614, the member's dispatch id less
    // host_dispid(0)) with `arguments` as the facade's caller holds them, when the call can neither
    // fail nor convert: the right number of arguments, each of exactly the kind its parameter
    // takes, the export bound. True then, with `outcome` the call's status and the same writes and
    // result as the late-bound call. False otherwise, before anything is read into the engine or
    // written: the caller makes the late-bound call, which gives every error its usual number and
    // text. The caller holds a reference to the host object for the call.
    virtual bool call_engine_member_directly(int position, std::vector<Value> &arguments, Value &result,
                                             status &outcome) = 0;

protected:
    ~EngineCalls() = default;
};

// A plug-in's undo record.
class HOBRIN_API ActionUndoRedo : public Dispatched {
public:
    ActionUndoRedo() : Dispatched(action_interface()) {}
    virtual status Undo() = 0;  // 0
    virtual status Redo() = 0;  // 1
};

// A plug-in's own undo stack of records (newest first) and its cursor.
class HOBRIN_API UndoRedoStack : public Dispatched {
public:
    UndoRedoStack() : Dispatched(undo_stack_interface()) {}
    virtual status Push(Object &Action) = 0;          // 0
    virtual status GetUndoObject(Object *result) = 0;  // 1
    virtual status GetRedoObject(Object *result) = 0;  // 2
};

// Four lists of engine handles (groups, cameras, lights, tracks) and their counts.
class HOBRIN_API MultipleSelection : public Dispatched {
public:
    MultipleSelection() : Dispatched(multiple_selection_interface()) {}
    virtual status get_NumOfGrps(Long *result) = 0;       // 0
    virtual status put_NumOfGrps(Long v) = 0;             // 1
    virtual status get_NumOfCams(Long *result) = 0;       // 2
    virtual status put_NumOfCams(Long v) = 0;             // 3
    virtual status get_NumOfLights(Long *result) = 0;     // 4
    virtual status put_NumOfLights(Long v) = 0;           // 5
    virtual status get_NumOfTracks(Long *result) = 0;     // 6
    virtual status put_NumOfTracks(Long v) = 0;           // 7
    virtual status get_TotalEntities(Long *result) = 0;   // 8
    virtual status put_TotalEntities(Long v) = 0;         // 9
    virtual status AddGrpHandles(Long &Grp) = 0;          // 10
    virtual status AddLightHandles(Long &Light) = 0;      // 11
    virtual status AddCamHandles(Long &Cam) = 0;          // 12
    virtual status AddTrackHandles(Long &Trk) = 0;        // 13
    virtual status GetGrp(Long &Index, Long *result) = 0;    // 14
    virtual status GetLight(Long &Index, Long *result) = 0;  // 15
    virtual status GetCam(Long &Index, Long *result) = 0;    // 16
    virtual status GetTrack(Long &Index, Long *result) = 0;  // 17
    virtual status Reset() = 0;                              // 18
};

// The facade through which a plug-in reaches the editor and the engine.
class HOBRIN_API PluginFramework : public Dispatched {
public:
    PluginFramework() : Dispatched(facade_interface()) {}
    virtual status SetHost(Object &host) = 0;                                            // 0
    virtual status GetToolbarWidth(Object &Tlbr, Long *result) = 0;                      // 1
    // Positions 2 to 568, the engine members, each bearing the name of an engine export, are rows
    // of the table generated from the table of engine exports: each forwards to the host member of
    // its name. A C++ caller reaches them late-bound, by name or dispatch id.
    virtual status GetClickedGroup(Long WindowHwnd, Long CurrCam, Long x, Long y, Long *result) = 0;  // 569
    virtual status set_vector(Array Vec, double x, double y, double Z) = 0;              // 570
    virtual status ImageOfPtOnLine(Array SourcePoint, Array Point1OnLine, Array Point2OnLine,
                                   Array ImageOfPt) = 0;                                 // 571
    virtual status GetDistBetwPts(Array Pt1, Array Pt2, double *result) = 0;             // 572
    virtual status copy_vector(Array dst, Array src, Value *result) = 0;                 // 573
    virtual status ImageOfPointOnPlane(Array SourcePoint, Array Plane, Array ImageOfPt) = 0;  // 574
    virtual status GetPlaneDefinedByPtsPQR(Array P, Array Q, Array R, Array ResultPlane) = 0;  // 575
    virtual status Draw_line(Array Apoint3d, Array Bpoint3d, Long DC) = 0;               // 576
    virtual status Draw_Point(Array Pt3d, Long DC) = 0;                                  // 577
    virtual status MovePoint(Array DestPt, Array sourcePt, Array direction, bool UseReverseOfSpecifiedDir,
                             double Distance, double Zoffset) = 0;                       // 578
    virtual status Reverse_Vector(Array src) = 0;                                        // 579
    virtual status Vector_Avg(Array VecA, Array VecB, Array Result) = 0;                 // 580
    virtual status GetDistanceOfPtFromPlane(Array Pt, Array Plane, double *result) = 0;  // 581
    virtual status Normalize_vector(Array src, Array dst, Value *result) = 0;            // 582
    virtual status IsStringNumeric(std::string &strVal, bool *result) = 0;               // 583
    virtual status GetEntityName(Long entity, std::string *result) = 0;                  // 584
    virtual status VORNIXGroupSetColor(Long Grp, Long red, Long green, Long blue) = 0;   // 585
    virtual status GetScalerProduct3D(Array Vec1, Array Vec2, double *result) = 0;       // 586
    virtual status GetVectorProduct3D(Array Vec1, Array Vec2, Array Result) = 0;         // 587
    virtual status angleBetVectors(Array A, Array B, double *result) = 0;                // 588
    virtual status angleBetVectors2D(Array A, Array B, double *result) = 0;              // 589
    virtual status Atn2(double Denominator, double Numerator, double *result) = 0;       // 590
    virtual status Color_ConvertLongToBytes(Long Color, Array ClrByte) = 0;              // 591
    virtual status add_vector(Array dst, Array src, Value *result) = 0;                  // 592
    virtual status sub_vector(Array subtract_vector, Array from_vector, Array ResultVec, Value *result) = 0;  // 593
    virtual status mul_vector(Array src, double mfactor, Value *result) = 0;             // 594
    virtual status CosInvA_by_B_acute(double A, double B, double *result) = 0;           // 595
    virtual status ImageOfVecOnPlane(Array SourceVec, Array Plane, Array destVec) = 0;   // 596
    virtual status ImageOfPtOnLine_long(Array SourcePoint, Array Point1OnLine, Array Point2OnLine,
                                        Array ImageOfPt) = 0;                            // 597
    virtual status SetVectorLength(Array Vec, double &Length) = 0;                       // 598
    virtual status IntersectionOfLineAndSphere(Array LinePt1, Array LinePt2, Array SphereCtr, double &SphereRadius,
                                               Array IntPt, Long *result) = 0;           // 599
    virtual status IntersectionOfLineAndPlane(Array LinePt1, Array LinePt2, Array Plane, Array Intersection,
                                              Long *result) = 0;                         // 600
    virtual status IntersectionOfLineSegmentAndPlane(Array LinePt1, Array LinePt2, Array Plane, Array Intersection,
                                                     Long *result) = 0;                  // 601
    virtual status GetVecLength(Array Vec, double *result) = 0;                          // 602
    virtual status GetSquaredDistBetwPts(Array Pt1, Array Pt2, double *result) = 0;      // 603
    virtual status GetDistBetwPts_Long(Array Pt1, Array Pt2, double *result) = 0;        // 604
    virtual status GetAngleBetwPlaneAndVector(Array Plane, Array Vec, double *result) = 0;  // 605
    virtual status FindIntersectionOf2LineSegs2D(Array L1P1, Array L1P2, Array L2P1, Array L2P2, Array IntPt,
                                                 Long *result) = 0;                      // 606
    // The editor services, 607 to 647: each forwards to the host member of its name.
    virtual status GetCurrentViewPortHwnd(Long *result) = 0;                             // 607
    virtual status GetCurrentCamera(Long *result) = 0;                                   // 608
    virtual status GetSelectedEntity(Long &EntityType, Long &EntityHandle) = 0;          // 609
    virtual status SetSelectedEntity(Long EntityType, Long EntityHandle) = 0;            // 610
    virtual status GetPrevSelectedEntity(Long &EntityType, Long &EntityHandle) = 0;      // 611
    virtual status SetPrevSelectedEntity(Long EntityType, Long EntityHandle) = 0;        // 612
    virtual status SelObjects_GetTotalEntities(Long *result) = 0;                        // 613
    virtual status SelObjects_GetNumOfCams(Long *result) = 0;                            // 614
    virtual status SelObjects_GetNumOfGrps(Long *result) = 0;                            // 615
    virtual status SelObjects_GetNumOfLights(Long *result) = 0;                          // 616
    virtual status SelObjects_GetNumOfTracks(Long *result) = 0;                          // 617
    virtual status SelObjects_GetCam(Long Indx, Long *result) = 0;                       // 618
    virtual status SelObjects_GetGrp(Long Indx, Long *result) = 0;                       // 619
    virtual status SelObjects_GetLight(Long Indx, Long *result) = 0;                     // 620
    virtual status SelObjects_GetTrack(Long Indx, Long *result) = 0;                     // 621
    virtual status SelObjects_Reset() = 0;                                               // 622
    virtual status SelObjects_AddCam(Long camera) = 0;                                   // 623
    virtual status SelObjects_AddGrp(Long Grp) = 0;                                      // 624
    virtual status SelObjects_AddLight(Long Light) = 0;                                  // 625
    virtual status SelObjects_AddTrack(Long track) = 0;                                  // 626
    virtual status UpdateCamerasSingle(Long Index) = 0;                                  // 627
    virtual status UpdateCameras() = 0;                                                  // 628
    virtual status SelectedEntityChangedPostProcessing() = 0;                            // 629
    virtual status AddPluginAction(Long PluginIndex) = 0;                                // 630
    virtual status AddGroup(Long GroupHandle, Long FatherGrp, Long *result) = 0;         // 631 (FatherGrp optional, 0)
    virtual status AddCamera(Long CameraHandle, Long *result) = 0;                       // 632
    virtual status AddLight(Long LightHandle, Long *result) = 0;                         // 633
    virtual status AddTrack(Long TrackHandle, Long *result) = 0;                         // 634
    virtual status HideUnhideGroup(Long GroupHandle, bool Hide, Long *result) = 0;       // 635
    virtual status HideUnhideCamera(Long CameraHandle, bool Hide, Long *result) = 0;     // 636
    virtual status HideUnhideLight(Long LightHandle, bool Hide, Long *result) = 0;       // 637
    virtual status Busy(bool ResetBusy) = 0;                                             // 638
    virtual status SetStatusString(std::string &Str) = 0;                                // 639
    virtual status SetStatusBarToProgressMode(bool ProgressMode) = 0;                    // 640
    virtual status SetStatusProgressMax(Long Value) = 0;                                 // 641
    virtual status SetStatusProgressCurrent(Long Value) = 0;                             // 642
    virtual status LogMessage(const std::string &Message, Long &MsgType) = 0;            // 643
    virtual status ReportError(Long lNumber, const std::string &sDescription,
                               const std::string &sLocation) = 0;                        // 644
    virtual status GetAppLCID(Long *result) = 0;                                         // 645
    virtual status GetAppDecimalAccuracy(Long *result) = 0;                              // 646
    virtual status ClearUndoRedoObject() = 0;                                            // 647
};

}  // namespace hobrin
