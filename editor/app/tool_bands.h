#pragma once
// The cool bar's Placement band (one button per tool, exactly one pressed) and Misc band (the
// outline and renderer switches, the grid switches), and the viewports' tool cursors, drawn here.
#include <QAction>
#include <QCursor>
#include <QToolBar>

#include <array>
#include <functional>
#include <map>
#include <string>

#include "tools/render_toggles.h"
#include "tools/tool_modes.h"

namespace braxel {

class MainForm;
class ViewportPanel;

// The cursor picture of a key ("Select", "Pan", ...); the arrow for "" or an unknown key.
QCursor tool_cursor_picture(const std::string &key);

class ToolBands : public ToolsView, public RenderTogglesView {
public:
    ToolBands(QWidget *cool_bar, std::function<ViewportPanel *()> viewports);

    // Clicks run the main window's commands once it exists.
    void connect_form(MainForm &form);

    void set_placement_button(int index, bool pressed) override;
    void refresh_placement_band() override;
    void set_viewport_cursor(int viewport, const std::string &key) override;
    bool tool_button(const std::string &key) override;
    void set_tool_button(const std::string &key, bool pressed) override;
    void dispatch_events_without_input() override;

    QToolBar *placement() const { return placement_; }
    QToolBar *misc() const { return misc_; }
    QAction *placement_button(int index) const { return tools_.at(static_cast<std::size_t>(index - 1)); }
    QAction *misc_button(const std::string &key) const;
    const std::string &viewport_cursor(int viewport) const { return cursors_.at(static_cast<std::size_t>(viewport)); }

private:
    QToolBar *placement_ = nullptr;
    QToolBar *misc_ = nullptr;
    std::array<QAction *, 10> tools_{};
    std::map<std::string, QAction *> misc_buttons_;
    std::array<std::string, 4> cursors_{};
    std::function<ViewportPanel *()> viewports_;
};

}  // namespace braxel
