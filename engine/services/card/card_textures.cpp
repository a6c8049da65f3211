#include "services/card/card_textures.h"

#include <cstdint>
#include <vector>

#include "core/log/report.h"
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "services/card/card3d.h"
#include "services/card/card_limits.h"

namespace {
void release(void *card_texture) {
    if (card3d.device) card3d.device->release_texture(static_cast<vxcard::texture *>(card_texture));
}

void load_hook(bitmap_texture *t) { card3d_load_a_bitmap(t); }
}  // namespace

int card3d_load_a_bitmap(bitmap_texture *t) {
    if (!t || !card3d.device) return -1;
    const int width = bitmap_texture_get_width(t), height = bitmap_texture_get_height(t);
    const unsigned char *pixels = bitmap_texture_get_pixels(t);
    const std::uint16_t *palette = bitmap_texture_get_normal_palette(t);
    const char *name = bitmap_texture_get_name(t);
    if (!pixels || !palette || width < 1 || height < 1) {
        reportf("card3d_load_a_bitmap: bitmap %s has no picture\n", name ? name : "");
        return -1;
    }
    const vxcard::device_caps &c = card3d.caps;
    const card_texture_size size = card3d_fit_texture_size(
        width, height,
        {c.min_texture_width, c.min_texture_height, c.max_texture_width, c.max_texture_height, c.max_aspect_ratio,
         c.square_only});
    if (size.error) {
        report_error(1, size.error);
        reportf("\tbitmap= %s\n", name ? name : "");
        return -1;
    }
    const bool transparent = bitmap_texture_get_transparent_index(t) >= 0;
    // Nearest texels of the bitmap at the card's size; the transparent ones lose their alpha and
    // keep the colour of the texel before them so that filtering does not bleed black.
    std::vector<std::uint16_t> texels(static_cast<std::size_t>(size.width) * size.height);
    for (int y = 0; y < size.height; ++y) {
        const unsigned char *row = pixels + static_cast<std::size_t>(y * height / size.height) * width;
        std::uint16_t previous = 0;
        for (int x = 0; x < size.width; ++x) {
            const unsigned char index = row[x * width / size.width];
            std::uint16_t &out = texels[static_cast<std::size_t>(y) * size.width + x];
            const std::uint16_t colour = palette[index];
            if (!transparent) {
                out = colour;
            } else if (index == 255) {
                out = previous & 0x7FFF;
            } else {
                // 5-6-5 to 1-5-5-5: the green loses its lowest bit.
                out = static_cast<std::uint16_t>(0x8000 | (colour >> 11) << 10 | ((colour >> 6) & 31) << 5 | (colour & 31));
                previous = out;
            }
        }
    }
    vxcard::texture *texture = card3d.device->create_texture(
        size.width, size.height, 1, transparent ? vxcard::texel_format::argb1555 : vxcard::texel_format::rgb565);
    if (!texture || !texture->upload(0, texels.data(), size.width * 2)) {
        if (texture) card3d.device->release_texture(texture);
        report_error(1, "card3d_load_a_bitmap: problems with loading bitmap into the 3d card");
        reportf("\tbitmap= %s\n", name ? name : "");
        return -1;
    }
    if (t->card_texture) release(t->card_texture);
    t->card_texture = texture;
    return 0;
}

void card3d_load_bitmaps() {
    card_textures.release = release;
    card_textures.load = load_hook;
    for (bitmap_texture *t = shared_tables.bitmaps; t; t = t->next) {
        if (t->card_texture) continue;
        if (card3d_load_a_bitmap(t) != 0) {
            const char *name = bitmap_texture_get_name(t);
            reportf("card3d_load_bitmaps: failed loading bitmap %s\n", name ? name : "");
        }
    }
}

void card3d_release_bitmaps() {
    for (bitmap_texture *t = shared_tables.bitmaps; t; t = t->next) {
        if (t->card_texture) release(t->card_texture);
        t->card_texture = nullptr;
    }
    card_textures.load = nullptr;
    card_textures.release = nullptr;
}
