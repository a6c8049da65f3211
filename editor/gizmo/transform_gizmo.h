#pragma once
// The transform gizmo of one viewport: three axis lines from the centre of the selection, drawn
// over the viewport's picture, with the axis under the pointer in yellow; a left-button drag on an
// axis moves, turns or scales the selection along or about it. The drag is one undo transaction:
// its record is pushed when the button comes up, so no record is open on the history while a
// button is down.
#include <array>
#include <cstdint>
#include <functional>

#include "geometry/maths.h"
#include "gizmo/transform_world.h"
#include "undo/undo_record.h"
#include "viewports/viewport_tool.h"

namespace braxel {

// Where a viewport's gizmo draws and how it reads the pointer.
struct GizmoSurface {
    std::function<std::uint32_t()> render_dc;        // the frame the engine rendered into
    std::function<std::uint32_t(int)> window;        // the viewport's platform window
    std::function<void(int)> show_picture;           // the window's picture changed
    std::function<maths::Pixel(int)> window_origin;  // the window's top-left corner on the screen
    std::function<int()> focused;                    // PicBoxFocused
    // The screen's size in pixels, and a jump of the pointer to a point of the screen: false where
    // the window system keeps the pointer where it is. Without them a drag never jumps.
    std::function<maths::Pixel()> screen_size;
    std::function<bool(const maths::Pixel &)> move_pointer;
    // PenWhite1, PenRed2, PenGreen2, PenBlue2, PenYellow2.
    std::array<std::uint32_t, 5> pens{};
};

enum GizmoHandle { kHandleX = 0, kHandleY, kHandleZ, kHandleAll, kHandleNone };

class TransformGizmo {
public:
    TransformGizmo(TransformWorld &world, GizmoSurface &surface);

    int TransformationPossible = kHandleX;
    maths::Pixel LastDragPoint{0, 0};
    std::array<maths::Pixel, 3> ScreenAxisEnd{};
    maths::Pixel ScreenCenter{0, 0};
    double GizmoSize = 0;
    maths::Pixel MousePos{0, 0};
    bool Dragging = false;
    maths::Vec3 GizmoCenter{0, 0, 0};
    double DegRotated = 0;
    maths::Vec3 PtsScaleChange{1, 1, 1};
    maths::Vec3 TrkPtsScaleChange{1, 1, 1};
    double DistMoved = 0;
    double ScaleFactor = 0;

    // Draws onto the engine's frame, or (dont_use_engine_dc) straight onto the viewport's shown
    // picture. Leaves `cam` current for the viewport's window also when it draws nothing.
    void Draw(int viewport, std::uint32_t grp, std::uint32_t cam, bool dont_use_engine_dc);
    // A press and a release of any button on the viewport, in the tool mode `tool`: a drag keeps
    // the tool of its press. A move with the buttons held (none: a hover).
    void MouseDown(const PointerEvent &e, int tool);
    void MouseUp(const PointerEvent &e);
    void MouseMove(const PointerEvent &e);
    // From MousePos; Shift held with the Scale tool over an axis takes all three.
    void UpdateTransformationPossible(bool shift);
    bool IsNearAxis(int axis, double tolerance, const maths::Pixel &pt) const;
    void UpdateStatusbarTransformParams();

    // One step of a drag (the amounts as the drag measures them).
    void MoveAlongAxis(double amount);
    void Rotate(double amount);
    void ChangeScale(double amount);
    // Every viewport with Ctrl held, else the focused one.
    void RefreshViewOrViews(bool ctrl);

    // The record the press opened, until the release completes and pushes it.
    const UndoRecord &open_record() const { return open_; }

private:
    void DragTransform(const PointerEvent &e);
    // Near the screen's edge the pointer jumps to the other side; true when it jumped.
    bool keep_off_the_edges(const PointerEvent &e);
    bool hover_allowed() const;
    void push(const UndoRecord &record);
    void make_release_record(int tool);
    int step_tool() const;

    TransformWorld &w_;
    GizmoSurface &surface_;
    UndoRecord open_;
    int press_tool_ = 0;         // the tool of the drag under way (0: none)
    bool has_last_point_ = false;
    maths::Vec3 press_objs_centre_{};
    maths::Vec3 press_track_centre_{};
    maths::Vec3 scale_of_drag_{1, 1, 1};  // the factors a scale drag applied to an entity
};

}  // namespace braxel
