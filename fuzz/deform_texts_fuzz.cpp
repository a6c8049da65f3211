// The deform dialogs fed any typed texts: the first byte chooses the dialog (duplicate, displace,
// bend) and its axis, the rest are texts up to a new line, each followed by one arrow click whose
// direction the text's length gives. The dialog is then closed (duplicate: Ok). No crash, and no
// point of any group that is not a finite number.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <vxplatform/messages.h>

#include "deform/bend_dialog.h"
#include "deform/displace_dialog.h"
#include "deform/duplicate_dialog.h"
#include "engine/entity_calls.h"
#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "errors/err_log.h"
#include "gizmo/edit_state.h"
#include "host/selection_state.h"
#include "host/status_services.h"
#include "locale/locale_resources.h"
#include "markers/camera_markers.h"
#include "markers/light_markers.h"
#include "undo/undo_stack.h"
#include "vornix.h"

#include "fuzz_editor.h"

namespace {

using namespace braxel;

// Built once and kept for every input, so engine groups, undo history and selection outlive a run;
// restore() brings the grid back before each one.
struct World {
    World() {
        folder = fuzz_log_to_scratch(log);
        vxp::set_box_handler([](const vxp::box_request &) { return vxp::box_ok; });
        SetUserLCID(409);
        VORNIX_engine_load_world(nullptr, nullptr, nullptr, 4);
        shell.WorldLoaded = true;
        shell.RootGroup = engine::group_by_name("the_world");
        group = engine::group_create("grid");
        engine::group_set_father(group, shell.RootGroup);
        // Sixteen separate squares of side 10 that meet without gaps: neighbours compute a shared
        // corner by the same formula. Square i = 0 at k = 1 and square i = 1 at k = 0 both get x =
        // 10 and height sin(10) * 3, about -1.63.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                std::uint32_t p = engine::polygon_create();
                engine::polygon_set_group(p, group);
                const double c[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
                for (const auto &k : c) {
                    double x = (i + k[0]) * 10, y = (j + k[1]) * 10;
                    const double values[6] = {x, y, std::sin(x) * 3, 0, 0, 100};
                    engine::polygon_add_point(p, values);
                }
                engine::add_polygon(p);
            }
        // A 4 x 1 picture of stripes.
        bitmap = folder + "/stripes.bmp";
        std::vector<unsigned char> b{'B', 'M'};
        // Lowest byte first, as BMP wants: 1082 (0x43A) is stored as 3A 04 00 00.
        auto u32 = [&](std::uint32_t v) {
            for (int k = 0; k < 4; ++k) b.push_back(static_cast<unsigned char>(v >> (8 * k)));
        };
        auto u16 = [&](std::uint32_t v) {
            b.push_back(v & 255);
            b.push_back((v >> 8) & 255);
        };
        // File header: 1082 bytes in all, with the pixels starting at 1078, after both headers and
        // the 256 palette entries of four bytes.
        u32(14 + 40 + 1024 + 4); u32(0); u32(14 + 40 + 1024);
        // Info header: 4 x 1 pixels, 8 bits each, uncompressed. The row is exactly four bytes, so
        // it needs no padding.
        u32(40); u32(4); u32(1); u16(1); u16(8); u32(0); u32(4); u32(0); u32(0); u32(256); u32(0);
        // A grey ramp, so a pixel's index is also its brightness.
        for (int i = 0; i < 256; ++i) {
            for (int k = 0; k < 3; ++k) b.push_back(static_cast<unsigned char>(i));
            b.push_back(0);
        }
        for (unsigned char px : {0, 255, 80, 255}) b.push_back(px);
        // The temporary stream is closed at the end of this statement, which puts the whole file
        // on disk before a dialog can open it.
        std::ofstream(bitmap, std::ios::binary).write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
        tw.UndoStack = &history;
        dw.RootGroup = [this] { return shell.RootGroup; };
        // The group is only detached and disabled, not destroyed, so its handle stays usable and
        // UnDeleteGroup can put it back under the father it is given.
        dw.FakeDeleteGroup = [](std::uint32_t g) {
            engine::group_set_father(g, 0);
            engine::group_disable(g, 1);
        };
        dw.UnDeleteGroup = [](std::uint32_t g, std::uint32_t f) {
            engine::group_set_father(g, f);
            engine::group_disable(g, 0);
        };
    }
    // Every input starts from the grid alone, selected.
    void restore() {
        // Handles are collected first and deleted afterwards, because deleting inside the walk
        // could pull away the group that group_next continues from.
        std::vector<std::uint32_t> others;
        for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g))
            if (g != group && g != shell.RootGroup && engine::group_father(g) != group) others.push_back(g);
        for (std::uint32_t g : others)
            if (engine::is_group(g) == 1) engine::group_delete_members(g);
        // The last input may have left the grid detached and disabled through FakeDeleteGroup.
        engine::group_set_father(group, shell.RootGroup);
        engine::group_disable(group, 0);
        selection.CurrSelEntityType = kEntityGroup;
        selection.CurrSelEntityHandle = group;
        selection.CurrentSelection.Reset();
    }
    bool all_finite() {
        // Walks the engine's whole group list, not just the grid, so points in groups a dialog
        // created count too.
        for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g))
            if (!group_points_finite(g)) return false;
        return true;
    }

    std::string folder, bitmap;
    ErrLog log;
    // Members from here on are built in declaration order and many take earlier ones as arguments
    // (lights needs world_size, tw needs sel, cams and lights), so keep the order.
    std::uint32_t group = 0;
    double world_size = 1000;
    CameraGrp cams{world_size};
    LightGrp lights{world_size};
    ShellWorldState shell;
    SelectionState selection{shell};
    EditState sel{selection};
    int tool = 1;
    TransformWorld tw{sel, cams, lights, tool};
    NullUndoStackView view;
    ActionUndoRedo_Stack history{7, view};
    DeformWorld dw{tw, selection, shell.WorldLoaded};
};

std::vector<std::string> texts(const std::uint8_t *data, std::size_t size) {
    // Starts with one empty text, so even a lone dialog byte gives the dialog something to type.
    std::vector<std::string> out(1);
    // Stops once a 25th text is opened, which therefore stays empty; the remaining bytes are
    // ignored. "7\n" gives "7" and an empty text.
    for (std::size_t i = 0; i < size && out.size() <= 24; ++i) {
        if (data[i] == '\n') out.emplace_back();
        else out.back().push_back(static_cast<char>(data[i]));
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static World w;
    if (size < 1) return 0;
    w.log.ClearLogFile();
    w.restore();
    // Byte 7 gives dialog 7 % 3 = 1 (displace) and axis 7 / 3 = 2.
    const int dialog = data[0] % 3, axis = (data[0] / 3) % 3;
    const std::vector<std::string> typed = texts(data + 1, size - 1);
    if (dialog == 0) {
        DuplicateDialog d(w.dw);
        d.Form_Load();
        d.updwnCopies_Change(axis);
        for (std::size_t i = 0; i < typed.size(); ++i) {
            int box = static_cast<int>(i % 3);
            d.txtOffset_Change(box, typed[i]);
            d.updwnOffset_Change(box, typed[i].size() % 2 ? 1 : -1);
        }
        d.cmdOk_Click();
    } else if (dialog == 1) {
        DisplaceDialog d(w.dw);
        d.choose_bitmap = [&] { return w.bitmap; };
        d.Form_Load();
        // Set after Form_Load, so loading cannot overwrite the choice.
        d.opnDir = axis;
        d.cmdBitmap_Click();
        for (const std::string &t : typed) {
            d.txtStrength_Change(t);
            d.txtStrength_KeyPress(13);
            d.updwnStrength_Change(t.size() % 2 ? 1 : -1);
            // Other lengths skip the release, so several arrow clicks can come before one.
            if (t.size() % 3 == 0) d.updwnStrength_MouseUp();
        }
        d.Form_Unload();
    } else {
        BendDialog d(w.dw);
        d.close = [&] { d.Form_Unload(); };
        d.Form_Load();
        d.opnAlongAxis = axis;
        for (std::size_t i = 0; i < typed.size(); ++i) {
            SpinValue &s = i % 2 ? d.spnDir : d.spnAng;
            double v = 0;
            // A text that finite_number refuses leaves the spinner's value alone; the arrow step
            // below still happens.
            if (finite_number(typed[i], v)) s.set(v);
            s.step(typed[i].size() % 2 ? 1 : -1);
            d.spn_ChangedStatic(static_cast<int>(i % 2));
        }
        d.cmdOk_Click();
    }
    if (!w.all_finite()) std::abort();
    return 0;
}
