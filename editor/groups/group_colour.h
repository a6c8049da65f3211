#pragma once
// The edit tab's colour button and Dynamic box for the selected group: the button colours the group
// (or, in the polygon sub-mode, the selected polygons) with a colour the user chooses, recorded for
// undo; the box makes the group dynamic or static. The colour dialog is reached through an
// interface, shared with the group properties dialog and the lights panel.
#include <cstdint>

#include "groups/fill_records.h"

namespace braxel {

class EditorDocument;
class SelectionCommands;
class WorkspaceTabsView;

// A colour as the colour dialog gives it: red + 256 * green + 65536 * blue.
constexpr int rgb_colour(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }
constexpr int colour_red(int c) { return c % 256; }
constexpr int colour_green(int c) { return (c / 256) % 256; }
constexpr int colour_blue(int c) { return (c / 65536) % 256; }

// The colour dialog, opened with a colour preset and its custom-colour part open.
class ColourChooser {
public:
    virtual ~ColourChooser() = default;
    // The colour chosen, or -1 when the user cancelled. May throw.
    virtual int choose_colour(int current) = 0;
};

// The colour the user chose from `current`, or -1 when the user cancelled or the dialog failed
// (nothing is reported then).
int GetSelectedColor(ColourChooser *chooser, int current);

class GroupColour {
public:
    GroupColour(EditorDocument &doc, SelectionCommands &select, ColourChooser *chooser, WorkspaceTabsView *panel);
    GroupColour(const GroupColour &) = delete;
    GroupColour &operator=(const GroupColour &) = delete;

    // The colour the button shows.
    int ButtonColour = 0;
    // The button shows a colour (the undo records of fills call it too).
    void ShowButtonColour(int red, int green, int blue);
    // A group became selected: the button shows its first polygon's colour.
    void FollowSelection();

    ColourChooser *chooser() const { return chooser_; }
    void set_chooser(ColourChooser *chooser) { chooser_ = chooser; }
    int GetSelectedColor(int current) const { return braxel::GetSelectedColor(chooser_, current); }

    // The button's command and the box's click (with the box's new state). Both report their errors.
    void cmdGrpClr_Click();
    void chkGrpDyn_Click(bool checked);

    // The record's host: the selection and this button.
    FillRecordHost &record_host() { return host_; }

private:
    EditorDocument &doc_;
    SelectionCommands &select_;
    ColourChooser *chooser_;
    WorkspaceTabsView *panel_;
    FillRecordHost host_;
};

}  // namespace braxel
