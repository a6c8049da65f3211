#pragma once
// Texture containers: what the card keeps of one bitmap's texture. A container holds the pictures
// of the texture (slot 0 the bitmap as a BMP file read back, the next slots its mipmap levels) only
// until the card texture has been made from them; they are read again from their files whenever
// the texture must be made anew (a new start of the card). Containers outlive the card's device:
// leaving the card releases their textures, the next start restores them.
#include <string>

#include "services/card/card_texels.h"
#include "vornix_types.h"
#include "vxplatform/card.h"

struct bitmap_texture;

constexpr int texture_container_slots = 16;
// The most pictures a container keeps: the bitmap and fourteen levels.
constexpr int texture_container_most_images = texture_container_slots - 1;

enum texture_container_flag : int {
    container_transparent = 2,  // the bitmap has a transparent index: texels with alpha
    container_32_bit = 16,      // 32-bit texels
};

struct texture_container {
    unsigned char *images[texture_container_slots] = {};  // BMP pictures (winbmp layout, j_alloc'd)
    int image_count = 0;
    vxcard::texture *texture = nullptr;  // while the card is on and the texture was made
    int stage = 0;
    std::string name;     // the BMP file slot 0 is read from
    int flags = 0;        // texture_container_flag
    // The bitmap the texture shows, by handle: a bitmap that went without telling the card is never
    // mistaken for a new one at the same address.
    vornix_handle bitmap = 0;
    // A folder of its own in the engine's scratch folder for the pictures written for it (the
    // levels, the BMP of a bitmap that has none), removed with the container; empty until needed.
    std::string scratch;
    texture_container *previous = nullptr, *next = nullptr;
};

// A new container at the head of the list for the bitmap's picture in the BMP file `path` (its
// pictures loaded), or NULL with "j_D3DTextr_CreateTexture: error1/2" in the engine log. The
// container takes over the scratch folder given (removed at once on failure).
texture_container *j_D3DTextr_CreateTexture(bitmap_texture *bitmap, const char *path, int stage, int flags,
                                            const std::string &scratch);
// The container of a bitmap, or NULL; the bitmap a container shows, or NULL when it is gone.
texture_container *d3dtextr_find_texture(const bitmap_texture *bitmap);
bitmap_texture *texture_container_bitmap(const texture_container *container);
texture_container *d3dtextr_first_container();

// Makes the container's texture on the device from its pictures (read first when it has none) and
// lets the pictures go: 0, or -1 (reported; the container then has no texture).
int RestoreFromBitmap(texture_container *container, vxcard::device &device);
// Restores every container: 0, or -1 when any failed.
int d3dtextr_restore_all(vxcard::device &device);
// Releases every container's texture (before the device goes); their bitmaps lose their card texture.
void d3dtextr_invalidate_all();
// Unlinks the container, releases its texture, deletes its pictures and its scratch folder.
void d3dtextr_destroy(texture_container *container);
void d3dtextr_destroy_all();

// Reads the pictures of the container: the BMP file `path` into slot 0, then each mipmap level of
// the bitmap shown (the card copy when the bitmap has one) written as a BMP into the container's
// scratch folder and read back. 0, or -1 when slot 0 could not be read (reported).
int j_LoadTextureImage(bitmap_texture *bitmap, const char *path, texture_container *container);
// Deletes the container's pictures.
void texture_container_free_images(texture_container *container);
// Fills one level of the texture from a picture; `source` holds the pixels of the bitmap level the
// picture shows, which say which texels are transparent when the flags ask for transparency.
// 0, or -1 (reported).
int CopyBitmapToSurface(vxcard::texture *texture, int level, const unsigned char *picture, int flags,
                        const card_texel_source &source);
