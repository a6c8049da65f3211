/*
 * Keeps the polygon frame's boxes in step with the selected polygons and turns edits in them into
 * engine writes. Values flow two ways: an update reads the engine and writes the fields and the
 * view, while a handler takes the user's value and writes it to the selection, with an undo record
 * for the rotated, diminution and filter edits. Both ways can meet in the same click and change
 * handlers, so an update sets a guard tag, or the one-shot SkipTransCheckClick, to keep its own
 * writes from counting as edits. The selection array counts from 1, and its first polygon stands
 * for the whole selection where one value is needed. The selection's stamp tells whether an update
 * is due.
 */
#include "mesh/polygon_panel.h"

#include <cstdio>
#include <cstdlib>

#include "engine/mesh_calls.h"
#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "errors/trail.h"
#include "groups/group_tree.h"
#include "host/editor_document.h"
#include "host/workspace_tabs.h"
#include "locale/locale_resources.h"
#include "mesh/surface_records.h"
#include <vxplatform/messages.h>

namespace braxel {

namespace {
constexpr int kNoneMessage = 30, kPolsSelectedMessage = 71;
constexpr int kSelectOne = 53, kNoBitmap = 54, kAnimated = 55, kSingleOnly = 56;

// Red takes the lowest byte and blue the highest of three: 255, 128, 0 gives 255 + 256 * 128 =
// 33023.
std::int64_t colour_value(int red, int green, int blue) {
    return static_cast<std::int64_t>(red) + 256 * static_cast<std::int64_t>(green) + 65536 * static_cast<std::int64_t>(blue);
}

// The number as its general text form (at most 15 significant digits) read back.
double through_text(double value) {
    char text[40];
    // Drops the digits beyond the fifteenth, so 0.30000000000000004 comes back as 0.3 and the box
    // shows no rounding noise. Both calls use the same C locale, so the decimal sign written is
    // the one read.
    std::snprintf(text, sizeof text, "%.15g", value);
    return std::strtod(text, nullptr);
}

void show_information(int number) {
    vxp::box_request box;
    box.text = message(number);
    box.caption = app_locale().AppTitle;
    box.icon = vxp::box_icon::information;
    vxp::show_box(box);
}

// Sets a guard text for the length of a write.
struct Guard {
    // The destructor empties the tag and does not restore an earlier text, so a second guard on
    // the same tag inside the first would end the protection of both.
    Guard(std::string &tag, const char *text) : tag_(tag) { tag_ = text; }
    ~Guard() { tag_.clear(); }
    std::string &tag_;
};
}  // namespace

// Only the low byte of the code is compared, so 0x105 is looked up as 5. The first match wins, and
// -1 means that no entry has the code.
int filter_entry_of_code(int code) {
    for (int i = 0; i < 9; ++i)
        if (kFilterCodes[i] == (code & 0xFF)) return i;
    return -1;
}

PolygonPanel::PolygonPanel(EditorDocument &doc, SelectionState &selection, WorkspaceTabsView &tabs, GroupTree *tree)
    : doc_(doc), s_(selection), tabs_(tabs), tree_(tree) {}

void PolygonPanel::set_view(PolygonPanelView *view) {
    // A null view is replaced by the null object, which lets the other methods call view_ without
    // a test. The fields hold the panel's state, so a view set late is brought up to date from
    // them; the items go before the entry that selects among them.
    view_ = view ? view : &null_view_;
    view_->set_filter_items(FilterItems);
    view_->set_filter_entry(FilterEntry);
    view_->set_name_box(NameEnabled, NameText);
    view_->set_name_box_bold(NameBold);
    view_->set_transparent_colour(TransparentColour);
    view_->set_transparent_button_enabled(TransparentButtonEnabled);
    view_->set_transparency_check(TransChecked == 1);
    view_->set_rotated_check(Rotated == 1);
    view_->set_light_diminution(LightDimu);
}

void PolygonPanel::repaint() { doc_.repaint(); }

std::string PolygonPanel::PolygonName(std::uint32_t polygon) { return engine::entity_name(polygon, 255); }

void PolygonPanel::write_name(bool enabled, const std::string &text) {
    NameEnabled = enabled;
    // Compared before NameText is overwritten. A different text counts as a change just as typing
    // does, so with one polygon selected this write also turns the name bold.
    bool changed = text != NameText;
    NameText = text;
    view_->set_name_box(enabled, text);
    if (changed) txtSelPolName_Change(text);
}

void PolygonPanel::WriteRotated(int value) {
    // A click raised by the view during this write finds the tag and returns before it records or
    // writes anything.
    Guard guard(RotatedTag, kDisableClick);
    Rotated = value;
    view_->set_rotated_check(value == 1);
}

void PolygonPanel::WriteLightDimu(double value) {
    Guard guard(LightDimuTag, kDisableChange);
    LightDimu = value;
    view_->set_light_diminution(value);
}

void PolygonPanel::WriteTransparency(int value) {
    // An unchanged value must not run the click. A changed one runs it directly, which is how the
    // transparent colour's button follows the check.
    if (value == TransChecked) return;
    TransChecked = value;
    view_->set_transparency_check(value == 1);
    transparency_click();
}

void PolygonPanel::WriteTransparentColour(std::int64_t colour) {
    TransparentColour = colour;
    view_->set_transparent_colour(colour);
}

void PolygonPanel::WriteTransparentButtonEnabled(bool enabled) {
    TransparentButtonEnabled = enabled;
    view_->set_transparent_button_enabled(enabled);
}

void PolygonPanel::FollowSelection() {
    // The stamp changes with the polygon list, so a selection event that left the polygons alone
    // costs only this comparison and does not overwrite a name being typed.
    if (s_.SelPolsArray.stamp() == FollowedStamp) return;
    trap_report("Form1", "UpdateEditGeomTabBasedOnPolsSelected", [&] { UpdateEditGeomTabBasedOnPolsSelected(); });
}

void PolygonPanel::UpdateEditGeomTabBasedOnPolsSelected() {
    // Taken before the work, so an update that stops on an error is not tried again for the same
    // selection, and a FollowSelection called meanwhile finds nothing to do.
    FollowedStamp = s_.SelPolsArray.stamp();
    trap("Form1", "UpdateEditGeomTabBasedOnPolsSelected", [&] {
        std::int32_t n = s_.NumOfSelPols();
        // Returns before SelPolsArray[1] is read, as an empty selection has no first polygon.
        if (n == 0) {
            write_name(false, message(kNoneMessage));
            WriteTransparentColour(kButtonFace);
            return;
        }
        if (n > 1) {
            write_name(false, std::to_string(n) + " " + message(kPolsSelectedMessage));
            // The diminution box commits whenever it loses the focus: it shows what an edit is
            // weighed against (the first polygon's), never a polygon's no longer selected.
            WriteLightDimu(through_text(engine::polygon_light_diminution(s_.SelPolsArray[1])));
            return;
        }
        std::uint32_t p = s_.SelPolsArray[1];
        write_name(true, PolygonName(p));
        int red = 0, green = 0, blue = 0;
        engine::polygon_color(p, red, green, blue);
        tabs_.set_group_colour(red, green, blue);
        // These tests include the ones transparency_click makes for a single polygon, so checking
        // the box from here does not bring up a refusal message. An index of -1 means no
        // transparent colour.
        if (engine::polygon_animation(p) == 0 && engine::polygon_bitmap(p) != 0 &&
            engine::polygon_transparent_index(p) != -1) {
            WriteTransparency(1);
            engine::polygon_transparent_rgb(p, red, green, blue);
            WriteTransparentColour(colour_value(red, green, blue));
        } else {
            WriteTransparentColour(kButtonFace);
            WriteTransparency(0);
        }
        WriteRotated(engine::polygon_is_rotated(p) == 1 ? 1 : 0);
        WriteLightDimu(through_text(engine::polygon_light_diminution(p)));
        // Covers the click that the next call makes. Without it, merely selecting a polygon would
        // push a translucency record and write the code back to the polygon.
        Guard guard(FilterTag, kDisableChange);
        cmbPolFilter_SetAccordingToSelPol();
    });
    // Whatever the update wrote follows this selection (a write that changed the polygon list
    // again, as none does, would be followed at the next look).
    FollowedStamp = s_.SelPolsArray.stamp();
}

void PolygonPanel::cmbPolFilter_InitialSetup() {
    trap("Form1", "cmbPolFilter_InitialSetup", [&] {
        FilterItems.clear();
        // Entry i has the text of message kFirstFilterMessage + i and the code kFilterCodes[i], so
        // the nine texts and the codes must stay in the same order.
        for (int i = 0; i < 9; ++i) FilterItems.push_back(message(kFirstFilterMessage + i));
        view_->set_filter_items(FilterItems);
        FilterEntry = 0;
        view_->set_filter_entry(0);
    });
}

void PolygonPanel::RefillFilterTexts() {
    trap("Form1", "cmbPolFilter_InitialSetup", [&] {
        // Only the texts change with the language. The guard keeps the refill and the reselected
        // entry from being taken for a new choice and written to the polygons.
        Guard guard(FilterTag, kDisableChange);
        int entry = FilterEntry;
        FilterItems.clear();
        for (int i = 0; i < 9; ++i) FilterItems.push_back(message(kFirstFilterMessage + i));
        view_->set_filter_items(FilterItems);
        view_->set_filter_entry(entry);
    });
}

void PolygonPanel::cmbPolFilter_SetAccordingToSelPol() {
    trap("Form1", "cmbPolFilter_SetAccordingToSelPol", [&] {
        if (s_.NumOfSelPols() == 0) return;
        int entry = filter_entry_of_code(engine::polygon_translucent(s_.SelPolsArray[1]));
        // A code that is not in the table leaves the box at its earlier entry and the polygon as
        // it is.
        if (entry < 0) return;
        FilterEntry = entry;
        view_->set_filter_entry(entry);
        // Selecting an entry raises the list's click, which the caller's guard stops.
        cmbPolFilter_Click(entry);
    });
}

// --- The name box -----------------------------------------------------------------------------------

void PolygonPanel::txtSelPolName_Change(const std::string &text) {
    // Bold marks a text that differs from the one last written or committed; Enter and Escape
    // clear it. With no polygon or several selected the box holds a message, not a name, so it is
    // not marked.
    NameText = text;
    if (s_.NumOfSelPols() != 1) return;
    NameBold = true;
    view_->set_name_box_bold(true);
}

void PolygonPanel::txtSelPolName_KeyPress(int character) {
    trap_report("Form1", "txtSelPolName_KeyPress", [&] {
        if (s_.NumOfSelPols() != 1) return;
        std::uint32_t p = s_.SelPolsArray[1];
        // 13 is Enter, which commits the name, and 27 is Escape, which drops it. Other characters
        // pass through untouched.
        if (character == 13) {
            // Each step goes on whatever the one before did: a polygon without a node is no error.
            try {
                engine::polygon_set_name(p, NameText);
            } catch (...) {
            }
            try {
                // The node shows the name the engine holds (an empty name is refused there).
                std::string key = polygon_key(p);
                if (tree_ && tree_->nodes().contains(key)) tree_->nodes().set_text(key, PolygonName(p));
            } catch (...) {
            }
            NameBold = false;
            view_->set_name_box_bold(false);
            // Not recorded, but the world differs from the one saved.
            if (ActionUndoRedo_Stack *undo = doc_.undo_stack()) undo->MarkUnrecordedChange();
        } else if (character == 27) {
            // Must come before the bold is cleared: writing the old name back over a typed one
            // counts as a change and sets the bold again.
            txtSelPolName_LostFocus();
            NameBold = false;
            view_->set_name_box_bold(false);
        }
    });
}

void PolygonPanel::txtSelPolName_LostFocus() {
    trap_report("Form1", "txtSelPolName_LostFocus", [&] {
        if (s_.NumOfSelPols() != 1) return;
        // Typed text that was not committed with Enter is replaced by the engine's name.
        write_name(NameEnabled, PolygonName(s_.SelPolsArray[1]));
    });
}

void PolygonPanel::PolygonRenamed(std::uint32_t polygon) {
    // A rename made elsewhere reaches the box only if that polygon is the one it shows.
    if (s_.NumOfSelPols() == 1 && s_.SelPolsArray[1] == polygon) write_name(NameEnabled, PolygonName(polygon));
}

// --- The surface edits ------------------------------------------------------------------------------

void PolygonPanel::chkPolRotated_Click(int value) {
    Rotated = value;
    // The field above is kept in step even under the guard; only the record and the engine writes
    // are held back.
    if (RotatedTag == kDisableClick) return;
    trap_report("Form1", "chkPolRotated_Click", [&] {
        UndoRecord record = doc_.undo().Records.make(kActionChngPolRotatedProp);
        auto *action = record->object_as<ActionChngPolRotatedProp>();
        // The click has just toggled the box, so the earlier flag is the opposite of the new
        // value: a click to 1 records false, a click to 0 records true.
        action->SetPrevRotatedFlag(value == 0);
        action->SetSelToCurrSel();
        doc_.undo().Push(record);
        int flag = value == 1 ? 1 : 0;
        for (std::uint32_t p : s_.SelPolsArray.items()) engine::polygon_set_rotated(p, flag);
        if (s_.CurrSelEntityType == kEntityGroup) {
            std::uint32_t g = s_.CurrSelEntityHandle;
            for (std::uint32_t p = engine::group_first_polygon(g); p; p = engine::group_next_polygon(g, p))
                engine::polygon_is_valid(p);
        }
        repaint();
    });
}

void PolygonPanel::spnLightDimu_ChangedStatic(double value) {
    LightDimu = value;
    if (LightDimuTag == kDisableChange) return;
    trap_report("Form1", "spnLightDimu_MouseUp", [&] {
        if (s_.NumOfSelPols() == 0) return;
        std::uint32_t first = s_.SelPolsArray[1];
        UndoRecord record = doc_.undo().Records.make(kActionChngPolLightDimu);
        auto *action = record->object_as<ActionChngPolLightDimu>();
        action->SetSelToCurrSel();
        // Read before the loop below writes the new value over it.
        action->SetPrevLightDimu(engine::polygon_light_diminution(first));
        // Only the first polygon decides. With the first at 2 and another at 5, entering 2 changes
        // neither, while entering 3 sets both to 3. The box can commit on a mere loss of focus,
        // and this return keeps such a commit out of the undo list.
        if (value == engine::polygon_light_diminution(first)) return;  // the record is dropped
        for (std::uint32_t p : s_.SelPolsArray.items()) engine::polygon_set_light_diminution(p, value);
        repaint();
        action->SetnewLightDimu(value);
        doc_.undo().Push(record);
    });
}

void PolygonPanel::cmbPolFilter_Click(int entry) {
    FilterEntry = entry;
    // The change handler applies the code and this method repaints afterwards; under the guard
    // neither happens.
    cmbPolFilter_Change();
    if (FilterTag != kDisableChange) repaint();
}

void PolygonPanel::cmbPolFilter_Change() {
    if (FilterTag == kDisableChange) return;
    trap_report("Form1", "cmbPolFilter_Change", [&] {
        if (s_.NumOfSelPols() == 0) return;
        int code = 0;
        // The code is found by text, not by index, so FilterItems must hold the current language's
        // messages; RefillFilterTexts sees to that. Entry 4 gives its text, which matches message
        // kFirstFilterMessage + 4 and so kFilterCodes[4]. An entry out of range gives an empty
        // text, and a text without a match leaves the code at 0.
        const std::string text = FilterEntry >= 0 && FilterEntry < static_cast<int>(FilterItems.size())
                                     ? FilterItems[static_cast<std::size_t>(FilterEntry)]
                                     : std::string();
        for (int i = 0; i < 9; ++i)
            if (text == message(kFirstFilterMessage + i)) {
                code = kFilterCodes[i];
                break;
            }
        UndoRecord record = doc_.undo().Records.make(kActionChngPolTranslucency);
        auto *action = record->object_as<ActionChngPolTranslucency>();
        action->SetSelToCurrSel();
        // Read before the loop overwrites it, and cut to the low byte, the part that
        // filter_entry_of_code compares: 0x105 is recorded as 5.
        action->SetPrevTranslucency(engine::polygon_translucent(s_.SelPolsArray[1]) & 0xFF);
        action->SetnewTranslucency(code);
        doc_.undo().Push(record);
        for (std::uint32_t p : s_.SelPolsArray.items()) engine::polygon_set_translucent(p, code);
    });
}

void PolygonPanel::chkEditPolTrans_Click(int value) {
    TransChecked = value;
    transparency_click();
}

void PolygonPanel::transparency_click() {
    // Swallows the one click that refuse causes by unchecking the box, then rearms, so the next
    // click is handled as usual.
    if (SkipTransCheckClick) {
        SkipTransCheckClick = false;
        return;
    }
    trap_report("Form1", "chkEditPolTrans_Click", [&] {
        // The flag has to be set before the write, since WriteTransparency runs the click itself.
        // It is called only while TransChecked is 1, so the write to 0 is a real change and uses
        // the flag up; if it were skipped as unchanged, the flag would swallow the user's next
        // click.
        auto refuse = [&](int number) {
            show_information((number));
            WriteTransparentButtonEnabled(false);
            SkipTransCheckClick = true;
            WriteTransparency(0);
        };
        // Checking the box only decides whether a colour may be picked; the polygon itself is not
        // written here.
        if (TransChecked == 1) {
            WriteTransparentButtonEnabled(true);
            std::int32_t n = s_.NumOfSelPols();
            if (n == 0) {
                refuse(kSelectOne);
            } else if (n == 1) {
                std::uint32_t p = s_.SelPolsArray[1];
                // Animation is tested first, so an animated polygon gets that message whether or
                // not it has a bitmap.
                if (engine::polygon_animation(p) != 0) refuse(kAnimated);
                else if (engine::polygon_bitmap(p) == 0) refuse(kNoBitmap);
            } else {
                refuse(kSingleOnly);
            }
        } else {
            WriteTransparentButtonEnabled(false);
        }
        repaint();
    });
}

void PolygonPanel::cmdPoltextureTransparentClr_Click() {
    trap_report("Form1", "cmdPoltextureTransparentClr_Click", [&] {
        // The tests are made again here, because the selection can change after the button was
        // enabled. The picker opens only if one has been connected.
        std::int32_t n = s_.NumOfSelPols();
        if (n == 0) {
            show_information((kSelectOne));
        } else if (n == 1) {
            std::uint32_t p = s_.SelPolsArray[1];
            if (engine::polygon_animation(p) != 0) show_information((kAnimated));
            else if (engine::polygon_bitmap(p) == 0) show_information((kNoBitmap));
            else if (OpenTransparentPicker) OpenTransparentPicker();
        } else {
            show_information((kSingleOnly));
        }
    });
}

}  // namespace braxel
