#pragma once
// Placing a dialog's control at its place in twips inside its container, named.
#include "errors/runtime.h"

namespace braxel {

template <class W>
W *place_twips(W *w, const char *name, int left, int top, int width, int height) {
    w->setObjectName(name);
    w->setGeometry(twips_to_pixels(left), twips_to_pixels(top), twips_to_pixels(width), twips_to_pixels(height));
    return w;
}

}  // namespace braxel
