#pragma once
// The helpers the textures tab and the animation editor share: the title of a bitmap's image
// file, the picture file of a bitmap, the scaled preview of a bitmap in an image box, and the
// conversions between a colour value (red in the low byte) and a palette index of a bitmap.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace braxel {

class FolderListings;

// The colour value the platform's button face stands for: no colour.
constexpr std::int32_t kButtonFaceColour = static_cast<std::int32_t>(0x8000000F);

// An information box captioned with the application's title (with Yes, No and Cancel when
// asked); its answer.
int InformationBox(const std::string &text, bool yes_no_cancel = false);

// The bitmap's engine name (its path without extension) cut at the first NUL.
std::string BitmapName(std::uint32_t bitmap);
// The file of name & ext found as the system spells it, part by part without regard to case when
// the exact path is missing. With `skip_hidden`, a file whose name begins with "." is not found.
// Empty when there is none.
// `listings` keeps the folders read for the next lookups (many bitmaps in few folders).
std::string FindBitmapFile(const std::string &name, const char *ext, bool skip_hidden, FolderListings *listings = nullptr);
// The picture file a load of the name reads: of name.bmp and name.jpg the newer, the .jpg only
// when it is newer to the second (a JPEG's conversion left beside it is older than an edit of the
// JPEG); hidden files found too; empty when neither exists.
std::string PictureFileOfName(const std::string &name, FolderListings *listings = nullptr);
// The picture file of a bitmap (PictureFileOfName of its name); empty for none.
std::string BitmapPictureFile(std::uint32_t bitmap);
// The title of the bitmap's image file as the file system spells it (name.bmp, else name.jpg,
// hidden files passed over). Raises 5 "Invalid procedure call or argument" when neither exists.
std::string GetBitmapFileName(std::uint32_t bitmap, FolderListings *listings = nullptr);
// The same from the bitmap's name already read.
std::string BitmapFileTitle(const std::string &name, FolderListings *listings = nullptr);

// The colour helpers. SplitRgb: red, green, blue of the low three bytes (the top byte ignored).
void SplitRgb(std::int32_t colour, std::array<std::uint8_t, 3> &rgb);
// The engine's nearest palette entry of the colour; -1 when the engine answers outside 0..255 or
// at or past the bitmap's palette size.
int RgbToBitmapIndex(std::int32_t colour, std::uint32_t bitmap);
// The palette colour of an index (0..255; another raises 6 "Overflow"); 0 past the palette or for
// an invalid bitmap.
std::int32_t BitmapIndexToRgb(int index, std::uint32_t bitmap);

// A picture read from a file, 8 bits a channel, rows top first, red, green, blue per pixel.
struct RgbPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    bool empty() const { return width <= 0 || height <= 0; }
};
// The file read into a 24-bit platform picture by the engine and copied out; empty when unreadable.
RgbPicture ReadPictureFile(const std::string &file);

// The geometry of a preview, in twips.
struct PreviewGeometry {
    int box_width = 0, box_height = 0;  // the area the image may fill
    int left = 0, top = 0;              // the image, relative to its frame
    double width = 0, height = 0;
};
// The image box of a bitmap bw x bh pixels in a frame of frame_w x frame_h twips, at the screen's
// twips per pixel. Nothing when the bitmap has no height or the frame no ratio.
std::optional<PreviewGeometry> PreviewPlace(double frame_w, double frame_h, int bw, int bh, double tpp_x = 15,
                                            double tpp_y = 15);

// An image box inside a frame with an optional size label, as the tab and the animation editor
// show a bitmap.
class PreviewBox {
public:
    virtual ~PreviewBox() = default;
    virtual double frame_width() = 0;   // twips
    virtual double frame_height() = 0;
    virtual void place_image(int left, int top, double width, double height) = 0;
    virtual void set_image_enabled(bool enabled) = 0;
    // The picture shown stretched; an empty one clears the box.
    virtual void set_picture(const RgbPicture &picture) = 0;
    virtual void set_label(const std::string &text) = 0;
};

// Sizes and centres the box for the bitmap, writes the label (`label` false: none), loads its
// picture file (message 150 when there is none). Never fails to its caller.
void ShowBitmapPreview(std::uint32_t bitmap, PreviewBox &box, bool label = true);

}  // namespace braxel
