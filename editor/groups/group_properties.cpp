/*
 * Holds the values of the group properties dialog as text and flags, and carries them to the
 * engine. Form_Load fills them from the group selected at that moment, the control handlers change
 * them and enable Apply, and apply checks every entry before writing anything. Colour is the
 * exception, as it reaches the group as soon as it is chosen. Handlers that alter what other
 * widgets show end with a refresh of the view, which may be absent.
 */
#include "groups/group_properties.h"

#include <cmath>

#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "errors/runtime.h"
#include "errors/trail.h"
#include "groups/group_colour.h"
#include "host/editor_document.h"
#include "locale/locale_resources.h"
#include "prefs/preferences.h"
#include "viewports/entity_helpers.h"

namespace braxel {

namespace {
// The extent names are consecutive messages: kDepth + i gives 113, 114 and 115 for the x, y and z
// boxes.
constexpr int kInvalidParameter = 116, kDepth = 113, kInvalidLight = 117;
constexpr int kEnterKey = 13;
// An extent of 0 is scaled as if it were this small.
constexpr double kFlatExtent = 0.00001;
}  // namespace

GroupProperties::GroupProperties(EditorDocument &doc, GroupPropertiesServices services)
    : doc_(doc), services_(std::move(services)) {}

void GroupProperties::refresh() {
    if (view_) view_->refresh();
}

void GroupProperties::Form_Load() {
    trap_report("formGrpProperties", "Form_Load", [&] {
        if (!doc_.world_loaded()) return;
        // The handle is kept for the life of the dialog, and later writes go to this group and not
        // to whatever is selected by then.
        group_ = doc_.selection().CurrSelEntityHandle;
        std::uint32_t h = group_;
        std::uint32_t p = engine::group_first_polygon(h);
        Name = engine::entity_name(h);
        Dynamic = engine::group_is_static(h) != 1;
        LightText = number_text(engine::polygon_light_diminution(p));
        // Brings the up-down in line with the text, which may be rewritten as a whole number. A
        // diminution of 12.5 sets the up-down to 12 and the text to "12", while 0.4 rounds to the
        // initial 0, counts as no change and leaves the text alone.
        set_updown(text_to_double(LightText));
        cmbPolFilter_InitialSetup();
        cmbPolFilter_SetAccordingToSelPol();
        double dims[3] = {0, 0, 0};
        engine::group_dimensions(h, dims);
        for (int i = 0; i < 3; ++i) Dims[static_cast<std::size_t>(i)] = number_text(round_half_even(dims[i], app_prefs().SignificantDecimals));
        // Filling the controls above runs their change handlers, which raise both flags. They are
        // cleared only afterwards, so a freshly opened dialog has nothing to apply.
        ApplyEnabled = false;
        FilterChanged = false;
        int r = 0, g = 0, b = 0;
        engine::polygon_color(p, r, g, b);
        ButtonColour = rgb_colour(r, g, b);
    });
    refresh();
}

void GroupProperties::cmbPolFilter_InitialSetup() {
    trap("formGrpProperties", "cmbPolFilter_InitialSetup", [&] { cmbPolFilter_Click(0); });
}

void GroupProperties::cmbPolFilter_SetAccordingToSelPol() {
    trap("formGrpProperties", "cmbPolFilter_SetAccordingToSelPol", [&] {
        // Only the low byte of the engine's value is compared with the list. For example, 67 picks
        // entry 2. A code that is not in the list leaves entry 0, chosen by the initial setup.
        int code = engine::polygon_translucent(engine::group_first_polygon(group_)) & 0xFF;
        for (std::size_t i = 0; i < kFilterEntries.size(); ++i)
            if (kFilterEntries[i].code == code) cmbPolFilter_Click(static_cast<int>(i));
    });
}

void GroupProperties::cmbPolFilter_Click(int index) {
    FilterIndex = index;
    FilterChanged = true;
    // The entry's code by its place in the list, whatever language its text is in.
    if (index >= 0 && static_cast<std::size_t>(index) < kFilterEntries.size())
        PendingFilterCode = kFilterEntries[static_cast<std::size_t>(index)].code;
    ApplyEnabled = true;
}

void GroupProperties::txtGrpName_Change(const std::string &text) {
    Name = text;
    ApplyEnabled = true;
}

void GroupProperties::txtGrpDim_Change(int index, const std::string &text) {
    // An index outside 0 to 2 throws from at() before Apply is enabled.
    Dims.at(static_cast<std::size_t>(index)) = text;
    ApplyEnabled = true;
}

void GroupProperties::txtPolLightDimu_Change(const std::string &text) {
    LightText = text;
    ApplyEnabled = true;
}

void GroupProperties::chkGrpDyn_Click(bool checked) {
    Dynamic = checked;
    ApplyEnabled = true;
}

void GroupProperties::set_updown(double wanted) {
    wanted = wanted < 0 ? 0 : wanted > 100 ? 100 : wanted;
    int value = static_cast<int>(round_half_even(wanted));
    // An unchanged value must not run the change event, which would overwrite what the user typed
    // with the whole number.
    if (value == UpDownValue) return;
    UpDownValue = value;
    updwnPolLightDimu_Change();
}

void GroupProperties::updwnPolLightDimu_Change() {
    LightText = std::to_string(UpDownValue);
    ApplyEnabled = true;
}

void GroupProperties::updwnPolLightDimu_Arrow(int value) {
    trap_report("formGrpProperties", "updwnPolLightDimu_Change", [&] { set_updown(value); });
    refresh();
}

void GroupProperties::txtPolLightDimu_LostFocus() {
    trap_report("formGrpProperties", "txtPolLightDimu_LostFocus", [&] {
        // Text that is not a number stays as typed; AllEntriesValid reports it when the user
        // applies.
        if (!is_numeric(LightText)) return;
        set_updown(text_to_double(LightText));
    });
    refresh();
}

void GroupProperties::txtPolLightDimu_KeyPress(int key) {
    if (key == kEnterKey) txtPolLightDimu_LostFocus();
}

void GroupProperties::updwnPolLightDimu_MouseUp() {
    txtPolLightDimu_LostFocus();
    // Set even when the up-down ends on the value it had, where set_updown raises no change event.
    ApplyEnabled = true;
    refresh();
}

// Stops at the first bad entry, the light before the extents, so the user sees one message and the
// focus goes to the box it is about. Without a view the answer is still false.
bool GroupProperties::AllEntriesValid() {
    return trap("formGrpProperties", "AllEntriesValid", [&] {
        if (!is_numeric(LightText)) {
            if (view_) {
                view_->info_box(message(kInvalidLight));
                view_->focus(PropertiesBox::Light);
            }
            return false;
        }
        for (int i = 0; i < 3; ++i)
            if (!is_numeric(Dims[static_cast<std::size_t>(i)])) {
                if (view_) {
                    view_->info_box(message(kInvalidParameter) + message(kDepth + i));
                    view_->focus(static_cast<PropertiesBox>(static_cast<int>(PropertiesBox::Depth) + i));
                }
                return false;
            }
        return true;
    });
}

void GroupProperties::apply() {
    // Nothing is written unless every entry is a number, so the conversions below need no checks
    // of their own.
    if (!AllEntriesValid()) return;
    ApplyEnabled = false;
    std::uint32_t h = group_;
    // Whatever follows writes to the world, and no record holds it.
    doc_.undo().MarkUnrecordedChange();
    if (services_.GrpSetName) {
        // The engine stores the name world-safe (what a world file cannot hold becomes '_'): the
        // box shows the name as stored.
        std::string now = services_.GrpSetName(h, Name);
        if (now != Name) txtGrpName_Change(now);
    }
    if (Dynamic) engine::group_set_dynamic(h);
    else engine::group_set_static(h);
    SetGroupPolsLightDiminution(h, text_to_double(LightText));
    // The filter shown comes from the first polygon only. Writing it without a choice by the user
    // would give that polygon's filter to all the others.
    if (FilterChanged) SetGroupPolsTranslucency(h, PendingFilterCode);
    double extent[3] = {0, 0, 0};
    // The extents are measured now instead of taken from Form_Load, because an earlier Apply may
    // have scaled the group. With an extent of 4, a wanted 6 gives the factor 1.5; with a flat
    // axis, a wanted 2 gives 2 / 0.00001 = 200000.
    engine::group_dimensions(h, extent);
    double factor[3];
    int negative = 0;
    for (int i = 0; i < 3; ++i) {
        double wanted = text_to_double(Dims[static_cast<std::size_t>(i)]);
        // A flat axis stays flat: its factor would be 0 for a box of 0, which the engine refuses
        // (and with it the other two axes).
        factor[i] = extent[i] == 0 && wanted == 0 ? 1 : checked_divide(wanted, extent[i] == 0 ? kFlatExtent : extent[i]);
        // Each negative factor mirrors one axis. Two mirrors together make a half turn and keep
        // the faces outward, so only an odd count needs the flip below.
        if (factor[i] < 0) ++negative;
    }
    if (factor[0] != 1 || factor[1] != 1 || factor[2] != 1) {
        engine::group_scale(h, 0, factor[0], factor[1], factor[2]);
        // A mirror turns the faces inside out: their polygons are turned back outward.
        if (negative % 2 == 1) FlipGroupPolygons(h);
        // The selection box is set up again after the scaling, since it has to enclose the new
        // extents.
        if (services_.InitializeSelGrpBndBox) services_.InitializeSelGrpBndBox(h);
    }
    if (services_.UpdateCameras) services_.UpdateCameras();
    if (services_.SelectionFollowUp) services_.SelectionFollowUp();
}

void GroupProperties::cmdApply_Click() {
    trap_report("formGrpProperties", "cmdApply_Click", [&] { apply(); });
    refresh();
}

void GroupProperties::cmdOk_Click() {
    cmdApply_Click();
    if (view_) view_->close_dialog();
}

void GroupProperties::cmdCancel_Click() {
    if (view_) view_->close_dialog();
}

void GroupProperties::cmdColor_Click() {
    trap_report("formGrpProperties", "cmdColor_Click", [&] {
        int c = GetSelectedColor(services_.Chooser, ButtonColour);
        // -1 means no colour was chosen, so the button and the group stay as they are.
        if (c == -1) return;
        ButtonColour = c;
        const unsigned char rgb[3] = {static_cast<unsigned char>(colour_red(c)), static_cast<unsigned char>(colour_green(c)),
                                      static_cast<unsigned char>(colour_blue(c))};
        // Written without waiting for Apply, so Cancel does not take it back. No undo record holds
        // it, hence the mark that follows.
        engine::group_set_color(group_, rgb);
        doc_.undo().MarkUnrecordedChange();
    });
    refresh();
}

void GroupProperties::cmdEditChase_Click() {
    trap_report("formGrpProperties", "cmdEditChase_Click", [&] {
        if (services_.EditChase) services_.EditChase();
        // The chase editor may have changed the flag in the engine. Only a real difference goes
        // through the click handler, so a visit that changes nothing does not enable Apply.
        bool dynamic = engine::group_is_static(group_) != 1;
        if (dynamic != Dynamic) chkGrpDyn_Click(dynamic);
    });
    refresh();
}

}  // namespace braxel
