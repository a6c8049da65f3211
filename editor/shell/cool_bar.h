#pragma once
// The cool bar's bands: the eight built-in toolbars and one band per toolbar plug-in. Keeps the
// designed and the user's button layouts and the user's band layout in the settings store, rebuilds
// the designed arrangement, appends bands for plug-ins the saved layout does not know, and shows or
// hides bands from the View menu. The widgets (or a test double) implement CoolBarView.
#include <cstdint>
#include <string>
#include <vector>

#include "prefs/settings_store.h"

namespace braxel {

// A band's child: a built-in toolbar (number 0 to 7) or the frame of a toolbar plug-in (number =
// the plug-in's rank, from 1).
struct BandChild {
    bool plugin = false;
    int number = -1;
    bool operator==(const BandChild &) const = default;
};

// A plug-in's toolbar control as the bands read it.
struct PluginToolbarObject {
    std::uint32_t hwnd = 0;
    double width = 0, height = 0, top = 0, left = 0;
    // The toolbar's own widget when the object hands one over (the frame then holds it).
    void *widget = nullptr;
};

constexpr int kPlgTypToolbar = 2;

// The plug-in members the bands call (the plug-in host wires the loaded plug-ins to it).
class ToolbarPlugin {
public:
    virtual ~ToolbarPlugin() = default;
    virtual int PluginType() = 0;
    virtual std::string Caption() = 0;
    // The toolbar control, or nullptr when the plug-in has none.
    virtual PluginToolbarObject *GetToolbarObject() = 0;
    virtual void RestoreToolbar() = 0;
    virtual int ToolbarPluginRank() = 0;
    virtual void SetToolbarPluginRank(int rank) = 0;
    virtual void SetCoolbarIndex(int index) = 0;
    virtual int CoolbarBandIndex() = 0;
    virtual void SetCoolbarBandIndex(int index) = 0;
};

// What the bands need of the widgets. Bands are addressed by index, 1 to band_count(), in the order
// they were inserted; a band's position is its place in the order shown on screen.
class CoolBarView {
public:
    virtual ~CoolBarView() = default;
    // While frozen the cool bar does not repaint or lay out (a rebuild in progress).
    virtual void freeze_cool_bar(bool frozen) = 0;
    virtual int band_count() = 0;
    // Inserts a visible band at index (1 to band_count() + 1) holding the child.
    virtual void insert_band(int index, BandChild child) = 0;
    virtual void remove_band(int index) = 0;
    virtual BandChild band_child(int index) = 0;
    virtual int band_position(int index) = 0;
    virtual bool band_visible(int index) = 0;
    virtual void set_band_visible(int index, bool visible) = 0;
    virtual void set_band_min_size(int index, int width, int height) = 0;
    // Places a plug-in's toolbar in its frame, the frame at 0, 0 sized to the toolbar.
    virtual void place_plugin_frame(int rank, const PluginToolbarObject &toolbar) = 0;
    // A built-in toolbar: its buttons' widths in order (a hidden button is 0 wide), its height, and
    // its button layout as text (what is shown, in which order).
    virtual std::vector<double> button_widths(int toolbar) = 0;
    virtual double toolbar_height(int toolbar) = 0;
    virtual std::string button_layout(int toolbar) = 0;
    virtual void set_button_layout(int toolbar, const std::string &layout) = 0;
    // The View menu's Toolbar Bands items: 0 to 7 the built-in bands, then one per plug-in band.
    virtual bool band_item_checked(int item) = 0;
    virtual void set_band_item_checked(int item, bool checked) = 0;
    virtual void add_band_item(int item, const std::string &caption) = 0;
};

// The sum of a toolbar's button widths, each partial sum rounded to a whole number: the measure
// when the plug-in framework cannot be made.
int GetToolbarWidth(const std::vector<double> &button_widths);

class CoolBar {
public:
    // plugins: the loaded plug-ins in load order (index j in the procedures = element j - 1).
    CoolBar(CoolBarView &view, SettingsStore &store, std::vector<ToolbarPlugin *> &plugins);

    static constexpr int BuiltInBandCount = 8;

    void SaveOriginalStateOfAllFormTlbrs();
    void RestoreToolbars();
    void SaveToolbars();
    void ResetToolbar();
    int GetIndxOfNewToolbarPlugin();
    void mnuToolbarBands_Click(int index);
    int FindToolbarBand(int toolbar);
    int FindPluginByCaption(const std::string &caption);
    // Measured by the plug-in framework (GetToolbarWidth above when there is none).
    int BuiltInToolbarWidth(int toolbar);

    // The plug-in host's band for a toolbar plug-in (index j) when plug-ins are initialised: the
    // next frame, a band appended with it, and a checked View item. False when it has no toolbar.
    bool AddPluginBand(int plugin, const std::string &view_menu_entry);

    // Tags: each built-in toolbar's band index as text, each plug-in frame's caption (rank k at
    // k - 1), and each plug-in View item's plug-in index (item BuiltInBandCount + k - 1 at k - 1).
    std::vector<std::string> ToolbarTags = std::vector<std::string>(BuiltInBandCount);
    std::vector<std::string> FrameTags;
    std::vector<int> ItemTags;

private:
    void RestoreOriginalToolbar(int toolbar);
    ToolbarPlugin &plugin(int index) { return *plugins_.at(static_cast<std::size_t>(index - 1)); }
    void set_frame_tag(int rank, const std::string &caption);
    std::vector<std::string> saved_entries();

    CoolBarView &view_;
    SettingsStore &store_;
    std::vector<ToolbarPlugin *> &plugins_;
};

}  // namespace braxel
