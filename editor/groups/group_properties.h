#pragma once
// The group properties dialog's logic: the selected group's name, dynamic flag, light diminution and
// filter glass (read from its first polygon, written to all of them), the colour of its polygons
// (written at once) and its three extents, which Apply reaches by scaling the group. The dialog's
// widgets show the state held here and hand every user action to the handler of its control.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace braxel {

class EditorDocument;
class ColourChooser;

// The filter list: the nine translucency codes with the messages that name them, in list order.
struct FilterEntry {
    int message;
    int code;
};
constexpr std::array<FilterEntry, 9> kFilterEntries{{
    {43, 0}, {44, 49}, {45, 67}, {46, 82}, {47, 68}, {48, 50}, {49, 66}, {50, 34}, {51, 81},
}};

enum class PropertiesBox { Name, Light, Depth, Width, Height };

class GroupPropertiesView {
public:
    virtual ~GroupPropertiesView() = default;
    // An information box with the application's title.
    virtual void info_box(const std::string &text) = 0;
    virtual void focus(PropertiesBox box) = 0;
    virtual void close_dialog() = 0;
    // The state changed: the widgets show it again (without running their handlers).
    virtual void refresh() {}
};

// What the dialog uses of the rest of the editor.
struct GroupPropertiesServices {
    // Renames the group (engine and tree node) and gives the name it now has.
    std::function<std::string(std::uint32_t group, const std::string &name)> GrpSetName;
    ColourChooser *Chooser = nullptr;
    std::function<void(std::uint32_t group)> InitializeSelGrpBndBox;
    std::function<void()> UpdateCameras;
    std::function<void()> SelectionFollowUp;
    // The chase editor for the selected group, modal (none: nothing opens).
    std::function<void()> EditChase;
};

class GroupProperties {
public:
    GroupProperties(EditorDocument &doc, GroupPropertiesServices services);
    void set_view(GroupPropertiesView *view) { view_ = view; }

    // The controls' state.
    std::string Name;
    bool Dynamic = false;
    std::string LightText = "0";
    int UpDownValue = 0;  // 0 to 100
    int FilterIndex = -1;  // into kFilterEntries; -1 none
    std::array<std::string, 3> Dims;  // extents along x, y, z ("Depth", "Width", "Height")
    bool ApplyEnabled = false;
    int ButtonColour = 0;
    int PendingFilterCode = 0;
    bool FilterChanged = false;

    // The group the dialog was opened for.
    std::uint32_t group() const { return group_; }

    void Form_Load();
    bool AllEntriesValid();
    void cmdApply_Click();
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdColor_Click();
    // The chase editor; the Dynamic box is read again after it.
    void cmdEditChase_Click();
    void cmbPolFilter_InitialSetup();
    void cmbPolFilter_SetAccordingToSelPol();
    // The user chose entry `index` of the filter list.
    void cmbPolFilter_Click(int index);
    void txtGrpName_Change(const std::string &text);
    void txtGrpDim_Change(int index, const std::string &text);
    void txtPolLightDimu_Change(const std::string &text);
    void chkGrpDyn_Click(bool checked);
    void txtPolLightDimu_KeyPress(int key);
    void txtPolLightDimu_LostFocus();
    // The up-down's arrows moved it to `value`.
    void updwnPolLightDimu_Arrow(int value);
    void updwnPolLightDimu_MouseUp();

private:
    // The up-down takes the value (kept within 0 to 100, rounded halves to even); its change event
    // comes only for a new value.
    void set_updown(double value);
    void updwnPolLightDimu_Change();
    void apply();
    void refresh();

    EditorDocument &doc_;
    GroupPropertiesServices services_;
    GroupPropertiesView *view_ = nullptr;
    std::uint32_t group_ = 0;
};

}  // namespace braxel
