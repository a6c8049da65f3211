#pragma once
// Bitmaps as card textures. Each bitmap gets a texture container whose texture is fitted to the
// device's limits. A bitmap of another size is resized once into a card copy, cached as the file
// "<name>_3d.bmp" beside the bitmap so that later loads read it instead of resizing again (in the
// scratch folder when the folder cannot take it); a cached copy older than its bitmap's file, or
// made for other limits, is made again. The picture of a bitmap without a BMP file of its own and
// the mipmap levels are written as BMP files into the scratch folder only.
#include "services/card/card_limits.h"
#include "vxplatform/card.h"

struct bitmap_texture;
struct texture_container;

// The limits of a device's texture sizes.
card_texture_limits card3d_texture_limits(const vxcard::device_caps &caps);

// Gives every bitmap of the table (but card copies) a texture; the hooks then give new bitmaps
// theirs and drop what the card keeps of a bitmap that goes.
void card3d_load_bitmaps();
// 0, or -1 with the reason reported (the bitmap is then drawn as colour fill).
int card3d_load_a_bitmap(bitmap_texture *texture);
// The size the bitmap takes on the card: 0 with the card copy in `resized` (NULL when the bitmap
// fits as it is; the copy is in the table and linked with the bitmap), or -1 (reported).
int card3d_create_bitmap_according_to_card_limitations(bitmap_texture *texture, bitmap_texture **resized);
// Releases the container's texture and destroys it with its files in the scratch folder.
void card3d_destroy_bitmap_texture(texture_container *container);
// Takes every bitmap's texture back (before the device goes); the containers stay for the next start.
void card3d_release_bitmaps();
// Destroys every container (the engine closes).
void card3d_forget_bitmaps();
