#pragma once
// What a reduction tells the one who runs it while it runs: a progress bar and a caption to set, a
// box to show when nothing can be collapsed, and the window system's dispatch between collapses.
// Each is optional; the reducer is handed them (SurfSimpli::Reduce, SetMessageBox,
// SetEventDispatch) and never owns them.
#include <string>

namespace braxel::reduction {

class SimpProgressBar {
public:
    virtual ~SimpProgressBar() = default;
    virtual float Max() const = 0;
    virtual void SetMax(float max) = 0;
    virtual void SetMin(float min) = 0;
    virtual void SetValue(float value) = 0;
};

class SimpLabel {
public:
    virtual ~SimpLabel() = default;
    virtual void SetCaption(const std::string &caption) = 0;
};

// A box with OK and Cancel; the answer is not used.
class SimpMessageBox {
public:
    virtual ~SimpMessageBox() = default;
    virtual void Show(const std::string &text) = 0;
};

// The window system's dispatch, once per collapse. True asks the run to stop: the loop ends
// before its next collapse, no output is built and the next Reduce starts fresh.
class SimpEventDispatch {
public:
    virtual ~SimpEventDispatch() = default;
    virtual bool DispatchEvents() = 0;
};

}  // namespace braxel::reduction
