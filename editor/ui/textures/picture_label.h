#pragma once
// The image boxes of the textures tab and the animation editor: a stretching label that shows a
// picture read from a bitmap's file, placed in twips inside its frame.
#include <QImage>

#include "textures/texture_helpers.h"

class QLabel;

namespace braxel {

QImage picture_image(const RgbPicture &picture);
// The label at (left, top) of its frame, width x height twips (at least one pixel each way).
void place_picture_label(QLabel *label, int left, int top, double width, double height);
// The picture shown stretched; an empty one clears the label.
void show_picture_label(QLabel *label, const RgbPicture &picture);

}  // namespace braxel
