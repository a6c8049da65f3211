#pragma once
// The splash's and the about window's pictures, drawn by the editor's own code.
#include <QPixmap>

namespace braxel {

// The splash picture of the given size in pixels: a dusk sky over a grid floor with a wire-frame
// cube, the product name, and the link's target written where the link lies (`link` in pixels).
QPixmap splash_picture(QSize size, QRect link, const QString &link_text);
// The about window's lower picture: the same floor and cube, smaller.
QPixmap about_picture(QSize size);

}  // namespace braxel
