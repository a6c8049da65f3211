#pragma once
// Placing a dialog's control at its place in twips inside its container, named; and a dialog of
// a fixed size in twips whose places are measured for an 8-point face.
#include <QCheckBox>
#include <QDialog>
#include <QFont>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>

#include "errors/runtime.h"

namespace braxel {

// Edges are rounded, not sizes: controls that touch in twips touch in pixels, never overlap.
// A check box or option button is at least as tall as its box.
inline int least_button_height(QWidget *w) {
    if (qobject_cast<QCheckBox *>(w)) return w->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, w);
    if (qobject_cast<QRadioButton *>(w)) return w->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, w);
    return 0;
}

template <class W>
W *place_twips(W *w, const char *name, int left, int top, int width, int height) {
    w->setObjectName(name);
    const int x = twips_to_pixels(left), y = twips_to_pixels(top);
    const int h = std::max(twips_to_pixels(top + height) - y, least_button_height(w));
    w->setGeometry(x, y, twips_to_pixels(left + width) - x, h);
    return w;
}

inline void fixed_dialog(QDialog *dialog, const char *name, int width, int height) {
    dialog->setObjectName(name);
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog->setFixedSize(twips_to_pixels(width), twips_to_pixels(height));
    QFont small = dialog->font();
    small.setPointSizeF(8);
    dialog->setFont(small);
}

}  // namespace braxel
