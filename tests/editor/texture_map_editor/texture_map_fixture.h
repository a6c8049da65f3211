#pragma once
// The texture-coordinate editor against the real engine, installed as the main window installs it
// (before the mesh part, which makes its coordinate record), over a picture box that is a platform
// window of a fixed size, with a scripted pointer and key table. The world is the group edits'
// one plus the group T: two unit squares q0 and q1 showing a 64 x 32 bitmap of our own, whose
// corners have the coordinates of kQuadUV (some outside 0 to 1).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <vxplatform/cursor.h>
#include <vxplatform/gdi.h>
#include <vxplatform/keys.h>
#include <vxplatform/windows.h>

#include "editor/groups/edits_fixture.h"
#include "host/drawing_pens.h"
#include "mesh/mesh_install.h"
#include "mesh/surface_records.h"
#include "support/scratch_dir.h"
#include "textures/texture_map_editor.h"
#include "textures/texture_map_editor_install.h"
#include "textures/texture_map_editor_view.h"
#include "textures/texture_map_records.h"

namespace braxel::test {

// What the logic asked of its window.
struct RecordingEditorView : TextureMapEditorView {
    std::uint32_t window = 0;
    std::string caption, cursor, texture_tip, status;
    std::vector<std::string> tips_for, names;
    int chosen = -2, pressed_tool = -2, drawn = 0, shown = 0, restored = 0, closed = 0, height = 300;
    struct Band {
        int l, t, r, b, red, green, blue;
    };
    std::vector<Band> bands;

    std::uint32_t picture_window() override { return window; }
    void set_caption(const std::string &c) override { caption = c; }
    void set_button_tip(const std::string &key, const std::string &tip) override { tips_for.push_back(key + "=" + tip); }
    void set_texture_list(const std::vector<std::string> &n, int c) override { names = n, chosen = c; }
    void set_texture_tip(const std::string &t) override { texture_tip = t; }
    void set_status(const std::string &t) override { status = t; }
    void press_tool_button(int mode) override { pressed_tool = mode; }
    void set_picture_cursor(const std::string &key) override { cursor = key; }
    void picture_drawn() override { ++drawn; }
    void draw_band(int l, int t, int r, int b, int red, int green, int blue) override {
        bands.push_back({l, t, r, b, red, green, blue});
        if (paint_band) paint_band(window, l, t, r, b, red, green, blue);
    }
    // Draws the band onto the window's picture, when a test gives the painter.
    bool (*paint_band)(std::uint32_t, int, int, int, int, int, int, int) = nullptr;
    void show_window() override { ++shown; }
    void restore_window() override { ++restored; }
    void close_window() override { ++closed; }
    int client_height() override { return height; }
};

// Writes a 24-bit BMP file: texel (x, y) has red y * 8, green x * 4, blue 128 (exact in 5-6-5).
inline vxp::colour texel(int x, int y) { return vxp::make_colour(y * 8, x * 4, 128); }
inline void write_test_bmp(const std::string &path, int w, int h) {
    const int row = (3 * w + 3) & ~3;
    const int size = 54 + row * h;
    std::vector<unsigned char> b(static_cast<std::size_t>(size), 0);
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(at + i)] = static_cast<unsigned char>(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put32(2, static_cast<std::uint32_t>(size));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(w));
    put32(22, static_cast<std::uint32_t>(h));
    b[26] = 1, b[28] = 24;
    put32(34, static_cast<std::uint32_t>(row * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char *p = &b[static_cast<std::size_t>(54 + (h - 1 - y) * row + 3 * x)];
            p[0] = 128;                                // blue
            p[1] = static_cast<unsigned char>(x * 4);  // green: exact in 5-6-5
            p[2] = static_cast<unsigned char>(y * 8);  // red: exact in 5-6-5
        }
    FILE *f = std::fopen(path.c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

// The corners' coordinates of T's squares, in the engine's point order.
inline const double kQuadUV[2][4][2] = {
    {{0.0, 0.0}, {0.0, 0.5}, {0.5, 0.5}, {0.5, 0.0}},
    {{0.75, 0.25}, {0.75, 1.25}, {1.5, 1.25}, {1.5, 0.25}},
};

class TextureMapTest : public GroupEditsTest {
protected:
    // `real`: the window's view in place of the recording one (which keeps its platform window).
    explicit TextureMapTest(TextureMapEditorView *real = nullptr, int width = 200, int height = 100) {
        vxp::clear_keys();
        vxp::window_desc d;
        d.class_name = "PictureBox";
        d.width = width;
        d.height = height;
        d.visible = true;
        shown.window = vxp::register_host_window(d);
        pens.pens[kPenWhite1] = vxp::create_pen(vxp::make_colour(255, 255, 255), 1);
        pens.pens[kPenRed1] = vxp::create_pen(vxp::make_colour(255, 0, 0), 1);
        view.texture_editor = real ? real : &shown;
        ctx.provide(pens);
        install_texture_map_editor(ctx);
        install_mesh(ctx);
        editor = ctx.part<TextureMapEditor>();

        bmp = pictures.file("Checker.bmp");
        write_test_bmp(bmp, 64, 32);
        bitmap = engine::bitmap_load(bmp.c_str(), -1);
        T = group("T");
        q0 = square(T, 0, 100, 10);
        q1 = square(T, 20, 100, 10);
        for (int q = 0; q < 2; ++q) {
            std::uint32_t p = q ? q1 : q0;
            engine::polygon_set_bitmap_fill(p, bitmap);
            std::vector<std::uint32_t> pts = points_of(p);
            for (int i = 0; i < 4; ++i) engine::point_set_bitmap_xy(pts[static_cast<std::size_t>(i)], p, kQuadUV[q][i]);
        }
    }
    ~TextureMapTest() override {
        ctx.release();
        vxp::clear_keys();
        vxp::destroy_window(shown.window);
        for (std::uint32_t p : pens.pens)
            if (p) vxp::delete_object(p);
    }

    // T selected and the editor opened, the view laid out.
    void open_on_T() {
        select_group(T);
        editor->Show();
        editor->Form_Resize();
    }
    std::array<double, 2> uv(std::uint32_t pt) {
        double out[2] = {0, 0};
        engine::point_bitmap_xy(pt, out);
        return {out[0], out[1]};
    }
    std::vector<std::uint32_t> t_points() {
        std::vector<std::uint32_t> out = points_of(q0), more = points_of(q1);
        out.insert(out.end(), more.begin(), more.end());
        return out;
    }
    // The view pixel of a coordinate, unrounded.
    std::array<float, 2> at(double u, double v) {
        return {static_cast<float>(editor->ImgWidth * u + editor->ImgLeft + editor->PanOffsetX),
                static_cast<float>(editor->ImgHeight * v + editor->ImgTop + editor->PanOffsetY)};
    }
    // A gesture of the left button from one view pixel to another, the pointer on the screen
    // moving with it (the view's origin at the screen's origin).
    void drag(float x0, float y0, float x1, float y1, int steps = 1) {
        cursor.move_to(static_cast<int>(x0), static_cast<int>(y0));
        editor->PicMain_MouseMove(0, x0, y0);
        vxp::set_key_down(1, true);
        editor->PicMain_MouseDown(1, x0, y0);
        for (int i = 1; i <= steps; ++i) {
            float x = x0 + (x1 - x0) * i / steps, y = y0 + (y1 - y0) * i / steps;
            cursor.move_to(static_cast<int>(x), static_cast<int>(y));
            editor->PicMain_MouseMove(1, x, y);
        }
        vxp::set_key_down(1, false);
        editor->PicMain_MouseUp(1, x1, y1);
    }
    // Holds the keys while the body runs.
    template <class F>
    void with_keys(const std::vector<int> &keys, F &&body) {
        for (int k : keys) vxp::set_key_down(k, true);
        body();
        for (int k : keys) vxp::set_key_down(k, false);
    }
    vxp::colour buffer_pixel(int x, int y) { return vxp::get_pixel(editor->BufferDC(), x, y); }
    vxp::colour shown_pixel(int x, int y) {
        vxp::picture_view pv;
        if (!vxp::get_window_picture(shown.window, pv) || x < 0 || y < 0 || x >= pv.width || y >= pv.height)
            return vxp::invalid_colour;
        std::uint16_t p = static_cast<const std::uint16_t *>(pv.pixels)[static_cast<std::size_t>(y) * pv.stride_bytes / 2 + x];
        return vxp::make_colour((p >> 11) << 3, ((p >> 5) & 0x3F) << 2, (p & 0x1F) << 3);
    }
    int engine_boxes() const { return static_cast<int>(boxes->boxes().size()); }

    DrawPenTable pens;
    RecordingEditorView shown;
    vxp::fake_cursor cursor;
    vxtest::scratch_dir pictures;
    std::string bmp;
    std::uint32_t bitmap = 0, T = 0, q0 = 0, q1 = 0;
    TextureMapEditor *editor = nullptr;
};

}  // namespace braxel::test
