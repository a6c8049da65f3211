// The texture-coordinate editor over any bytes: the first bytes choose the view's size and the
// bitmap's, the rest a sequence of pointer events (press, move, release, with any buttons and
// positions), key states and key presses, toolbar buttons, resizes and main-window polygon
// selections, undone and redone along the way. No crash, no non-finite coordinate written, no
// engine box.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include <vxplatform/gdi.h>
#include <vxplatform/keys.h>
#include <vxplatform/messages.h>
#include <vxplatform/windows.h>

#include "engine/entity_calls.h"
#include "engine/world_calls.h"
#include "errors/err_log.h"
#include "host/command_registry.h"
#include "host/drawing_pens.h"
#include "host/editor_document.h"
#include "locale/locale_resources.h"
#include "textures/texture_map_editor.h"
#include "textures/texture_map_editor_view.h"
#include "textures/texture_map_records.h"
#include "undo/undo_stack.h"
#include "vornix.h"

#include "fuzz_editor.h"

namespace {

using namespace braxel;

// Raised by the box handler that Session installs and zeroed at the start of each input;
// check_coordinates accepts no value but zero.
int boxes = 0;

// Names the broken rule on stderr before aborting, since the abort alone would not tell a bad
// coordinate from a box.
void check(bool ok, const char *what) {
    if (ok) return;
    std::fprintf(stderr, "texture editor events: %s\n", what);
    std::abort();
}

// The editor's form without a form: only the window handle and the fixed client height give
// answers back, and every other request is swallowed.
struct View : TextureMapEditorView {
    std::uint32_t window = 0;
    std::uint32_t picture_window() override { return window; }
    void set_caption(const std::string &) override {}
    void set_button_tip(const std::string &, const std::string &) override {}
    void set_texture_list(const std::vector<std::string> &, int) override {}
    void set_texture_tip(const std::string &) override {}
    void press_tool_button(int) override {}
    void set_picture_cursor(const std::string &) override {}
    void picture_drawn() override {}
    void draw_band(int, int, int, int, int, int, int) override {}
    void show_window() override {}
    void restore_window() override {}
    void close_window() override {}
    int client_height() override { return 100; }
};

// Writes a 24-bit BMP of w x h texels.
void write_bmp(const std::string &path, int w, int h) {
    // BMP rows are padded to a multiple of four bytes: w = 5 needs 15 bytes and gets 16, so with h
    // = 3 the file is 54 + 48 = 102 bytes.
    const int row = (3 * w + 3) & ~3, size = 54 + row * h;
    std::vector<unsigned char> b(static_cast<std::size_t>(size), 0x5A);
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(at + i)] = static_cast<unsigned char>(v >> (8 * i));
    };
    // The fill above also covered the 54 header bytes. They are zeroed here so that header fields
    // not written below, such as the compression, read as zero.
    for (int i = 0; i < 54; ++i) b[static_cast<std::size_t>(i)] = 0;
    b[0] = 'B', b[1] = 'M';
    put32(2, static_cast<std::uint32_t>(size));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(w));
    put32(22, static_cast<std::uint32_t>(h));
    b[26] = 1, b[28] = 24;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

struct Session {
    Session() {
        folder = fuzz_log_to_scratch(log);
        // Answers at once so that no box can stall the run, and counts it as a failure for the
        // next check to report.
        vxp::set_box_handler([](const vxp::box_request &) {
            ++boxes;
            return vxp::box_ok;
        });
        SetUserLCID(409);
        doc.make_undo_stack(10, menus);
        pens.pens[kPenWhite1] = vxp::create_pen(vxp::make_colour(255, 255, 255), 1);
        pens.pens[kPenRed1] = vxp::create_pen(vxp::make_colour(255, 0, 0), 1);
        vxp::window_desc d;
        d.width = 100;
        d.height = 100;
        view.window = vxp::register_host_window(d);
        // The commands that op 10 runs by name. An empty record, or one without an object, is
        // passed over, so undo and redo may come at any moment. The lambdas keep this pointer, so
        // the Session must not move; it is a static and stays put.
        commands.add({"mnuUndo", 0, "", {}, [this] {
                          if (UndoRecord r = doc.undo().Pop(); r && r->object()) r->object()->Undo();
                      }});
        commands.add({"mnuRedo", 0, "", {}, [this] {
                          if (UndoRecord r = doc.undo().GetRedoObj(); r && r->object()) r->object()->Redo();
                      }});
        editor = std::make_unique<TextureMapEditor>(doc, pens, commands, &view);
        register_texture_map_records(doc.undo().Records, *editor);
    }
    ~Session() {
        // The editor goes first, while all it was built on still exists. The two files must be
        // gone before rmdir, which removes only an empty folder.
        editor.reset();
        for (const char *f : {"/Braxel_Error.log", "/pic.bmp"}) std::remove((folder + f).c_str());
        rmdir(folder.c_str());
    }
    // Builds the scene for one input. The editor is closed and the undo stack emptied before the
    // engine load, because root, group and polygons are about to get new handles and nothing
    // should act on the old ones.
    void fresh(int w, int h, int bw, int bh) {
        editor->Close();
        doc.undo().Reset();
        VORNIX_engine_load_world(nullptr, nullptr, nullptr, 4);
        root = engine::group_create("the_world");
        doc.world().RootGroup = root;
        doc.world().WorldLoaded = true;
        // The bitmap's size comes from the input, so the file is written anew before each load. If
        // the load gives 0, the quads simply stay without a fill.
        write_bmp(folder + "/pic.bmp", bw, bh);
        std::uint32_t bitmap = engine::bitmap_load((folder + "/pic.bmp").c_str(), -1);
        group = engine::group_create("quads");
        engine::group_set_father(group, root);
        polygons.clear();
        // Two separate quads in the plane z = 0, the first spanning x from 0 to 10 and the second
        // from 20 to 30.
        for (int q = 0; q < 2; ++q) {
            std::uint32_t p = engine::polygon_create();
            engine::polygon_set_group(p, group);
            for (int i = 0; i < 4; ++i) {
                const double pt[6] = {static_cast<double>(q * 20 + (i / 2) * 10), static_cast<double>((i % 2) * 10), 0, 0, 0, 100};
                engine::polygon_add_point(p, pt);
            }
            engine::add_polygon(p);
            if (bitmap) engine::polygon_set_bitmap_fill(p, bitmap);
            // Coordinates start below 0 and run past 1, so the editor also meets texels outside
            // the bitmap: the first quad gets (0, -0.25), (0.5, 0.125), (1, 0.5) and (1.5, 0.875).
            double uv[2] = {q * 0.75, -0.25};
            for (std::uint32_t pt = engine::polygon_first_point(p); pt; pt = engine::point_next(pt)) {
                engine::point_set_bitmap_xy(pt, p, uv);
                uv[0] += 0.5, uv[1] += 0.375;
            }
            polygons.push_back(p);
        }
        SelectionState &s = doc.edit_selection();
        s.CurrSelEntityType = kEntityGroup;
        s.CurrSelEntityHandle = group;
        s.SelPolsArray.clear();
        // Either side may be 0. The size is set before Show and Form_Resize so that both work with
        // this input's view.
        vxp::set_client_size(view.window, w, h);
        vxp::clear_keys();
        editor->Show();
        editor->Form_Resize();
    }
    // Reads the coordinates back from the engine instead of asking the editor, so values written
    // by undo and redo are checked as well.
    void check_coordinates() {
        for (std::uint32_t p : polygons)
            for (std::uint32_t pt = engine::polygon_first_point(p); pt; pt = engine::point_next(pt)) {
                double uv[2] = {0, 0};
                engine::point_bitmap_xy(pt, uv);
                check(std::isfinite(uv[0]) && std::isfinite(uv[1]), "a coordinate is not finite");
            }
        check(boxes == 0, "the engine showed a box");
    }

    std::string folder;
    ErrLog log;
    EditorDocument doc;
    struct NoMenus : UndoStackView {
        void set_undo_visible(bool) override {}
        void set_redo_visible(bool) override {}
        void SetCaption() override {}
    } menus;
    DrawPenTable pens;
    CommandRegistry commands;
    View view;
    // Declared after the document, pens, commands and view it is built on, so that it is also
    // destroyed before them.
    std::unique_ptr<TextureMapEditor> editor;
    std::uint32_t root = 0, group = 0;
    std::vector<std::uint32_t> polygons;
};

// The steps index these tables with a % 12 and a % 8, so a change in either table's length needs
// the same change in its modulus.
const int kKeys[] = {1, vxp::key_control, vxp::key_shift, 'X', 'Y', '1', '2', '3', 'Z', 'P', 'S', 'A'};
const char *const kTopKeys[] = {"Select", "Move", "Rotate", "Scale", "Zoom", "Pan", "Zoom Extent", "Texture On/Off"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // Built at the first input and kept for the whole process; fresh() renews only the scene, the
    // selection, the view size and the key states.
    static Session s;
    if (size < 4) return 0;
    boxes = 0;
    s.fresh(data[0] % 160, data[1] % 120, 1 + data[2] % 96, 1 + data[3] % 96);
    TextureMapEditor &e = *s.editor;
    // One step is four bytes: op, argument, x and y. At most 400 steps are run, and a tail of one
    // to three bytes is ignored.
    for (std::size_t at = 4; at + 4 <= size && at < 4 + 4 * 400; at += 4) {
        const std::uint8_t op = data[at], a = data[at + 1];
        // Maps a byte to an even position from -100 to 410, with 50 giving 0, so the pointer often
        // lies outside the view on either side.
        const float x = static_cast<float>(static_cast<int>(data[at + 2]) * 2 - 100);
        const float y = static_cast<float>(static_cast<int>(data[at + 3]) * 2 - 100);
        switch (op % 12) {
        // A press or release names one button (1, 2 or 4), while a move carries any mask from 0 to
        // 7. Nothing pairs them, so releases without a press and moves with contradictory buttons
        // occur.
        case 0: e.PicMain_MouseDown(1 << (a % 3), x, y); break;
        case 1: case 2: e.PicMain_MouseMove(a % 8, x, y); break;
        case 3: e.PicMain_MouseUp(1 << (a % 3), x, y); break;
        case 4: vxp::set_key_down(kKeys[a % 12], (a & 0x80) != 0); break;
        case 5: e.Form_KeyDown(); break;
        case 6: e.tbrTextureMapping_ButtonClick(kTopKeys[a % 8], (a & 0x80) != 0); break;
        case 7: e.tbrBottom_ButtonClick(a % 2 ? "Mirror" : "Selected Only", (a & 0x80) != 0); break;
        case 8:
            vxp::set_client_size(s.view.window, static_cast<int>(data[at + 2]) % 200, static_cast<int>(data[at + 3]) % 150);
            e.Form_Resize();
            break;
        case 9: {
            std::vector<std::uint32_t> pols;
            // Bit i of the argument selects quad i: 2 selects only the second, and 4 selects none.
            for (std::size_t i = 0; i < s.polygons.size(); ++i)
                if (a & (1 << i)) pols.push_back(s.polygons[i]);
            s.doc.edit_selection().SelPolsArray.assign(pols);
            if (e.Loaded()) {
                e.ResetSelections();
                e.SetupWithNewZoom();
            }
            break;
        }
        case 10: s.commands.run(a % 2 ? "mnuUndo" : "mnuRedo"); break;
        // Op 11. The zoom is left in place, so the pointer steps that follow meet it too.
        default:
            e.MapZoom = a % 2 ? 1e-9 : 1e9;  // a view state far out of the usual
            e.SetupWithNewZoom();
            break;
        }
        s.check_coordinates();
    }
    // Key states live outside the Session, so none may stay down after the input.
    vxp::clear_keys();
    return 0;
}
