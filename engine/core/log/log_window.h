#pragma once
// The log window: a small window that shows a caption and a percentage with a progress bar during
// long operations. The engine keeps its state and decides what is shown; a host draws it from the
// display record (read it, or install a hook that is called after every paint).
#include <cstdint>
#include <functional>
#include <string>

#include "vxplatform/windows.h"

struct log_window_record {
    vxp::window_id window = 0;
    int visible = 0;  // 1: show the window during long operations
    int progress = 0;
    int target = 0;
    char *caption = nullptr;  // the log's own copy (malloc)
    int caption_changed = 0;
    int last_percentage = -1;  // -1: the first paint always draws
    std::uint32_t last_paint_time = 0;
    int scroll_position = 0;  // start of the six-character window of the waiting text
};

// What the last paint showed: the text over the bar, the percentage and the filled part of the bar.
struct log_window_display {
    std::string text;
    int percentage = 0;
    double bar_fraction = 0.0;  // 0..1 of the bar's width filled in blue (0x2020FF); the rest black
    int paints = 0;             // paints since the library was loaded
};

extern log_window_record log_window;

// The window, made first when there is none (hidden unless the visible word is 1); 0 on failure.
vxp::window_id get_log_window();
// Destroys the window if there is one and forgets it; 1 when one was destroyed, else 0.
int destroy_log_window();
// Stores a copy of the caption (nullptr: none), marks it changed and repaints at once.
void log_window_set_progress_caption(const char *caption);
// Repaints; readers of large files call it as they advance the progress.
int log_window_update_progress();
// Paints the progress: 1 when something was painted, else 0.
int log_window_paint_progress();
// Frees the caption copy.
void log_window_free_caption();

const log_window_display &log_window_last_display();
using log_window_paint_hook = std::function<void(const log_window_display &)>;
void set_log_window_paint_hook(log_window_paint_hook hook);
