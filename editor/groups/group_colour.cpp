/*
 * Gives a chosen solid colour to the selected group or its selected polygons, and switches the
 * group between static and dynamic. A colour change runs from the chooser through the capture of
 * the old fills to the engine, then to the button, and ends as a record on the undo stack. The
 * static switch has no record and only marks the document as changed.
 */
#include "groups/group_colour.h"

#include "engine/selection_calls.h"
#include "errors/trail.h"
#include "host/editor_document.h"
#include "host/workspace_tabs.h"
#include "selection/selection_commands.h"

namespace braxel {

int GetSelectedColor(ColourChooser *chooser, int current) {
    if (!chooser) return -1;
    try {
        int c = chooser->choose_colour(current);
        // Black is 0 and valid, so -1 stands for no choice; 0x1000000 is out of range and becomes
        // -1 too.
        return c < 0 || c > 0xFFFFFF ? -1 : c;
    } catch (...) {
        return -1;
    }
}

GroupColour::GroupColour(EditorDocument &doc, SelectionCommands &select, ColourChooser *chooser, WorkspaceTabsView *panel)
    : doc_(doc), select_(select), chooser_(chooser), panel_(panel) {
    host_.selection = &doc.selection();
    // The callback captures this object, so it must stay in place for as long as the host is used.
    host_.ShowButtonColour = [this](int r, int g, int b) { ShowButtonColour(r, g, b); };
}

void GroupColour::ShowButtonColour(int red, int green, int blue) {
    ButtonColour = rgb_colour(red, green, blue);
    if (panel_) panel_->set_group_colour(red, green, blue);
}

void GroupColour::FollowSelection() {
    const SelectionState &s = doc_.selection();
    if (s.CurrSelEntityType != kEntityGroup) return;
    // The first polygon speaks for the whole group; a group without polygons leaves the button
    // colour as it was.
    std::uint32_t first = engine::group_first_polygon(s.CurrSelEntityHandle);
    if (!first) return;
    int r = 0, g = 0, b = 0;
    engine::polygon_color(first, r, g, b);
    ButtonColour = rgb_colour(r, g, b);
}

void GroupColour::cmdGrpClr_Click() {
    trap_report("Form1", "cmdGrpClr_Click", [&] {
        UndoRecord record = doc_.undo().Records.make(kActionApplyTexture);
        auto *fill = record->object_as<ActionApplyTextureToGrp>();
        if (fill) fill->SetNewFillType(kFillColour);
        int c = GetSelectedColor(ButtonColour);
        const SelectionState &s = doc_.selection();
        if (c == -1 || s.CurrSelEntityType != kEntityGroup) return;
        int r = colour_red(c), g = colour_green(c), b = colour_blue(c);
        // In the polygon sub-mode with nothing selected, the whole group is coloured.
        if (select_.tabs().is_polygon_sub_mode() && s.NumOfSelPols() != 0) {
            if (fill) {
                // The capture must precede the engine call, or Undo would give back the new
                // colour.
                fill->SetSelToCurrSel(false);
                fill->SetNewColor(r, g, b);
            }
            for (std::uint32_t p : s.SelPolsArray.items()) engine::polygon_set_color_fill(p, r, g, b);
        } else {
            if (fill) {
                fill->SetSelToCurrSel(true);
                fill->SetNewColor(r, g, b);
            }
            const unsigned char rgb[3] = {static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                                          static_cast<unsigned char>(b)};
            engine::group_set_color(s.CurrSelEntityHandle, rgb);
        }
        ShowButtonColour(r, g, b);
        doc_.repaint();
        // Pushed last, so a cancelled choice or an error thrown earlier leaves no record on the
        // stack.
        doc_.undo().Push(record);
    });
}

void GroupColour::chkGrpDyn_Click(bool checked) {
    trap_report("Form1", "chkGrpDyn_Click", [&] {
        const SelectionState &s = doc_.selection();
        if (s.CurrSelEntityType != kEntityGroup) return;
        std::uint32_t h = s.CurrSelEntityHandle;
        // Read before the switch to tell a real change: ticking the box for a static group marks
        // one, ticking it for a dynamic group does not.
        bool was_dynamic = engine::group_is_static(h) != 1;
        if (checked) engine::group_set_dynamic(h);
        else engine::group_set_static(h);
        // No record holds the flag: a change of it is an unsaved change all the same.
        if (was_dynamic != checked) doc_.undo().MarkUnrecordedChange();
    });
}

}  // namespace braxel
