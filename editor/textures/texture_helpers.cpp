/*
 * Turns a bitmap handle into what the textures tab and the animation editor show of it: its name,
 * its picture file, its pixels and its place in a preview frame. ShowBitmapPreview ties most of it
 * together: it asks the engine for the size, places the image with PreviewPlace, finds the file by
 * name and reads it into an RgbPicture. The colour functions convert between packed colour values
 * and palette indexes.
 */
#include "textures/texture_helpers.h"

#include <cmath>
#include <cstdint>

#include <sys/stat.h>

#include <vxplatform/gdi.h>
#include <vxplatform/messages.h>

#include "braxel_calls.h"
#include "engine/mesh_calls.h"
#include "engine/texture_calls.h"
#include "engine/world_calls.h"
#include "errors/run_error.h"
#include "errors/runtime.h"
#include "errors/trail.h"
#include "locale/locale_resources.h"
#include "support/file_paths.h"

namespace braxel {

namespace tex = engine::textures;

namespace {

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
std::int32_t whole(double v) { return to_long(round_half_even(v)); }

// The second the file was last written, as a load compares pictures; -1 when it cannot be read.
long long modified_second(const std::string &file) {
    struct stat st;
    return ::stat(file.c_str(), &st) == 0 ? static_cast<long long>(st.st_mtime) : -1;
}

}  // namespace

int InformationBox(const std::string &text, bool yes_no_cancel) {
    vxp::box_request box;
    box.text = text;
    box.caption = app_locale().AppTitle;
    box.icon = vxp::box_icon::information;
    if (yes_no_cancel) box.buttons = vxp::box_buttons::yes_no_cancel;
    return vxp::show_box(box);
}

std::string BitmapName(std::uint32_t bitmap) { return engine::entity_name(bitmap, 255); }

std::string FindBitmapFile(const std::string &name, const char *ext, bool skip_hidden, FolderListings *listings) {
    std::string found = find_file_without_case(name + ext, listings);
    if (found.empty()) return {};
    // Searching backwards from position 0 can match only the first character, so ".wall.bmp" is
    // passed over and "wall.bmp" is kept.
    if (skip_hidden && GetFileNameFromPath(found).rfind('.', 0) == 0) return {};
    return found;
}

std::string PictureFileOfName(const std::string &name, FolderListings *listings) {
    if (name.empty()) return {};
    std::string bmp = FindBitmapFile(name, ".bmp", false, listings);
    std::string jpg = FindBitmapFile(name, ".jpg", false, listings);
    if (bmp.empty() || jpg.empty()) return bmp.empty() ? jpg : bmp;
    // Equal seconds keep the .bmp. A file whose time cannot be read counts as -1 and so loses to
    // one with an ordinary time.
    return modified_second(jpg) > modified_second(bmp) ? jpg : bmp;
}

std::string BitmapPictureFile(std::uint32_t bitmap) { return PictureFileOfName(BitmapName(bitmap)); }

std::string GetBitmapFileName(std::uint32_t bitmap, FolderListings *listings) {
    return BitmapFileTitle(BitmapName(bitmap), listings);
}

std::string BitmapFileTitle(const std::string &name, FolderListings *listings) {
    std::string file;
    if (!name.empty()) {
        file = FindBitmapFile(name, ".bmp", true, listings);
        if (file.empty()) file = FindBitmapFile(name, ".jpg", true, listings);
    }
    // An empty name ends here as well as a name without a file.
    if (file.empty()) raise_error(err::invalid_call);
    std::string title = GetFileNameFromPath(file);
    // Both extensions searched for are four characters long with the dot, so "wall.bmp" gives
    // "wall".
    return title.size() >= 4 ? title.substr(0, title.size() - 4) : std::string();
}

// Red is the lowest byte: 0xFF8040 splits into red 0x40, green 0x80 and blue 0xFF.
void SplitRgb(std::int32_t colour, std::array<std::uint8_t, 3> &rgb) {
    auto c = static_cast<std::uint32_t>(colour);
    rgb[0] = static_cast<std::uint8_t>(c & 0xFF);
    rgb[1] = static_cast<std::uint8_t>((c >> 8) & 0xFF);
    rgb[2] = static_cast<std::uint8_t>((c >> 16) & 0xFF);
}

int RgbToBitmapIndex(std::int32_t colour, std::uint32_t bitmap) {
    std::array<std::uint8_t, 3> rgb{};
    SplitRgb(colour, rgb);
    int i = tex::bitmap_rgb_to_index(bitmap, rgb[0], rgb[1], rgb[2]);
    // The palette size stands for the stored transparent colour: no entry of the palette.
    if (i < 0 || i > 255 || i >= tex::bitmap_palette_size(bitmap)) return -1;
    return i;
}

std::int32_t BitmapIndexToRgb(int index, std::uint32_t bitmap) {
    // The -1 that RgbToBitmapIndex gives for no match raises here too, so callers must test for it
    // first.
    if (index < 0 || index > 255) raise_error(err::overflow);
    int r = 0, g = 0, b = 0;
    engine::bitmap_index_to_rgb(bitmap, index, r, g, b);
    // Packs the channels the way SplitRgb takes them apart: 10, 20, 30 gives 10 + 5120 + 1966080 =
    // 1971210.
    return r + 256 * g + 65536 * b;
}

RgbPicture ReadPictureFile(const std::string &file) {
    RgbPicture out;
    if (file.empty()) return out;
    std::uint32_t id = tex::load_picture_file(file);
    if (!id) return out;
    vxp::picture_view view;
    if (vxp::get_bitmap(id, view) && view.pixels && view.width > 0 && view.height > 0) {
        out.width = view.width;
        out.height = view.height;
        out.rgb.resize(static_cast<std::size_t>(view.width) * view.height * 3);
        const auto *base = static_cast<const std::uint8_t *>(view.pixels);
        for (int y = 0; y < view.height; ++y) {
            std::uint8_t *to = out.rgb.data() + static_cast<std::size_t>(y) * view.width * 3;
            if (view.bits == 24) {
                // Rows are stepped by the stride and not by width times 3, since a platform
                // picture may pad its rows.
                const std::uint8_t *row = base + static_cast<std::size_t>(y) * view.stride_bytes;
                for (int x = 0; x < view.width; ++x) {  // blue, green, red
                    to[3 * x] = row[3 * x + 2];
                    to[3 * x + 1] = row[3 * x + 1];
                    to[3 * x + 2] = row[3 * x];
                }
            } else {
                // A depth other than 24 is read as 16 bits a pixel: five bits red, six green, five
                // blue.
                const auto *row = reinterpret_cast<const std::uint16_t *>(base + static_cast<std::size_t>(y) * view.stride_bytes);
                for (int x = 0; x < view.width; ++x) {
                    std::uint16_t p = row[x];
                    // Scales a channel to the full byte range: 31 becomes 255, and 16 becomes 131
                    // because the division drops the fraction.
                    to[3 * x] = static_cast<std::uint8_t>(((p >> 11) & 31) * 255 / 31);
                    to[3 * x + 1] = static_cast<std::uint8_t>(((p >> 5) & 63) * 255 / 63);
                    to[3 * x + 2] = static_cast<std::uint8_t>((p & 31) * 255 / 31);
                }
            }
        }
    }
    // Reached whether or not the pixels could be copied, so the loaded picture is released either
    // way.
    vxp::delete_object(id);
    return out;
}

// Takes nine tenths of the frame and fits the bitmap into it with its proportions kept. In a frame
// of 3000 x 3000 twips at 15 per pixel the room is 2700 x 2700, or 180 x 180 pixels. A 64 x 32
// bitmap keeps its real size, 960 x 480 twips, at left 1020 and top 1295; a 400 x 200 one is
// shrunk to 2700 x 1350.
std::optional<PreviewGeometry> PreviewPlace(double frame_w, double frame_h, int bw, int bh, double tpp_x, double tpp_y) {
    PreviewGeometry g;
    double w = static_cast<double>(whole(frame_w * 0.9)), h = static_cast<double>(whole(frame_h * 0.9));
    // Both values are divisors below.
    if (h == 0 || bh == 0) return std::nullopt;
    double frame_ratio = w / h;
    double bitmap_ratio = static_cast<double>(bw) / bh;
    if (w / tpp_x > bw && h / tpp_y > bh) {
        g.box_width = whole(tpp_x * bw);
        g.box_height = whole(tpp_y * bh);
    } else {
        g.box_width = static_cast<int>(w);
        g.box_height = static_cast<int>(h);
    }
    // The bitmap is wider in proportion than the room, so the width sets the scale; otherwise the
    // height does.
    if (bitmap_ratio > frame_ratio) {
        g.width = g.box_width;
        g.height = g.box_width / bitmap_ratio;
    } else {
        g.height = g.box_height;
        g.width = g.box_height * bitmap_ratio;
    }
    g.left = integer_divide(whole(frame_w), 2) - integer_divide(whole(g.width), 2);
    g.top = integer_divide(whole(frame_h + 70), 2) - integer_divide(whole(g.height), 2);
    return g;
}

void ShowBitmapPreview(std::uint32_t bitmap, PreviewBox &box, bool label) {
    auto report = [] { InformationBox("error in 'trwTextures_NodeClick'"); };
    int bw = 0, bh = 0;
    try {
        bw = engine::bitmap_width(bitmap);
        bh = engine::bitmap_height(bitmap);
        box.set_image_enabled(false);
        if (auto g = PreviewPlace(box.frame_width(), box.frame_height(), bw, bh)) {
            box.place_image(g->left, g->top, g->width, g->height);
        } else {
            report();
        }
        if (label) box.set_label(std::to_string(bw) + " x " + std::to_string(bh));
        std::string file = BitmapPictureFile(bitmap);
        if (file.empty()) {
            InformationBox(message(150));
            // An empty picture clears the box, so the bitmap shown before does not stay under the
            // new label.
            box.set_picture({});
        } else {
            RgbPicture picture = ReadPictureFile(file);
            if (picture.empty()) report();
            box.set_picture(picture);
        }
    } catch (const RunError &) {
        report();
    }
    // Stands after the catch so that the image is enabled again after a failure too.
    box.set_image_enabled(true);
}

}  // namespace braxel
