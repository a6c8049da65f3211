#pragma once
// Boxes on a display: shown as message boxes. A box the engine raises in the middle of one of its
// calls is queued, answered OK, and shown once the call has returned, so no event loop runs (and
// paints or ticks into the engine) while the engine is busy.
#include <vector>

#include <vxplatform/messages.h>

namespace braxel {

class BoxHandler {
public:
    BoxHandler();
    ~BoxHandler();
    BoxHandler(const BoxHandler &) = delete;
    BoxHandler &operator=(const BoxHandler &) = delete;

private:
    int show(const vxp::box_request &request);
    void flush();

    vxp::box_handler previous_;
    std::vector<vxp::box_request> queued_;
};

}  // namespace braxel
