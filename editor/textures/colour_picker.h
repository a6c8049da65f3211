#pragma once
// The transparent-colour picker: a bitmap's picture drawn into a 24-bit platform picture, a
// click reading the colour of the pixel under it. In polygon mode its OK gives the selected
// polygon (or every polygon of the group showing the same bitmap) the bitmap with the picked
// colour's palette index as transparent index, in one undo record; in frame mode it changes
// nothing and its caller reads `Color`.
#include <cstdint>
#include <functional>
#include <string>

#include "textures/texture_helpers.h"

namespace braxel {

class EditorDocument;

constexpr int kPickPolygonMode = 0, kPickFrameMode = 1;

class ColourPicker {
public:
    explicit ColourPicker(EditorDocument &doc) : doc_(doc) {}
    ~ColourPicker();
    ColourPicker(const ColourPicker &) = delete;
    ColourPicker &operator=(const ColourPicker &) = delete;

    // Polygon mode: the selected polygon's group is edited polygon by polygon.
    std::function<bool()> PolygonSubMode;
    // The edit-polygon panel's colour button shows the colour given.
    std::function<void(std::int32_t colour)> ShowPolygonButton;

    // The dialog loaded for a mode: false when it closes at once (no world, message 54 for a
    // polygon without bitmap, a frame bitmap that does not load). `frame_map` and `frame_colour`
    // are the animation editor's selected frame's bitmap name and colour button (frame mode).
    bool Load(int mode, const std::string &frame_map = {}, std::int32_t frame_colour = kButtonFaceColour);
    // The picture box's size in pixels (its design size 4425 x 2265 twips) fitted into the frame.
    void SetPictureDimensions(double frame_w = 4755, double frame_h = 2595, double box_w = 4425, double box_h = 2265);
    // The box's place in its frame, twips.
    int BoxLeft = 0, BoxTop = 0;
    double BoxWidth = 4425, BoxHeight = 2265;
    // The picture drawn at the box's size in pixels (0 x 0: nothing, no pick).
    void Paint(int width_px, int height_px);
    // The pixel's colour (red in the low byte) at a point of the box; -1 outside or without a
    // picture. A pick finding nothing leaves Color and the label as they were.
    std::int32_t Pick(int x_px, int y_px);
    // Polygon mode's OK.
    void SetTransColor();
    // The 24-bit picture the last Paint drew (0: none).
    std::uint32_t Canvas() const { return canvas_; }
    // Releases the picture.
    void Close();

    int CurrMode = kPickPolygonMode;
    std::int32_t Color = -1;
    std::int32_t LabelColour = kButtonFaceColour;  // lblCLR's back colour
    bool Check1 = false;                     // polygon mode: every polygon with the same bitmap
    std::uint32_t MapHandle = 0;
    std::string MapName;
    std::uint32_t PictureHandle = 0;  // the 24-bit picture of the file
    int MapWidth = 0, MapHeight = 0;
    double MapAspectRatio = 1;

private:
    void release_canvas();
    EditorDocument &doc_;
    std::uint32_t dc_ = 0, canvas_ = 0, old_ = 0;
    int canvas_w_ = 0, canvas_h_ = 0;
};

}  // namespace braxel
