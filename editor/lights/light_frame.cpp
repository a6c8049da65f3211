/*
 * Runs the light panel: c_ holds what the controls show, SetParameters fills it from the engine,
 * and the handlers change c_ and then write to the light in shown_. When shown_.record() gives 0
 * an edit stays in c_ and does not reach the engine. Writes end in UpdateOnLightChange, except the
 * auto-update one, which only marks the change. Location, direction and the directional bit also
 * go to the markers, and the last methods place the panel and move its scroll strip.
 */
#include "lights/light_frame.h"

#include <algorithm>

#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "errors/trail.h"
#include "groups/group_colour.h"
#include "host/editor_document.h"
#include "host/entity_kind.h"
#include "lights/light_menu.h"
#include "locale/locale_resources.h"
#include "markers/light_markers.h"
#include "selection/selection_commands.h"
#include "undo/undo_stack.h"
#include "viewports/scene_camera_views.h"

namespace braxel {

namespace {
constexpr int kWholeWorldMessage = 26;
// Bits of the engine's light type, combined by or: ambient, diffuse and specular with linear decay
// give 8 + 16 + 32 + 2 = 58.
constexpr int kAmbient = 8, kDiffuse = 16, kSpecular = 32, kDirectional = 1, kLinear = 2, kSquare = 4;
// In the order of the type list, so c_.items[i] belongs to kItemBits[i].
constexpr int kItemBits[4] = {kAmbient, kDiffuse, kSpecular, kDirectional};
constexpr double kNoMinimum = -1e31;

ScrollStripConstants light_strip() {
    ScrollStripConstants c;
    c.bar_inset = 80;
    c.bar_shrink = 70;
    c.content_home = -80;
    c.clamp_at_ends = false;
    return c;
}

int index_of(LightField f) { return static_cast<int>(f); }
}  // namespace

// The rows stand in the order of LightField, so index_of(field) is also the field's row.
const std::array<LightSpinSetting, kLightFieldCount> kLightSpinSettings{{
    {LightField::LocX, "spnLightLoc(0)", kNoMinimum, 1},
    {LightField::LocY, "spnLightLoc(1)", kNoMinimum, 1},
    {LightField::LocZ, "spnLightLoc(2)", kNoMinimum, 1},
    {LightField::DirX, "spnLightDir(0)", kNoMinimum, 0.01},
    {LightField::DirY, "spnLightDir(1)", kNoMinimum, 0.01},
    {LightField::DirZ, "spnLightDir(2)", kNoMinimum, 0.01},
    {LightField::Ambient, "spnAmbient", 0, 1},
    {LightField::Diffuse, "spnDiffuse", kNoMinimum, 1},
    {LightField::Specular, "spnSpecular", kNoMinimum, 1},
    {LightField::Shine, "spnShine", 0, 1},
    {LightField::Reach, "spnDistanceReach", -1, 1},
}};

LightFrame::LightFrame(EditorDocument &doc, SelectionCommands &select, LightGrp &markers, LightFrameView &view)
    : doc_(doc), select_(select), markers_(markers), view_(view), strip_(light_strip()) {}

bool LightFrame::light_selected() const { return doc_.selection().CurrSelEntityType == kEntityLight; }
std::uint32_t LightFrame::light() const { return doc_.selection().CurrSelEntityHandle; }

void LightFrame::unrecorded_change() {
    // The stack can be null, and the change then goes unmarked.
    if (ActionUndoRedo_Stack *u = doc_.undo_stack()) u->MarkUnrecordedChange();
}

void LightFrame::UpdateOnLightChange(std::uint32_t l) {
    // Activation comes before the repaint, so the viewports are drawn with the light's new effect.
    engine::light_activate(l, 0);
    unrecorded_change();
    doc_.repaint();
}

void LightFrame::SetParameters(std::uint32_t l) {
    trap("Form1", "frmLight_SetParameters", [&] {
        // Set before anything is read, so edits made after the fill go to this light.
        shown_.fill(kEntityLight, l);
        // Targets: the whole world, then every group inside the world in list order.
        const std::string whole = message(kWholeWorldMessage);
        c_.targets = {whole};
        for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g))
            if (engine::group_father(g) != 0) c_.targets.push_back(GetEntityName(g));
        std::uint32_t t = engine::light_target(l);
        std::string name = t ? GetEntityName(t) : std::string();
        // A target is shown by name only when it is a group with a father, is not the root and has
        // a name; in the other cases the panel shows the whole world.
        bool group = t && engine::is_group(t) == 1 && engine::group_father(t) != 0 && t != doc_.root_group();
        c_.target = group && !name.empty() ? name : whole;
        c_.target_tip = c_.target;
        // Type and decay.
        int type = engine::light_type(l);
        // A type of 58 ticks ambient, diffuse and specular and leaves directional clear.
        for (int i = 0; i < 4; ++i) c_.items[i] = (type & kItemBits[i]) != 0;
        // Square is tested second and so wins when both bits are set; with neither, linear keeps
        // its value.
        if (type & kLinear) c_.linear = true;
        if (type & kSquare) c_.linear = false;
        if (type == kLightTypeDefault) {
            c_.type_default = true;
            c_.list_enabled = false;
        } else if (type & kSquare) {
            c_.type_default = false;
            c_.list_enabled = true;
        }
        double loc[3] = {}, dir[3] = {};
        engine::light_location(l, loc);
        engine::light_direction(l, dir);
        for (int i = 0; i < 3; ++i) {
            // X, Y and Z follow each other in LightField, so adding i to the first reaches the
            // other two.
            c_.values[index_of(LightField::LocX) + i] = loc[i];
            c_.values[index_of(LightField::DirX) + i] = dir[i];
        }
        unsigned char rgb[3] = {};
        engine::light_color(l, rgb);
        c_.colour = rgb_colour(rgb[0], rgb[1], rgb[2]);
        // The call needs room for the operation, but only its result is used here.
        int operation[1] = {0};
        c_.auto_update = engine::light_is_activated_before_render(l, operation) == 1;
        c_.values[index_of(LightField::Ambient)] = engine::light_ambient(l);
        c_.values[index_of(LightField::Diffuse)] = engine::light_diffuse(l);
        c_.values[index_of(LightField::Specular)] = engine::light_specular(l);
        c_.values[index_of(LightField::Shine)] = engine::light_shining(l);
        c_.values[index_of(LightField::Reach)] = engine::light_reach(l);
        // The panel's flag is the reverse of the engine's: a light reported as disabled shows as
        // off.
        c_.on = engine::light_is_disabled(l) != 1;
        c_.ray_tracing = engine::light_is_ray_tracing(l) == 1;
        view_.show(c_);
    });
}

void LightFrame::LightMoved(std::uint32_t l) {
    // This test goes by the current selection, unlike the edits, which go by shown_.
    if (light_selected() && light() == l) SetParameters(l);
}

void LightFrame::TargetChanged(const std::string &text) {
    trap_report("Form1", "cmbLightTraget_Change", [&] {
        c_.target = text;
        std::uint32_t root = doc_.root_group();
        // The whole world's text leads to the root at once; a name for which the lookup gives 0
        // falls back to the root below.
        std::uint32_t g = text == message(kWholeWorldMessage) ? root : engine::group_by_name(text);
        const std::uint32_t l = shown_.record();
        if (!l) return;
        if (g == 0) g = root;
        engine::light_set_target(l, g);
        // The groups of the world lose the light's colours before it lights its target again.
        for (std::uint32_t k = engine::group_first(); k; k = engine::group_next(k))
            if (engine::group_father(k) == root) engine::group_remove_light(k);
        UpdateOnLightChange(l);
        c_.target_tip = c_.target;
        view_.show(c_);
    });
}

// Builds the type from the controls, so callers must update c_ first. One decay bit is always set:
// ambient and directional with square decay give 8 + 1 + 4 = 13. The directional item is handled
// apart from the other three because it also decides the marker's shape.
void LightFrame::write_type(std::uint32_t l) {
    int type = 0;
    for (int i = 0; i < 3; ++i)
        if (c_.items[i]) type |= kItemBits[i];
    if (c_.items[3]) {
        type |= kDirectional;
        markers_.SwitchToDirectional(l);
    } else {
        markers_.SwitchToOmni(l);
    }
    type |= c_.linear ? kLinear : kSquare;
    engine::light_set_type(l, type);
    UpdateOnLightChange(l);
}

void LightFrame::TypeDefaultClicked() {
    trap_report("Form1", "opnLightTypeDefault_Click", [&] {
        c_.type_default = true;
        // Written out as items and decay because write_type reads only those, not type_default;
        // the type becomes 8 + 16 + 32 + 2 = 58.
        c_.items = {true, true, true, false};
        c_.linear = true;
        c_.list_enabled = false;
        view_.show(c_);
        if (std::uint32_t l = shown_.record()) write_type(l);
    });
}

void LightFrame::TypeCustomClicked() {
    // Nothing is written to the light here; its type changes with the next click on an item or a
    // decay.
    c_.type_default = false;
    c_.list_enabled = true;
    view_.show(c_);
}

void LightFrame::TypeItemsChanged(const std::array<bool, 4> &items) {
    trap_report("Form1", "lstLightType_Click", [&] {
        c_.items = items;
        if (std::uint32_t l = shown_.record()) write_type(l);
    });
}

void LightFrame::DecayClicked(bool linear) {
    trap_report("Form1", linear ? "opnDecalLinearly_Click" : "opnDecayAsSquare_Click", [&] {
        c_.linear = linear;
        if (std::uint32_t l = shown_.record()) write_type(l);
        // The default has linear decay, so choosing square turns the panel to Custom and opens the
        // list; choosing linear leaves that choice alone.
        if (!linear) {
            c_.type_default = false;
            c_.list_enabled = true;
        }
        view_.show(c_);
    });
}

void LightFrame::SpinChanged(LightField field, double value) {
    trap_report("Form1", "spnLight_Changed", [&] {
        c_.values[index_of(field)] = value;
        const std::uint32_t l = shown_.record();
        if (!l) return;
        switch (field) {
        case LightField::LocX:
        case LightField::LocY:
        case LightField::LocZ:
            // The spin box brings one coordinate but the location is set whole, so the other two
            // come from c_.
            markers_.SetLocation(l, {c_.values[0], c_.values[1], c_.values[2]});
            break;
        case LightField::DirX:
        case LightField::DirY:
        case LightField::DirZ: {
            maths::Vec3 dir{c_.values[3], c_.values[4], c_.values[5]};
            engine::light_set_direction(l, dir.data());
            // Read back after the write, so the boxes and the marker take the direction the engine
            // holds, even where it differs from the one entered.
            engine::light_direction(l, dir.data());
            for (int k = 0; k < 3; ++k) c_.values[3 + k] = dir[k];
            markers_.SetDirection(l, dir);
            view_.show(c_);
            break;
        }
        case LightField::Ambient: engine::light_set_ambient(l, value); break;
        case LightField::Diffuse: engine::light_set_diffuse(l, value); break;
        case LightField::Specular: engine::light_set_specular(l, value); break;
        case LightField::Shine: engine::light_set_shining(l, value); break;
        case LightField::Reach: engine::light_set_reach(l, value); break;
        }
        UpdateOnLightChange(l);
    });
}

void LightFrame::AutoUpdateClicked(bool checked) {
    trap_report("Form1", "chkAutoUpdate_Click", [&] {
        c_.auto_update = checked;
        const std::uint32_t l = shown_.record();
        if (!l) return;
        // The light is not activated and nothing is repainted here; only the setting changes.
        engine::light_activate_before_render(l, checked ? 1 : 0, 0);
        unrecorded_change();
    });
}

void LightFrame::OnClicked(bool checked) {
    trap_report("Form1", "chkLightOn_Click", [&] {
        c_.on = checked;
        const std::uint32_t l = shown_.record();
        if (!l) return;
        // The engine takes a disable flag, so the tick is reversed: on passes 0.
        engine::light_disable(l, checked ? 0 : 1);
        UpdateOnLightChange(l);
    });
}

void LightFrame::RayTracingClicked(bool checked) {
    trap_report("Form1", "chkLightRaytracing_Click", [&] {
        c_.ray_tracing = checked;
        const std::uint32_t l = shown_.record();
        if (!l) return;
        engine::light_set_ray_tracing(l, checked ? 1 : 0);
        UpdateOnLightChange(l);
    });
}

void LightFrame::ColourClicked() {
    trap_report("Form1", "cmdLightColor_Click", [&] {
        int c = GetSelectedColor(Chooser, c_.colour);
        // On -1 the panel and the light both keep their colour.
        if (c == -1) return;
        c_.colour = c;
        view_.show(c_);
        const std::uint32_t l = shown_.record();
        if (!l) return;
        // The panel keeps a colour as one number, while the engine takes three bytes with red
        // first.
        const unsigned char rgb[3] = {static_cast<unsigned char>(colour_red(c)), static_cast<unsigned char>(colour_green(c)),
                                      static_cast<unsigned char>(colour_blue(c))};
        engine::light_set_color(l, rgb);
        UpdateOnLightChange(l);
    });
}

void LightFrame::Resize() {
    trap("Form1", "frmLight_Resize", [&] {
        // A tab 9000 high with the frame's top at 3500 gives a frame of 9000 - 3500 - 100 = 5400
        // twips and a window of 5100.
        frame_height_ = view_.tab_height() - view_.frame_top() - 100;
        window_height_ = frame_height_ - 300;
        view_.place(frame_height_, window_height_);
    });
}

// The design height is a floor: a view that answers 0 gives 7485, one that needs 8000 gives 8000.
double LightFrame::content_height() const { return std::max(kContentTwips, view_.content_height()); }

void LightFrame::ScrollBarResize() {
    trap("Form1", "LightScrollBar_Resize", [&] {
        // Uses the heights stored by Resize, which are 0 until it has run, so Resize comes first.
        strip_.Layout(view_.frame_top(), frame_height_, content_height(), shown_window_height());
        // The strip shows only when it is wanted and the content overflows: 7485 twips in a window
        // of 5100 leave 2385 to scroll.
        view_.show_scroll(strip_, scroll_visible_ && content_height() > shown_window_height());
    });
}

void LightFrame::SetScrollBar() {
    trap("Form1", "SetLightScrollBar", [&] {
        scroll_visible_ = true;
        ScrollBarResize();
    });
}

void LightFrame::ScrollBarVisibility(bool visible) {
    // The wish is kept even when the content fits, so a later ScrollBarResize can show the strip
    // once it overflows.
    scroll_visible_ = visible;
    view_.show_scroll(strip_, visible && content_height() > shown_window_height());
}

void LightFrame::ScrollHandleMouseDown(int, double y) {
    trap_report("Form1", "imgLightScrollBarHandle_MouseDown", [&] { strip_.Press(y); });
}

void LightFrame::ScrollHandleMouseMove(int button, double y) {
    trap_report("Form1", "imgLightScrollBarHandle_MouseMove", [&] {
        strip_.Drag(button, y);
        view_.show_scroll(strip_, scroll_visible_);
    });
}

void LightFrame::ScrollWheel(double notches) {
    trap_report("Form1", "frmLight_MouseWheel", [&] {
        // The same condition that shows the strip, so content that fits does not slide.
        if (!scroll_visible_ || content_height() <= shown_window_height()) return;
        if (strip_.Wheel(notches)) view_.show_scroll(strip_, scroll_visible_);
    });
}

}  // namespace braxel
