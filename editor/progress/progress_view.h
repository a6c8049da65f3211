#pragma once
// What the progress monitor needs of the screen: a bar with a caption and, where the work can stop,
// a Cancel button. The engine is in the middle of a call whenever these are used: none of them may
// dispatch events (a nested event loop would paint viewports or tick the world into the engine).
#include <functional>
#include <string>

namespace braxel {

class ProgressView {
public:
    virtual ~ProgressView() = default;
    // Shows the bar (made visible first when hidden) and repaints the bar alone, at once.
    virtual void show_progress(const std::string &what, int percent, bool can_cancel) = 0;
    virtual void hide_progress() = 0;
    // True while the Cancel button is held down, read from the window system's present state.
    virtual bool cancel_held() = 0;
    // Runs `done` once, when the program's event loop runs again: the engine's call has returned.
    virtual void after_work(std::function<void()> done) = 0;
};

}  // namespace braxel
