// The extrude and bevel spin boxes and the weld's threshold box fed any typed texts: the input is
// split at new lines; the first text is the weld threshold (Weld clicked with the points of two
// quads selected), the later ones are typed into each spin box and committed one after the other,
// outside a press and within one. No crash, and no point of the world that is not a
// finite number.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <vxplatform/messages.h>

#include "editor/support/fake_view.h"
#include "engine/entity_calls.h"
#include "engine/world_calls.h"
#include "errors/err_log.h"
#include "geometry/painters.h"
#include "host/editor_document.h"
#include "host/status_services.h"
#include "host/workspace_tabs.h"
#include "locale/locale_resources.h"
#include "markers/scene_markers.h"
#include "mesh/extrude.h"
#include "mesh/weld_points.h"
#include "selection/selection_commands.h"
#include "spinner/spinner_logic.h"
#include "undo/undo_stack.h"
#include "viewports/viewports.h"
#include "viewports/viewports_view.h"
#include "vornix.h"

#include "fuzz_editor.h"

namespace {

using namespace braxel;

// Stands in for the viewport windows so Viewports can be built without any: window handles read as
// 0, label tips as empty text, and the rest does nothing.
struct NoViews : ViewportsView {
    std::uint32_t viewport_window(int) override { return 0; }
    void set_label(int, const std::string &) override {}
    void set_label_tip(int, const std::string &) override {}
    std::string label_tip(int) override { return {}; }
    void set_focus_frame(int, bool) override {}
    void give_keyboard_focus(int) override {}
    void show_picture(int) override {}
    void clear_picture(int) override {}
    void popup_win_views(int, bool) override {}
    void place_viewports() override {}
    void lock_updates(bool) override {}
    void set_spin_timer(bool) override {}
};
struct NoMenus : UndoStackView {
    void set_undo_visible(bool) override {}
    void set_redo_visible(bool) override {}
    void SetCaption() override {}
};


// Built once and kept for the whole run. The members take references to one another in their
// constructors, so their order of declaration is the order of building and must stay: whatever a
// member is given has to stand above it. The constructor's body runs after all of them.
struct World {
    World() {
        fuzz_log_to_scratch(log);
        // Message boxes are answered at once, so a refused text cannot leave the run waiting for a
        // click.
        vxp::set_box_handler([](const vxp::box_request &) { return vxp::box_ok; });
        SetUserLCID(409);
        VORNIX_engine_load_world(nullptr, nullptr, nullptr, 4);
        group = engine::group_create("grid");
        for (int i = 0; i < 2; ++i) {
            std::uint32_t p = engine::polygon_create();
            engine::polygon_set_group(p, group);
            const double c[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            for (const auto &k : c) {
                // The quads lie side by side: the first spans x from 0 to 10, the second from 10
                // to 20. For i = 1 and k = {0, 1} the point is (10, 10, 0), where the first quad
                // has a corner too, so the weld finds points that coincide.
                const double values[6] = {(i + k[0]) * 10, k[1] * 10, 0, 0, 0, 100};
                engine::polygon_add_point(p, values);
            }
            engine::add_polygon(p);
            polygons.push_back(p);
        }
        SelectionState &s = doc.edit_selection();
        s.CurrSelEntityType = kEntityGroup;
        s.CurrSelEntityHandle = group;
    }
    // Selects the group's two quads and all their points again. The points are read from the
    // engine by walking each polygon's list, not from handles kept since an earlier command. Only
    // the selection is set here; positions changed by earlier commands are not put back.
    void reset_selection() {
        SelectionState &s = doc.edit_selection();
        select.BuildWeldedPointsList(group);
        s.SelPolsArray.assign(polygons);
        std::vector<std::uint32_t> points;
        for (std::uint32_t p : polygons)
            for (std::uint32_t pt = engine::polygon_first_point(p); pt; pt = engine::point_next(pt)) points.push_back(pt);
        s.SelPtsArray.assign(points);
        select.UpdateSelPolsRelatedPtsArray();
        select.ComputeSelPolsAvgCenter();
        select.ComputeSelPtsAvgCenter();
    }
    bool finite_world() const { return group_points_finite(group); }

    ErrLog log;
    EditorDocument doc;
    NoMenus menus;
    // The bool only gives the call a place in the order of building: it needs doc and menus, and
    // select below is given doc.undo(), so the stack must be made between them.
    bool history = (doc.make_undo_stack(5, menus), true);  // before the commands that record
    test::FakeView form;
    StatusServices status{form, doc.world()};
    NoViews view;
    Viewports views{view, doc.world()};
    SceneMarkers markers{views};
    NullWorkspaceTabsView tabs_view;
    WorkspaceTabs tabs{tabs_view, doc.world()};
    BoundingBox box;
    SelectionCommands select{doc.edit_selection(), views, markers, tabs, doc.undo(), status, box};
    ExtrudeGeometry geometry{select, status};
    ExtrudeBevelSpinners spins{doc, geometry};
    WeldCommand weld{doc, doc.edit_selection(), status};
    std::uint32_t group = 0;
    std::vector<std::uint32_t> polygons;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static World w;
    w.log.ClearLogFile();
    std::string input(reinterpret_cast<const char *>(data), size);
    std::vector<std::string> texts;
    // At least one text is always pushed, so texts.front() is valid even for empty input. "a\nb"
    // gives "a" and "b", and "a\n" gives "a" and an empty text. After sixteen texts the rest of
    // the input is dropped.
    for (std::size_t at = 0;;) {
        std::size_t end = input.find('\n', at);
        texts.push_back(input.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos || texts.size() >= 16) break;
        at = end + 1;
    }
    w.reset_selection();
    w.weld.cmdWeld_Click(texts.front());
    if (!w.finite_world()) std::abort();
    // Each spin box: the texts typed outside a press, then within one press.
    for (int index : {0, 1})
        for (bool pressed : {false, true}) {
            // A fresh spin box for each of the four runs, so no typed value carries over from the
            // run before. Its change handler refers to spin and index, which both outlive the
            // calls below.
            twirlex::SpinnerLogic spin;
            spin.InitProperties();
            spin.set_events({[&] { w.spins.Changed(index, spin.Value()); }, {}, {}, {}});
            w.reset_selection();
            if (pressed) w.spins.MouseDown(index);
            // Starts at 1 because the first text went to the weld. With a single text nothing is
            // typed, but the pressed runs still go through MouseDown and MouseUp.
            for (std::size_t i = 1; i < texts.size(); ++i) {
                spin.Text_Edited(texts[i]);
                // Each text is edited, confirmed with Enter (13) and then left, so both ways of
                // committing are tried on the same text.
                spin.Text_KeyPress(13);
                spin.Text_LostFocus();
            }
            if (pressed) w.spins.MouseUp(index);
            if (!w.finite_world()) std::abort();
        }
    // The document outlives this input, so its undo stack is reset before the next one.
    w.doc.undo().Reset();
    return 0;
}
