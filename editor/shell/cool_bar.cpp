/*
 * Builds the cool bar's bands from the settings store and writes them back. Each band is saved as
 * one text entry under a key numbered by its place on screen, and an empty entry ends the list.
 * RestoreToolbars turns the entries into bands, falls back to ResetToolbar when they are absent or
 * do not account for the built-in toolbars, then appends plug-ins that have no entry. Band
 * indexes, plug-in ranks and View items are separate numberings, tied together by the tag lists
 * and the index kept in each plug-in. SaveOriginalStateOfAllFormTlbrs has to run before
 * RestoreToolbars, which replaces the designed button layouts with the user's.
 */
#include "shell/cool_bar.h"

#include <cmath>
#include <cstdlib>
#include <set>

#include <vxplatform/messages.h>

#include "errors/err_log.h"
#include "locale/locale_resources.h"
#include "plugins/plugin_host.h"
#include "shell/toolbar_measure.h"

namespace braxel {

namespace {

const char *const kInterface = "Interface";
const char *const kOriginal = "OriginalToolbar1";
const char *const kDefault = "DefaultToolbar1";

// Positions count from 1, so the first key is "Coolbar1 Band1".
std::string band_key(int position) { return "Coolbar1 Band" + std::to_string(position); }
std::string toolbar_value(int toolbar) { return "Toolbar1" + std::to_string(toolbar); }

// A whole number of a saved entry's field; false when the field holds none.
bool whole_number(const std::string &text, long &value) {
    if (text.empty()) return false;
    char *end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so "12x" fails here although value is
    // already set to 12; callers must look at the result first.
    return end && *end == '\0';
}

// One saved band. A toolbar of -1 marks a plug-in, which is then identified by its caption;
// otherwise toolbar is the built-in number and SaveToolbars leaves the caption empty.
struct Entry {
    bool visible = false;
    long toolbar = 0;
    std::string caption;
};

// The three fields of a saved band entry; false for an entry without both line feeds.
bool parse_entry(const std::string &value, Entry &entry, bool &toolbar_is_number) {
    std::size_t first = value.find('\n');
    if (first == std::string::npos) return false;
    std::size_t second = value.find('\n', first + 1);
    if (second == std::string::npos) return false;
    long v = 0;
    // For the fields 100, -1 and Export the line feeds stand at 3 and 6: visible becomes true,
    // toolbar -1 and caption "Export". A first field that is no number counts as hidden.
    entry.visible = whole_number(value.substr(0, first), v) && v != 0;
    toolbar_is_number = whole_number(value.substr(first + 1, second - first - 1), entry.toolbar);
    entry.caption = value.substr(second + 1);
    return true;
}

// Freezes the cool bar for a rebuild and thaws it however the rebuild ends, so an error never
// leaves it unpainted.
struct Frozen {
    CoolBarView &view;
    explicit Frozen(CoolBarView &v) : view(v) { view.freeze_cool_bar(true); }
    ~Frozen() { view.freeze_cool_bar(false); }
};

// In the default rounding mode halves go to the even neighbour: 22.5 gives 22 and 23.5 gives 24.
int whole(double value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

int GetToolbarWidth(const std::vector<double> &button_widths) {
    double sum = 0;
    // Rounding inside the loop matters: two buttons of 10.5 give 10 and then 20, where rounding
    // the plain sum would give 21.
    for (double w : button_widths) sum = std::nearbyint(sum + w);
    return static_cast<int>(sum);
}

int CoolBar::BuiltInToolbarWidth(int toolbar) { return MeasureToolbar(view_.button_widths(toolbar)); }

CoolBar::CoolBar(CoolBarView &view, SettingsStore &store, std::vector<ToolbarPlugin *> &plugins)
    : view_(view), store_(store), plugins_(plugins) {}

void CoolBar::SaveOriginalStateOfAllFormTlbrs() {
    // Stores whatever layout the toolbars show now, so a call after the user's layouts are applied
    // would overwrite the designed ones that ResetToolbar relies on.
    for (int i = 0; i < BuiltInBandCount; ++i) store_.set(kOriginal, toolbar_value(i), view_.button_layout(i));
}

void CoolBar::RestoreOriginalToolbar(int toolbar) {
    std::string layout = store_.get(kOriginal, toolbar_value(toolbar), "");
    if (!layout.empty()) view_.set_button_layout(toolbar, layout);
}

void CoolBar::set_frame_tag(int rank, const std::string &caption) {
    // The list grows but does not shrink, so tags of higher ranks survive. The rank must be at
    // least 1, as it is turned into an index below.
    if (static_cast<int>(FrameTags.size()) < rank) FrameTags.resize(static_cast<std::size_t>(rank));
    FrameTags[static_cast<std::size_t>(rank - 1)] = caption;
}

// Searches by child because band indexes change when bands are removed and inserted; 0 can mean
// "none" since indexes start at 1.
int CoolBar::FindToolbarBand(int toolbar) {
    for (int i = 1; i <= view_.band_count(); ++i)
        if (view_.band_child(i) == BandChild{false, toolbar}) return i;
    return 0;
}

int CoolBar::FindPluginByCaption(const std::string &caption) {
    return FindByCaption(static_cast<int>(plugins_.size()), [this](int j) { return plugin(j).Caption(); }, caption);
}

bool CoolBar::AddPluginBand(int index, const std::string &view_menu_entry) {
    ToolbarPlugin &p = plugin(index);
    PluginToolbarObject *toolbar = p.GetToolbarObject();
    if (!toolbar) return false;
    // Taken before set_frame_tag lengthens FrameTags, which is what moves the next call on to the
    // next rank. With eight bands and no plug-in yet, this gives rank 1, band 9 and View item 8.
    int rank = static_cast<int>(FrameTags.size()) + 1;
    int band = view_.band_count() + 1;
    view_.insert_band(band, BandChild{true, rank});
    view_.place_plugin_frame(rank, *toolbar);
    set_frame_tag(rank, p.Caption());
    view_.set_band_min_size(band, whole(toolbar->width), whole(toolbar->height));
    p.SetToolbarPluginRank(rank);
    p.SetCoolbarIndex(0);
    p.SetCoolbarBandIndex(band);
    int item = BuiltInBandCount + rank - 1;
    view_.add_band_item(item, view_menu_entry);
    view_.set_band_item_checked(item, true);
    ItemTags.resize(static_cast<std::size_t>(rank));
    // mnuToolbarBands_Click goes from the View item to the plug-in through this entry.
    ItemTags[static_cast<std::size_t>(rank - 1)] = index;
    return true;
}

// Empties the bar, then inserts the built-in toolbars in number order and the toolbar plug-ins in
// load order. Nothing is written to the store here; a caller that wants the result kept calls
// SaveToolbars.
void CoolBar::ResetToolbar() {
    Frozen frozen(view_);
    while (view_.band_count() > 0) view_.remove_band(view_.band_count());
    for (int i = 0; i < BuiltInBandCount; ++i) {
        // Done before the band is sized, because the width is measured from the buttons of the
        // layout now in place.
        RestoreOriginalToolbar(i);
        int band = view_.band_count() + 1;
        view_.insert_band(band, BandChild{false, i});
        view_.set_band_min_size(band, BuiltInToolbarWidth(i), whole(view_.toolbar_height(i)));
        view_.set_band_item_checked(i, true);
        // The bar was emptied first, so toolbar i lands in band i + 1 and the tag matches the band
        // index.
        ToolbarTags[static_cast<std::size_t>(i)] = std::to_string(i + 1);
    }
    int k = 0;
    for (int j = 1; j <= static_cast<int>(plugins_.size()); ++j) {
        ToolbarPlugin &p = plugin(j);
        if (p.PluginType() != kPlgTypToolbar) continue;
        p.RestoreToolbar();
        PluginToolbarObject *toolbar = p.GetToolbarObject();
        if (!toolbar) continue;
        toolbar->top = toolbar->left = 0;
        // Counts just the plug-ins that get a band: if the second of three has no toolbar, the
        // first and third get ranks 1 and 2 and bands 9 and 10.
        ++k;
        int band = view_.band_count() + 1;
        view_.insert_band(band, BandChild{true, k});
        view_.place_plugin_frame(k, *toolbar);
        set_frame_tag(k, p.Caption());
        view_.set_band_min_size(band, whole(toolbar->width), whole(toolbar->height));
        p.SetToolbarPluginRank(k);
        p.SetCoolbarIndex(0);
        p.SetCoolbarBandIndex(band);
    }
}

void CoolBar::SaveToolbars() {
    int count = view_.band_count();
    for (int i = 1; i <= count; ++i) {
        BandChild child = view_.band_child(i);
        // The reader takes any nonzero number as visible.
        std::string value = view_.band_visible(i) ? "100" : "0";
        if (child.plugin)
            value += "\n-1\n" + FrameTags.at(static_cast<std::size_t>(child.number - 1));
        else
            value += "\n" + std::to_string(child.number) + "\n";
        // Keyed by position, not index, so a band the user dragged to the front is saved first and
        // inserted first at the next load.
        store_.set(kInterface, band_key(view_.band_position(i)), value);
    }
    // Ends the list for saved_entries. Without it, going from ten bands to nine would leave the
    // old tenth entry to be read again.
    store_.set(kInterface, band_key(count + 1), "");
    for (int i = 0; i < BuiltInBandCount; ++i) store_.set(kDefault, toolbar_value(i), view_.button_layout(i));
}

std::vector<std::string> CoolBar::saved_entries() {
    std::vector<std::string> entries;
    for (int p = 1;; ++p) {
        std::string value = store_.get(kInterface, band_key(p), "");
        // The first empty key ends the list, so entries beyond a gap are not read.
        if (value.empty()) return entries;
        entries.push_back(value);
    }
}

// Returns the first toolbar plug-in, in load order, without a saved entry, or 0. It reads the
// store afresh on each call, so an entry written in between changes the answer.
int CoolBar::GetIndxOfNewToolbarPlugin() {
    // A plug-in counts as saved when its caption is the caption field of a saved plug-in entry:
    // a caption inside another plug-in's caption ("Exp" in "Export") is not the same plug-in.
    std::vector<std::string> entries = saved_entries();
    for (int j = 1; j <= static_cast<int>(plugins_.size()); ++j) {
        ToolbarPlugin &p = plugin(j);
        if (p.PluginType() != kPlgTypToolbar) continue;
        std::string caption = p.Caption();
        bool saved = false;
        for (const std::string &value : entries) {
            Entry e;
            bool numbered = false;
            if (parse_entry(value, e, numbered) && numbered && e.toolbar == -1 && e.caption == caption) saved = true;
        }
        if (!saved) return j;
    }
    return 0;
}

void CoolBar::RestoreToolbars() {
    // Button layouts come first because the band widths further down are measured from them.
    for (int i = 0; i < BuiltInBandCount; ++i) {
        std::string layout = store_.get(kDefault, toolbar_value(i), "");
        if (!layout.empty()) view_.set_button_layout(i, layout);
    }
    for (ToolbarPlugin *p : plugins_) p->RestoreToolbar();
    Frozen frozen(view_);
    // Every band goes: a toolbar can hold one band only, so a kept band would be the same widget
    // as the band its entry inserts.
    while (view_.band_count() > 0) view_.remove_band(view_.band_count());

    // n is the index of the band inserted last, b the number of built-in toolbars among them.
    // Skipped entries raise neither, so the indexes stay without gaps.
    int n = 0, b = 0;
    std::set<long> placed;  // a built-in toolbar can hold one band only
    bool corrupt = false;
    std::vector<std::string> entries = saved_entries();
    for (const std::string &value : entries) {
        Entry e;
        bool numbered = false;
        if (!parse_entry(value, e, numbered)) continue;
        int width = 0, height = 0, item = 0;
        if (numbered && e.toolbar == -1) {
            int j = FindPluginByCaption(e.caption);
            // A plug-in that is no longer loaded is passed over without making the layout corrupt.
            if (j == 0) continue;
            ToolbarPlugin &p = plugin(j);
            // A plug-in whose toolbar is gone gets no band, as at its first start.
            if (p.PluginType() != kPlgTypToolbar) continue;
            p.RestoreToolbar();
            PluginToolbarObject *toolbar = p.GetToolbarObject();
            if (!toolbar || p.ToolbarPluginRank() < 1) continue;
            ++n;
            view_.insert_band(n, BandChild{true, p.ToolbarPluginRank()});
            toolbar->left = toolbar->top = 0;
            width = whole(toolbar->width);
            view_.place_plugin_frame(p.ToolbarPluginRank(), *toolbar);
            height = whole(toolbar->height);
            p.SetCoolbarBandIndex(n);
            // Items 0 to 7 belong to the built-in toolbars, so rank 2 has item 9.
            item = BuiltInBandCount + p.ToolbarPluginRank() - 1;
        } else {
            // An index that names no built-in toolbar, or one already placed, makes the layout
            // corrupt: the count of built-in entries no longer matches.
            if (!numbered || e.toolbar < 0 || e.toolbar >= BuiltInBandCount || placed.count(e.toolbar)) {
                corrupt = true;
                continue;
            }
            placed.insert(e.toolbar);
            int t = static_cast<int>(e.toolbar);
            ++n;
            ++b;
            view_.insert_band(n, BandChild{false, t});
            width = BuiltInToolbarWidth(t);
            height = whole(view_.toolbar_height(t));
            // The tag follows the saved order, so it can differ from the one ResetToolbar sets;
            // fit_placement_band in the display modes reads it to find its band.
            ToolbarTags[static_cast<std::size_t>(t)] = std::to_string(n);
            item = t;
        }
        view_.set_band_min_size(n, width, height);
        view_.set_band_visible(n, e.visible);
        view_.set_band_item_checked(item, e.visible);
    }
    // With nothing saved there is no damage to report, so the designed arrangement is used without
    // a message.
    if (entries.empty()) {
        ResetToolbar();
        return;
    }
    // An entry skipped as unreadable is caught here too: if it stood for a built-in toolbar, b
    // ends at 7. Saving after the reset replaces the bad entries, so the next start does not
    // report them again.
    if (corrupt || b != BuiltInBandCount) {
        vxp::box_request box;
        box.text = message(169);
        box.caption = app_locale().AppTitle;
        box.icon = vxp::box_icon::information;
        vxp::show_box(box);
        ResetToolbar();
        SaveToolbars();
        return;
    }
    while (view_.band_count() > n) view_.remove_band(view_.band_count());

    // Each pass must store an entry carrying this plug-in's caption, or the search would return
    // the same index for ever.
    while (int j = GetIndxOfNewToolbarPlugin()) {
        ToolbarPlugin &p = plugin(j);
        PluginToolbarObject *toolbar = p.GetToolbarObject();
        int rank = p.ToolbarPluginRank();
        // A plug-in without a toolbar or a frame gets no band; its entry is still written so
        // the loop moves on to the next plug-in.
        int band = view_.band_count() + 1;
        if (toolbar && rank >= 1) {
            toolbar->left = toolbar->top = 0;
            view_.insert_band(band, BandChild{true, rank});
            view_.place_plugin_frame(rank, *toolbar);
            view_.set_band_min_size(band, whole(toolbar->width), whole(toolbar->height));
            p.SetCoolbarBandIndex(band);
            store_.set(kInterface, band_key(view_.band_position(band)),
                       "100\n-1\n" + FrameTags.at(static_cast<std::size_t>(rank - 1)));
            // The appended entry took the end marker's place: the list ends after it again.
            store_.set(kInterface, band_key(view_.band_count() + 1), "");
        } else {
            // Counts stored entries instead of bands, as this plug-in adds no band: after nine
            // entries it writes the tenth and makes the eleventh the end marker.
            int last = static_cast<int>(saved_entries().size());
            store_.set(kInterface, band_key(last + 1), "0\n-1\n" + p.Caption());
            store_.set(kInterface, band_key(last + 2), "");
        }
    }
}

void CoolBar::mnuToolbarBands_Click(int index) {
    int band = 0;
    if (index > BuiltInBandCount - 1) {
        std::size_t k = static_cast<std::size_t>(index - BuiltInBandCount);
        if (k < ItemTags.size()) {
            int j = ItemTags[k];
            if (j >= 1 && j <= static_cast<int>(plugins_.size())) band = plugin(j).CoolbarBandIndex();
        }
        // The index kept in the plug-in can be higher than the number of bands there are now; such
        // a band is treated as not found.
        if (band > view_.band_count()) band = 0;
    } else {
        band = FindToolbarBand(index);
    }
    if (band == 0) {
        // The check mark keeps showing the band's state, which nothing changed.
        if (ErrLog *log = app_err_log()) log->LogEvent("mnuToolbarBands_Click: tlbrBandIndx=0", 2);
        return;
    }
    // The new state comes from the check mark and is applied to both mark and band, so the two
    // agree afterwards.
    bool checked = !view_.band_item_checked(index);
    view_.set_band_item_checked(index, checked);
    view_.set_band_visible(band, checked);
}

}  // namespace braxel
