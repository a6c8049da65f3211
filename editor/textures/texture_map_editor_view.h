#pragma once
// What the texture-coordinate editor needs of its window: the picture box's platform window (its
// client size is the view's size; the logic copies its off-screen picture there), the texts, the
// texture list, the tool buttons, the cursor, and showing, restoring and closing the window. The
// Qt window implements it; tests use a recording fake over a platform window of a fixed size.
#include <cstdint>
#include <string>
#include <vector>

namespace braxel {

class TextureMapEditorView {
public:
    virtual ~TextureMapEditorView() = default;
    // The registered platform window of the picture box (PicMain); 0 when there is none.
    virtual std::uint32_t picture_window() = 0;
    virtual void set_caption(const std::string &caption) = 0;
    // The tool tip of a toolbar button by its key ("Select" ... "Mirror").
    virtual void set_button_tip(const std::string &key, const std::string &tip) = 0;
    // The texture list's entries and the one chosen (-1: none).
    virtual void set_texture_list(const std::vector<std::string> &names, int chosen) = 0;
    virtual void set_texture_tip(const std::string &tip) = 0;
    // The status line under the view: what the window could not show and why; empty clears it.
    virtual void set_status(const std::string &) {}
    // Presses the top toolbar's button of a tool mode (0 Select, 1 Move, 2 Rotate, 3 Scale, 4 Pan,
    // 6 Zoom) and releases the others; -1 releases them all.
    virtual void press_tool_button(int mode) = 0;
    // The picture box's cursor by its picture's key ("Select", "Pointer", "Move", ...).
    virtual void set_picture_cursor(const std::string &key) = 0;
    // The platform window's picture was drawn again: show it.
    virtual void picture_drawn() = 0;
    // The selection band straight onto the shown picture (dash-dot, one pixel, right and bottom
    // edge left out), until the next repaint.
    virtual void draw_band(int left, int top, int right, int bottom, int red, int green, int blue) = 0;
    // The window: shown modeless over the main window, restored from minimized, closed (its unload
    // already run by the logic), the height of its client area (0 while minimized).
    virtual void show_window() = 0;
    virtual void restore_window() = 0;
    virtual void close_window() = 0;
    virtual int client_height() = 0;
};

}  // namespace braxel
