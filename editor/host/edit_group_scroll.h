#pragma once
// The create-and-edit-group tab's panels and their scroll bar, in twips: the outer panel
// frmEditGrps sized to the tab control, the clipping panel inside it, and a track with a handle
// right of it. The handle's distance from the track's top is the scroll position; the edit-geometry
// panel moves up as the handle goes down, so that both ends of its overflow can be reached. Tops
// of the track and handle are in the tab control's coordinates.
#include <array>

namespace braxel {

// The mode panels of the tab, as the edit-mode selector chooses them.
enum class EditGroupPanel { None = -1, NewObj = 0, EditGeom = 1, EditTexture = 2 };

class EditGroupScrollBar {
public:
    static constexpr double kTrackWidth = 75;
    static constexpr double kMinHandle = 75;   // the shortest handle
    static constexpr double kGeomPanelTop = -80;  // the edit-geometry panel at the start of the track
    static constexpr double kOtherPanelTop = 10;
    static constexpr int kLeftButton = 1;

    // Heights of the three mode panels as designed; a panel whose controls need more room is as
    // tall as they need (FitContent).
    static constexpr std::array<double, 3> kDesignedHeight{3765, 6675, 2625};
    std::array<double, 3> PanelHeight = kDesignedHeight;
    std::array<double, 3> PanelTop{kOtherPanelTop, kGeomPanelTop, kOtherPanelTop};
    EditGroupPanel Content = EditGroupPanel::None;

    double TabHeight = 0;      // the tab control tabWorkspace
    double FrameTop = 0;       // frmEditGrps
    double FrameHeight = 0;
    double DummyHeight = 0;    // frmEditGrpsDummy
    double TrackTop = 0, TrackHeight = 0;
    double HandleTop = 0, HandleHeight = 0;
    double Tag = 0;            // where in the handle the last press hit it
    bool Visible = false;

    // The two panels sized to the tab control.
    void frmEditgrp_Resize();
    // The track and handle sized for the current mode panel, the handle back at the start.
    void GrpScrollBar_Resize();
    void SetGrpScrollBar() {
        GrpScrollBar_Resize();
        EditgrpScrollBarVisibility(true);
    }
    void EditgrpScrollBarVisibility(bool visible) { Visible = visible; }
    void MouseDown(int button, double y);
    // Drags only with the left button alone.
    void MouseMove(int button, double y);
    // The mouse wheel turned by `notches` (positive: away from the user, towards the panel's top):
    // the panel moves by kWheelNotch a notch and stops at either end. False when nothing moved.
    bool Wheel(double notches);
    static constexpr double kWheelNotch = 600;

    // A mode panel made as tall as its controls need, never shorter than designed.
    void FitContent(EditGroupPanel panel, double needed);
    // The part of the mode panel the clipping panel does not show (0 when it fits).
    double Overflow() const;
    double Scroll() const { return HandleTop - TrackTop; }
};

}  // namespace braxel
