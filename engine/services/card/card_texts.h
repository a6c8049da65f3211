#pragma once
// The card's status texts over a frame, in red on the back buffer: the banner during the first
// frames after a start, or the frame rate (over the last second or more) and the polygons drawn.

void card3d_draw_texts();
