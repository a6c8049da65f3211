#pragma once
// The cool bar's eight built-in toolbars as bands laid in a row at the top of the window (a band's
// index is its order of insertion, its position its place in the row), the frames of plug-in
// toolbars, the View menu's band items and a small dialog to customise a toolbar's buttons. The
// Placement band holds one button per tool (exactly one pressed), the Misc band the outline and
// renderer switches and the grid switches; the viewports' tool cursors are drawn here.
#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QToolBar>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shell/cool_bar.h"

#include "tools/render_toggles.h"
#include "tools/tool_modes.h"


namespace braxel {

class BandFlow;
class MainForm;
class ViewportPanel;

// The cursor picture of a key ("Select", "Pan", ...); the arrow for "" or an unknown key.
QCursor tool_cursor_picture(const std::string &key);

// A button layout as text: one line per button in shown order, "<1 or 0> <key>" (shown or not).
std::string button_layout_text(const QToolBar &toolbar);
// Applies a layout: listed buttons in that order and visibility, unknown keys ignored, buttons the
// text does not list kept (shown) after the listed ones. An empty text changes nothing.
void apply_button_layout(QToolBar &toolbar, const std::string &layout);
// The customise dialog: the toolbar's buttons as a list to check and drag; true when accepted.
bool customise_toolbar(QToolBar &toolbar, QWidget *parent);

class ToolBands : public ToolsView, public RenderTogglesView, public CoolBarView {
public:
    // band_items: the View menu's "Toolbar Bands" submenu with its items "mnuToolbarBands(0)" to (7).
    ToolBands(QWidget *cool_bar, QMenu *band_items, std::function<ViewportPanel *()> viewports);

    // Clicks run the main window's commands once it exists.
    void connect_form(MainForm &form);

    void set_placement_button(int index, bool pressed) override;
    bool placement_button_pressed(int index) const override { return index >= 1 && index <= 10 && placement_button(index)->isChecked(); }
    void refresh_placement_band() override;
    void set_viewport_cursor(int viewport, const std::string &key) override;
    bool tool_button(const std::string &key) override;
    void set_tool_button(const std::string &key, bool pressed) override;
    void dispatch_events_without_input() override;

    // CoolBarView
    void freeze_cool_bar(bool frozen) override;
    int band_count() override { return static_cast<int>(bands_.size()); }
    void insert_band(int index, BandChild child) override;
    void remove_band(int index) override;
    BandChild band_child(int index) override { return bands_.at(static_cast<std::size_t>(index - 1)); }
    int band_position(int index) override;
    bool band_visible(int index) override;
    void set_band_visible(int index, bool visible) override;
    void set_band_min_size(int index, int width, int height) override;
    void place_plugin_frame(int rank, const PluginToolbarObject &toolbar) override;
    std::vector<double> button_widths(int toolbar) override;
    double toolbar_height(int toolbar) override;
    std::string button_layout(int toolbar) override { return button_layout_text(*toolbars_.at(static_cast<std::size_t>(toolbar))); }
    void set_button_layout(int toolbar, const std::string &layout) override;
    bool band_item_checked(int item) override;
    void set_band_item_checked(int item, bool checked) override;
    void add_band_item(int item, const std::string &caption) override;

    QToolBar *toolbar(int index) const { return toolbars_.at(static_cast<std::size_t>(index)); }
    QWidget *band_widget(int index);
    QAction *band_item(int item) const;

    QToolBar *placement() const { return placement_; }
    QToolBar *misc() const { return misc_; }
    QAction *placement_button(int index) const { return tools_.at(static_cast<std::size_t>(index - 1)); }
    // A button of any band but Placement, by its key ("Wireframe", "Grid", "Atmosphere", ...).
    QAction *misc_button(const std::string &key) const;
    const std::string &viewport_cursor(int viewport) const { return cursors_.at(static_cast<std::size_t>(viewport)); }

private:
    QWidget *child_widget(BandChild child);

    QWidget *cool_bar_ = nullptr;
    QWidget *strip_ = nullptr;      // the bands' rows
    BandFlow *row_ = nullptr;       // the bands in order of position
    QMenu *band_items_ = nullptr;
    std::array<QToolBar *, 8> toolbars_{};
    std::vector<BandChild> bands_;    // index order
    std::vector<QWidget *> frames_;   // plug-in frames, rank k at k - 1
    MainForm *form_ = nullptr;
    QToolBar *placement_ = nullptr;
    QToolBar *misc_ = nullptr;
    std::array<QAction *, 10> tools_{};
    std::map<std::string, QAction *> misc_buttons_;
    std::array<std::string, 4> cursors_{};
    std::function<ViewportPanel *()> viewports_;
};

}  // namespace braxel
