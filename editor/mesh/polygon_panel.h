#pragma once
// The polygon frame of the edit-geometry panel: what it shows of the selected polygons (the name
// box, the transparency box and its colour button, the rotated box, the light diminution and the
// filter glass of the first selected polygon), the guards that keep the program's own writes from
// being taken as edits, the polygon's name box, and the edits of the surface properties with their
// undo records. The widgets show it through PolygonPanelView and hand their events to its handlers.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace braxel {

class EditorDocument;
class SelectionState;
class WorkspaceTabsView;
class GroupTree;
class KeyedTree;

// The button-face colour: the transparent-colour button without a colour.
constexpr std::int64_t kButtonFace = 0x8000000F;

// The guard texts of the guarded controls.
inline constexpr const char *kDisableClick = "Dissable Click";
inline constexpr const char *kDisableChange = "Dissable Change";

// The nine filter-glass entries: the engine's translucency code of each, in list order; the texts
// are messages 43 to 51.
inline constexpr int kFilterCodes[9] = {0, 49, 67, 82, 68, 50, 66, 34, 81};
constexpr int kFirstFilterMessage = 43;
// The entry of a code, -1 for a code without one (35 and 51 among them).
int filter_entry_of_code(int code);

class PolygonPanelView {
public:
    virtual ~PolygonPanelView() = default;
    virtual void set_name_box(bool enabled, const std::string &text) = 0;
    virtual void set_name_box_bold(bool bold) = 0;
    // A colour value (red + 256 green + 65536 blue) or kButtonFace.
    virtual void set_transparent_colour(std::int64_t colour) = 0;
    virtual void set_transparent_button_enabled(bool enabled) = 0;
    virtual void set_transparency_check(bool checked) = 0;
    virtual void set_rotated_check(bool checked) = 0;
    virtual void set_light_diminution(double value) = 0;
    virtual void set_filter_items(const std::vector<std::string> &items) = 0;
    virtual void set_filter_entry(int entry) = 0;
};

// A view that shows nothing (a window without the panel).
class NullPolygonPanelView : public PolygonPanelView {
public:
    void set_name_box(bool, const std::string &) override {}
    void set_name_box_bold(bool) override {}
    void set_transparent_colour(std::int64_t) override {}
    void set_transparent_button_enabled(bool) override {}
    void set_transparency_check(bool) override {}
    void set_rotated_check(bool) override {}
    void set_light_diminution(double) override {}
    void set_filter_items(const std::vector<std::string> &) override {}
    void set_filter_entry(int) override {}
};

class PolygonPanel {
public:
    PolygonPanel(EditorDocument &doc, SelectionState &selection, WorkspaceTabsView &tabs, GroupTree *tree);
    PolygonPanel(const PolygonPanel &) = delete;
    PolygonPanel &operator=(const PolygonPanel &) = delete;

    void set_view(PolygonPanelView *view);
    PolygonPanelView &view() { return *view_; }

    // What the controls show (the widgets show the same).
    std::string NameText = "None";
    bool NameEnabled = false, NameBold = false;
    std::int64_t TransparentColour = kButtonFace;
    bool TransparentButtonEnabled = false;
    int TransChecked = 0;
    int Rotated = 0;
    double LightDimu = 40.0;
    std::vector<std::string> FilterItems;
    int FilterEntry = -1;
    std::string RotatedTag, LightDimuTag, FilterTag;
    bool SkipTransCheckClick = false;

    // The panel follows the polygon selection (called after every change of it).
    void UpdateEditGeomTabBasedOnPolsSelected();
    // The polygon selection the panel last followed (its list's stamp).
    std::uint64_t FollowedStamp = 0;
    // Runs the update when the polygon selection changed since the panel last followed it (on a
    // change of selected entity, which may have emptied the polygon list).
    void FollowSelection();

    // The filter-glass list: filled, and refilled in the current language keeping its entry.
    void cmbPolFilter_InitialSetup();
    void RefillFilterTexts();
    void cmbPolFilter_SetAccordingToSelPol();

    // Program writes of the guarded controls (inside their guards) and of the transparency box
    // (whose change runs its click handling).
    void WriteRotated(int value);
    void WriteLightDimu(double value);
    void WriteTransparency(int value);
    void WriteTransparentColour(std::int64_t colour);
    void WriteTransparentButtonEnabled(bool enabled);

    // The name box.
    void txtSelPolName_Change(const std::string &text);
    void txtSelPolName_KeyPress(int character);
    void txtSelPolName_LostFocus();
    // The name box shows the name the engine holds when it shows that polygon (a record renamed it).
    void PolygonRenamed(std::uint32_t polygon);

    // The surface edits (the user's clicks; each records one step).
    void chkPolRotated_Click(int value);
    void spnLightDimu_ChangedStatic(double value);
    void cmbPolFilter_Click(int entry);
    void cmbPolFilter_Change();
    void chkEditPolTrans_Click(int value);
    void cmdPoltextureTransparentClr_Click();
    // The transparent-colour picker in polygon mode, shown modally (the textures part's).
    std::function<void()> OpenTransparentPicker;

    // The name of a polygon as the panel reads it (at most 254 characters).
    static std::string PolygonName(std::uint32_t polygon);

private:
    void repaint();
    void write_name(bool enabled, const std::string &text);
    void transparency_click();

    EditorDocument &doc_;
    SelectionState &s_;
    WorkspaceTabsView &tabs_;
    GroupTree *tree_;
    NullPolygonPanelView null_view_;
    PolygonPanelView *view_ = &null_view_;
};

}  // namespace braxel
