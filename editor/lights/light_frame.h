#pragma once
// The light panel (frmLight) of the lights tab: the values of the selected light, each user edit
// written at once to the light the panel was filled from (never to a light selected since, nor to
// one gone), which is then applied again to its target while every viewport
// repaints. No undo record: an edit marks an unrecorded change instead, so closing asks to save.
//
// The panel's controls are kept here as plain values (LightFrameControls); the widget shows them
// whole and hands each user edit to the handler of its control. A fill reads everything from its
// light and writes nothing to the engine.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cameras/scroll_strip.h"
#include "host/panel_source.h"

namespace braxel {

class EditorDocument;
class SelectionCommands;
class LightGrp;
class ColourChooser;

enum class LightField { LocX, LocY, LocZ, DirX, DirY, DirZ, Ambient, Diffuse, Specular, Shine, Reach };
constexpr int kLightFieldCount = 11;

// A spin box of the panel: its control's name, its minimum and its step (the maximum is 1e31).
struct LightSpinSetting {
    LightField field;
    const char *name;
    double minimum, step;
};
extern const std::array<LightSpinSetting, kLightFieldCount> kLightSpinSettings;

// The type list's items: 0 Ambient (8), 1 Diffuse (16), 2 Specular (32), 3 Directional (1).
struct LightFrameControls {
    std::vector<std::string> targets;  // "Whole World" then every group inside the world
    std::string target, target_tip;
    bool type_default = false;  // "Default" chosen, else "Custom"
    std::array<bool, 4> items{};
    bool list_enabled = true;
    bool linear = true;  // "Linearly", else "As Square"
    std::array<double, kLightFieldCount> values{};
    int colour = 0;  // red in the low byte
    bool auto_update = false, on = true, ray_tracing = false;
    bool operator==(const LightFrameControls &) const = default;
};

class LightFrameView {
public:
    virtual ~LightFrameView() = default;
    // Every control set to the values (no handler runs).
    virtual void show(const LightFrameControls &controls) = 0;
    // The workspace tab's height and the panel's top, in twips.
    virtual double tab_height() = 0;
    virtual double frame_top() = 0;
    // The panel's and its window's heights, in twips.
    virtual void place(double frame_height, double window_height) { (void)frame_height, (void)window_height; }
    virtual void show_scroll(const ScrollStrip &strip, bool visible) = 0;
    // The height the panel's controls need, in twips (0: as designed).
    virtual double content_height() { return 0; }
    // The height the panel's window shows of them, in twips, when placed `placed` high: the
    // window's layout can leave it shorter, and the scroll reaches the content's end only when its
    // overflow counts from what is shown.
    virtual double shown_window_height(double placed) { return placed; }
};

class RecordingLightFrameView : public LightFrameView {
public:
    void show(const LightFrameControls &c) override {
        shown = c;
        ++shows;
    }
    double tab_height() override { return tab; }
    double frame_top() override { return top; }
    void place(double h, double w) override { frame_height = h, window_height = w; }
    void show_scroll(const ScrollStrip &, bool visible) override { scroll_visible = visible; }
    LightFrameControls shown;
    int shows = 0;
    double tab = 9000, top = 3500, frame_height = 0, window_height = 0;
    bool scroll_visible = false;
};

class LightFrame {
public:
    // The content's design height, in twips; the content is taller when its controls need more.
    static constexpr double kContentTwips = 7485;
    double content_height() const;
    double shown_window_height() const { return view_.shown_window_height(window_height_); }

    LightFrame(EditorDocument &doc, SelectionCommands &select, LightGrp &markers, LightFrameView &view);
    LightFrame(const LightFrame &) = delete;
    LightFrame &operator=(const LightFrame &) = delete;

    // The colour dialog (none: the colour button does nothing).
    ColourChooser *Chooser = nullptr;

    const LightFrameControls &controls() const { return c_; }

    // Fills the panel from the light (frmLight_SetParameters).
    void SetParameters(std::uint32_t light);
    // A light moved or turned by other means: the panel follows it when it is the selected light.
    void LightMoved(std::uint32_t light);

    // The light the panel was last filled from, while it lives (0: none).
    std::uint32_t shown_light() const { return shown_.record(); }

    // User edits, each writing to the light the panel was filled from.
    void TargetChanged(const std::string &text);
    void TypeDefaultClicked();
    void TypeCustomClicked();
    void TypeItemsChanged(const std::array<bool, 4> &items);
    void DecayClicked(bool linear);
    void SpinChanged(LightField field, double value);
    void AutoUpdateClicked(bool checked);
    void ColourClicked();
    void OnClicked(bool checked);
    void RayTracingClicked(bool checked);

    // Placing and the scroll strip (frmLight_Resize, LightScrollBar_Resize, SetLightScrollBar).
    void Resize();
    void ScrollBarResize();
    void SetScrollBar();
    void ScrollBarVisibility(bool visible);
    void ScrollHandleMouseDown(int button, double y);
    void ScrollHandleMouseMove(int button, double y);
    // The mouse wheel over the panel, `notches` away from the user: the content slides, stopping
    // at either end.
    void ScrollWheel(double notches);
    const ScrollStrip &strip() const { return strip_; }
    double frame_height() const { return frame_height_; }
    double window_height() const { return window_height_; }

private:
    bool light_selected() const;
    std::uint32_t light() const;
    void write_type(std::uint32_t light);
    // The light applied again to its target, every viewport repainted, the change marked.
    void UpdateOnLightChange(std::uint32_t light);
    void unrecorded_change();

    EditorDocument &doc_;
    SelectionCommands &select_;
    LightGrp &markers_;
    LightFrameView &view_;
    LightFrameControls c_;
    PanelSource shown_;
    ScrollStrip strip_;
    double frame_height_ = 0, window_height_ = 0;
    bool scroll_visible_ = false;
};

}  // namespace braxel
