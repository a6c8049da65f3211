/*
 * Keeps a list of containers, one per texture to be held on the card, and moves pictures from BMP
 * files into device textures. Creating a container loads its pictures and links it in; restoring
 * makes the device texture, copies each level and then frees the pictures, so a later restore
 * reads them from file again. Invalidating drops the device textures but keeps the containers
 * ready to be restored. A container refers to its bitmap by handle and looks it up at each use,
 * because the bitmap may be gone by then.
 */
#include "services/card/card_texture_containers.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <cstdio>
#include <string>
#include <vector>

#include "core/files/file_helpers.h"
#include "core/files/find_file.h"
#include "core/files/scratch_folder.h"
#include "core/log/engine_log_text.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/text/jstring.h"
#include "formats/bitmaps/bitmap_save.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "formats/bmp/winbmp.h"
#include "core/frame/handle_table.h"
#include "services/card/card3d.h"

namespace {

// Head of a doubly linked list, newest first. The head's `previous` is NULL, which
// d3dtextr_destroy relies on.
texture_container *containers = nullptr;
// Grows with every picture read, so that the lines of one failure can be told apart.
int load_attempts = 0;

std::string title_of(const char *name) {
    char title[4096];
    if (!name || str_get_file_name_without_extension(title, sizeof title, name) != 0) return "BITMAP";
    return title;
}

bool ends_in_bmp(const char *path) {
    const std::size_t n = std::strlen(path);
    return n >= 3 && jstricmp(path + n - 3, "bmp") == 0;
}

// The bitmap's pointer is cleared only if it still names this texture, so another texture is left
// in place. The comparison needs c->texture, which is therefore reset last. Without a device only
// the pointers are dropped.
void release_texture(texture_container *c) {
    if (c->texture && card3d.device) card3d.device->release_texture(c->texture);
    bitmap_texture *bitmap = texture_container_bitmap(c);
    if (bitmap && bitmap->card_texture == c->texture) bitmap->card_texture = nullptr;
    c->texture = nullptr;
}

// The bitmap whose picture slot 0 holds: the card copy when there is one.
const bitmap_texture *pictured(const bitmap_texture *bitmap) {
    return bitmap && bitmap->card_copy ? bitmap->card_copy : bitmap;
}

card_texel_source source_of(const jbm_info &image) {
    card_texel_source s;
    // Data too short for its header and all pixels gives an empty source, which marks no texel as
    // a hole.
    if (!image.data || image.data_size < jbm_header_size + image.width * image.height) return s;
    s.pixels = image.data + jbm_header_size;
    s.width = image.width, s.height = image.height;
    return s;
}

// The 32-bit flag wins over the transparent one; argb8888 has alpha for both cases.
vxcard::texel_format format_of(int flags) {
    if (flags & container_32_bit) return vxcard::texel_format::argb8888;
    return (flags & container_transparent) ? vxcard::texel_format::argb1555 : vxcard::texel_format::rgb565;
}

}  // namespace

texture_container *d3dtextr_first_container() { return containers; }

// New containers go in at the front, so if several share a bitmap the newest is found. Handle 0
// means no bitmap and matches nothing.
texture_container *d3dtextr_find_texture(const bitmap_texture *bitmap) {
    if (!bitmap || !bitmap->handle) return nullptr;
    for (texture_container *c = containers; c; c = c->next)
        if (c->bitmap == bitmap->handle) return c;
    return nullptr;
}

bitmap_texture *texture_container_bitmap(const texture_container *c) {
    return c && c->bitmap ? lookup<bitmap_texture>(c->bitmap) : nullptr;
}

// Takes over the scratch folder: it is removed on failure here, or later with the container. Only
// the pictures are loaded; the device texture comes from RestoreFromBitmap.
texture_container *j_D3DTextr_CreateTexture(bitmap_texture *bitmap, const char *path, int stage, int flags,
                                            const std::string &scratch) {
    auto *c = new (std::nothrow) texture_container;
    if (!c || !path) {
        delete c;
        if (!scratch.empty()) remove_folder_tree(scratch);
        write_engine_log_text("j_D3DTextr_CreateTexture: error1\n");
        return nullptr;
    }
    c->name = path;
    c->stage = stage;
    c->flags = flags;
    c->bitmap = bitmap ? bitmap->handle : 0;
    c->scratch = scratch;
    if (j_LoadTextureImage(bitmap, path, c) != 0) {
        write_engine_log_text("j_D3DTextr_CreateTexture: error2\n");
        texture_container_free_images(c);
        // Loading may have made a folder of its own, so the container's name for it is used, not
        // the argument.
        if (!c->scratch.empty()) remove_folder_tree(c->scratch);
        delete c;
        return nullptr;
    }
    // Linked in only after loading succeeded, so a failed container needs no unlinking.
    c->next = containers;
    if (containers) containers->previous = c;
    containers = c;
    return c;
}

// Slot 0 must load or the call fails. The smaller levels are optional: the first one that fails
// ends the loop, and the call still returns 0 with the levels read so far. Slots are thus filled
// without gaps, and image_count can serve as the number of texture levels.
int j_LoadTextureImage(bitmap_texture *bitmap, const char *path, texture_container *c) {
    if (!c || !path || !ends_in_bmp(path)) {
        report_error(1, "j_LoadTextureImage: error1");
        return -1;
    }
    // Frees pictures from an earlier load before the slots are written again.
    texture_container_free_images(c);
    const std::string found = find_file_without_case(path);
    if (found.empty()) {
        reportf("j_LoadTextureImage: Could not find file for loading. File=%s\n", path);
        return -1;
    }
    ++load_attempts;
    c->images[0] = winbmp_load_file(found.c_str());
    if (!c->images[0]) {
        reportf("j_LoadTextureImage: failed creating HBITMAP from file %s. Failure id=%d  mipmap level=0\n", path,
                load_attempts);
        return -1;
    }
    c->image_count = 1;
    const bitmap_texture *shown = pictured(bitmap);
    if (!shown || !shown->mipmap_levels) return 0;
    if (c->scratch.empty()) c->scratch = make_scratch_subfolder();
    if (c->scratch.empty()) return 0;  // reported; the texture goes without its levels
    const std::string title = title_of(shown->image.name);
    int level = 1;
    for (const mipmap_level *m = shown->mipmap_levels; m; m = m->next, ++level) {
        if (c->image_count == texture_container_most_images) {
            report_error(1, "j_LoadTextureImage: more than 16 mipmaps ! Ignoring the smallest");
            break;
        }
        char file[4096];
        std::snprintf(file, sizeof file, "%s/%s$$vornix$$%d.bmp", c->scratch.c_str(), title.c_str(), level);
        ++load_attempts;
        // Each level is written out as a BMP and read back, so it takes the same form as the
        // picture in slot 0.
        if (!m->image || jbm_write_bmp_file(*m->image, file) != 0 || find_file_without_case(file).empty()) {
            reportf("j_LoadTextureImage: File does not exist ! file %s. Failure id=%d  mipmap level=%d\n", file,
                    load_attempts, level);
            break;
        }
        unsigned char *picture = winbmp_load_file(file);
        if (!picture) {
            reportf("j_LoadTextureImage: failed creating HBITMAP from MIPMAP file %s. Failure id=%d  mipmap "
                    "level=%d, bitmap_size=(%d,%d)\n",
                    file, load_attempts, level, m->image->width, m->image->height);
            break;
        }
        c->images[c->image_count++] = picture;
    }
    return 0;
}

void texture_container_free_images(texture_container *c) {
    if (!c) return;
    for (unsigned char *&image : c->images) image = static_cast<unsigned char *>(j_free(image));
    // A count of 0 is what tells RestoreFromBitmap to load the pictures again.
    c->image_count = 0;
}

int CopyBitmapToSurface(vxcard::texture *texture, int level, const unsigned char *picture, int flags,
                        const card_texel_source &source) {
    if (!texture || !picture) return -1;
    const vxcard::texel_format format = texture->format();
    std::vector<std::uint32_t> texels;
    if (!card_texels_from_picture(picture, format, (flags & container_transparent) != 0, source, texels)) {
        report_error(1, "CopyBitmapToSurface: the picture cannot be read");
        return -1;
    }
    // Each level halves the one before, down to 1: level 7 of a 256 x 64 texture is 2 x 1.
    const int w = std::max(1, texture->width() >> level), h = std::max(1, texture->height() >> level);
    const int pw = winbmp_get_width(picture), ph = winbmp_get_height(picture);
    if (pw != w || ph != h) {
        // A picture of another size fills the level at its nearest texels.
        std::vector<std::uint32_t> fitted(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                fitted[static_cast<std::size_t>(y) * w + x] =
                    texels[static_cast<std::size_t>(y * ph / h) * pw + static_cast<std::size_t>(x * pw / w)];
        // Rounding down keeps the index inside the picture: 100 texels spread over 128 end at 127
        // * 100 / 128 = 99.
        texels.swap(fitted);
    }
    const std::vector<unsigned char> packed = card_pack_texels(texels, format);
    // Packed rows have no padding, so the row length is the width times the texel size.
    if (!texture->upload(level, packed.data(), w * card_texel_bytes(format))) {
        report_error(1, "CopyBitmapToSurface: the card refused the texels");
        return -1;
    }
    return 0;
}

// Replaces the container's device texture. The bitmap's card_texture is cleared with the old
// texture but not set to the new one; d3dtextr_restore_all does that after success.
int RestoreFromBitmap(texture_container *c, vxcard::device &device) {
    if (!c) return -1;
    release_texture(c);
    bitmap_texture *bitmap = texture_container_bitmap(c);
    if (!c->image_count) j_LoadTextureImage(bitmap, c->name.c_str(), c);
    if (!c->image_count) {
        report_error(1, "RestoreFromBitmap: No hbitmap !");
        return -1;
    }
    int width = winbmp_get_width(c->images[0]), height = winbmp_get_height(c->images[0]);
    // A 128 x 32 picture becomes a 128 x 128 texture here, and CopyBitmapToSurface then stretches
    // each level to fit.
    if (device.caps().square_only) width = height = std::max(width, height);
    c->texture = device.create_texture(width, height, c->image_count, format_of(c->flags));
    if (!c->texture) {
        report_error(1, "RestoreFromBitmap: the card made no texture of that size and format");
        texture_container_free_images(c);
        return -1;
    }
    // Each level's transparency comes from the bitmap level of the same size.
    const bitmap_texture *shown = pictured(bitmap);
    const mipmap_level *m = shown ? shown->mipmap_levels : nullptr;
    card_texel_source source = shown ? source_of(shown->image) : card_texel_source{};
    int result = 0;
    for (int i = 0; i < c->image_count && result == 0; ++i) {
        result = CopyBitmapToSurface(c->texture, i, c->images[i], c->flags, source);
        // Sets the source for the next round: level 0 used the bitmap's own image, level 1 uses
        // the first mipmap. A missing level gives an empty source, so its texels stay opaque.
        source = m && m->image ? source_of(*m->image) : card_texel_source{};
        if (m) m = m->next;
    }
    texture_container_free_images(c);
    // A texture with only some levels filled is not kept.
    if (result != 0) release_texture(c);
    return result;
}

// A failure does not stop the loop, so the remaining containers still get their textures. A
// container whose bitmap is gone is skipped and also makes the result -1.
int d3dtextr_restore_all(vxcard::device &device) {
    int result = 0;
    for (texture_container *c = containers; c; c = c->next) {
        bitmap_texture *bitmap = texture_container_bitmap(c);
        if (!bitmap || RestoreFromBitmap(c, device) != 0) result = -1;
        else bitmap->card_texture = c->texture;
    }
    return result;
}

void d3dtextr_invalidate_all() {
    for (texture_container *c = containers; c; c = c->next) release_texture(c);
}

// Unlinks first, then lets go of the texture, pictures and scratch folder, and deletes the
// container last because those steps still read it.
void d3dtextr_destroy(texture_container *c) {
    if (!c) return;
    if (c->previous) c->previous->next = c->next;
    else if (containers == c) containers = c->next;
    // When the head goes, this gives the new head a NULL `previous`.
    if (c->next) c->next->previous = c->previous;
    release_texture(c);
    texture_container_free_images(c);
    if (!c->scratch.empty()) remove_folder_tree(c->scratch);
    delete c;
}

// Destroying the head moves the list on by one, so the loop ends with an empty list.
void d3dtextr_destroy_all() {
    while (containers) d3dtextr_destroy(containers);
}
