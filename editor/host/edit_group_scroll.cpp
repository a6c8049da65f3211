#include "host/edit_group_scroll.h"

#include <algorithm>

namespace braxel {

void EditGroupScrollBar::frmEditgrp_Resize() {
    FrameHeight = TabHeight - FrameTop - 100;
    DummyHeight = FrameHeight - 300;
}

namespace {
constexpr std::array<double, 3> kPanelHome{EditGroupScrollBar::kOtherPanelTop, EditGroupScrollBar::kGeomPanelTop,
                                           EditGroupScrollBar::kOtherPanelTop};
}

void EditGroupScrollBar::FitContent(EditGroupPanel panel, double needed) {
    if (panel == EditGroupPanel::None) return;
    auto i = static_cast<std::size_t>(panel);
    PanelHeight[i] = std::max(kDesignedHeight[i], needed);
}

// The edit-geometry panel's top lies above the clipping panel's; the others start below its top,
// and their overflow counts from there.
double EditGroupScrollBar::Overflow() const {
    if (Content == EditGroupPanel::None) return 0;
    auto i = static_cast<std::size_t>(Content);
    double below = Content == EditGroupPanel::EditGeom ? 0 : kPanelHome[i];
    return std::max(0.0, below + PanelHeight[i] - DummyHeight);
}

void EditGroupScrollBar::GrpScrollBar_Resize() {
    if (FrameHeight - 70 > 0) TrackHeight = FrameHeight - 70;
    double overflow = Overflow();
    // A panel that overflows by more than the track leaves the shortest handle; the panel then
    // moves in proportion to the handle, so its end is still reached.
    HandleHeight = overflow > 0 ? std::max(std::min(kMinHandle, TrackHeight), TrackHeight - overflow) : TrackHeight;
    TrackTop = FrameTop + 80;
    HandleTop = TrackTop;
    MouseDown(kLeftButton, 0);
    MouseMove(kLeftButton, 0);
}

void EditGroupScrollBar::MouseDown(int, double y) { Tag = y; }

bool EditGroupScrollBar::Wheel(double notches) {
    double travel = TrackHeight - HandleHeight, overflow = Overflow();
    if (Content == EditGroupPanel::None || travel <= 0 || overflow <= 0 || notches == 0) return false;
    // The handle's share of a notch of the panel, taken through a drag from the handle's top.
    double step = kWheelNotch * std::min(1.0, travel / overflow);
    double before = HandleTop;
    MouseDown(kLeftButton, 0);
    MouseMove(kLeftButton, -notches * step);
    return HandleTop != before;
}

void EditGroupScrollBar::MouseMove(int button, double y) {
    if (button != kLeftButton) return;
    double top = HandleTop + y - Tag;
    double lowest = TrackTop + TrackHeight - HandleHeight;
    top = std::max(top, TrackTop);
    top = std::min(top, std::max(lowest, TrackTop));
    HandleTop = top;
    // The current panel slides; one that fits stays at its place (the handle cannot move).
    if (Content != EditGroupPanel::None) {
        auto i = static_cast<std::size_t>(Content);
        double travel = TrackHeight - HandleHeight;
        double moved = travel > 0 ? Scroll() * Overflow() / travel : 0;
        PanelTop[i] = kPanelHome[i] - moved;
    }
}

}  // namespace braxel
