/*
 * Lets the user lay a track by clicking in the 3D view while the track dialog's CustomMode is on.
 * Clicks that hit something add a world point, a right click ends the track, and DrawCustomTrk
 * paints the points laid so far. finish hands the points to the engine and the new track to the
 * camera menu, and ResetCustomTrk drops the points and leaves the mode.
 */
#include "cameras/custom_track.h"

#include <vxplatform/gdi.h>
#include <vxplatform/messages.h>

#include <cmath>
#include <string>

#include "cameras/cam_menu.h"
#include "cameras/track_dialog.h"
#include "engine/entity_calls.h"
#include "engine/overlay_calls.h"
#include "engine/world_calls.h"
#include "errors/trail.h"
#include "geometry/draw_line.h"
#include "host/entity_kind.h"
#include "locale/locale_resources.h"

namespace braxel {

namespace {

constexpr int kLeft = 1, kRight = 2;
constexpr int kEmptySpaceMessage = 61;
const char *const kTooFewPoints = "We need to have atleast 2 points. No track has been created.";
const char *const kCyclicQuestion = "Should the track be cyclic?";

int box(const std::string &text, vxp::box_buttons buttons) {
    vxp::box_request b;
    b.text = text;
    b.caption = app_locale().AppTitle;
    b.icon = vxp::box_icon::information;
    b.buttons = buttons;
    return vxp::show_box(b);
}

void marker(std::uint32_t dc, int x, int y) { vxp::rectangle(dc, x - 2, y - 2, x + 2, y + 2); }

}  // namespace

bool CustomTrack::active() const { return dialog_.CustomMode; }

void CustomTrack::CreateCustomTrack(int button, float x, float y) {
    trap("Form1", "CreateCustomTrack", [&] {
        // An unset callback counts as the select tool being active.
        if (SelectToolActive && !SelectToolActive()) return;
        if (button == kRight) {
            finish();
            return;
        }
        (void)kLeft;
        double at[3] = {0, 0, 0};
        std::uint32_t object = 0, polygon = 0;
        int r = engine::point_2d_to_3d(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), at, object, polygon);
        // A result of -1 means the click hit nothing. A hit clears the miss count, so only misses
        // in a row lead to the message.
        if (r != -1) {
            EmptySpaceClickCount = 0;
            CustomTrkPts.push_back({at[0], at[1], at[2]});
            if (RepaintAll) RepaintAll();
            return;
        }
        if (++EmptySpaceClickCount >= kMissesBeforeMessage) box(message(kEmptySpaceMessage), vxp::box_buttons::ok);
    });
}

void CustomTrack::finish() {
    if (CustomTrkPts.size() < 2) {
        box(kTooFewPoints, vxp::box_buttons::ok);
        ResetCustomTrk();
        if (RepaintAll) RepaintAll();
        return;
    }
    bool cyclic = box(kCyclicQuestion, vxp::box_buttons::yes_no) == vxp::box_yes;
    std::string name = menu_.GetNewTrkName();
    // The engine gets a pointer to the first coordinate and the number of points, and reads the
    // points as one block of x, y, z triples. The call must therefore come before ResetCustomTrk
    // frees them.
    std::uint32_t track = engine::track_create(name, cyclic, CustomTrkPts.front().data(), NumOfCustomTrkPts());
    engine::track_set_save_flag(track, 1);
    ResetCustomTrk();
    // Without a track there is nothing to register, but the points are already gone and the mode
    // has ended.
    if (!track) return;
    menu_.created(kEntityTrack, track);
    menu_.follow_up();
    if (UpdateTrackCenter) UpdateTrackCenter();
}

void CustomTrack::ResetCustomTrk() {
    trap("Form1", "ResetCustomTrk", [&] {
        CustomTrkPts.clear();
        CustomTrkPts.shrink_to_fit();
        dialog_.CustomMode = false;
        if (SetMousePtr) SetMousePtr("Select");
    });
}

void CustomTrack::DropLastPoint() {
    if (!CustomTrkPts.empty()) CustomTrkPts.pop_back();
}

void CustomTrack::DrawCustomTrk(int index, std::uint32_t dc) {
    trap("Form1", "DrawCustomTrk", [&] {
        (void)index;
        if (!active() || CustomTrkPts.empty()) return;
        // As laid: an open polyline through every projection, whatever its result, red squares on the points.
        PenScope pen(dc, white_);
        int q[2] = {0, 0};
        engine::point_3d_to_2d(CustomTrkPts[0].data(), q);
        // q carries the previous point's projection into the next round. Each round marks the
        // segment's start, so the last point is marked after the loop: three points give two lines
        // and three squares, and a single point just its square.
        for (std::size_t i = 1; i < CustomTrkPts.size(); ++i) {
            vxp::move_to(dc, q[0], q[1]);
            pen.select(red_);
            marker(dc, q[0], q[1]);
            // The square was drawn in red, so white has to be selected again before the line.
            pen.select(white_);
            engine::point_3d_to_2d(CustomTrkPts[i].data(), q);
            vxp::line_to(dc, q[0], q[1]);
        }
        pen.select(red_);
        marker(dc, q[0], q[1]);
    });
}

}  // namespace braxel
