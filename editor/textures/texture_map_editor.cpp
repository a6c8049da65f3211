/*
 * Runs the texture mapping window, drawing a picture with the texture coordinates of the selected
 * group's polygons over it and passing mouse gestures to the tool of the current mode. A
 * coordinate becomes a view pixel through the image's size and corner plus the pan offsets. A new
 * texture or view size goes through SetMapProps, SetInitialZoom and CenterImgInPicBox as needed,
 * in that order, since each uses what the one before has set. Painting fills an off-screen buffer
 * and copies it to the window, and does nothing until Form_Load has set loaded_ and made the
 * buffer.
 */
#include "textures/texture_map_editor.h"

#include <algorithm>
#include <cmath>

#include <vxplatform/gdi.h>
#include <vxplatform/keys.h>
#include <vxplatform/windows.h>

#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "errors/runtime.h"
#include "errors/trail.h"
#include "host/command_registry.h"
#include "host/editor_document.h"
#include "host/entity_kind.h"
#include "locale/locale_resources.h"
#include "support/file_paths.h"
#include "textures/texture_helpers.h"
#include "textures/texture_map_editor_view.h"
#include "textures/texture_map_tools.h"

namespace braxel {

namespace {

constexpr const char *kForm = "frmTextureMapping";

// A whole pixel of the view, rounded halves to even and held where 64-bit drawing stays exact.
std::int32_t pixel(double value) {
    // Converting a value that is not finite or does not fit the integer is undefined, so the first
    // becomes 0 and the second is clamped before the cast: 2.5 gives 2 and 5e12 gives 1000000000.
    if (!std::isfinite(value)) return 0;
    return static_cast<std::int32_t>(round_half_even(std::clamp(value, -1.0e9, 1.0e9)));
}

bool file_exists(const std::string &path) { return !find_file_without_case(path).empty(); }

bool same_without_case(const std::string &a, const std::string &b) {
    // The sizes are compared first because std::equal reads as many characters of b as a has. The
    // characters are taken as unsigned because tolower is undefined for negative values other than
    // EOF.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// Whether the engine holds a bitmap of the name, or a picture file of it exists.
bool known_bitmap(const std::string &name) {
    for (std::uint32_t b = engine::bitmap_first(); b; b = engine::bitmap_next(b))
        if (same_without_case(engine::entity_name(b), name)) return true;
    // The empty extension covers a name that already carries its own.
    for (const char *ext : {"", ".bmp", ".jpg", ".jbm"})
        if (file_exists(name + ext)) return true;
    return false;
}

}  // namespace

TextureMapEditor::TextureMapEditor(EditorDocument &doc, const DrawPenTable &pens, CommandRegistry &commands,
                                   TextureMapEditorView *view)
    : doc_(doc), pens_(pens), commands_(commands), view_(view) {
    // The editor owns the tools for its whole life, so press_tool_ can be a plain pointer to one
    // of them. Move, rotate and scale share one class and differ by the mode given.
    select_tool_ = std::make_unique<TextureSelectTool>(*this);
    move_tool_ = std::make_unique<TextureCoordsTool>(*this, kTexMove);
    rotate_tool_ = std::make_unique<TextureCoordsTool>(*this, kTexRotate);
    scale_tool_ = std::make_unique<TextureCoordsTool>(*this, kTexScale);
    pan_tool_ = std::make_unique<TexturePanTool>(*this);
    zoom_tool_ = std::make_unique<TextureZoomTool>(*this);
}

// The free functions set their handles to 0, so nothing is released twice when Form_Unload has
// already run.
TextureMapEditor::~TextureMapEditor() {
    free_buffer();
    free_picture();
    if (hollow_brush_) vxp::delete_object(hollow_brush_);
}

// --- Sizes and positions -----------------------------------------------------------------------------

std::uint32_t TextureMapEditor::picture_window() const { return view_ ? view_->picture_window() : 0; }

// Asked of the window on each call, so a resize is seen at once. The answer is 0 without a window,
// and code that divides by a size or creates a bitmap from it has to allow for that.
int TextureMapEditor::VW() const {
    vxp::window_state w;
    return vxp::get_window(picture_window(), w) ? std::max(w.width, 0) : 0;
}

int TextureMapEditor::VH() const {
    vxp::window_state w;
    return vxp::get_window(picture_window(), w) ? std::max(w.height, 0) : 0;
}

// With an image 256 wide at left 100 and a pan of 10, u = 0.5 gives 128 + 110 = 238. The corner
// and the pan are added as doubles, where their sum cannot overflow an integer.
std::array<std::int32_t, 2> TextureMapEditor::view_position(double u, double v) const {
    return {pixel(ImgWidth * u + (static_cast<double>(ImgLeft) + PanOffsetX)),
            pixel(ImgHeight * v + (static_cast<double>(ImgTop) + PanOffsetY))};
}

// False means the point has a coordinate that is not finite and cannot be placed; the drawing code
// skips such points.
bool TextureMapEditor::read_uv(std::uint32_t point, double uv[2]) const {
    engine::point_bitmap_xy(point, uv);
    return std::isfinite(uv[0]) && std::isfinite(uv[1]);
}

void TextureMapEditor::write_uv(std::uint32_t point, std::uint32_t owner, const double uv[2]) const {
    // Raised before the engine is called, so a failed calculation leaves the point's old
    // coordinates in place.
    if (!std::isfinite(uv[0]) || !std::isfinite(uv[1])) throw RunError(6, "Overflow", default_error_source());
    engine::point_set_bitmap_xy(point, owner, uv);
}

// Tests the high bit alone, which says the key is down now, whether or not it was just pressed.
bool TextureMapEditor::key_down(int key) const { return (vxp::async_key_state(key) & 0x8000) != 0; }

void TextureMapEditor::UpdateCameras() { doc_.repaint(); }

bool TextureMapEditor::group_selected() const { return doc_.selection().CurrSelEntityType == kEntityGroup; }
std::uint32_t TextureMapEditor::current_group() const { return doc_.selection().CurrSelEntityHandle; }

std::vector<std::uint32_t> TextureMapEditor::shown_polygons() const {
    std::vector<std::uint32_t> out;
    if (SelectedOnly) {
        // The selection can still hold handles of polygons that are gone, so each is checked
        // before use. The walk of the group below starts from the engine and needs no check.
        for (std::uint32_t p : doc_.selection().SelPolsArray.items())
            if (engine::is_polygon(p) == 1) out.push_back(p);
        return out;
    }
    std::uint32_t g = current_group();
    for (std::uint32_t p = engine::group_first_polygon(g); p; p = engine::group_next_polygon(g, p)) out.push_back(p);
    return out;
}

// A point dies with its polygon, so the point's own check covers its owner.
void TextureMapEditor::prune_lists() {
    auto live = [](std::uint32_t point, std::uint32_t) { return engine::is_point(point) == 1; };
    TexSelPts.keep_if(live);
    TexSelPtsPartOfSelPols.keep_if(live);
}

// --- The link ------------------------------------------------------------------------------------------

int TextureMapEditor::ClientHeight() {
    // Asking for the height loads the form when needed, so the caller gets the height of a window
    // that is ready to be shown.
    if (!loaded_) Form_Load();
    return view_ ? view_->client_height() : 0;
}

void TextureMapEditor::Show() {
    if (!loaded_) Form_Load();
    if (view_) view_->show_window();
}

void TextureMapEditor::Restore() {
    if (view_) view_->restore_window();
}

void TextureMapEditor::Close() {
    // Closing a form that is not loaded does nothing, so a repeated call is harmless to the
    // resources already freed.
    if (!loaded_) return;
    Form_Unload();
    if (view_) view_->close_window();
}

// --- Load and unload ---------------------------------------------------------------------------------

void TextureMapEditor::LocalizeFrmTextureMapping() {
    if (!view_) return;
    view_->set_caption(GetLocaleString(547));
    static const std::pair<const char *, int> tips[] = {
        {"Selected Only", 548}, {"Mirror", 549}, {"Texture On/Off", 550}, {"Select", 103}, {"Move", 104},
        {"Rotate", 105}, {"Scale", 106}, {"Zoom", 598}, {"Pan", 107}, {"Zoom Extent", 118}};
    for (const auto &[key, number] : tips) view_->set_button_tip(key, GetLocaleString(number));
}

// Resets the state, then builds it up in the order the parts depend on each other: the texture
// list sets TextureText, its size is read by SetMapProps, the fit uses that size and the centring
// uses the fit. The paint comes last because it needs both loaded_ and the buffer.
void TextureMapEditor::Form_Load() {
    trap_report(kForm, "Form_Load", [&] {
        LocalizeFrmTextureMapping();
        if (view_) view_->set_status({});
        if (!hollow_brush_) hollow_brush_ = vxp::create_hollow_brush();
        MapToolMode = kTexSelect;
        SelPtUnderMouse = false;
        CoordsChangeRecord.reset();
        Dragging = false;
        press_tool_ = nullptr;
        ResetSelections();
        MapZoom = 1.0;
        PanOffsetX = PanOffsetY = 0;
        PanX = PanY = 0;
        ZeroSizeReported = false;
        TextureOn = true;
        SelectedOnly = false;
        if (view_) view_->press_tool_button(kTexSelect);
        cmbTextures_Populate();
        SetMapProps(TextureText);
        SetInitialZoom();
        CenterImgInPicBox();
        loaded_ = true;
        make_buffer();
        // The picture box keeps the last picture drawn in it, an earlier opening's too, and a
        // window shown again at its old size gets no resize to redraw it: the load draws it.
        PicMain_Paint();
    });
}

// Clears loaded_ first, so a paint or mouse event that arrives during the unload returns before it
// touches freed drawing objects. The open change record and the tool holding the mouse are dropped
// with it.
void TextureMapEditor::Form_Unload() {
    trap_report(kForm, "Form_Unload", [&] {
        loaded_ = false;
        CoordsChangeRecord.reset();
        Dragging = false;
        press_tool_ = nullptr;
        free_buffer();
        free_picture();
        if (hollow_brush_) vxp::delete_object(hollow_brush_);
        hollow_brush_ = 0;
    });
}

void TextureMapEditor::make_buffer() {
    free_buffer();
    buffer_dc_ = vxp::create_compatible_dc(0);
    // A view without area still gets a bitmap of one pixel, so the buffer can be created while the
    // window is minimized.
    buffer_bitmap_ = vxp::create_bitmap(std::max(VW(), 1), std::max(VH(), 1), 16);
    // The bitmap that came with the device context is kept, because free_buffer has to put it
    // back.
    if (buffer_dc_ && buffer_bitmap_) buffer_old_bitmap_ = vxp::select_object(buffer_dc_, buffer_bitmap_);
}

// A bitmap must not be deleted while it is selected into a device context, so the original one
// goes back first, then the context and the bitmap are deleted. Setting the handles to 0 makes a
// second call do nothing.
void TextureMapEditor::free_buffer() {
    if (buffer_dc_) {
        if (buffer_old_bitmap_) vxp::select_object(buffer_dc_, buffer_old_bitmap_);
        vxp::delete_dc(buffer_dc_);
    }
    if (buffer_bitmap_) vxp::delete_object(buffer_bitmap_);
    buffer_dc_ = buffer_bitmap_ = buffer_old_bitmap_ = 0;
}

// Releases in the same order as free_buffer. DrawImg takes a picture_dc_ of 0 as a sign that there
// is no picture to draw.
void TextureMapEditor::free_picture() {
    if (picture_dc_) {
        if (picture_old_bitmap_) vxp::select_object(picture_dc_, picture_old_bitmap_);
        vxp::delete_dc(picture_dc_);
    }
    if (picture_bitmap_) vxp::delete_object(picture_bitmap_);
    picture_dc_ = picture_bitmap_ = picture_old_bitmap_ = 0;
}

// The name's own place comes first and the bitmaps folder second, where only the last part of the
// name counts: "old/wall" with the folder "w/bitmaps" is also tried as "w/bitmaps/wall". The first
// place with a picture wins.
std::string texture_picture_file(const std::string &name, const std::string &bitmaps_folder) {
    std::vector<std::string> bases{name};
    if (!bitmaps_folder.empty()) bases.push_back(bitmaps_folder + "/" + GetFileNameFromPath(name));
    for (const std::string &base : bases)
        if (std::string file = PictureFileOfName(base); !file.empty()) return file;
    return {};
}

// The folder the world's pictures are read from and saved into; a world never saved has none.
std::string TextureMapEditor::BitmapsFolder() const {
    const std::string &world = doc_.world().CurrentWorldFile;
    const std::string folder = world == "Untitled.wld" ? std::string() : GetFolderFromPath(absolute_world_path(world));
    return folder.empty() ? folder : folder + "/bitmaps";
}

std::string TextureMapEditor::PictureFile(const std::string &name) const {
    return texture_picture_file(name, BitmapsFolder());
}

// A light map's picture is deleted as soon as the engine has loaded it; the world's save writes
// it into the bitmaps folder. One made since (named in the folder it was made in, not in the
// bitmaps folder) has no picture file yet, which is no fault of its own.
std::string TextureMapEditor::MissingPictureText(const std::string &name) const {
    const std::string title = GetFileNameFromPath(name);
    // The prefix is nine characters long and something must follow it: "LIGHTMAP_1" counts as a
    // light map and "LIGHTMAP_" alone does not.
    const bool light_map = title.size() > 9 && same_without_case(title.substr(0, 9), "LIGHTMAP_");
    const std::string folder = BitmapsFolder(), made_in = GetFolderFromPath(name);
    // The folder is compared both as written and as real_folder_path gives it, since the name may
    // hold either spelling.
    const bool saved = !folder.empty() && (same_without_case(made_in, folder) ||
                                           same_without_case(made_in, real_folder_path(folder)));
    if (light_map && !saved)
        return title + " is a light map: a light map has no picture file until the world is saved. Its coordinates "
                       "can be edited all the same.";
    return "No picture file of " + name + " (.bmp or .jpg) was found.";
}

// A picture that cannot be found or read is no failure of the window: the view goes on without
// one (the frame and the coordinates are still drawn) and the status line names the file.
void TextureMapEditor::load_picture(const std::string &name) {
    trap(kForm, "imgTexture_SetImageProps", [&] {
        const std::string file = PictureFile(name);
        const std::uint32_t bitmap = file.empty() ? 0 : engine::load_bitmap_from_file(file.c_str());
        // The old picture goes even when the new one could not be loaded; otherwise it would stay
        // on view under the new texture's name.
        free_picture();
        if (!bitmap) {
            if (view_)
                view_->set_status(file.empty() ? MissingPictureText(name) : "The picture " + file + " could not be read.");
            return;
        }
        if (view_) view_->set_status({});
        picture_bitmap_ = bitmap;
        picture_dc_ = vxp::create_compatible_dc(0);
        picture_old_bitmap_ = vxp::select_object(picture_dc_, picture_bitmap_);
    });
}

void TextureMapEditor::cmbTextures_Populate() {
    trap_report(kForm, "cmbTextures_Populate", [&] {
        if (!group_selected()) return;
        TextureNames.clear();
        TextureText.clear();
        std::uint32_t g = current_group();
        for (std::uint32_t b = engine::bitmap_first(); b; b = engine::bitmap_next(b))
            if (engine::group_is_bitmap_used(g, b) == 1) TextureNames.push_back(engine::entity_name(b));
        // An index of -1 goes with an empty list, where there is no entry to select.
        if (view_) view_->set_texture_list(TextureNames, TextureNames.empty() ? -1 : 0);
        if (!TextureNames.empty()) {
            TextureText = TextureNames.front();
            load_picture(TextureText);
        }
        const SelectionState &s = doc_.selection();
        if (s.NumOfSelPols() != 0) {
            // The array counts from 1. When the first selected polygon is still live and has a
            // bitmap, its picture replaces the one loaded just above.
            std::uint32_t first = s.SelPolsArray[1];
            std::uint32_t b = engine::is_polygon(first) == 1 ? engine::polygon_bitmap(first) : 0;
            if (b) load_picture(engine::entity_name(b));
        }
    });
}

void TextureMapEditor::SetMapProps(const std::string &name) {
    trap(kForm, "SetMapProps", [&] {
        // Set before anything can return, so a missing name or a bitmap without a size still
        // leaves values that SetInitialZoom can divide by.
        MapWidth = MapHeight = 256;
        MapAspectRatio = 1.0;
        if (name.empty()) return;
        // Loaded only when the engine holds a bitmap of that name or a file of it exists: a name
        // that leads nowhere counts as a bitmap without a size, reported once, and the engine is
        // not asked to read what is not there.
        std::uint32_t b = known_bitmap(name) ? engine::bitmap_load(name.c_str(), -1) : 0;
        std::int32_t w = b ? engine::bitmap_width(b) : 0, h = b ? engine::bitmap_height(b) : 0;
        if (w <= 0 || h <= 0) {
            // A bitmap without a size counts as none; said once per load.
            if (!ZeroSizeReported) {
                ZeroSizeReported = true;
                report_unexpected_error(481, "The bitmap \"" + name + "\" has no size; shown as 256 x 256.",
                                        add_to_error_trail(default_error_source(), kForm, "SetMapProps"));
            }
            return;
        }
        MapWidth = w;
        MapHeight = h;
        MapAspectRatio = static_cast<double>(w) / h;
    });
}

// --- Geometry ----------------------------------------------------------------------------------------

void TextureMapEditor::SetInitialZoom() {
    trap(kForm, "SetInitialZoom", [&] {
        // Fits the whole bitmap into the view along the tighter side. In a view of 800 x 600 a 256
        // x 256 bitmap becomes 600 x 600 with InitialZoom 2.34375, and a 512 x 256 one becomes 800
        // x 400 with 1.5625.
        const double cw = VW(), ch = VH();
        if (cw <= 0 || ch <= 0) return;  // a view without area keeps its last fit
        if (cw / ch >= MapAspectRatio) {
            ImgHeight = pixel(ch);
            ImgWidth = pixel(ch * MapAspectRatio);
        } else {
            ImgWidth = pixel(cw);
            ImgHeight = pixel(cw / MapAspectRatio);
        }
        // A very long or very tall bitmap can round to 0 on its short side, and DrawImg divides by
        // these sizes.
        ImgWidth = std::max(ImgWidth, 1);
        ImgHeight = std::max(ImgHeight, 1);
        InitialZoom = static_cast<double>(ImgWidth) / MapWidth;
    });
}

// The pan is not part of the corner; it is added wherever a position is computed. This has to run
// again after each change of the image's size or the view's.
void TextureMapEditor::CenterImgInPicBox() {
    ImgLeft = VW() / 2 - ImgWidth / 2;
    ImgTop = VH() / 2 - ImgHeight / 2;
}

// MapZoom multiplies the fitted scale, so 1 shows the whole bitmap: with InitialZoom 2.34375 and
// MapZoom 2 a 256-pixel side becomes 1200. The size is capped before it is rounded, then the image
// is centred and painted, so callers must have the buffer and the picture ready.
void TextureMapEditor::SetupWithNewZoom() {
    trap(kForm, "SetupWithNewZoom", [&] {
        const double scale = InitialZoom * MapZoom;
        ImgWidth = std::max(pixel(std::min(scale * MapWidth, kMaxImageSide)), 1);
        ImgHeight = std::max(pixel(std::min(scale * MapHeight, kMaxImageSide)), 1);
        CenterImgInPicBox();
        PicMain_Paint();
    });
}

// --- Painting ----------------------------------------------------------------------------------------

void TextureMapEditor::ClearPicMain() { vxp::fill_rect(buffer_dc_, 0, 0, VW(), VH(), kSystemColour0); }

// Stretches only the part of the picture that starts at the first visible texel, since at a high
// zoom much of the image can lie left of or above the view. When nothing can be drawn, the buffer
// is cleared and the frame alone is drawn.
void TextureMapEditor::DrawImg() {
    trap(kForm, "DrawImg", [&] {
        const long long vw = VW(), vh = VH();
        const long long L = static_cast<long long>(ImgLeft) + PanOffsetX, T = static_cast<long long>(ImgTop) + PanOffsetY;
        const long long W = ImgWidth, H = ImgHeight;
        auto frame = [&] {
            std::uint32_t old_pen = vxp::select_object(buffer_dc_, pens_[kPenWhite1]);
            // The hollow brush lets the rectangle draw its border without painting over the
            // picture.
            std::uint32_t old_brush = vxp::select_object(buffer_dc_, hollow_brush_);
            vxp::rectangle(buffer_dc_, pixel(L), pixel(T), pixel(L + W), pixel(T + H));
            if (old_pen) vxp::select_object(buffer_dc_, old_pen);
            if (old_brush) vxp::select_object(buffer_dc_, old_brush);
        };
        auto clear_and_frame = [&] {
            ClearPicMain();
            frame();
        };
        // The start along one axis: the source texel and the destination pixel it begins at.
        struct Start {
            double s0 = 0, f = 0, d0 = 0;
            bool out = false;
        };
        // An image starting left of the view begins at a whole texel, and f keeps the fraction
        // lost by rounding. With the corner at -100, size 1200 and 256 texels, e is 21.33, so s0
        // is 21 and f is 0.33. An image starting inside the view begins at texel 0, and one
        // starting past its far edge is out.
        auto start = [](long long at, long long size, long long texels, long long view) {
            Start s;
            if (at < 0) {
                double e = static_cast<double>(-at) * texels / size;
                s.s0 = round_half_even(e);
                s.f = e - s.s0;
                s.d0 = 0;
            } else if (view >= at) {
                s.d0 = static_cast<double>(at);
            } else {
                s.out = true;
            }
            return s;
        };
        Start x = start(L, W, MapWidth, vw), y = start(T, H, MapHeight, vh);
        if (x.out || y.out || L + W < 0 || T + H < 0) return clear_and_frame();
        const double sx1 = MapWidth, sy1 = MapHeight, dx1 = static_cast<double>(L + W), dy1 = static_cast<double>(T + H);
        // Rounding can reach the last edge: 255.6 of 256 texels gives 256, which leaves no source
        // to stretch and would make the divisions below divide by 0.
        if (sx1 == x.s0 || sy1 == y.s0) return clear_and_frame();
        // Moves the start back by the lost fraction, so the picture stays in line with the
        // coordinates drawn over it. For the corner at -100 above, 0.33 * 1100 / 235 is 1.56, so
        // texel 21 starts at pixel -2.
        double dx0 = round_half_even(x.d0 - x.f * (dx1 - x.d0) / (sx1 - x.s0));
        double dy0 = round_half_even(y.d0 - y.f * (dy1 - y.d0) / (sy1 - y.s0));
        // Past 100 view pixels for one texel across, the picture is left out and the frame is
        // drawn alone.
        if ((dx1 - dx0) / (sx1 - x.s0) > 100) return clear_and_frame();
        if (picture_dc_ && TextureOn) {
            // The source in the picture's own pixels: the engine may hold the bitmap at another size
            // than its file (rounded to powers of two), and the whole picture stands for the bitmap.
            vxp::picture_view pv;
            const bool sized = vxp::get_bitmap(picture_bitmap_, pv) && pv.width > 0 && pv.height > 0;
            // With a file 300 pixels wide held by the engine as 256, kx is 1.171875, so texel 21
            // is read from pixel 25 of the file.
            const double kx = sized ? static_cast<double>(pv.width) / MapWidth : 1;
            const double ky = sized ? static_cast<double>(pv.height) / MapHeight : 1;
            vxp::stretch_blt(buffer_dc_, pixel(dx0), pixel(dy0), pixel(dx1 - dx0), pixel(dy1 - dy0), picture_dc_,
                             pixel(x.s0 * kx), pixel(y.s0 * ky), pixel((sx1 - x.s0) * kx), pixel((sy1 - y.s0) * ky));
            const int l = pixel(L), t = pixel(T), r = pixel(L + W), b = pixel(T + H);
            // The buffer is not cleared on this path, so the strips to the left, above, to the
            // right and below the image are filled here; otherwise parts of the last paint would
            // show around it.
            vxp::fill_rect(buffer_dc_, 0, 0, l, static_cast<int>(vh), kSystemColour0);
            vxp::fill_rect(buffer_dc_, l, 0, r, t, kSystemColour0);
            vxp::fill_rect(buffer_dc_, r, 0, static_cast<int>(vw), static_cast<int>(vh), kSystemColour0);
            vxp::fill_rect(buffer_dc_, l, b, r, static_cast<int>(vh), kSystemColour0);
        } else {
            ClearPicMain();
        }
        frame();
    });
}

// Uses whatever pen and brush the caller has selected. A point without finite coordinates is
// skipped and its neighbours are joined directly; a polygon with fewer than two usable points gets
// its corner mark but no outline. A triangle is drawn with four points, the first repeated.
void TextureMapEditor::draw_outlines(const std::vector<std::uint32_t> &polygons) {
    std::vector<vxp::point> corners;
    for (std::uint32_t p : polygons) {
        corners.clear();
        for (std::uint32_t pt = engine::polygon_first_point(p); pt; pt = engine::point_next(pt)) {
            double uv[2] = {0, 0};
            if (!read_uv(pt, uv)) continue;
            auto [x, y] = view_position(uv[0], uv[1]);
            vxp::rectangle(buffer_dc_, x - 2, y - 2, x + 2, y + 2);
            corners.push_back({x, y});
        }
        if (corners.size() < 2) continue;
        corners.push_back(corners.front());  // closing the outline
        const int count = static_cast<int>(corners.size());
        vxp::poly_polyline(buffer_dc_, corners.data(), &count, 1);
    }
}

void TextureMapEditor::DrawMapCoor() {
    trap(kForm, "DrawMapCoor", [&] {
        if (!group_selected()) return;
        std::uint32_t old_pen = vxp::select_object(buffer_dc_, pens_[kPenWhite1]);
        std::uint32_t old_brush = 0;
        // With Selected Only the corner squares are drawn hollow; otherwise the brush already in
        // the buffer fills them. In that case old_brush stays 0 and the restore below leaves the
        // brush alone.
        if (SelectedOnly) {
            if (doc_.selection().NumOfSelPols() != 0) {
                old_brush = vxp::select_object(buffer_dc_, hollow_brush_);
                draw_outlines(shown_polygons());
            }
        } else {
            draw_outlines(shown_polygons());
        }
        if (old_pen) vxp::select_object(buffer_dc_, old_pen);
        if (old_brush) vxp::select_object(buffer_dc_, old_brush);
    });
}

void TextureMapEditor::DrawSelectedPts() {
    trap(kForm, "DrawSelectedPts", [&] {
        if (!group_selected()) return;
        std::uint32_t old_pen = vxp::select_object(buffer_dc_, pens_[kPenRed1]);
        const TexturePointList &list = ActivePoints();
        const double vw = VW(), vh = VH();
        for (std::uint32_t pt : list.points()) {
            double uv[2] = {0, 0};
            if (!read_uv(pt, uv)) continue;
            const double x = ImgWidth * uv[0] + (static_cast<double>(ImgLeft) + PanOffsetX);
            const double y = ImgHeight * uv[1] + (static_cast<double>(ImgTop) + PanOffsetY);
            // Marks outside the view are skipped. The test uses the unrounded position, so a
            // far-off point is dropped before its position is turned into pixels.
            if (x < 0 || x > vw || y < 0 || y > vh) continue;
            vxp::rectangle(buffer_dc_, pixel(x - 2), pixel(y - 2), pixel(x + 2), pixel(y + 2));
        }
        if (old_pen) vxp::select_object(buffer_dc_, old_pen);
    });
}

// The window's device context is taken for one copy and released again at once. The view is told
// only when a copy was made, so picture_drawn does not follow a paint that found no window.
void TextureMapEditor::copy_to_view() {
    std::uint32_t window = picture_window();
    if (!window) return;
    std::uint32_t dc = vxp::get_window_dc(window);
    if (!dc) return;
    vxp::bit_blt(dc, 0, 0, VW(), VH(), buffer_dc_, 0, 0);
    vxp::release_dc(window, dc);
    if (view_) view_->picture_drawn();
}

void TextureMapEditor::PicMain_Paint() { paint(true); }

void TextureMapEditor::PaintAfterStep() { paint(false); }

// Draws from back to front: picture, outlines, selected points, then one copy to the window, so no
// half-drawn state is seen. With prune false the check of each listed point against the engine is
// skipped, and then the lists must not hold deleted points.
void TextureMapEditor::paint(bool prune) {
    trap_report(kForm, "PicMain_Paint", [&] {
        // Nothing before the off-screen picture exists (a repaint while loading).
        if (!loaded_ || !buffer_dc_) return;
        if (prune) prune_lists();
        DrawImg();
        DrawMapCoor();
        DrawSelectedPts();
        copy_to_view();
    });
}

// --- Resize --------------------------------------------------------------------------------------------

void TextureMapEditor::Form_Resize() {
    trap_report(kForm, "Form_Resize", [&] {
        if (!loaded_) return;
        const int vw = VW(), vh = VH();
        if (vw <= 0 || vh <= 0) return;  // minimized, or a view without area: the last fit stays
        // There is no earlier size to scale from at the first resize, and a 0 here would be a
        // divisor.
        if (LastPicSize[0] != 0 && LastPicSize[1] != 0) {
            // Scales the pan with the view so the same part of the image stays in sight: from 400
            // to 800 wide, a pan of 50 becomes (400 / 400 + 1) * 50 = 100.
            PanOffsetX = pixel((static_cast<double>(vw - LastPicSize[0]) / LastPicSize[0] + 1) * PanOffsetX);
            PanOffsetY = pixel((static_cast<double>(vh - LastPicSize[1]) / LastPicSize[1] + 1) * PanOffsetY);
        }
        LastPicSize = {vw, vh};
        SetInitialZoom();
        CenterImgInPicBox();
        // The buffer has to match the new view size before SetupWithNewZoom paints into it.
        make_buffer();
        SetupWithNewZoom();
    });
}

// --- Texture list -------------------------------------------------------------------------------------

void TextureMapEditor::cmbTextures_Click(const std::string &text) {
    trap_report(kForm, "cmbTextures_Change", [&] {
        if (text.empty()) return;
        TextureText = text;
        if (view_) view_->set_texture_tip(text);
        // Cleared so that a texture chosen later can be reported for having no size, even if an
        // earlier one was.
        ZeroSizeReported = false;
        SetMapProps(text);
        SetInitialZoom();
        CenterImgInPicBox();
        // Comes before SetupWithNewZoom, which paints and would otherwise show the previous
        // picture at the new size.
        load_picture(text);
        SetupWithNewZoom();
    });
}

// --- Toolbars, cursor, keys ---------------------------------------------------------------------------

void TextureMapEditor::SetMousePtr(const std::string &key) {
    if (view_) view_->set_picture_cursor(key);
}

void TextureMapEditor::picMainSetMousePtr(const std::string &key) { SetMousePtr(key); }

// Sets the mode from code and presses the matching toolbar button. An unknown mode hands the
// toolbar -1 and is still stored; tool_of then finds no tool for it, so the mouse starts nothing.
void TextureMapEditor::SetToolMode(int mode) {
    static const int modes[] = {kTexSelect, kTexMove, kTexRotate, kTexScale, kTexPan, kTexZoom};
    bool known = std::find(std::begin(modes), std::end(modes), mode) != std::end(modes);
    if (view_) view_->press_tool_button(known ? mode : -1);
    if (mode != MapToolMode) SelPtUnderMouse = false;  // no hover result survives a change of tool
    MapToolMode = mode;
}

void TextureMapEditor::tbrTextureMapping_ButtonClick(const std::string &key, bool checked) {
    trap_report(kForm, "tbrTextureMapping_ButtonClick", [&] {
        std::string k = key;
        std::transform(k.begin(), k.end(), k.begin(), [](unsigned char c) { return std::tolower(c); });
        struct Row {
            const char *key;
            int mode;
            const char *cursor;
        };
        static const Row rows[] = {{"select", kTexSelect, "Select"}, {"move", kTexMove, "Pointer"},
                                   {"rotate", kTexRotate, "Pointer"}, {"scale", kTexScale, "Pointer"},
                                   {"pan", kTexPan, "Pan"},           {"zoom", kTexZoom, "Zoom"}};
        for (const Row &r : rows)
            if (k == r.key) {
                // The point under the mouse was found by the previous tool, so it is forgotten
                // when the mode really changes. The button itself is not pressed here, as the
                // click has come from the toolbar.
                if (r.mode != MapToolMode) SelPtUnderMouse = false;
                MapToolMode = r.mode;
                SetMousePtr(r.cursor);
                return;
            }
        if (k == "texture on/off") {
            TextureOn = checked;
            PicMain_Paint();
        } else if (k == "zoom extent") {
            ZoomExtent();
        }
    });
}

void TextureMapEditor::tbrBottom_ButtonClick(const std::string &key, bool checked) {
    trap_report(kForm, "tbrBottom_ButtonClick", [&] {
        if (key == "Selected Only") {
            SelectedOnly = checked;
            // The set of polygons shown changes with this switch, so the last hover result may
            // belong to a point that is no longer shown.
            SelPtUnderMouse = false;
            SetupWithNewZoom();
        } else if (key == "Mirror") {
            Mirror();
        }
    });
}

void TextureMapEditor::Form_KeyDown() {
    trap_report(kForm, "Form_KeyDown", [&] {
        // Needs both the high bit, down now, and the low bit, pressed since the last query, so
        // holding the key does not repeat an undo. The tool keys use key_down instead, because
        // choosing the same tool again changes nothing.
        auto pressed = [](int key) { return (vxp::async_key_state(key) & 0xFFFF) == 0x8001; };
        const bool ctrl = key_down(vxp::key_control), shift = key_down(vxp::key_shift);
        // The drag's record took its state before ahead of any undo: no undo or redo until its release.
        const bool dragging = Dragging;
        auto tool = [&](int mode, const char *cursor) {
            SetToolMode(mode);
            picMainSetMousePtr(cursor);
        };
        // The combination is tested first; with Ctrl alone ahead of it, Ctrl+Shift+Z would run an
        // undo instead of the zoom.
        if (ctrl && shift) {
            if (pressed('Z')) ZoomExtent();
        } else if (ctrl) {
            if (pressed('Z')) {
                if (!dragging) commands_.run("mnuUndo");
            } else if (pressed('A')) {
                if (!dragging) commands_.run("mnuRedo");
            }
        } else if (shift) {
            if (key_down('1')) tool(kTexMove, "Pointer");
            else if (key_down('2')) tool(kTexRotate, "Pointer");
            else if (key_down('3')) tool(kTexScale, "Pointer");
            else if (pressed('Z')) ZoomExtent();
        } else {
            if (key_down('Z')) tool(kTexZoom, "Zoom");
            else if (key_down('P')) tool(kTexPan, "Pan");
            else if (key_down('S')) tool(kTexSelect, "Select");
        }
    });
}

// --- Mouse ---------------------------------------------------------------------------------------------

TextureMapTool *TextureMapEditor::tool_of(int mode) {
    switch (mode) {
    case kTexSelect: return select_tool_.get();
    case kTexMove: return move_tool_.get();
    case kTexRotate: return rotate_tool_.get();
    case kTexScale: return scale_tool_.get();
    case kTexPan: return pan_tool_.get();
    case kTexZoom: return zoom_tool_.get();
    default: return nullptr;
    }
}

// Records where the press happened and hands it to the tool of the current mode. Positions that
// are not finite are dropped before anything is stored, so the tools do not receive them.
void TextureMapEditor::PicMain_MouseDown(int button, float x, float y) {
    trap_report(kForm, "PicMain_MouseDown", [&] {
        if (!loaded_ || !std::isfinite(x) || !std::isfinite(y)) return;
        MouseDownX = pixel(x);
        MouseDownY = pixel(y);
        LastMouseX = x;
        LastMouseY = y;
        LastCursorPos = {MouseDownX, MouseDownY};
        // Only the left button starts a gesture; during one, another press changes nothing.
        if (press_tool_ || button != 1) return;
        // Remembered for the whole gesture: if a key changes the mode during a drag, the moves and
        // the release still go to the tool that took the press.
        press_tool_ = tool_of(MapToolMode);
        if (press_tool_) press_tool_->press({button, x, y});
    });
}

void TextureMapEditor::PicMain_MouseMove(int button, float x, float y) {
    trap_report(kForm, "PicMain_MouseMove", [&] {
        if (!loaded_ || !std::isfinite(x) || !std::isfinite(y)) return;
        if (press_tool_) return press_tool_->move({button, x, y});
        // Without a gesture the current tool gets a move while a button is held and a hover
        // otherwise.
        if (TextureMapTool *t = tool_of(MapToolMode)) {
            if (button) t->move({button, x, y});
            else t->hover({button, x, y});
        }
    });
}

void TextureMapEditor::PicMain_MouseUp(int button, float x, float y) {
    trap_report(kForm, "PicMain_MouseUp", [&] {
        if (!loaded_ || button != 1 || !std::isfinite(x) || !std::isfinite(y)) return;
        MouseUpX = pixel(x);
        MouseUpY = pixel(y);
        TextureMapTool *t = press_tool_ ? press_tool_ : tool_of(MapToolMode);
        // Cleared before the release runs, so an error raised there cannot leave the gesture open
        // and block the next press.
        press_tool_ = nullptr;
        if (t) t->release({button, x, y});
    });
}

}  // namespace braxel
