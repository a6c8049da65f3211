// The tables of the six interfaces: every member at its position with its name, dispatch id,
// kind, parameters and result, and the thunk to the C++ member of the same place.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "facade_impl.h"
#include "hobrin/interfaces.h"
#include "rows.h"

namespace hobrin {

using namespace rows;
using vxp::automation::thunk_of;

// The member pointer is a template argument, so each member gets a thunk function of its own and
// the row needs only a plain function pointer. The argument may go through a local alias: with C =
// IPlug, T(C::Undo) is &thunk_of<&C::Undo>::call.
#define T(member) &thunk_of<&member>::call

// Returns the same object at each call. The index further down knows a table by its address, so a
// table returned by value or rebuilt would be indexed anew each time. A row's place in the list is
// its position; the ids are given separately, so they don't follow from the order.
const interface_info &plug_interface() {
    using C = IPlug;
    // Static because info keeps a pointer to these rows. The read and the write of a property,
    // such as MyPluginIndex, are two rows with one name and one id; only the call kind tells them
    // apart.
    static const member_info m[] = {
        method("NewWorldLoaded", method_id(0x68), vt::None, {}, T(C::NewWorldLoaded)),
        method("SetHost", method_id(0x69), vt::None, {ObjRef("host")}, T(C::SetHost)),
        get("PluginType", property_id(0x67), vt::Long, T(C::get_PluginType)),
        method("Undo", method_id(0x6A), vt::None, {}, T(C::Undo)),
        method("Redo", method_id(0x6B), vt::None, {}, T(C::Redo)),
        method("SelectedEntityChanged", method_id(0x6C), vt::None, {}, T(C::SelectedEntityChanged)),
        method("ViewPortClick", method_id(0x6D), vt::None, {IntRef("Index")}, T(C::ViewPortClick)),
        method("ViewPortMouseUp", method_id(0x6E), vt::Boolean,
               {IntRef("Index"), IntRef("Button"), IntRef("Shift"), SingleRef("x"), SingleRef("y")}, T(C::ViewPortMouseUp)),
        method("ViewPortMouseDown", method_id(0x6F), vt::Boolean,
               {IntRef("Index"), IntRef("Button"), IntRef("Shift"), SingleRef("x"), SingleRef("y")}, T(C::ViewPortMouseDown)),
        method("ViewPortMouseMove", method_id(0x70), vt::Boolean,
               {IntRef("Index"), IntRef("Button"), IntRef("Shift"), SingleRef("x"), SingleRef("y")}, T(C::ViewPortMouseMove)),
        method("ViewPortPaint", method_id(0x71), vt::None, {Int("Index"), Lng("DC")}, T(C::ViewPortPaint)),
        get("Caption", property_id(0x66), vt::String, T(C::get_Caption)),
        get("ViewMenuEntry", property_id(0x65), vt::String, T(C::get_ViewMenuEntry)),
        get("PluginActive", property_id(0x64), vt::Boolean, T(C::get_PluginActive)),
        method("SetRootGroup", method_id(0x72), vt::None, {Lng("Grp")}, T(C::SetRootGroup)),
        get("CompatibleBraxelVersion", property_id(0x63), vt::Long, T(C::get_CompatibleBraxelVersion)),
        get("MyPluginIndex", property_id(0x62), vt::Long, T(C::get_MyPluginIndex)),
        put("MyPluginIndex", property_id(0x62), vt::Long, T(C::put_MyPluginIndex)),
        method("SetApplicationLCID", method_id(0x73), vt::None, {Lng("LCID")}, T(C::SetApplicationLCID)),
        method("KeyPress", method_id(0x74), vt::None, {Int("KeyCode"), Int("Shift")}, T(C::KeyPress)),
        get("CanImport", property_id(0x61), vt::Boolean, T(C::get_CanImport)),
        get("CanExport", property_id(0x60), vt::Boolean, T(C::get_CanExport)),
        method("Import", method_id(0x75), vt::Long, {}, T(C::Import)),
        method("Export", method_id(0x76), vt::Long, {}, T(C::Export)),
        method("GetToolbarObject", method_id(0x77), vt::Object, {}, T(C::GetToolbarObject)),
        method("ResetToolbar", method_id(0x78), vt::None, {}, T(C::ResetToolbar)),
        method("SaveToolbar", method_id(0x79), vt::None, {}, T(C::SaveToolbar)),
        method("RestoreToolbar", method_id(0x7A), vt::None, {}, T(C::RestoreToolbar)),
        get("CoolbarIndex", property_id(0x5F), vt::Long, T(C::get_CoolbarIndex)),
        put("CoolbarIndex", property_id(0x5F), vt::Long, T(C::put_CoolbarIndex)),
        get("CoolbarBandIndex", property_id(0x5E), vt::Long, T(C::get_CoolbarBandIndex)),
        put("CoolbarBandIndex", property_id(0x5E), vt::Long, T(C::put_CoolbarBandIndex)),
        get("ToolbarPluginRank", property_id(0x5D), vt::Long, T(C::get_ToolbarPluginRank)),
        put("ToolbarPluginRank", property_id(0x5D), vt::Long, T(C::put_ToolbarPluginRank)),
        method("SetPlugParent", method_id(0x7B), vt::None, {ObjRef("PlugParent")}, T(C::SetPlugParent)),
        method("ResetPlugParent", method_id(0x7C), vt::None, {}, T(C::ResetPlugParent)),
    };
    static const interface_info info{kPlugClass.interface_name, kPlugClass.iid, m, std::size(m)};
    return info;
}

namespace {

// One engine member: its places in the facade (-1 for none) and in the host's mirror, its names
// there, its result and parameters (as the facade names them), and the mirror's parameter names.
struct engine_row {
    int facade;
    // Used as an index into the host's rows without a check: it must lie below kHostClass.members,
    // and above 44 so as not to overwrite an editor service.
    int host;
    const char *facade_name;
    const char *host_name;
    vt result;
    // Holds for params and mirror_params alike, so both arrays need this many entries.
    std::uint8_t count;
    param_info params[vxp::automation::max_params];
    // Replaces only the name of the parameter at the same index; kind, element kind and flags come
    // from params, which keeps the two interfaces in step.
    const char *mirror_params[vxp::automation::max_params];
};

// Read by both host_rows and facade_rows: one entry here gives a row in the mirror and, unless its
// facade place is negative, a second one in the facade.
const engine_row kEngineRows[] = {
#include "hobrin_engine_members.inc"
};

// A mirror member reaches the host's engine body with its position.
status engine_thunk(vxp::automation::object &self, std::vector<Value> &arguments, Value &result,
                    const member_info &info) {
    // The cast is unchecked, so this thunk may stand only in the rows of the host table, where
    // self is known to be an IBraxeltoHobrin.
    auto &host = static_cast<IBraxeltoHobrin &>(self);
    // The engine body is reached only with arguments that passed the check against the row;
    // otherwise the status goes back to the caller and engine_member isn't called.
    status st = vxp::automation::check_arguments(info, arguments);
    if (st != vxp::automation::ok) return st;
    // The position is the distance of info from the table's first row, so info must be a reference
    // into that very table. The row at members + 45 gives 45, while a copy of it would give a
    // meaningless number. Dispatched::invoke passes the row in place for this reason.
    return host.engine_member(static_cast<int>(&info - host.table().members), arguments, result);
}

// The editor services of the host, positions 0 to 44.
std::vector<member_info> host_rows() {
    using C = IBraxeltoHobrin;
    // Here the order of the rows is the position: a row put in or taken out shifts those after it,
    // and with them their ids and the place the engine rows expect. The id 0 is a filler that the
    // last loop replaces.
    std::vector<member_info> m = {
        method("GetCurrentViewPortHwnd", 0, vt::Long, {}, T(C::GetCurrentViewPortHwnd)),
        method("GetCurrentCamera", 0, vt::Long, {}, T(C::GetCurrentCamera)),
        method("GetSelectedEntity", 0, vt::None, {LongRef("EntityType"), LongRef("EntityHandle")}, T(C::GetSelectedEntity)),
        method("SetSelectedEntity", 0, vt::None, {Lng("EntityType"), Lng("EntityHandle")}, T(C::SetSelectedEntity)),
        method("GetPrevSelectedEntity", 0, vt::None, {LongRef("EntityType"), LongRef("EntityHandle")},
               T(C::GetPrevSelectedEntity)),
        method("SetPrevSelectedEntity", 0, vt::None, {Lng("EntityType"), Lng("EntityHandle")}, T(C::SetPrevSelectedEntity)),
        method("SelObjectsGetTotalEntities", 0, vt::Long, {}, T(C::SelObjectsGetTotalEntities)),
        method("SelObjectsGetNumOfCams", 0, vt::Long, {}, T(C::SelObjectsGetNumOfCams)),
        method("SelObjectsGetNumOfGrps", 0, vt::Long, {}, T(C::SelObjectsGetNumOfGrps)),
        method("SelObjectsGetNumOfLights", 0, vt::Long, {}, T(C::SelObjectsGetNumOfLights)),
        method("SelObjectsGetNumOfTracks", 0, vt::Long, {}, T(C::SelObjectsGetNumOfTracks)),
        method("SelObjectsGetCam", 0, vt::Long, {Lng("Indx")}, T(C::SelObjectsGetCam)),
        method("SelObjectsGetGrp", 0, vt::Long, {Lng("Indx")}, T(C::SelObjectsGetGrp)),
        method("SelObjectsGetLight", 0, vt::Long, {Lng("Indx")}, T(C::SelObjectsGetLight)),
        method("SelObjectsGetTrack", 0, vt::Long, {Lng("Indx")}, T(C::SelObjectsGetTrack)),
        method("SelObjectsReset", 0, vt::None, {}, T(C::SelObjectsReset)),
        method("SelObjectsAddCam", 0, vt::None, {Lng("camera")}, T(C::SelObjectsAddCam)),
        method("SelObjectsAddGrp", 0, vt::None, {Lng("Grp")}, T(C::SelObjectsAddGrp)),
        method("SelObjectsAddLight", 0, vt::None, {Lng("Light")}, T(C::SelObjectsAddLight)),
        method("SelObjectsAddTrack", 0, vt::None, {Lng("track")}, T(C::SelObjectsAddTrack)),
        method("SelectedEntityChangedPostProcessing", 0, vt::None, {}, T(C::SelectedEntityChangedPostProcessing)),
        method("AddPluginAction", 0, vt::None, {Lng("PluginIndex")}, T(C::AddPluginAction)),
        method("AddGroup", 0, vt::Long, {Lng("Group"), LongOpt("FatherGrp")}, T(C::AddGroup)),
        method("AddCamera", 0, vt::Long, {Lng("Handle")}, T(C::AddCamera)),
        method("AddLight", 0, vt::Long, {Lng("Handle")}, T(C::AddLight)),
        method("AddTrack", 0, vt::Long, {Lng("Handle")}, T(C::AddTrack)),
        method("RemoveGroup", 0, vt::Long, {Lng("Group")}, T(C::RemoveGroup)),
        method("RemoveCamera", 0, vt::Long, {Lng("Handle")}, T(C::RemoveCamera)),
        method("RemoveLight", 0, vt::Long, {Lng("Handle")}, T(C::RemoveLight)),
        method("RemoveTrack", 0, vt::Long, {Lng("Handle")}, T(C::RemoveTrack)),
        method("HideUnhideGroup", 0, vt::Long, {Lng("Group"), Bool("Hide")}, T(C::HideUnhideGroup)),
        method("HideUnhideCamera", 0, vt::Long, {Lng("Handle"), Bool("Hide")}, T(C::HideUnhideCamera)),
        method("HideUnhideLight", 0, vt::Long, {Lng("Handle"), Bool("Hide")}, T(C::HideUnhideLight)),
        method("Busy", 0, vt::None, {Bool("ResetBusy")}, T(C::Busy)),
        method("ClearUndoRedoObject", 0, vt::None, {}, T(C::ClearUndoRedoObject)),
        method("SetStatusString", 0, vt::None, {StrRef("Str")}, T(C::SetStatusString)),
        method("SetStatusBarToProgressMode", 0, vt::None, {Bool("ProgressMode")}, T(C::SetStatusBarToProgressMode)),
        method("SetStatusProgressMax", 0, vt::None, {Lng("Value")}, T(C::SetStatusProgressMax)),
        method("SetStatusProgressCurrent", 0, vt::None, {Lng("Value")}, T(C::SetStatusProgressCurrent)),
        method("UpdateCamerasSingle", 0, vt::None, {Lng("Index")}, T(C::UpdateCamerasSingle)),
        method("UpdateCameras", 0, vt::None, {}, T(C::UpdateCameras)),
        method("LogMessage", 0, vt::None, {Str("Message"), LongRef("MsgType")}, T(C::LogMessage)),
        method("ReportError", 0, vt::None, {Lng("lNumber"), Str("sDescription"), Str("sLocation")}, T(C::ReportError)),
        method("GetAppLCID", 0, vt::Long, {}, T(C::GetAppLCID)),
        method("GetAppDecimalAccuracy", 0, vt::Long, {}, T(C::GetAppDecimalAccuracy)),
    };
    // Must come before the engine rows are written, since they are stored by index. If
    // kHostClass.members is 615, the 45 rows above stay and 570 blank ones follow for the engine
    // members.
    m.resize(static_cast<std::size_t>(kHostClass.members));
    for (const engine_row &r : kEngineRows) {
        member_info &row = m[static_cast<std::size_t>(r.host)];
        // The list of parameters is left empty because its length is known only at run time; the
        // count and the parameters are filled in below. All these rows share engine_thunk, which
        // finds out the member from the row's position.
        row = method(r.host_name, 0, r.result, {}, &engine_thunk);
        row.count = r.count;
        for (std::size_t i = 0; i < r.count; ++i) {
            row.params[i] = r.params[i];
            // Comes after the copy of the whole parameter, which would otherwise put the facade's
            // name back.
            row.params[i].name = r.mirror_params[i];
        }
    }
    // The id follows from the final position alone, so this runs once all the rows are in place
    // and overwrites the fillers of both groups.
    for (std::size_t p = 0; p < m.size(); ++p) m[p].dispid = host_dispid(static_cast<int>(p));
    return m;
}

// Builds the facade's table by explicit position instead of by order: two rows at the front, the
// engine members at the places their entries name, the members from 569 to 606, then the editor
// services from kFirstService on. The vector has its full size from the start, so the groups could
// be written in another order.
std::vector<member_info> facade_rows() {
    using C = PluginFramework;
    std::vector<member_info> m(static_cast<std::size_t>(kPluginFrameworkClass.members));
    // Stores without a bounds check and replaces what is there: of two rows given the same
    // position, the later one stays.
    auto at = [&](int p, member_info row) { m[static_cast<std::size_t>(p)] = row; };
    at(0, method("SetHost", 0, vt::None, {ObjRef("host")}, T(C::SetHost)));
    at(1, method("GetToolbarWidth", 0, vt::Long, {ObjRef("Tlbr")}, T(C::GetToolbarWidth)));
    for (const engine_row &r : kEngineRows) {
        // Without the skip, -1 would become a huge unsigned index in at().
        if (r.facade < 0) continue;  // a mirror member no facade member calls
        // Unlike the host's row for the same entry, this one takes facade_name and keeps the
        // parameter names of r.params, so callers see two spellings of one member. The call goes
        // to forward_thunk instead of engine_thunk.
        member_info row = method(r.facade_name, 0, r.result, {}, &forward_thunk);
        row.count = r.count;
        std::copy(r.params, r.params + r.count, row.params);
        at(r.facade, row);
    }
    // From here to 606 the rows are bound by T to C++ members of PluginFramework, so a call runs
    // that member directly and doesn't pass through forward_thunk.
    at(569, method("GetClickedGroup", 0, vt::Long, {Lng("WindowHwnd"), Lng("CurrCam"), Lng("x"), Lng("y")},
                   T(C::GetClickedGroup)));
    at(570, method("set_vector", 0, vt::None, {Doubles("Vec"), Dbl("x"), Dbl("y"), Dbl("Z")}, T(C::set_vector)));
    at(571, method("ImageOfPtOnLine", 0, vt::None,
                   {Doubles("SourcePoint"), Doubles("Point1OnLine"), Doubles("Point2OnLine"), Doubles("ImageOfPt")},
                   T(C::ImageOfPtOnLine)));
    at(572, method("GetDistBetwPts", 0, vt::Double, {Doubles("Pt1"), Doubles("Pt2")}, T(C::GetDistBetwPts)));
    at(573, method("copy_vector", 0, vt::Variant, {Doubles("dst"), Doubles("src")}, T(C::copy_vector)));
    at(574, method("ImageOfPointOnPlane", 0, vt::None, {Doubles("SourcePoint"), Doubles("Plane"), Doubles("ImageOfPt")},
                   T(C::ImageOfPointOnPlane)));
    at(575, method("GetPlaneDefinedByPtsPQR", 0, vt::None, {Doubles("P"), Doubles("Q"), Doubles("R"), Doubles("ResultPlane")},
                   T(C::GetPlaneDefinedByPtsPQR)));
    at(576, method("Draw_line", 0, vt::None, {Doubles("Apoint3d"), Doubles("Bpoint3d"), Lng("DC")}, T(C::Draw_line)));
    at(577, method("Draw_Point", 0, vt::None, {Doubles("Pt3d"), Lng("DC")}, T(C::Draw_Point)));
    at(578, method("MovePoint", 0, vt::None,
                   {Doubles("DestPt"), Doubles("sourcePt"), Doubles("direction"), Bool("UseReverseOfSpecifiedDir"),
                    Dbl("Distance"), Dbl("Zoffset")},
                   T(C::MovePoint)));
    at(579, method("Reverse_Vector", 0, vt::None, {Doubles("src")}, T(C::Reverse_Vector)));
    at(580, method("Vector_Avg", 0, vt::None, {Doubles("VecA"), Doubles("VecB"), Doubles("Result")}, T(C::Vector_Avg)));
    at(581, method("GetDistanceOfPtFromPlane", 0, vt::Double, {Doubles("Pt"), Doubles("Plane")},
                   T(C::GetDistanceOfPtFromPlane)));
    at(582, method("Normalize_vector", 0, vt::Variant, {Doubles("src"), Doubles("dst")}, T(C::Normalize_vector)));
    at(583, method("IsStringNumeric", 0, vt::Boolean, {StrRef("strVal")}, T(C::IsStringNumeric)));
    at(584, method("GetEntityName", 0, vt::String, {Lng("entity")}, T(C::GetEntityName)));
    at(585, method("VORNIXGroupSetColor", 0, vt::None, {Lng("Grp"), Lng("red"), Lng("green"), Lng("blue")},
                   T(C::VORNIXGroupSetColor)));
    at(586, method("GetScalerProduct3D", 0, vt::Double, {Doubles("Vec1"), Doubles("Vec2")}, T(C::GetScalerProduct3D)));
    at(587, method("GetVectorProduct3D", 0, vt::None, {Doubles("Vec1"), Doubles("Vec2"), Doubles("Result")},
                   T(C::GetVectorProduct3D)));
    at(588, method("angleBetVectors", 0, vt::Double, {Doubles("A"), Doubles("B")}, T(C::angleBetVectors)));
    at(589, method("angleBetVectors2D", 0, vt::Double, {Doubles("A"), Doubles("B")}, T(C::angleBetVectors2D)));
    // By its parameter names this takes the denominator first, the reverse of std::atan2, whose
    // first argument is the numerator. Arguments given by position depend on this order.
    at(590, method("Atn2", 0, vt::Double, {Dbl("Denominator"), Dbl("Numerator")}, T(C::Atn2)));
    at(591, method("Color_ConvertLongToBytes", 0, vt::None, {Lng("Color"), Bytes("ClrByte")},
                   T(C::Color_ConvertLongToBytes)));
    at(592, method("add_vector", 0, vt::Variant, {Doubles("dst"), Doubles("src")}, T(C::add_vector)));
    // The names put the vector to be subtracted first and the one it is taken from second, so the
    // arguments for a - b are b, a and the result.
    at(593, method("sub_vector", 0, vt::Variant, {Doubles("subtract_vector"), Doubles("from_vector"), Doubles("ResultVec")},
                   T(C::sub_vector)));
    at(594, method("mul_vector", 0, vt::Variant, {Doubles("src"), Dbl("mfactor")}, T(C::mul_vector)));
    at(595, method("CosInvA_by_B_acute", 0, vt::Double, {Dbl("A"), Dbl("B")}, T(C::CosInvA_by_B_acute)));
    at(596, method("ImageOfVecOnPlane", 0, vt::None, {Doubles("SourceVec"), Doubles("Plane"), Doubles("destVec")},
                   T(C::ImageOfVecOnPlane)));
    // A row fixes the element kind of its arrays, so arrays of Long need a member of their own
    // beside ImageOfPtOnLine, which takes Double. GetDistBetwPts_Long is the same case.
    at(597, method("ImageOfPtOnLine_long", 0, vt::None,
                   {Longs("SourcePoint"), Longs("Point1OnLine"), Longs("Point2OnLine"), Longs("ImageOfPt")},
                   T(C::ImageOfPtOnLine_long)));
    // Length is a single value passed by reference, unlike the factor of mul_vector, so the two
    // rows expect different arguments for what looks like the same kind of number.
    at(598, method("SetVectorLength", 0, vt::None, {Doubles("Vec"), DblRef("Length")}, T(C::SetVectorLength)));
    at(599, method("IntersectionOfLineAndSphere", 0, vt::Long,
                   {Doubles("LinePt1"), Doubles("LinePt2"), Doubles("SphereCtr"), DblRef("SphereRadius"), Doubles("IntPt")},
                   T(C::IntersectionOfLineAndSphere)));
    at(600, method("IntersectionOfLineAndPlane", 0, vt::Long,
                   {Doubles("LinePt1"), Doubles("LinePt2"), Doubles("Plane"), Doubles("Intersection")},
                   T(C::IntersectionOfLineAndPlane)));
    at(601, method("IntersectionOfLineSegmentAndPlane", 0, vt::Long,
                   {Doubles("LinePt1"), Doubles("LinePt2"), Doubles("Plane"), Doubles("Intersection")},
                   T(C::IntersectionOfLineSegmentAndPlane)));
    at(602, method("GetVecLength", 0, vt::Double, {Doubles("Vec")}, T(C::GetVecLength)));
    at(603, method("GetSquaredDistBetwPts", 0, vt::Double, {Doubles("Pt1"), Doubles("Pt2")}, T(C::GetSquaredDistBetwPts)));
    at(604, method("GetDistBetwPts_Long", 0, vt::Double, {Longs("Pt1"), Longs("Pt2")}, T(C::GetDistBetwPts_Long)));
    at(605, method("GetAngleBetwPlaneAndVector", 0, vt::Double, {Doubles("Plane"), Doubles("Vec")},
                   T(C::GetAngleBetwPlaneAndVector)));
    at(606, method("FindIntersectionOf2LineSegs2D", 0, vt::Long,
                   {Doubles("L1P1"), Doubles("L1P2"), Doubles("L2P1"), Doubles("L2P2"), Doubles("IntPt")},
                   T(C::FindIntersectionOf2LineSegs2D)));
    // The editor services: every one a forward of the host member of its name.
    const member_info services[] = {
        method("GetCurrentViewPortHwnd", 0, vt::Long, {}, nullptr),
        method("GetCurrentCamera", 0, vt::Long, {}, nullptr),
        method("GetSelectedEntity", 0, vt::None, {LongRef("EntityType"), LongRef("EntityHandle")}, nullptr),
        method("SetSelectedEntity", 0, vt::None, {Lng("EntityType"), Lng("EntityHandle")}, nullptr),
        method("GetPrevSelectedEntity", 0, vt::None, {LongRef("EntityType"), LongRef("EntityHandle")}, nullptr),
        method("SetPrevSelectedEntity", 0, vt::None, {Lng("EntityType"), Lng("EntityHandle")}, nullptr),
        method("SelObjects_GetTotalEntities", 0, vt::Long, {}, nullptr),
        method("SelObjects_GetNumOfCams", 0, vt::Long, {}, nullptr),
        method("SelObjects_GetNumOfGrps", 0, vt::Long, {}, nullptr),
        method("SelObjects_GetNumOfLights", 0, vt::Long, {}, nullptr),
        method("SelObjects_GetNumOfTracks", 0, vt::Long, {}, nullptr),
        method("SelObjects_GetCam", 0, vt::Long, {Lng("Indx")}, nullptr),
        method("SelObjects_GetGrp", 0, vt::Long, {Lng("Indx")}, nullptr),
        method("SelObjects_GetLight", 0, vt::Long, {Lng("Indx")}, nullptr),
        method("SelObjects_GetTrack", 0, vt::Long, {Lng("Indx")}, nullptr),
        method("SelObjects_Reset", 0, vt::None, {}, nullptr),
        method("SelObjects_AddCam", 0, vt::None, {Lng("camera")}, nullptr),
        method("SelObjects_AddGrp", 0, vt::None, {Lng("Grp")}, nullptr),
        method("SelObjects_AddLight", 0, vt::None, {Lng("Light")}, nullptr),
        method("SelObjects_AddTrack", 0, vt::None, {Lng("track")}, nullptr),
        method("UpdateCamerasSingle", 0, vt::None, {Lng("Index")}, nullptr),
        method("UpdateCameras", 0, vt::None, {}, nullptr),
        method("SelectedEntityChangedPostProcessing", 0, vt::None, {}, nullptr),
        method("AddPluginAction", 0, vt::None, {Lng("PluginIndex")}, nullptr),
        method("AddGroup", 0, vt::Long, {Lng("GroupHandle"), LongOpt("FatherGrp")}, nullptr),
        method("AddCamera", 0, vt::Long, {Lng("CameraHandle")}, nullptr),
        method("AddLight", 0, vt::Long, {Lng("LightHandle")}, nullptr),
        method("AddTrack", 0, vt::Long, {Lng("TrackHandle")}, nullptr),
        method("HideUnhideGroup", 0, vt::Long, {Lng("GroupHandle"), Bool("Hide")}, nullptr),
        method("HideUnhideCamera", 0, vt::Long, {Lng("CameraHandle"), Bool("Hide")}, nullptr),
        method("HideUnhideLight", 0, vt::Long, {Lng("LightHandle"), Bool("Hide")}, nullptr),
        method("Busy", 0, vt::None, {Bool("ResetBusy")}, nullptr),
        method("SetStatusString", 0, vt::None, {StrRef("Str")}, nullptr),
        method("SetStatusBarToProgressMode", 0, vt::None, {Bool("ProgressMode")}, nullptr),
        method("SetStatusProgressMax", 0, vt::None, {Lng("Value")}, nullptr),
        method("SetStatusProgressCurrent", 0, vt::None, {Lng("Value")}, nullptr),
        method("LogMessage", 0, vt::None, {Str("Message"), LongRef("MsgType")}, nullptr),
        method("ReportError", 0, vt::None, {Lng("lNumber"), Str("sDescription"), Str("sLocation")}, nullptr),
        method("GetAppLCID", 0, vt::Long, {}, nullptr),
        method("GetAppDecimalAccuracy", 0, vt::Long, {}, nullptr),
        method("ClearUndoRedoObject", 0, vt::None, {}, nullptr),
    };
    // The services take consecutive positions from here, in the order of the list, and
    // kFirstService + 41 must not exceed the table's size. The order is not the host's:
    // UpdateCamerasSingle is 20 places after the first service here but at position 39 there, and
    // the four Remove members are left out. An offset in one table can't be used in the other.
    int p = kFirstService;
    // Each row is taken by copy because the list is const and its thunks are null; forward_thunk
    // is set on the copy before it is stored.
    for (member_info s : services) {
        s.call = &forward_thunk;
        at(p++, s);
    }
    // Runs last, when each row has its place, because the id is worked out from the position and
    // replaces the filler 0.
    for (std::size_t q = 0; q < m.size(); ++q) m[q].dispid = facade_dispid(static_cast<int>(q));
    return m;
}

}  // namespace

// The generated tables and their index are never destroyed: a plug-in may keep an object and call
// it from an exit handler of its own, after the library's static objects would have gone.
const interface_info &host_interface() {
    // The rows are built at the first call. The vector is const afterwards, so it can't grow and
    // the data() pointer kept in info stays good; m must be set up before info, which reads it.
    static const std::vector<member_info> &m = *new std::vector<member_info>(host_rows());
    static const interface_info info{kHostClass.interface_name, kHostClass.iid, m.data(), m.size()};
    return info;
}

const interface_info &facade_interface() {
    // Same scheme as host_interface. The fixed address of info also lets index_of recognize this
    // table with one comparison.
    static const std::vector<member_info> &m = *new std::vector<member_info>(facade_rows());
    static const interface_info info{kPluginFrameworkClass.interface_name, kPluginFrameworkClass.iid, m.data(), m.size()};
    return info;
}

// Each count is a read and a write row sharing a field_id. The number 0x12 occurs both in field_id
// and in method_id, so the helper matters as much as the number when a row is added.
const interface_info &multiple_selection_interface() {
    using C = MultipleSelection;
    // The Add and Get methods take their handle or index by reference, whereas the host's
    // SelObjects members take theirs by value; the rows are not interchangeable.
    static const member_info m[] = {
        get("NumOfGrps", field_id(0x12), vt::Long, T(C::get_NumOfGrps)),
        put("NumOfGrps", field_id(0x12), vt::Long, T(C::put_NumOfGrps)),
        get("NumOfCams", field_id(0x13), vt::Long, T(C::get_NumOfCams)),
        put("NumOfCams", field_id(0x13), vt::Long, T(C::put_NumOfCams)),
        get("NumOfLights", field_id(0x14), vt::Long, T(C::get_NumOfLights)),
        put("NumOfLights", field_id(0x14), vt::Long, T(C::put_NumOfLights)),
        get("NumOfTracks", field_id(0x15), vt::Long, T(C::get_NumOfTracks)),
        put("NumOfTracks", field_id(0x15), vt::Long, T(C::put_NumOfTracks)),
        get("TotalEntities", field_id(0x16), vt::Long, T(C::get_TotalEntities)),
        put("TotalEntities", field_id(0x16), vt::Long, T(C::put_TotalEntities)),
        method("AddGrpHandles", method_id(0x12), vt::None, {LongRef("Grp")}, T(C::AddGrpHandles)),
        method("AddLightHandles", method_id(0x13), vt::None, {LongRef("Light")}, T(C::AddLightHandles)),
        method("AddCamHandles", method_id(0x14), vt::None, {LongRef("Cam")}, T(C::AddCamHandles)),
        method("AddTrackHandles", method_id(0x15), vt::None, {LongRef("Trk")}, T(C::AddTrackHandles)),
        method("GetGrp", method_id(0x16), vt::Long, {LongRef("Index")}, T(C::GetGrp)),
        method("GetLight", method_id(0x17), vt::Long, {LongRef("Index")}, T(C::GetLight)),
        method("GetCam", method_id(0x18), vt::Long, {LongRef("Index")}, T(C::GetCam)),
        method("GetTrack", method_id(0x19), vt::Long, {LongRef("Index")}, T(C::GetTrack)),
        method("Reset", method_id(0x1A), vt::None, {}, T(C::Reset)),
    };
    static const interface_info info{kMultipleSelectionClass.interface_name, kMultipleSelectionClass.iid, m, std::size(m)};
    return info;
}

const interface_info &undo_stack_interface() {
    using C = UndoRedoStack;
    // There is no row for method_id(0x01). The ids are written out and don't follow the position:
    // GetUndoObject is the second row but has 0x02, so closing the gap would change the ids that
    // callers use.
    static const member_info m[] = {
        method("Push", method_id(0x00), vt::None, {ObjRef("Action")}, T(C::Push)),
        method("GetUndoObject", method_id(0x02), vt::Object, {}, T(C::GetUndoObject)),
        method("GetRedoObject", method_id(0x03), vt::Object, {}, T(C::GetRedoObject)),
    };
    static const interface_info info{kUndoRedoStackClass.interface_name, kUndoRedoStackClass.iid, m, std::size(m)};
    return info;
}

// Both members take nothing and return nothing, and the table has no properties, so its index
// holds two methods and two names.
const interface_info &action_interface() {
    using C = ActionUndoRedo;
    static const member_info m[] = {
        method("Undo", method_id(0x06), vt::None, {}, T(C::Undo)),
        method("Redo", method_id(0x07), vt::None, {}, T(C::Redo)),
    };
    static const interface_info info{kActionUndoRedoClass.interface_name, kActionUndoRedoClass.iid, m, std::size(m)};
    return info;
}

// ---- the late binding every interface shares ----

namespace {

// A table's members by name (without case) and its methods by dispatch id, so that a late-bound
// call costs the same whatever the member's place (the host's mirror has 615).
struct table_index {
    // The keys are in the form lower() gives, so a lookup must go through it too. The value is the
    // dispatch id, not the position; the read and the write of a property therefore share one
    // entry.
    std::unordered_map<std::string, std::int32_t> by_name;
    // Maps to the position in table.members. It is the source from which method_at is filled and
    // serves the lookups itself when method_at stays empty.
    std::unordered_map<std::int32_t, std::size_t> method_by_id;
    // The same methods by id in a flat row from the lowest id (the ids of a table lie close
    // together): a call, which every plug-in call of the engine is twice, costs an index. Each
    // entry is the member's position + 1, 0 for none. Empty when the ids lie too far apart.
    std::int32_t lowest_id = 0;
    std::vector<std::uint32_t> method_at;
    // Returns null for an unknown id and also for a property's id, as only methods are indexed.
    // The table passed in must be the one the index was built from, because the stored positions
    // mean nothing in another.
    const member_info *method(const interface_info &table, std::int32_t id) const {
        if (!method_at.empty()) {
            // The unsigned subtraction lets one comparison cover both ends. With lowest_id 100, id
            // 103 gives 3, while id 98 wraps round to 4294967294 and is refused as too large.
            const std::uint32_t offset = static_cast<std::uint32_t>(id) - static_cast<std::uint32_t>(lowest_id);
            if (offset >= method_at.size() || !method_at[offset]) return nullptr;
            // Takes off the 1 that was added on filling, where 0 is reserved for an id without a
            // method.
            return &table.members[method_at[offset] - 1];
        }
        auto it = method_by_id.find(id);
        return it == method_by_id.end() ? nullptr : &table.members[it->second];
    }
};

std::string lower(const std::string &name) {
    std::string out = name;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which a plain char above 127 can be.
    for (char &c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The table asked for last, asked first by two plain pointers (a plug-in calls the facade's again
// and again).
const interface_info *g_last_table = nullptr;
// Belongs to g_last_table and must be set together with it, since index_of trusts the pair after
// comparing only the table.
const table_index *g_last_index = nullptr;

// Kept out of line so that index_of stays a comparison and a load. Looks for the table among those
// already indexed and, failing that, builds its index; either way the table becomes the last one
// asked for.
[[gnu::noinline]] const table_index &index_of_another(const interface_info &table) {
    // The library has six tables: a short list beats a hash of the table's address.
    static auto &all = *new std::vector<std::pair<const interface_info *, std::unique_ptr<table_index>>>;
    // Compares addresses, not contents, so an indexed table must stay where it is and keep its
    // rows unchanged: an index is never rebuilt.
    for (const auto &[known, index] : all)
        if (known == &table) {
            g_last_table = &table;
            g_last_index = index.get();
            return *index;
        }
    auto index = std::make_unique<table_index>();
    // The start values are the wrong way round so that the first id replaces both. 64 bits are
    // used because the distance between two 32-bit ids can exceed 32 bits.
    std::int64_t lowest = INT32_MAX, highest = INT32_MIN;
    for (std::size_t i = 0; i < table.count; ++i) {
        const member_info &m = table.members[i];
        // A position that no row was written to has no name and can't be called by one; lower()
        // would also need a valid string.
        if (!m.name) continue;
        // Keeps the first row of a name. For a property the second row carries the same id, so
        // nothing is lost.
        index->by_name.try_emplace(lower(m.name), m.dispid);
        // Properties are left to the platform's dispatch, since one id may stand for a read and a
        // write and this lookup doesn't know the call kind. Of two methods with the same id the
        // first counts, and only a newly entered id can move the bounds.
        if (m.kind == vxp::automation::call_kind::method && index->method_by_id.try_emplace(m.dispid, i).second) {
            lowest = std::min<std::int64_t>(lowest, m.dispid);
            highest = std::max<std::int64_t>(highest, m.dispid);
        }
    }
    // Limits the flat row's size in proportion to the table: with 10 members the limit is 104, so
    // a distance of 103 gives 104 entries and a distance of 104 leaves the row empty. The added 64
    // favours small tables. The test for no methods must stay, because the untouched start values
    // give a negative distance that would pass the comparison.
    if (!index->method_by_id.empty() && highest - lowest < 4 * static_cast<std::int64_t>(table.count) + 64) {
        index->lowest_id = static_cast<std::int32_t>(lowest);
        // Both ends are included, hence the + 1: ids 5 to 8 need 4 entries. The zeros mark the
        // gaps as having no method.
        index->method_at.assign(static_cast<std::size_t>(highest - lowest + 1), 0);
        for (const auto &[id, position] : index->method_by_id)
            index->method_at[static_cast<std::size_t>(id - lowest)] = static_cast<std::uint32_t>(position + 1);
    }
    g_last_table = &table;
    // Has to be read before the move below, which leaves index null. The table_index itself stays
    // at its address on the heap, so the pointer also survives later growth of the list.
    g_last_index = index.get();
    all.emplace_back(&table, std::move(index));
    return *g_last_index;
}

inline const table_index &index_of(const interface_info &table) {
    // Before the first call g_last_table is null and equals no table's address, so g_last_index
    // isn't followed until index_of_another has set it.
    return &table == g_last_table ? *g_last_index : index_of_another(table);
}

}  // namespace

// Finds methods and properties alike, whatever the case of the name, and returns -1 for a name the
// table doesn't have. The id is what invoke expects.
std::int32_t Dispatched::id_of_name(const std::string &name) const {
    const table_index &index = index_of(table_);
    auto it = index.by_name.find(lower(name));
    return it == index.by_name.end() ? -1 : it->second;
}

status Dispatched::invoke(std::int32_t id, std::vector<Value> &arguments, Value &result) {
    const member_info *m = index_of(table_).method(table_, id);
    // The quick way for methods: the thunk gets the row itself, not a copy, because engine_thunk
    // works out its position from the row's address. What isn't found here, such as a property or
    // an unknown id, and a method without a thunk go on to the platform's dispatch with the id
    // unchanged.
    if (m && m->call) return m->call(*this, arguments, result, *m);
    return vxp::automation::dispatch(*this, table_, id, arguments, result);
}

// Answers only to the table's own interface id, compared without regard to case on copies in
// capitals; another id gives null. The result is the address of the object base, so a caller has
// to turn the void pointer back into vxp::automation::object and not into a derived class. No
// reference is added here.
void *Dispatched::query_interface(const std::string &iid) {
    std::string a = iid, b = table_.iid;
    for (char &c : a) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char &c : b) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return a == b ? static_cast<vxp::automation::object *>(this) : nullptr;
}

}  // namespace hobrin
