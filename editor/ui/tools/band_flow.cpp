/*
 * Wraps widgets into rows like words in a paragraph. place does all the arithmetic: setGeometry
 * calls it to move the items, heightForWidth only to measure, so the height reported and the
 * layout drawn agree. Hidden items are empty and take no space or gap.
 */
#include "ui/tools/band_flow.h"

#include <QWidget>
#include <QWidgetItem>

#include <algorithm>

namespace braxel {

BandFlow::BandFlow(QWidget *parent, int spacing) : QLayout(parent), gap_(spacing) { setContentsMargins(0, 0, 0, 0); }

BandFlow::~BandFlow() {
    while (QLayoutItem *item = takeAt(0)) delete item;
}

void BandFlow::insertWidget(int index, QWidget *widget) {
    addChildWidget(widget);
    // The layout owns this wrapper item, and the destructor deletes it; an index out of range is
    // clamped to the nearest end.
    items_.insert(std::clamp(index, 0, count()), new QWidgetItem(widget));
    invalidate();
}

QLayoutItem *BandFlow::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    return items_.takeAt(index);
}

void BandFlow::setGeometry(const QRect &rect) {
    QLayout::setGeometry(rect);
    place(rect, true);
}

// One row holding every band.
QSize BandFlow::sizeHint() const {
    int width = 0, height = 0, shown = 0;
    for (QLayoutItem *item : items_) {
        if (item->isEmpty()) continue;
        QSize s = item->sizeHint().expandedTo(item->minimumSize());
        width += s.width() + (shown++ ? gap_ : 0);
        height = std::max(height, s.height());
    }
    return {width, height};
}

// The widest band alone in its row.
QSize BandFlow::minimumSize() const {
    QSize least;
    for (QLayoutItem *item : items_)
        if (!item->isEmpty()) least = least.expandedTo(item->sizeHint().expandedTo(item->minimumSize()));
    return least;
}

int BandFlow::place(const QRect &rect, bool apply) const {
    int x = rect.x(), y = rect.y(), row_height = 0;
    for (QLayoutItem *item : items_) {
        if (item->isEmpty()) continue;
        QSize s = item->sizeHint().expandedTo(item->minimumSize());
        // QRect::right() is one less than x plus width, hence the + 1. At width 100 and gap 4,
        // after a band of 60 the next starts at 64: one of 36 just fits, one of 37 wraps. The
        // first test keeps an over-wide band from leaving an empty row above it.
        if (x > rect.x() && x + s.width() > rect.right() + 1) {
            x = rect.x();
            y += row_height + gap_;
            row_height = 0;
        }
        if (apply) item->setGeometry(QRect(QPoint(x, y), s));
        x += s.width() + gap_;
        row_height = std::max(row_height, s.height());
    }
    return y + row_height - rect.y();
}

}  // namespace braxel
