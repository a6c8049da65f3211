#pragma once
// Boxes on a display: shown as message boxes. A box the engine raises in the middle of one of its
// calls, or any box asked for inside a paint or the window's show, is queued, answered OK, and
// shown once the call (the event) has finished, so no event loop runs (and paints or ticks into the
// engine, or frees widgets) while the engine or the event is busy.
#include <QFont>
#include <QObject>
#include <QSize>
#include <QString>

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

    // A modal message box for the request (captioned with the application title when it has none),
    // never larger than the screen it shows on: see fit_text_to_screen.
    static int message_box(const vxp::box_request &request);
    // The text a message box shows in a font on a screen of `available` size: its lines as far as
    // they fit, wrapped at half the screen's width (500 pixels at most) less the box's icon and
    // margins, into the screen's height less room for the title, margins and buttons; past them
    // one line "... and N more lines". A run without spaces too wide for a line gets places to
    // break (zero-width spaces).
    static QString fit_text_to_screen(const QString &text, const QFont &font, const QSize &available);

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
