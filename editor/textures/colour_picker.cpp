/*
 * Shows a bitmap's picture file on an off-screen canvas and turns a clicked pixel into a
 * transparent colour. Load finds the bitmap and its picture, Paint draws it at the box's pixel
 * size, and Pick reads from that canvas, so it finds nothing before a Paint. SetTransColor then
 * uses the colour with the MapHandle and MapName that Load stored. The canvas and the picture
 * belong to this object and are released by Close, which Load and the destructor also call.
 */
#include "textures/colour_picker.h"

#include <vxplatform/gdi.h>
#include <vxplatform/messages.h>

#include "braxel_calls.h"
#include "engine/texture_calls.h"
#include "engine/world_calls.h"
#include "errors/runtime.h"
#include "errors/trail.h"
#include "host/editor_document.h"
#include "host/entity_kind.h"
#include "locale/locale_resources.h"
#include "mesh/surface_records.h"
#include "undo/undo_stack.h"

namespace braxel {

namespace tex = engine::textures;

ColourPicker::~ColourPicker() { Close(); }

bool ColourPicker::Load(int mode, const std::string &frame_map, std::int32_t frame_colour) {
    return trap("formTrnsClrPcr", "Form_Load", [&] {
        CurrMode = mode;
        // Releases what an earlier Load left, before its handles are overwritten.
        Close();
        if (!doc_.world().WorldLoaded) return false;
        if (mode == kPickPolygonMode) {
            const SelectionState &s = doc_.selection();
            if (s.NumOfSelPols() < 1) return false;
            // The selected polygons are read from index 1, hence the check for at least one.
            std::uint32_t p = s.SelPolsArray[1];
            int i = tex::polygon_transparent_index_of(p);
            MapHandle = engine::polygon_bitmap(p);
            if (MapHandle == 0) {
                InformationBox(message(54));
                return false;
            }
            MapName = engine::entity_name(MapHandle, 255);
            if (i == -1) {
                LabelColour = kButtonFaceColour;
                // With no transparent index the colour starts as 255, pure red, since red is the
                // low byte; the label shows the button face instead.
                Color = 255;
            } else {
                LabelColour = i < 256 ? BitmapIndexToRgb(i, MapHandle) : 0;
                Color = LabelColour;
            }
        } else {
            MapHandle = frame_map.empty() ? 0 : engine::bitmap_load(frame_map, -1);
            if (MapHandle == 0) return false;
            MapName = engine::entity_name(MapHandle, 255);
            LabelColour = Color = frame_colour;
        }
        // A .bmp of that name is taken before a .jpg.
        std::string file = FindBitmapFile(MapName, ".bmp", false);
        if (file.empty()) file = FindBitmapFile(MapName, ".jpg", false);
        PictureHandle = file.empty() ? 0 : tex::load_picture_file(file);
        if (!PictureHandle) LabelColour = kButtonFaceColour;  // nothing to pick from
        MapWidth = engine::bitmap_width(MapHandle);
        MapHeight = engine::bitmap_height(MapHandle);
        MapAspectRatio = checked_divide(MapWidth, MapHeight);
        return true;
    });
}

// Fits the picture into the frame by its aspect ratio and centres it. A square picture in the
// default 4755 x 2595 frame becomes 2595 x 2595, with BoxLeft 2377 - 1297 = 1080 and BoxTop 0.
void ColourPicker::SetPictureDimensions(double frame_w, double frame_h, double box_w, double box_h) {
    double r = box_w / box_h;
    if (r >= MapAspectRatio) {
        BoxHeight = frame_h;
        BoxWidth = frame_h * MapAspectRatio;
    } else {
        BoxWidth = frame_w;
        BoxHeight = frame_w / MapAspectRatio;
    }
    BoxLeft = integer_divide(to_long(round_half_even(frame_w)), 2) - integer_divide(to_long(round_half_even(BoxWidth)), 2);
    BoxTop = integer_divide(to_long(round_half_even(frame_h)), 2) - integer_divide(to_long(round_half_even(BoxHeight)), 2);
}

void ColourPicker::release_canvas() {
    if (dc_) {
        // The old bitmap goes back first: a bitmap should not be deleted while it is selected into
        // a device context.
        vxp::select_object(dc_, old_);
        vxp::delete_dc(dc_);
    }
    if (canvas_) vxp::delete_object(canvas_);
    dc_ = canvas_ = old_ = 0;
    canvas_w_ = canvas_h_ = 0;
}

void ColourPicker::Paint(int width_px, int height_px) {
    if (!PictureHandle || width_px <= 0 || height_px <= 0) {
        release_canvas();
        return;
    }
    // The canvas is made anew only when the size changes; otherwise the picture is drawn over the
    // old one.
    if (width_px != canvas_w_ || height_px != canvas_h_) {
        release_canvas();
        canvas_ = vxp::create_bitmap(width_px, height_px, 24);
        dc_ = vxp::create_compatible_dc(0);
        if (!canvas_ || !dc_) {
            release_canvas();
            return;
        }
        old_ = vxp::select_object(dc_, canvas_);
        canvas_w_ = width_px;
        canvas_h_ = height_px;
    }
    tex::copy_picture_on_dc(dc_, PictureHandle, 0, 0, width_px, height_px);
}

std::int32_t ColourPicker::Pick(int x_px, int y_px) {
    if (!dc_) return -1;
    vxp::colour c = vxp::get_pixel(dc_, x_px, y_px);
    if (c == vxp::invalid_colour) return -1;
    // Red 16, green 32 and blue 48 give 16 + 8192 + 3145728 = 3153936.
    Color = vxp::colour_red(c) + 256 * vxp::colour_green(c) + 65536 * vxp::colour_blue(c);
    LabelColour = Color;
    return Color;
}

void ColourPicker::SetTransColor() {
    trap("formTrnsClrPcr", "SetTransColor", [&] {
        const SelectionState &s = doc_.selection();
        if (s.CurrSelEntityType != kEntityGroup || s.NumOfSelPols() < 1) return;
        // Without a callback the sub-mode counts as on.
        if (PolygonSubMode && !PolygonSubMode()) return;
        std::uint32_t polygon = s.SelPolsArray[1];
        std::uint32_t group = s.CurrSelEntityHandle;
        UndoRecord record = doc_.undo().Records.make(kActionChngPolTransIndx);
        auto *r = record->object_as<ActionChngPolTrnsIndx>();
        if (r) {
            r->SetSel_PolandFatherGrp(polygon, group);
            // The previous index must be read before the fill below gives the polygon another
            // bitmap.
            r->SetPrevTrnsIndx(tex::bitmap_transparent_index(engine::polygon_bitmap(polygon)));
            if (Check1) r->SetAffectAllPolsWithSameMapNameFlag(true);
        }
        // An index the palette does not hold is none (never 256).
        int i = Color < 0 ? -1 : RgbToBitmapIndex(Color, MapHandle);
        std::uint32_t b = engine::bitmap_load(MapName, i);
        if (!Check1) {
            engine::polygon_set_bitmap_fill(polygon, b);
        } else {
            // Compared with the handle Load stored, so polygons of the group that show other
            // bitmaps keep them.
            for (std::uint32_t p = engine::group_first_polygon(group); p; p = engine::group_next_polygon(group, p))
                if (engine::polygon_bitmap(p) == MapHandle) engine::polygon_set_bitmap_fill(p, b);
        }
        if (ShowPolygonButton) ShowPolygonButton(Color);
        doc_.repaint();
        // Read back from the polygon after the fill, so the record holds the index it really got.
        // The push comes last, when the record has both indices.
        if (r) r->SetNewTrnsIndx(tex::bitmap_transparent_index(engine::polygon_bitmap(polygon)));
        doc_.undo().Push(record);
    });
}

void ColourPicker::Close() {
    release_canvas();
    if (PictureHandle) vxp::delete_object(PictureHandle);
    // Zeroed so that a second Close does not delete the picture again.
    PictureHandle = 0;
}

}  // namespace braxel
