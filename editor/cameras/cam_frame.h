#pragma once
// The panels below the cameras tree and the camera panel itself. The three panels (camera, track,
// background) sit directly below the tree's frame, one at a time, as tall as the tab leaves them.
// The camera panel shows the selected camera's field of view, distance from eye, location and
// direction in spin boxes that write every change to the camera they were filled from and its
// marker at once (no undo record), scrolls with a strip of its own when the tab is too short, and copies the focused
// viewport's view into a camera (Save Current).
#include <cstdint>
#include <functional>
#include <map>

#include "cameras/scroll_strip.h"
#include "host/panel_source.h"
#include "host/workspace_tabs.h"

namespace braxel {

class CamParts;

enum class CamField { LocX, LocY, LocZ, DirX, DirY, DirZ, FOV, DistFromEye };

// The tab's geometry the placing reads, in twips: the tree's frame and the tab control's height.
struct CamTabGeometry {
    double tree_top = 0, tree_left = 0, tree_height = 0, tab_height = 0;
};
// A panel's place, in twips, and the height of its visible window (the camera panel's content
// window; the other panels have none).
struct FramePlace {
    double top = 0, left = 0, height = 0, window_height = 0;
    bool operator==(const FramePlace &) const = default;
};
// A panel placed directly below the tree's frame, as tall as the tab leaves it less 100 twips; its
// window 300 twips shorter.
FramePlace place_cam_frame(const CamTabGeometry &tab);

class CamFrameView {
public:
    virtual ~CamFrameView() = default;
    // A spin box's value; set from here it raises no Changed event.
    virtual void set_value(CamField field, double value) = 0;
    virtual double value(CamField field) = 0;
    virtual CamTabGeometry tab_geometry() = 0;
    virtual void place_frame(WorkspaceFrame frame, const FramePlace &place) = 0;
    // The scroll strip's layout, shown or hidden.
    virtual void show_scroll(const ScrollStrip &strip, bool visible) = 0;
    // The height the camera panel's controls need, in twips (0: as designed).
    virtual double content_height() { return 0; }
    // The box that has the focus commits what it shows now, as it would on losing the focus.
    virtual void commit_focused_box() {}
};

// The camera panel of a window without widgets: values and places remembered.
class RecordingCamFrameView : public CamFrameView {
public:
    void set_value(CamField field, double value) override { values[field] = value; }
    double value(CamField field) override { return values.count(field) ? values[field] : (field == CamField::FOV ? 1 : 0); }
    CamTabGeometry tab_geometry() override { return geometry; }
    void place_frame(WorkspaceFrame frame, const FramePlace &place) override { places[frame] = place; }
    void show_scroll(const ScrollStrip &, bool visible) override { scroll_visible = visible; }

    std::map<CamField, double> values;
    std::map<WorkspaceFrame, FramePlace> places;
    CamTabGeometry geometry{0, 0, 4000, 12000};
    bool scroll_visible = false;
};

class CamFrame {
public:
    // The content's height, in twips.
    static constexpr double kContentTwips = 4515;

    CamFrame(CamParts &parts, CamFrameView &view);
    CamFrame(const CamFrame &) = delete;
    CamFrame &operator=(const CamFrame &) = delete;

    // The chase editor, opened modally for the selected camera.
    std::function<void()> EditChase;

    // Placing and the scroll strip.
    void CamWorkspaceFrame_Resize(WorkspaceFrame frame);
    void CamScrollBar_Resize();
    void SetCamScrollBar();
    void HideWorkSpCamScorllBar();
    void ScrollHandleMouseDown(int button, double y);
    void ScrollHandleMouseMove(int button, double y);
    const ScrollStrip &strip() const { return strip_; }
    const FramePlace &place(WorkspaceFrame frame) { return places_[frame]; }
    bool scroll_bar_visible() const { return scroll_visible_; }

    // The spin boxes from the selected camera (nothing when the selection is another kind).
    void SetCamWorkspaceFrame_Params();
    // The camera the spin boxes were last filled from, while it lives (0: none).
    std::uint32_t shown_camera() const { return shown_.record(); }
    // The same, only while the cameras tab is the current one.
    void FillWhileTabShows();

    // The spin boxes' Changed events: each writes to the camera the boxes were filled from (a box
    // commits when it loses the focus, which may be after the selection moved on; a camera gone
    // takes nothing) and marks the world changed.
    void LocationChanged();
    void DirectionChanged();
    void FOVChanged();
    void DistFromEyeChanged();
    void cmdCamEditChase_Click();
    // Save Current: the focused viewport's view copied into the camera of the tree's selected node.
    void mnuCamTrkBkMenuSaveCurrent_Click();

private:
    std::uint32_t selected_camera() const;
    // The viewports that look through the camera re-aimed, the others repainted.
    void sync_viewports(std::uint32_t camera);
    void redraw_others(std::uint32_t camera);
    // A lens value (field of view, distance from eye) written to the selected camera.
    void lens_changed(const char *handler, CamField field, int (*set)(std::uint32_t, double));

    CamParts &p_;
    CamFrameView &view_;
    PanelSource shown_;
    ScrollStrip strip_;
    std::map<WorkspaceFrame, FramePlace> places_;
    bool scroll_visible_ = false;
};

}  // namespace braxel
