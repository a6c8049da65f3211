/*
 * Switches parts of the main window on and off and remembers what each mode hid. Full-screen mode
 * and expert mode both record the visible state before hiding, and showing again acts on that
 * record, so parts the user had already hidden stay hidden. Expert mode works the bands through
 * CoolBar's own menu handler, then refits the Placement band, whose buttons may have changed.
 */
#include "shell/display_modes.h"

#include "errors/trail.h"
#include "shell/cool_bar.h"

namespace braxel {

namespace {
// Built-in toolbar numbers from 0, which are also the View item numbers; band indexes are a
// different count.
constexpr int kAtmosphereBand = 3, kMiscBand = 7, kPlacementToolbar = 2;
constexpr int kExpertTabs[3] = {5, 3, 2};
}  // namespace

DisplayModes::DisplayModes(DisplayModesView &view, CoolBar *bands, CoolBarView *band_view, std::function<void()> resize)
    : view_(view), bands_(bands), band_view_(band_view), resize_(std::move(resize)) {}

void DisplayModes::toggle(const char *area, const char *item) {
    // Goes by the area itself, not the check mark, so a mark that had drifted is set right by the
    // next click.
    bool show = !view_.area_visible(area);
    view_.set_area_visible(area, show);
    view_.set_item_checked(item, show);
    if (resize_) resize_();
}

void DisplayModes::mnuToolbar_Click() {
    trap_report("Form1", "mnuToolbar_Click", [&] { toggle("cool bar", "mnuToolbar"); });
}

void DisplayModes::mnuStatusBar_Click() {
    trap_report("Form1", "mnuStatusBar_Click", [&] { toggle("status bar", "mnuStatusBar"); });
}

void DisplayModes::mnuWorkspace_Click() {
    trap_report("Form1", "mnuWorkspace_Click", [&] { toggle("workspace", "mnuWorkspace"); });
}

void DisplayModes::mnuFullScreenMode_Click() {
    trap_report("Form1", "mnuFullScreenMode_Click", [&] {
        FullScreen = !FullScreen;
        struct Part {
            const char *area, *item;
            // A reference, so writing hidden in the loop updates the member that the next click
            // reads.
            bool &hidden;
        } parts[2] = {{"workspace", "mnuWorkspace", WorkspaceHiddenByFullScreen},
                      {"cool bar", "mnuToolbar", CoolBarHiddenByFullScreen}};
        for (Part &p : parts) {
            if (FullScreen) {
                // If the workspace was already off, false is recorded and leaving full screen does
                // not bring it up.
                p.hidden = view_.item_checked(p.item);
                if (p.hidden) {
                    view_.set_area_visible(p.area, false);
                    view_.set_item_checked(p.item, false);
                }
            } else if (p.hidden) {
                view_.set_area_visible(p.area, true);
                view_.set_item_checked(p.item, true);
            }
        }
        if (resize_) resize_();
    });
}

void DisplayModes::mnuExpertMode_Click() {
    if (!ExpertStatePrepared) {
        ExpertStatePrepared = true;
        // Before any hiding there is no record yet, so a first click that checks the item shows
        // all four.
        AtmosphereWasShown = MiscWasShown = MoveCameraWasShown = RollCameraWasShown = true;
    }
    bool on = !view_.item_checked("mnuExpertMode");
    view_.set_item_checked("mnuExpertMode", on);
    struct Band {
        int item;
        bool &shown;
    } bands[2] = {{kAtmosphereBand, AtmosphereWasShown}, {kMiscBand, MiscWasShown}};
    struct Button {
        const char *key;
        bool &shown;
    } buttons[2] = {{"Move Camera", MoveCameraWasShown}, {"Roll Camera", RollCameraWasShown}};
    // The band click is a toggle, so it is sent just to bands that are still unchecked; a shown
    // one would be hidden by it.
    if (on) {
        for (Band &b : bands)
            if (b.shown && bands_ && band_view_ && !band_view_->band_item_checked(b.item)) bands_->mnuToolbarBands_Click(b.item);
        for (Button &b : buttons)
            if (b.shown) view_.set_placement_button_visible(b.key, true);
        for (int tab : kExpertTabs) view_.set_workspace_tab_visible(tab, true);
    } else {
        for (Band &b : bands) {
            // Read before the click below, which clears the check mark.
            b.shown = band_view_ && band_view_->band_item_checked(b.item);
            if (b.shown && bands_) bands_->mnuToolbarBands_Click(b.item);
        }
        for (Button &b : buttons) {
            // A hidden button has width 0, so the width doubles as the visible state.
            b.shown = view_.placement_button_width(b.key) != 0;
            if (b.shown) view_.set_placement_button_visible(b.key, false);
        }
        for (int tab : kExpertTabs) view_.set_workspace_tab_visible(tab, false);
    }
    fit_placement_band();
}

void DisplayModes::fit_placement_band() {
    if (!bands_ || !band_view_) return;
    // The band whose index the Placement toolbar's tag holds; a tag naming no band leaves all be.
    const std::string &tag = bands_->ToolbarTags[kPlacementToolbar];
    int band = 0;
    for (char c : tag) {
        // The limit is tested before each multiplication, so band cannot pass 10009 however long
        // the tag is. An empty tag leaves 0, which the next check turns away.
        if (c < '0' || c > '9' || band > 1000) return;
        band = band * 10 + (c - '0');
    }
    // The range is tested first so that band_child gets a valid index; the child is compared
    // because the tag may be older than the present bands.
    if (band < 1 || band > band_view_->band_count() || band_view_->band_child(band) != BandChild{false, kPlacementToolbar})
        return;
    // Adding 0.5 before the cast rounds a height of 22.5 up to 23.
    band_view_->set_band_min_size(band, bands_->BuiltInToolbarWidth(kPlacementToolbar),
                                  static_cast<int>(band_view_->toolbar_height(kPlacementToolbar) + 0.5));
}

}  // namespace braxel
