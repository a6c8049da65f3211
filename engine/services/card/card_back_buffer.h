#pragma once
// The card's back buffer as a platform picture, for whoever draws over a card frame with the DC
// calls (the engine's status texts, a program using render-on-DC): taken, the picture is read from
// the card; released, it is written back. Presenting copies the card's picture to the window.
#include "vxplatform/gdi.h"

// A memory DC holding the back buffer as it is now (0 without a card). The DC stays handed out
// until released; the next frame, a blit or leaving the card releases it.
vxp::gdi_id card3d_get_back_buffer_dc();
// Writes the DC's picture back to the card (nothing for any other DC).
void card3d_release_back_buffer_dc(vxp::gdi_id dc);
// The DC handed out and not yet released, or 0.
vxp::gdi_id card3d_handed_out_dc();
// Copies the back buffer into a memory DC's picture, scaled to its size: false without a card or
// with a DC that holds no picture.
bool card3d_copy_back_buffer_to_memory_dc(vxp::gdi_id memory_dc);
// Shows the frame: the card's picture into the window's picture.
void card3d_present();
// Frees the picture and its DC (the card is left).
void card3d_free_back_buffer();
