/*
 * Passes a plug-in's calls of editor services and engine members on to a host object, and declares
 * the geometry and text helpers offered beside them. A typed C++ call packs its arguments into
 * Values in fw, goes through forward, and has its by-reference arguments and result unpacked
 * again. forward tries the direct engine route first and falls back to the late-bound one, whose
 * name lookups fill host_ids_; the direct route reads its positions from there, so a member's
 * first call is late-bound. SetHost has to come first: without a host a forward fails with error
 * 91.
 */
#pragma once
// The facade object: its one field is the host.
#include <type_traits>

#include "facade_impl.h"

namespace hobrin {

class Facade final : public PluginFramework {
public:
    // The forwarding rule: the host member of the facade member's name (underscores left out,
    // case ignored) with the caller's arguments, by-reference ones and arrays as the caller's own.
    status forward(const member_info &info, std::vector<Value> &arguments, Value &result);

    // The two ways of a forward: an engine member straight to the host's EngineCalls (false when
    // not made so, or when the host declines it), and late-bound.
    bool forward_directly(const member_info &info, std::vector<Value> &arguments, Value &result, status &outcome);
    // Builds a new argument row for the host: an omitted argument becomes the zero of its kind,
    // by-reference ones and arrays point at the caller's own Value, and the rest are copied or
    // converted. result is assigned only when the host returns ok.
    status forward_late_bound(const member_info &info, std::vector<Value> &arguments, Value &result);

    // The kept ids are cleared first, since they belong to the former host. An empty object
    // detaches the host; one that does not answer for the host interface gives error 13 and leaves
    // the former host in place, whose ids are then looked up afresh.
    status SetHost(Object &host) override;
    // Adds up the Width of the buttons, counted from 1. The sum is turned into a Long after each
    // button, so no fraction carries over to the next, and *result is written only once every
    // button has been read.
    status GetToolbarWidth(Object &Tlbr, Long *result) override;

    status GetClickedGroup(Long WindowHwnd, Long CurrCam, Long x, Long y, Long *result) override;
    status set_vector(Array Vec, double x, double y, double Z) override;
    status ImageOfPtOnLine(Array SourcePoint, Array Point1OnLine, Array Point2OnLine, Array ImageOfPt) override;
    status GetDistBetwPts(Array Pt1, Array Pt2, double *result) override;
    status copy_vector(Array dst, Array src, Value *result) override;
    status ImageOfPointOnPlane(Array SourcePoint, Array Plane, Array ImageOfPt) override;
    status GetPlaneDefinedByPtsPQR(Array P, Array Q, Array R, Array ResultPlane) override;
    status Draw_line(Array Apoint3d, Array Bpoint3d, Long DC) override;
    status Draw_Point(Array Pt3d, Long DC) override;
    status MovePoint(Array DestPt, Array sourcePt, Array direction, bool UseReverseOfSpecifiedDir, double Distance,
                     double Zoffset) override;
    status Reverse_Vector(Array src) override;
    status Vector_Avg(Array VecA, Array VecB, Array Result) override;
    status GetDistanceOfPtFromPlane(Array Pt, Array Plane, double *result) override;
    status Normalize_vector(Array src, Array dst, Value *result) override;
    status IsStringNumeric(std::string &strVal, bool *result) override;
    status GetEntityName(Long entity, std::string *result) override;
    status VORNIXGroupSetColor(Long Grp, Long red, Long green, Long blue) override;
    status GetScalerProduct3D(Array Vec1, Array Vec2, double *result) override;
    status GetVectorProduct3D(Array Vec1, Array Vec2, Array Result) override;
    status angleBetVectors(Array A, Array B, double *result) override;
    status angleBetVectors2D(Array A, Array B, double *result) override;
    status Atn2(double Denominator, double Numerator, double *result) override;
    status Color_ConvertLongToBytes(Long Color, Array ClrByte) override;
    status add_vector(Array dst, Array src, Value *result) override;
    status sub_vector(Array subtract_vector, Array from_vector, Array ResultVec, Value *result) override;
    status mul_vector(Array src, double mfactor, Value *result) override;
    status CosInvA_by_B_acute(double A, double B, double *result) override;
    status ImageOfVecOnPlane(Array SourceVec, Array Plane, Array destVec) override;
    status ImageOfPtOnLine_long(Array SourcePoint, Array Point1OnLine, Array Point2OnLine, Array ImageOfPt) override;
    status SetVectorLength(Array Vec, double &Length) override;
    status IntersectionOfLineAndSphere(Array LinePt1, Array LinePt2, Array SphereCtr, double &SphereRadius, Array IntPt,
                                       Long *result) override;
    status IntersectionOfLineAndPlane(Array LinePt1, Array LinePt2, Array Plane, Array Intersection,
                                      Long *result) override;
    status IntersectionOfLineSegmentAndPlane(Array LinePt1, Array LinePt2, Array Plane, Array Intersection,
                                             Long *result) override;
    status GetVecLength(Array Vec, double *result) override;
    status GetSquaredDistBetwPts(Array Pt1, Array Pt2, double *result) override;
    status GetDistBetwPts_Long(Array Pt1, Array Pt2, double *result) override;
    status GetAngleBetwPlaneAndVector(Array Plane, Array Vec, double *result) override;
    status FindIntersectionOf2LineSegs2D(Array L1P1, Array L1P2, Array L2P1, Array L2P2, Array IntPt,
                                         Long *result) override;

    // The number is the member's row in the facade's own table: 607 means table().members[607].
    // The services below take rows 607 to 647 without a gap, so a row inserted before them shifts
    // every number here.
    status GetCurrentViewPortHwnd(Long *r) override { return fw(607, r); }
    status GetCurrentCamera(Long *r) override { return fw(608, r); }
    // out marks the arguments to be copied back. With t = 1 and h = 5 the row holds 1 and 5; if
    // the host changes them to 2 and 9, t and h become 2 and 9. Without out the changes would be
    // lost with the row.
    status GetSelectedEntity(Long &t, Long &h) override { return fw(609, none, out(t), out(h)); }
    status SetSelectedEntity(Long t, Long h) override { return fw(610, none, t, h); }
    status GetPrevSelectedEntity(Long &t, Long &h) override { return fw(611, none, out(t), out(h)); }
    status SetPrevSelectedEntity(Long t, Long h) override { return fw(612, none, t, h); }
    status SelObjects_GetTotalEntities(Long *r) override { return fw(613, r); }
    status SelObjects_GetNumOfCams(Long *r) override { return fw(614, r); }
    status SelObjects_GetNumOfGrps(Long *r) override { return fw(615, r); }
    status SelObjects_GetNumOfLights(Long *r) override { return fw(616, r); }
    status SelObjects_GetNumOfTracks(Long *r) override { return fw(617, r); }
    // The result pointer goes first in fw although it is last in the signature; the arguments
    // after it must follow the order of the table row.
    status SelObjects_GetCam(Long i, Long *r) override { return fw(618, r, i); }
    status SelObjects_GetGrp(Long i, Long *r) override { return fw(619, r, i); }
    status SelObjects_GetLight(Long i, Long *r) override { return fw(620, r, i); }
    status SelObjects_GetTrack(Long i, Long *r) override { return fw(621, r, i); }
    status SelObjects_Reset() override { return fw(622, none); }
    status SelObjects_AddCam(Long h) override { return fw(623, none, h); }
    status SelObjects_AddGrp(Long h) override { return fw(624, none, h); }
    status SelObjects_AddLight(Long h) override { return fw(625, none, h); }
    status SelObjects_AddTrack(Long h) override { return fw(626, none, h); }
    status UpdateCamerasSingle(Long i) override { return fw(627, none, i); }
    status UpdateCameras() override { return fw(628, none); }
    status SelectedEntityChangedPostProcessing() override { return fw(629, none); }
    status AddPluginAction(Long i) override { return fw(630, none, i); }
    status AddGroup(Long g, Long f, Long *r) override { return fw(631, r, g, f); }
    status AddCamera(Long h, Long *r) override { return fw(632, r, h); }
    status AddLight(Long h, Long *r) override { return fw(633, r, h); }
    status AddTrack(Long h, Long *r) override { return fw(634, r, h); }
    status HideUnhideGroup(Long h, bool hide, Long *r) override { return fw(635, r, h, hide); }
    status HideUnhideCamera(Long h, bool hide, Long *r) override { return fw(636, r, h, hide); }
    status HideUnhideLight(Long h, bool hide, Long *r) override { return fw(637, r, h, hide); }
    status Busy(bool reset) override { return fw(638, none, reset); }
    status SetStatusString(std::string &s) override { return fw(639, none, out(s)); }
    status SetStatusBarToProgressMode(bool on) override { return fw(640, none, on); }
    status SetStatusProgressMax(Long v) override { return fw(641, none, v); }
    status SetStatusProgressCurrent(Long v) override { return fw(642, none, v); }
    // Only type can come back changed; the message is passed as a copy.
    status LogMessage(const std::string &m, Long &type) override { return fw(643, none, m, out(type)); }
    status ReportError(Long n, const std::string &d, const std::string &l) override { return fw(644, none, n, d, l); }
    status GetAppLCID(Long *r) override { return fw(645, r); }
    status GetAppDecimalAccuracy(Long *r) override { return fw(646, r); }
    status ClearUndoRedoObject() override { return fw(647, none); }

    // A call of an engine member of the facade by its name (the helpers reach the engine so).
    status engine(const char *name, std::vector<Value> &arguments, Value &result);

private:
    // A mark that tells pack and unpack to treat an argument as by-reference. It holds a reference
    // to the caller's variable, which therefore has to outlive the call of fw.
    template <class T>
    struct Out {
        T &v;
    };
    template <class T>
    static Out<T> out(T &v) { return {v}; }
    // Stands for "no result": its type makes fw leave out the step that writes one.
    static constexpr std::nullptr_t none = nullptr;

    template <class T>
    static void pack(std::vector<Value> &values, const T &v) { values.emplace_back(v); }
    // For an Out this overload is the more specialised one and wins, so the variable's current
    // value is packed and not the mark itself.
    template <class T>
    static void pack(std::vector<Value> &values, const Out<T> &o) { values.emplace_back(o.v); }
    // Does nothing for a plain input, but has to exist so that fw can step through all arguments
    // with one index.
    template <class T>
    static void unpack(Value &, const T &) {}
    template <class T>
    static void unpack(Value &v, const Out<T> &o) { vxp::automation::as(v, o.v); }

    // A C++ call of an editor service: through the same forward as a late-bound one.
    template <class R, class... A>
    status fw(int position, R result, const A &...a) {
        // By-reference arguments point into this row during the call, so it must be complete
        // before forward runs: a later growth could move the Values they point to.
        std::vector<Value> values;
        (pack(values, a), ...);
        Value r;
        status st = forward(table().members[position], values, r);
        // The fold runs from left to right, which keeps the index in step with the packing: for
        // LogMessage, values[0] is passed over and values[1] goes back into type. It runs after a
        // failed call too, so what the host wrote before failing still reaches the caller.
        std::size_t i = 0;
        (unpack(values[i++], a), ...);
        // On a failed call *result is left as it was. A result that cannot be converted to the
        // caller's type turns an ok call into failed.
        if constexpr (!std::is_same_v<R, std::nullptr_t>)
            if (st == vxp::automation::ok && !vxp::automation::as(r, *result)) return vxp::automation::failed;
        return st;
    }

    // The id of the host member a facade member forwards to, kept per position for this host.
    std::int32_t host_member(const member_info &info, vxp::automation::object &host) {
        const member_info *first = table().members;
        // A member called by name only comes with a row built on the spot by engine, outside the
        // table; it has no position, so its id is neither read from nor kept in host_ids_.
        const bool in_table = &info >= first && &info < first + table().count;
        const std::size_t position = in_table ? static_cast<std::size_t>(&info - first) : 0;
        // The size test covers the time after SetHost, when the vector is empty until the first
        // lookup. A name the host does not know is kept as well, unless its answer equals
        // kUnknown.
        if (in_table && position < host_ids_.size() && host_ids_[position] != kUnknown) return host_ids_[position];
        return look_up_host_member(info, host, in_table, position);
    }
    // The same by name, kept when the member is one of the table's.
    std::int32_t look_up_host_member(const member_info &info, vxp::automation::object &host, bool in_table,
                                     std::size_t position);
    // Fills the slots not looked up yet. A lookup answer of the same value would not count as kept
    // and would be asked for again at each call.
    static constexpr std::int32_t kUnknown = -2;

    // A forward copies this before calling the host, since the call may come back into SetHost and
    // replace it.
    Object host_;
    // Holds no reference of its own and is valid only as long as host_ keeps that object, so the
    // two must change together.
    EngineCalls *host_engine_calls_ = nullptr;  // what host_ answered for kEngineCallsIid
    // One slot for each row of the facade's table, holding the id in the present host; ids of one
    // host mean nothing to another.
    std::vector<std::int32_t> host_ids_;
    // Keeps only its capacity between calls: the row is emptied before it is put back, so no text
    // or object of a past call stays alive here.
    std::vector<Value> spare_;  // see forward
};

}  // namespace hobrin
