// The view's tools and their steps: the hover test, the drags of Move, Rotate and Scale with their
// undo record, and the steps of Pan and Zoom.
#include "textures/texture_map_tools.h"

#include <algorithm>
#include <cmath>

#include "engine/selection_calls.h"
#include "errors/runtime.h"
#include "errors/trail.h"
#include "geometry/maths.h"
#include "host/editor_document.h"
#include "mesh/surface_records.h"
#include "textures/texture_map_editor.h"
#include "undo/undo_stack.h"

namespace braxel {

namespace {

constexpr const char *kForm = "frmTextureMapping";

// The axis keys: X or 1 keep v, Y or 2 keep u.
bool u_only(const TextureMapEditor &e) { return e.key_down('X') || e.key_down('1'); }
// With an axis key of each kind held, both tests are true and block each other's coordinate, so
// Move and Scale change nothing.
bool v_only(const TextureMapEditor &e) { return e.key_down('Y') || e.key_down('2'); }

const char *tool_cursor(int mode) {
    return mode == kTexMove ? "Move" : mode == kTexRotate ? "Rotate" : "Scale";
}

}  // namespace

// --- Select ----------------------------------------------------------------------------------------

void TextureSelectTool::move(const TexturePointer &p) { e_.MultipleSelection(p.button, p.x, p.y); }

void TextureSelectTool::release(const TexturePointer &) {
    e_.SelectPts();
    e_.PicMain_Paint();
}

// --- Move, Rotate, Scale ------------------------------------------------------------------------------

void TextureCoordsTool::press(const TexturePointer &) {
    trap(kForm, "PicMain_MouseDown", [&] {
        // The flag comes from the last hover test, so a drag starts only when the pointer was over
        // an active point. Otherwise Dragging stays false and the movement becomes a selection
        // band.
        if (!e_.left_button_down() || !e_.SelPtUnderMouse) return;
        // The record is begun before the first step, while the coordinates it keeps for undo are
        // still unchanged.
        e_.CoordsChangeRecord = e_.begin_coords_record();
        e_.Dragging = true;
    });
}

void TextureCoordsTool::move(const TexturePointer &p) {
    trap(kForm, "MonitorMouse", [&] {
        const bool left = e_.left_button_down();
        if (left && e_.Dragging) {
            e_.SetMoveDistances(p.x, p.y);
            if (mode_ == kTexMove) e_.MoveCoords();
            else if (mode_ == kTexRotate) e_.RotateCoords();
            else e_.ScaleCoords();
            e_.PaintAfterStep();
            e_.UpdateCameras();
            return;
        }
        // The hover test uses the event's own position in the view.
        std::uint32_t found = left ? 0 : e_.PtMouseIsClosestTo(p.x, p.y);
        // With the left button down and no drag running, found is 0, so this falls to the branch
        // that draws the band. MultipleSelection itself ignores other buttons.
        if (found) {
            e_.picMainSetMousePtr(tool_cursor(mode_));
            e_.SelPtUnderMouse = true;
        } else {
            e_.picMainSetMousePtr("Pointer");
            e_.SelPtUnderMouse = false;
            e_.MultipleSelection(p.button, p.x, p.y);
        }
    });
}

void TextureCoordsTool::release(const TexturePointer &) {
    // Taken out of the editor first, so no path below leaves a record behind for the next drag.
    UndoRecord record = std::move(e_.CoordsChangeRecord);
    e_.CoordsChangeRecord.reset();
    if (e_.Dragging) {
        e_.Dragging = false;
        // Without a record the moved coordinates stay, but there is nothing to push. Returning
        // here also keeps the end of a drag from being taken as a point selection.
        if (!record) return;
        if (auto *coords = record->object_as<ActionChngTextureCoords>()) coords->ExtractFnlCoordsLoc();
        e_.push(record);
        return;
    }
    // No drag was running, so the release ends a band; the repaint then removes the band and shows
    // the new selection.
    e_.SelectPts();
    e_.PicMain_Paint();
}

// --- Pan, Zoom ----------------------------------------------------------------------------------------

void TexturePanTool::move(const TexturePointer &p) {
    if (p.button == 1) e_.PicMain_Pan(p.x, p.y);
}

void TextureZoomTool::move(const TexturePointer &p) {
    if (p.button == 1) e_.PicMain_Zoom(p.x, p.y);
}

// --- The steps -----------------------------------------------------------------------------------------

UndoRecord TextureMapEditor::begin_coords_record() {
    ActionUndoRedo_Stack *stack = doc_.undo_stack();
    if (!stack) return nullptr;
    UndoRecord record = stack->Records.make(kActionChngTextureCoords);
    auto *coords = record ? record->object_as<ActionChngTextureCoords>() : nullptr;
    if (!coords) return nullptr;
    // Pruning comes before the points are handed over, so that the record does not start out with
    // dead handles.
    prune_lists();
    if (SelectedOnly) {
        coords->SetPtsChangedToCurrSel();
    } else {
        coords->SetPtsChangedToGiven(TexSelPts.points(), TexSelPts.owners());
    }
    // Reads the coordinates of the points named just above, so it has to follow them and come
    // before any write.
    coords->ExtractIniCoordsLoc();
    return record;
}

void TextureMapEditor::push(const UndoRecord &record) {
    if (ActionUndoRedo_Stack *stack = doc_.undo_stack()) stack->Push(record);
}

// The pointer's movement is the event's own: view pixels are screen pixels, and a position read
// from the screen later than the event could be one the pointer reached after it.
void TextureMapEditor::SetMoveDistances(float x, float y) {
    const std::int32_t cx = static_cast<std::int32_t>(round_half_even(std::clamp<double>(x, -1e9, 1e9)));
    const std::int32_t cy = static_cast<std::int32_t>(round_half_even(std::clamp<double>(y, -1e9, 1e9)));
    // The distance runs from the previous step, not from the press, and the steps add up. From 100
    // an event at 104 gives 4, and a next one at 106 gives 2. Storing the position below is what
    // keeps movement from being counted twice.
    MoveDistX = static_cast<double>(cx) - LastCursorPos[0];
    MoveDistY = static_cast<double>(cy) - LastCursorPos[1];
    LastCursorPos = {cx, cy};
}

std::uint32_t TextureMapEditor::PtMouseIsClosestTo(double mx, double my) {
    return trap(kForm, "PtMouseIsClosestTo", [&]() -> std::uint32_t {
        prune_lists();
        for (std::uint32_t pt : ActivePoints().points()) {
            double uv[2] = {0, 0};
            if (!read_uv(pt, uv)) continue;
            const double x = ImgWidth * uv[0] + (static_cast<double>(ImgLeft) + PanOffsetX);
            const double y = ImgHeight * uv[1] + (static_cast<double>(ImgTop) + PanOffsetY);
            // Compares squared distances, so 16 means less than 4 pixels. A point 3 pixels across
            // and 2 down is hit (13), one exactly 4 across is not. The first hit in list order is
            // returned.
            if ((x - mx) * (x - mx) + (y - my) * (y - my) < 16) return pt;
        }
        return 0;
    });
}

namespace {

// Each live active point with its owner, its coordinate changed by `change` and written back.
template <class Change>
void for_active(TextureMapEditor &e, Change &&change) {
    // Pruning changes the list, so it has to happen before the references to its vectors are
    // taken.
    e.prune_lists();
    const TexturePointList &list = e.ActivePoints();
    const std::vector<std::uint32_t> &points = list.points(), &owners = list.owners();
    for (std::size_t i = 0; i < points.size(); ++i) {
        double uv[2] = {0, 0};
        if (!e.read_uv(points[i], uv)) continue;
        change(uv);
        e.write_uv(points[i], owners[i], uv);
    }
}

}  // namespace

void TextureMapEditor::MoveCoords() {
    trap(kForm, "MoveCoords", [&] {
        // Turns view pixels into texture units: 8 pixels on an image 512 wide are 0.015625, so the
        // points follow the pointer at any zoom.
        const double du = MoveDistX / ImgWidth, dv = MoveDistY / ImgHeight;
        for_active(*this, [&](double uv[2]) {
            if (!v_only(*this)) uv[0] += du;
            if (!u_only(*this)) uv[1] += dv;
        });
    });
}

namespace {

// The place of the mouse press in texture coordinates, the inverse of the view formula: pressed at
// 118 with ImgLeft 10, PanOffsetX -20 and width 512 it is 128 / 512 = 0.25. Rotate and Scale leave
// this place where it is.
std::array<double, 2> fixed_point(const TextureMapEditor &e) {
    return {(e.MouseDownX - static_cast<double>(e.ImgLeft) - e.PanOffsetX) / e.ImgWidth,
            (e.MouseDownY - static_cast<double>(e.ImgTop) - e.PanOffsetY) / e.ImgHeight};
}

}  // namespace

// Turns the points about the pressed place by the vertical movement of this step. The axis keys
// have no effect here, since a rotation changes both coordinates together.
void TextureMapEditor::RotateCoords() {
    trap(kForm, "RotateCoords", [&] {
        const std::array<double, 2> c = fixed_point(*this);
        for_active(*this, [&](double uv[2]) {
            maths::Vec2 out{0, 0};
            maths::RotatePoint2D({uv[0], uv[1]}, {c[0], c[1]}, MoveDistY, out);
            uv[0] = out[0];
            uv[1] = out[1];
        });
    });
}

void TextureMapEditor::ScaleCoords() {
    trap(kForm, "ScaleCoords", [&] {
        const std::array<double, 2> c = fixed_point(*this);
        // Moving 20 pixels down gives 1.1, 20 up gives 0.9. The absolute value keeps a fast upward
        // step from mirroring the points: -240 gives 0.2, not -0.2. Steps multiply, so two of 10
        // pixels make 1.1025.
        const double s = std::fabs(1 + 0.005 * MoveDistY);
        for_active(*this, [&](double uv[2]) {
            if (!v_only(*this)) uv[0] = c[0] + s * (uv[0] - c[0]);
            if (!u_only(*this)) uv[1] = c[1] + s * (uv[1] - c[1]);
        });
    });
}

void TextureMapEditor::PicMain_Pan(float x, float y) {
    trap(kForm, "PicMain_Pan", [&] {
        // PanX is kept free of the zoom: 30 pixels at MapZoom 2 add 15, and the offset below gets
        // back 30. Keeping the unrounded value also stops rounding errors from adding up over a
        // long drag.
        PanX += (x - LastMouseX) / MapZoom;
        PanY += (y - LastMouseY) / MapZoom;
        PanOffsetX = static_cast<std::int32_t>(round_half_even(std::clamp(MapZoom * PanX, -1.0e9, 1.0e9)));
        PanOffsetY = static_cast<std::int32_t>(round_half_even(std::clamp(MapZoom * PanY, -1.0e9, 1.0e9)));
        SetupWithNewZoom();
        LastMouseX = x;
        LastMouseY = y;
    });
}

void TextureMapEditor::PicMain_Zoom(float x, float y) {
    (void)x;
    trap(kForm, "PicMain_Zoom", [&] {
        // The change is a share of the current zoom, so it feels alike at every scale: 50 pixels
        // down multiply it by 1.3.
        MapZoom = MapZoom + (y - LastMouseY) * 0.006 * MapZoom;
        // The floor keeps MapZoom above zero, which PicMain_Pan divides by.
        if (MapZoom * InitialZoom <= 0.01) MapZoom = 0.01 / InitialZoom;
        // Zooming in stops before a side of the image passes 2^30 pixels.
        const double largest = kMaxImageSide / (InitialZoom * std::max(MapWidth, MapHeight));
        if (MapZoom > largest) MapZoom = largest;
        // PanX itself stays, only the offset follows the zoom: a PanX of 40 gives 40 pixels at
        // MapZoom 1 and 80 at 2.
        PanOffsetX = static_cast<std::int32_t>(round_half_even(std::clamp(PanX * MapZoom, -1.0e9, 1.0e9)));
        PanOffsetY = static_cast<std::int32_t>(round_half_even(std::clamp(PanY * MapZoom, -1.0e9, 1.0e9)));
        SetupWithNewZoom();
        LastMouseY = y;
    });
}

}  // namespace braxel
