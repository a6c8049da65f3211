#pragma once
// Boxes on a display: shown as message boxes. A box the engine raises in the middle of one of its
// calls, or any box asked for inside a paint or the window's show, is queued, answered OK, and
// shown once the call (the event) has finished, so no event loop runs (and paints or ticks into the
// engine, or frees widgets) while the engine or the event is busy.
#include <QObject>

#include <functional>
#include <vector>

#include <vxplatform/messages.h>

namespace braxel {

class BoxHandler {
public:
    // `show` shows one box and returns its answer; by default a modal message box.
    using Shower = std::function<int(const vxp::box_request &)>;
    explicit BoxHandler(Shower show = {});
    ~BoxHandler();
    BoxHandler(const BoxHandler &) = delete;
    BoxHandler &operator=(const BoxHandler &) = delete;

    // A modal message box for the request (captioned with the application title when it has none).
    static int message_box(const vxp::box_request &request);

private:
    int handle(const vxp::box_request &request);
    void flush();

    Shower show_;
    vxp::box_handler previous_;
    std::vector<vxp::box_request> queued_;
    bool flush_posted_ = false;
    QObject flush_context_;  // a posted flush dies with the handler
};

}  // namespace braxel
