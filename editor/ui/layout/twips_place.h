#pragma once
// Placing a dialog's control at its place in twips inside its container, named; and a dialog of
// a fixed size in twips whose places are measured for an 8-point face.
#include <QDialog>
#include <QFont>

#include "errors/runtime.h"

namespace braxel {

template <class W>
W *place_twips(W *w, const char *name, int left, int top, int width, int height) {
    w->setObjectName(name);
    w->setGeometry(twips_to_pixels(left), twips_to_pixels(top), twips_to_pixels(width), twips_to_pixels(height));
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
