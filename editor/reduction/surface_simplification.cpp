/*
 * Runs the reduction dialog: it copies the chosen group into triangles, lets the reducer work on
 * the copy and previews either the copy or the result. Form_Load builds the render group, the copy
 * and the camera, Form_Activate makes the first run, and later runs replace the result until
 * Form_Unload hands over the last one and deletes the rest. Window events are dispatched while the
 * reducer works, so SimplifyBusy turns input away during a run, and a close is noted in
 * CloseRequested and carried out afterwards. Render draws the picture first and the overlays over
 * it.
 */
#include "reduction/surface_simplification.h"

#include <charconv>
#include <cmath>

#include <vxplatform/clock.h>
#include <vxplatform/gdi.h>
#include <vxplatform/keys.h>

#include "engine/overlay_calls.h"
#include "engine/world_calls.h"
#include "errors/run_error.h"
#include "errors/runtime.h"
#include "errors/trail.h"
#include "host/drawing_pens.h"
#include "locale/locale_resources.h"

namespace braxel {

namespace {

constexpr const char *kForm = "formSurfaceSimplification";

// A negative state has the high bit set, the platform's sign for a key that is down now.
bool key_held(int key) { return vxp::async_key_state(key) < 0; }

// Each row is red, green, blue and width. The constructor picks pens by their position here, so
// reordering the rows changes the overlay colours.
std::array<std::uint32_t, 7> make_pens() {
    const std::array<std::array<int, 4>, 7> specs{{{255, 255, 255, 1},
                                                   {255, 0, 0, 1},
                                                   {0, 0, 255, 1},
                                                   {255, 0, 0, 2},
                                                   {0, 255, 0, 2},
                                                   {0, 0, 255, 2},
                                                   {255, 255, 0, 2}}};
    std::array<std::uint32_t, 7> pens{};
    for (std::size_t i = 0; i < specs.size(); ++i)
        pens[i] = vxp::create_pen(vxp::make_colour(specs[i][0], specs[i][1], specs[i][2]), specs[i][3]);
    return pens;
}

}  // namespace

// The canvas takes its pens in the order of SimpPen: rows 3, 4, 2, 5 and 6 are red 2, green 2,
// blue 1, blue 2 and yellow 2. It copies the handles, so pens_ has to be made before canvas_.
SurfaceSimplification::SurfaceSimplification(const DrawPenTable &pens, std::function<bool()> world_loaded)
    : CopyMadeOfTriangles([](std::uint32_t g) { return engine::group_copy_made_of_triangles(g); }),
      white_pen_(pens[kPenWhite1]),
      pens_(make_pens()),
      canvas_({pens_[3], pens_[4], pens_[2], pens_[5], pens_[6]}, std::move(world_loaded)) {
    // Created once: the reducer's texts, its drawing surface and its engine bridges.
    std::vector<std::string> texts(7);
    // Fills slots 1 to 6 with messages 159 to 164; slot 0 stays empty.
    for (int i = 1; i <= 6; ++i) texts[static_cast<std::size_t>(i)] = message(158 + i);
    Simplifier.SetLocaleMessages(texts);
    Simplifier.SetMeshSource(&source_);
    Simplifier.SetOutput(&output_);
    Simplifier.SetMessageBox(&box_);
    Simplifier.SetEventDispatch(&pump_);
    canvas_.ForeColor = 0xFFFFFF;  // the text over the preview before any shape set a colour
    ResetControls();
}

// The canvas holds the same pen handles, so nothing may be drawn through it after this.
SurfaceSimplification::~SurfaceSimplification() {
    for (std::uint32_t pen : pens_) vxp::delete_object(pen);
}

// ---- Numbers ---------------------------------------------------------------------------------

std::string SurfaceSimplification::FormatNumber(double value) {
    // One decimal, with halves going to the even digit: 12.25 becomes 122.5, then 122, and so
    // 12.2.
    double v = round_half_even(value * 10) / 10;
    if (v == 0) v = 0;  // no "-0"
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general);
    if (ec != std::errc()) return "0";
    return std::string(buffer, end);
}

// Leading spaces are skipped, but the number must then reach the end of the text: " 20" gives 20,
// while "20 ", "20,5" and an empty text raise a type mismatch. The decimal sign is a point
// whatever the locale.
double SurfaceSimplification::ParseNumber(const std::string &text) {
    double v = 0;
    const char *begin = text.data(), *end = text.data() + text.size();
    while (begin < end && *begin == ' ') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, v);
    if (ec != std::errc() || ptr != end || !std::isfinite(v)) raise_error(err::type_mismatch);
    return v;
}

// The percentage is the share to remove, the answer the count to keep: 20 of 1203 gives 962.4 and
// so 962. Halves go to the even number: 25 of 6 gives 4.5 and so 4.
std::int32_t SurfaceSimplification::TargetCount(double percent, std::int32_t n) {
    const double t = round_half_even((100 - percent) * n / 100);
    // Written as a negated range test so that NaN fails it too; the cast below is undefined for a
    // value outside the range.
    if (!(t >= -2147483648.0 && t <= 2147483647.0)) raise_error(err::overflow);
    return static_cast<std::int32_t>(t);
}

std::string SurfaceSimplification::HelpText() {
    std::string text;
    for (int i = 118; i <= 126; ++i) text += message(i) + "\n\n";
    return text;
}

std::string SurfaceSimplification::DebugCaption() const {
    char cost[64];
    auto [end, ec] = std::to_chars(cost, cost + sizeof cost, Simplifier.GetEdgCost(DebugEdg));
    return "Pt=" + std::to_string(DebugPt) + "  Edge=" + std::to_string(DebugEdg) + "  Tri=" + std::to_string(DebugTri) +
           " EdgContractionCost = " + std::string(cost, ec == std::errc() ? end : cost);
}

// ---- The reducer's interfaces ---------------------------------------------------------------

void SurfaceSimplification::Bar::SetValue(float value) {
    // The bar refuses a value outside its range.
    if (value < d.ProgressMin || value > d.ProgressMax) return;
    d.ProgressValue = value;
}

// Called during a run. Events go out at most once in 50 ms to keep the run fast, but without
// waiting once a close is requested. They can set CloseRequested themselves, so it is read again
// for the answer.
bool SurfaceSimplification::Pump::DispatchEvents() {
    const std::uint32_t now = vxp::tick_count();
    if (d.View && (now - d.last_pump_ >= 50 || d.CloseRequested)) {
        d.last_pump_ = now;
        d.View->DispatchEvents();
    }
    return d.CloseRequested;
}

// ---- Load, activation, close -------------------------------------------------------------------

void SurfaceSimplification::ResetControls() {
    // Sets the fields directly, without the click handlers, so nothing here reaches the reducer.
    Caption.clear();
    lblOriginal.clear();
    lblSimp.clear();
    lblReduction = "20";
    UpDownTag.clear();
    lblProgress.clear();
    chkProsGeomOnly = false;
    chkPrtTxrSm = true;
    chkProtectPolClrBndr = false;
    chkLockSelVertices = false;
    chkZeroErrSimp = false;
    chkIgnoreBckFaced = true;
    ProtectionsEnabled = true;
    IgnoreBckFacedEnabled = false;
    opnSelectPts = false;
    Frame5Enabled = true;
    ProgressMax = 100;
    ProgressMin = 0;
    ProgressValue = 0;
    Enabled = true;
    RubberBand.reset();
}

void SurfaceSimplification::refresh() {
    if (View) View->Refresh();
}

void SurfaceSimplification::Form_Load() {
    ResetControls();
    activated_ = false;
    CloseRequested = false;
    SimpGrp = 0;
    SimplifiedGroup = 0;
    copy_count_ = 0;
    loaded_ = true;
    trap_report(kForm, "Form_Load", [&] {
        // Matches the zero error box, which ResetControls has just cleared without telling the
        // reducer.
        Simplifier.UptoZeroErr = false;
        if (!canvas_.WorldLoaded()) return;
        lblProgress.clear();
        // The up/down steps start from the tag, and an empty tag would make ParseNumber raise.
        UpDownTag = lblReduction;
        Simplifier.SetPaintableAreaDC(&canvas_);

        // What the dialog makes in the world hangs under this group, so that Form_Unload can
        // delete it in one go.
        RenderGrp = engine::group_create("GroupToRenger");
        output_.Father = RenderGrp;
        engine::set_group_to_render(RenderGrp);

        // From the copy on, Grp is the copy and no longer the user's group. The father is read
        // from the original first, because the result goes under it at the end.
        const std::uint32_t group = Grp;
        GrpFather = engine::group_father(group);
        // A copy the engine does not make leaves the dialog without a group to work on (0 would
        // stand for the whole world).
        Grp = CopyMadeOfTriangles ? CopyMadeOfTriangles(group) : 0;
        DisplayedGrp = Grp;
        // Leaves Form_Load before a camera exists. Form_Activate then finds no Grp and does not
        // run, and Form_Unload still removes the render group.
        if (!Grp) raise_error(err::invalid_call, "The group could not be copied in triangles: nothing to simplify.");
        engine::group_set_father(Grp, RenderGrp);
        // The base for every later percentage: targets are counted from the copy and not from the
        // previous result.
        copy_count_ = engine::number_of_polygons(Grp);
        lblOriginal = std::to_string(copy_count_);

        PreviewCam.Initialize(500, 45, 25);
        PreviewCam.lngSceneCamera = engine::camera_create("camSurfSim");
        engine::camera_set_zoom(PreviewCam.lngSceneCamera, 50);
        PreviewCam.PointAtGrp(Grp);
        PreviewCam.Update();
    });
    refresh();
}

void SurfaceSimplification::ReadOptions(bool &seams, bool &geom, bool &lock, bool &colours) const {
    seams = chkPrtTxrSm;
    geom = chkProsGeomOnly;
    lock = chkLockSelVertices;
    colours = chkProtectPolClrBndr;
}

void SurfaceSimplification::Form_Activate() {
    // Once per opening: coming back from the help box, the reducer's box or another window
    // changes nothing.
    if (activated_ || !loaded_) return;
    // Set before the run, because the events dispatched during it could activate the form again.
    activated_ = true;
    trap_report(kForm, "Form_Activate", [&] {
        if (View) View->DispatchEvents();
        // Tested after the dispatch above, which may already have unloaded the form and cleared
        // both.
        if (!Grp || !RenderGrp) return;
        Simplifier.FreshSimplification = true;
        std::uint32_t made = 0;
        // The target is the copy's full count, so this run is not asked to remove anything. It
        // provides a first result, without which the debug keys in Form_KeyPress do nothing.
        if (RunReduce(copy_count_, made) && made) {
            TakeResult(made);
            engine::group_disable(SimpGrp, 1);
            ShowCopy();
        }
        engine::use_3d_card(1);
    });
    // Carries out a close that was only noted while the run was busy.
    if (CloseRequested) Close();
    else refresh();
}

// False keeps the window open; whoever started the run closes it when the run has ended.
bool SurfaceSimplification::Form_QueryUnload() {
    if (SimplifyBusy) {
        CloseRequested = true;
        return false;
    }
    return true;
}

void SurfaceSimplification::Form_Unload() {
    if (SimplifyBusy) {
        CloseRequested = true;
        return;
    }
    trap_report(kForm, "Form_Unload", [&] {
        // Handed over before the engine calls, so that a failure among them does not lose the
        // result.
        SimplifiedGroup = SimpGrp;
        // The result is disabled while the copy is on show, so it is enabled again before it goes
        // back to the world.
        if (SimpGrp) engine::group_disable(SimpGrp, 0);
        if (PreviewCam.lngSceneCamera) engine::camera_delete(PreviewCam.lngSceneCamera);
        PreviewCam.lngSceneCamera = 0;
        // Has to come before the render group's members are deleted, or the result would be
        // deleted with them.
        if (SimpGrp) engine::group_set_father(SimpGrp, GrpFather);
        if (RenderGrp) engine::group_delete_members(RenderGrp);
    });
    // Cleared outside the trap, so that no handle of this opening survives even when the clean-up
    // above fails.
    RenderGrp = 0;
    output_.Father = 0;
    SimpGrp = 0;
    Grp = 0;
    DisplayedGrp = 0;
    Simplifier.Reset();
    Simplifier.ResetPtSelection();
    Simplifier.SetPaintableAreaDC(nullptr);
    activated_ = false;
    loaded_ = false;
    CloseRequested = false;
}

void SurfaceSimplification::Close() {
    Form_Unload();
    if (View) View->Close();
}

// ---- Simplify -------------------------------------------------------------------------------

bool SurfaceSimplification::RunReduce(std::int32_t target, std::uint32_t &made) {
    // Runs the reducer on the copy with the options as they stand. True means the run went
    // through, even when made is 0 because no group came out; false means a close stopped it. An
    // exception clears SimplifyBusy before it is passed on, since the handlers would otherwise
    // refuse all further input.
    bool seams, geom, lock, colours;
    ReadOptions(seams, geom, lock, colours);
    SimplifyBusy = true;
    last_pump_ = vxp::tick_count();
    std::int32_t got = 0;
    try {
        got = Simplifier.Reduce(target, static_cast<std::int32_t>(Grp), seams, &bar_, &label_, geom, lock, colours);
    } catch (...) {
        // The tables may be half collapsed: the next run starts from the copy.
        Simplifier.FreshSimplification = true;
        SimplifyBusy = false;
        throw;
    }
    SimplifyBusy = false;
    made = static_cast<std::uint32_t>(got);
    // A run stopped by a close builds nothing.
    return !(got == 0 && CloseRequested);
}

namespace {

// Moving or switching a group walks its polygons: a group already there is left alone.
void disable(std::uint32_t group, int flag) {
    if (engine::group_is_disabled(group) != flag) engine::group_disable(group, flag);
}

}  // namespace

// The old result is deleted only here, once a run has ended. With made 0 it goes as well, and
// SimpGrp becomes 0.
void SurfaceSimplification::TakeResult(std::uint32_t made) {
    if (SimpGrp && SimpGrp != made) engine::group_delete_members(SimpGrp);
    SimpGrp = made;
    // The output is made under the render group already.
    if (SimpGrp && engine::group_father(SimpGrp) != RenderGrp) engine::group_set_father(SimpGrp, RenderGrp);
}

// Works without a result too, which the first opening and an empty run need.
void SurfaceSimplification::ShowCopy() {
    disable(Grp, 0);
    if (SimpGrp) disable(SimpGrp, 1);
    DisplayedGrp = Grp;
}

// Needs a result: callers test SimpGrp first, as 0 is no group of the dialog's own.
void SurfaceSimplification::ShowResult() {
    disable(Grp, 1);
    disable(SimpGrp, 0);
    DisplayedGrp = SimpGrp;
}

// Simplifies to the percentage in lblReduction, or as far as zero error allows, and shows the
// result. A failed or stopped run puts the previous result back on show if it was there before.
void SurfaceSimplification::cmdSimplify_Click() {
    if (SimplifyBusy) return;
    trap_report(kForm, "cmdSimplify_Click", [&] {
        if (!Grp) return;
        // Remembered now, because the steps below change what is shown.
        const bool showing_copy = DisplayedGrp == Grp;
        // The run shows the copy: the previous result stays until the new one exists.
        disable(Grp, 0);
        // Refuses a switch between selecting and moving the camera until the run has ended, so
        // each way out has to set it again.
        Frame5Enabled = false;
        refresh();
        std::int32_t target = 0;
        bool done = false;
        std::uint32_t made = 0;
        try {
            // With the zero error option the target stays 0 and the text is not read; the
            // percentage reached is written back further down.
            if (!chkZeroErrSimp) target = TargetCount(ParseNumber(lblReduction), copy_count_);
            done = RunReduce(target, made);
        } catch (...) {
            Frame5Enabled = true;
            if (SimpGrp && !showing_copy) ShowResult();
            throw;
        }
        Frame5Enabled = true;
        if (!done) {
            // Stopped by a close: the previous result stays, as it was shown.
            if (SimpGrp && !showing_copy) ShowResult();
            return;
        }
        TakeResult(made);
        if (!SimpGrp) {
            lblSimp.clear();
            ShowCopy();
        } else {
            ShowResult();
            // Shows the triangles the engine accepted, which can be fewer than the reducer gave.
            lblSimp = std::to_string(output_.Added);
            if (chkZeroErrSimp) {
                const double original = ParseNumber(lblOriginal), simplified = ParseNumber(lblSimp);
                // 1200 triangles reduced to 900 give 300 / 1200 * 100, shown as 25.
                if (original != 0) lblReduction = FormatNumber((original - simplified) / original * 100);
            }
        }
        Render();
    });
    if (CloseRequested) Close();
    else refresh();
}

void SurfaceSimplification::UpDown1_Change(int value) {
    if (value == 0 || SimplifyBusy) return;
    trap_report(kForm, "UpDown1_Change", [&] {
        // Shift wins over Alt when both are held. From a tag of 20, one step down with Alt gives
        // 19.5; from 99.5, a plain step up gives 100.5, which is held at 100.
        const double step = key_held(vxp::key_shift) ? 2 : key_held(vxp::key_alt) ? 0.5 : 1;
        double p = step * value + ParseNumber(UpDownTag);
        if (p > 100) p = 100;
        if (p < 0) p = 0;
        UpDownTag = FormatNumber(p);
        lblReduction = UpDownTag;
    });
    refresh();
    // With U held, each step simplifies at once.
    if (key_held(kVkU)) cmdSimplify_Click();
}

// ---- Options and modes ---------------------------------------------------------------------

void SurfaceSimplification::chkProsGeomOnly_Click(bool checked) {
    if (SimplifyBusy) return;
    chkProsGeomOnly = checked;
    // Choosing geometry only clears both protections; taking the choice back enables them again
    // but does not restore their ticks.
    if (checked) {
        chkPrtTxrSm = false;
        chkProtectPolClrBndr = false;
    }
    ProtectionsEnabled = !checked;
    // The tables were built under the old options, so the next run has to start from the copy. The
    // three handlers below set the flag for the same reason.
    Simplifier.FreshSimplification = true;
    refresh();
}

void SurfaceSimplification::chkPrtTxrSm_Click(bool checked) {
    if (SimplifyBusy) return;
    chkPrtTxrSm = checked;
    Simplifier.FreshSimplification = true;
}

void SurfaceSimplification::chkProtectPolClrBndr_Click(bool checked) {
    if (SimplifyBusy) return;
    chkProtectPolClrBndr = checked;
    Simplifier.FreshSimplification = true;
}

void SurfaceSimplification::chkLockSelVertices_Click(bool checked) {
    if (SimplifyBusy) return;
    chkLockSelVertices = checked;
    Simplifier.FreshSimplification = true;
}

void SurfaceSimplification::chkZeroErrSimp_Click(bool checked) {
    if (SimplifyBusy) return;
    chkZeroErrSimp = checked;
    // Passed on at once, but the next run is not forced to start afresh, unlike after the options
    // above.
    Simplifier.UptoZeroErr = checked;
}

void SurfaceSimplification::chkIgnoreBckFaced_Click(bool checked) {
    if (SimplifyBusy) return;
    // Read when the next selection rectangle is released; points selected earlier stay as they
    // are.
    chkIgnoreBckFaced = checked;
}

void SurfaceSimplification::opnSelectPts_Click() {
    if (SimplifyBusy || !Frame5Enabled) return;
    opnSelectPts = true;
    IgnoreBckFacedEnabled = true;
    trap_report(kForm, "opnSelectPts_Click", [&] {
        // Points are picked on the unreduced mesh, so the copy is shown and the reducer returns to
        // its backed-up geometry. The flag makes the next run start over from there.
        if (Grp) ShowCopy();
        Render();
        Simplifier.Reset();
        Simplifier.RestoreGeomFromCopy();
        Simplifier.FreshSimplification = true;
    });
    refresh();
}

// Changes only how the mouse is read; the selected points are kept.
void SurfaceSimplification::opnMoveCam_Click() {
    if (SimplifyBusy || !Frame5Enabled) return;
    opnSelectPts = false;
    IgnoreBckFacedEnabled = false;
    refresh();
}

// ---- Preview mouse -------------------------------------------------------------------------

void SurfaceSimplification::picBox_MouseDown(int button, int shift, float x, float y) {
    if (SimplifyBusy) return;
    trap_report(kForm, "picBox_MouseDown", [&] {
        PreviewCam.MouseDown(button, shift, x, y);
        // The fixed corner of the selection rectangle, in whole pixels, until the button is
        // released.
        RectStartPt = {static_cast<std::int32_t>(round_half_even(x)), static_cast<std::int32_t>(round_half_even(y))};
    });
}

void SurfaceSimplification::picBox_MouseMove(int button, int shift, float x, float y) {
    if (SimplifyBusy) return;
    trap_report(kForm, "picBox_MouseMove", [&] {
        if (!opnSelectPts) {
            float sx = x, sy = y;
            PreviewCam.MouseMove(button, shift, sx, sy);
            if (button == 1 || button == 2) {
                PreviewCam.Update();
                Render();
            }
        } else if (button == 1) {
            // Has to come before the band is set, because Render clears it.
            Render();
            RubberBand = std::array<std::int32_t, 4>{RectStartPt[0], RectStartPt[1],
                                                     static_cast<std::int32_t>(round_half_even(x)),
                                                     static_cast<std::int32_t>(round_half_even(y))};
            refresh();
        }
    });
}

void SurfaceSimplification::picBox_MouseUp(int button, int, float x, float y) {
    if (SimplifyBusy) return;
    trap_report(kForm, "picBox_MouseUp", [&] {
        RectEndPt = {static_cast<std::int32_t>(round_half_even(x)), static_cast<std::int32_t>(round_half_even(y))};
        if (!opnSelectPts) return;
        Simplifier.FreshSimplification = true;
        if (button != 1) return;
        // The band is read through the preview's camera and window, whatever rendered last.
        if (PreviewCam.lngSceneCamera && PreviewWindow)
            engine::camera_set_current(PreviewCam.lngSceneCamera, PreviewWindow);
        // The keys are read at the release of the button, so what was held at the press does not
        // count.
        const reduction::SelMode mode = reduction::SelModeFromKeys(key_held(vxp::key_control), key_held(vxp::key_shift));
        Simplifier.SelectMultiplePoints(RectStartPt[0], RectStartPt[1], RectEndPt[0], RectEndPt[1], chkIgnoreBckFaced,
                                        mode);
        // Removes the rubber band and draws the changed selection over a fresh picture.
        Render();
    });
    refresh();
}

void SurfaceSimplification::picBox_Paint() {
    // During a run the window shows its last picture: no engine call.
    if (SimplifyBusy) return;
    trap_report(kForm, "picBox_Paint", [&] { Render(); });
}

// ---- Keys -----------------------------------------------------------------------------------

void SurfaceSimplification::Form_KeyPress(char key) {
    if (SimplifyBusy) return;
    trap_report(kForm, "Form_KeyPress", [&] {
        // These keys work without a result; the ones in the second switch need one.
        switch (key) {
        case 'm':
            ShowMinCostEdge = !ShowMinCostEdge;
            Render();
            ShowDebugCaption = true;
            return;
        case 'b':
            ShowBorderEdges = !ShowBorderEdges;
            Render();
            ShowDebugCaption = true;
            return;
        case '\b':
            if (opnSelectPts) opnMoveCam_Click();
            else opnSelectPts_Click();
            return;
        default: break;
        }
        if (!SimpGrp) return;
        switch (key) {
        case '1':
            // While points are being selected the copy stays on show; otherwise the key switches
            // between copy and result by whether the copy is disabled.
            if (opnSelectPts || engine::group_is_disabled(Grp) == 1) ShowCopy();
            else ShowResult();
            break;
        case '2': break;
        // The index found is kept in a Debug field, and Render draws its overlay from there on
        // each pass.
        case '.': DebugPt = Simplifier.GetNextValidPt(), ShowDebugCaption = true; break;
        case ',': DebugPt = Simplifier.GetPrevValidPt(), ShowDebugCaption = true; break;
        case '\'': DebugEdg = Simplifier.GetNextValidEdge(), ShowDebugCaption = true; break;
        case ';': DebugEdg = Simplifier.GetPrevValidEdge(), ShowDebugCaption = true; break;
        case ']': DebugTri = Simplifier.GetNextValidTri(), ShowDebugCaption = true; break;
        case '[': DebugTri = Simplifier.GetPrevValidTri(); break;
        default: return;
        }
        Render();
        // Built after the switch, so it shows the point, edge or triangle just stepped to.
        if (ShowDebugCaption) Caption = DebugCaption();
    });
    refresh();
}

// The plus and minus keys take one step and simplify at once. Page Up doubles the camera's
// sensitivity and Page Down halves it, so one undoes the other.
void SurfaceSimplification::Form_KeyUp(int key, int) {
    if (SimplifyBusy) return;
    switch (key) {
    case kVkAdd:
        UpDown1_Change(1);
        cmdSimplify_Click();
        break;
    case kVkSubtract:
        UpDown1_Change(-1);
        cmdSimplify_Click();
        break;
    case kVkPageUp: PreviewCam.CamSensitivity *= 2; break;
    case kVkPageDown: PreviewCam.CamSensitivity /= 2; break;
    case kVkF1: cmdHlp_Click(); break;
    case kVkF2:
        ShowWireframe = !ShowWireframe;
        trap_report(kForm, "Form_KeyUp", [&] { Render(); });
        refresh();
        break;
    default: break;
    }
}

// ---- Buttons and the preview -------------------------------------------------------------------

void SurfaceSimplification::Command1_Click() {
    if (SimplifyBusy) return;
    trap_report(kForm, "Command1_Click", [&] {
        // Any answer other than 1 counts as off and turns the card on.
        engine::use_3d_card(engine::is_3d_card_used() == 1 ? 0 : 1);
        Render();
    });
    refresh();
}

void SurfaceSimplification::cmdHlp_Click() {
    if (SimplifyBusy) return;
    trap_report(kForm, "cmdHlp_Click", [&] {
        if (View) View->ShowHelp(HelpText());
    });
}

// Renders the shown group into a DC, draws the overlays into the same DC and then copies it to the
// screen. Without a preview window, a camera or a DC it ends after clearing the rubber band.
void SurfaceSimplification::Render() {
    if (!Enabled) return;
    trap(kForm, "Render", [&] {
        RubberBand.reset();
        if (!PreviewWindow || !PreviewCam.lngSceneCamera) return;
        const std::uint32_t dc = engine::render_on_dc(PreviewWindow, PreviewCam.lngSceneCamera);
        if (!dc) return;
        // Set before the Simplifier calls below, whose shapes go to this DC through the canvas.
        canvas_.RenderDC = dc;
        const std::uint32_t kept = vxp::select_object(dc, white_pen_);
        if (ShowWireframe && DisplayedGrp) PreviewWireframe.Draw(DisplayedGrp, dc);
        // Puts back the object the white pen replaced, so that the pen does not stay selected in
        // the DC.
        if (kept) vxp::select_object(dc, kept);
        if (ShowBorderEdges) Simplifier.DrawAllBorderEdges();
        if (ShowMinCostEdge) Simplifier.DisplayMinCostEdge();
        Simplifier.DisplayPtAssEdgsAndAssTris(DebugPt);
        Simplifier.DisplayEdgeAndAssTris(DebugEdg);
        Simplifier.DisplayTriAndAssEdges(DebugTri);
        Simplifier.DrawSelectedPts();
        std::string name = message(DisplayedGrp == Grp ? 127 : 128);
        // Padded or cut to ten characters, so both names fill the same length.
        name.resize(10, ' ');
        // The text takes the colour the last shape set. It is unpacked from red upwards: 65280
        // gives red 0, green 255 and blue 0.
        const std::int32_t c = canvas_.ForeColor;
        vxp::text_out(dc, 10, 10, name.c_str(), vxp::make_colour(c & 255, (c >> 8) & 255, (c >> 16) & 255));
        // Comes last, so that the overlays and the text reach the screen together with the
        // picture.
        engine::copy_image_from_dc_to_screen();
    });
}

}  // namespace braxel
