/*
 * Each override either stores what it is given in a public field or answers from one, so a test
 * sets up the answers beforehand and reads the results afterwards. Placing the window is the one
 * call with real logic: it corrects the wanted rectangle and keeps it in the field that later
 * width changes and position queries share. The pointers to further views start null and are not
 * owned here.
 */
#pragma once
// A main window without widgets: remembers what the logic set, with a screen of 1920 x 1080.
#include <array>
#include <string>

#include "host/main_form_view.h"

namespace braxel::test {

class FakeView : public MainFormView {
public:
    // Indexes run from 0 to 6; the checked access throws on any other, a negative one included,
    // since the cast makes it huge.
    std::array<std::string, 7> panels;
    std::array<int, 4> pointers{};
    int window_pointer = 0, screen_pointer = 0;
    std::string caption;
    PixelRect rect;
    PixelRect screen{0, 0, 1920, 1080};
    PixelRect minimum{0, 0, 0, 0};  // the layout's minimum size
    // The view only ever turns hidden, second_bar and popups_hidden on, so a test must reset them
    // to notice a second call.
    bool minimized = false, hidden = false, second_bar = false, workspace_enabled = true, popups_hidden = false;
    int localized = 0, recent_refreshes = 0;
    int workspace_width = 0, viewport_width = 0;

    void set_panel_text(int p, const std::string &t) override { panels.at(static_cast<std::size_t>(p)) = t; }
    std::string panel_text(int p) override { return panels.at(static_cast<std::size_t>(p)); }
    int viewport_pointer(int v) override { return pointers.at(static_cast<std::size_t>(v)); }
    void set_viewport_pointer(int v, int p) override { pointers.at(static_cast<std::size_t>(v)) = p; }
    void set_window_pointer(int p) override { window_pointer = p; }
    void set_screen_pointer(int p) override { screen_pointer = p; }
    void set_caption(const std::string &c) override { caption = c; }
    PixelRect place_window(const PixelRect &wanted, bool &moved) override {
        rect = wanted;
        // Growing comes before the visibility test: a 200 wide window at -300 with a minimum of
        // 400 ends at 100 and counts as visible.
        rect.width = std::max(rect.width, minimum.width);
        rect.height = std::max(rect.height, minimum.height);
        // One pixel of overlap is enough: 800 wide at -799 stays, at -800 it is moved.
        bool visible = rect.left < screen.width && rect.top < screen.height && rect.left + rect.width > 0 &&
                       rect.top + rect.height > 0;
        moved = !visible;
        // Both coordinates go to 0 even if only one was off the screen; the size is kept.
        if (moved) rect.left = rect.top = 0;
        return rect;
    }
    PixelRect window_rect() override { return rect; }
    PixelRect minimum_size() override { return minimum; }
    bool is_minimized() override { return minimized; }
    double device_pixel_ratio() override { return 1.0; }
    // Unlike placing, this does not apply the minimum width.
    void set_window_width(int px) override { rect.width = px; }
    int workspace_tabs_width() override { return 240; }
    bool workspace_visible() override { return true; }
    void set_panel_widths(int w, int v) override {
        workspace_width = w;
        viewport_width = v;
    }
    void apply_localized_texts() override { ++localized; }
    void show_second_status_bar() override { second_bar = true; }
    void set_workspace_enabled(bool e) override { workspace_enabled = e; }
    void hide_popup_menus() override { popups_hidden = true; }
    void refresh_recent_files() override { ++recent_refreshes; }
    void hide_window() override { hidden = true; }
    void set_spinners_decimal_accuracy(std::int32_t decimals) override { spinner_decimals = decimals; }
    // Stays -1 until an accuracy is set, which tells no call from a call with 0.
    std::int32_t spinner_decimals = -1;
    // The viewports' widgets, when a test gives some (the world life cycle needs them).
    ViewportsView *viewports = nullptr;
    ViewportsView *viewports_view() override { return viewports; }
    // The about and tip windows, when a test gives them.
    HelpWindowsView *help = nullptr;
    TipWindowView *tips = nullptr;
    HelpWindowsView *help_view() override { return help; }
    TipWindowView *tip_view() override { return tips; }
    // The texture-coordinate editor's window, when a test gives it.
    TextureMapEditorView *texture_editor = nullptr;
    TextureMapEditorView *texture_map_editor_view() override { return texture_editor; }
    // The polygon reduction dialog's window, when a test gives it.
    ReductionUi *reduction = nullptr;
    ReductionUi *reduction_ui() override { return reduction; }
};

}  // namespace braxel::test
