#pragma once
// The transforms against the real engine on the four-cube world: a red cube of 200 at the origin
// whose faces share corners, three cubes of 60 around it, a scene camera and a light with their
// markers and a five-point track. The gizmos, the transforms and their records are installed into
// a document as the main window installs them; the document's selection is set directly.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/support/viewports_fixture.h"
#include "engine/entity_calls.h"
#include "engine/world_calls.h"
#include <stdexcept>

#include "gizmo/edit_state.h"
#include "gizmo/gizmo_install.h"
#include "gizmo/transform_records.h"
#include "gizmo/transform_world.h"
#include "host/drawing_pens.h"
#include "host/editor_context.h"
#include "host/editor_document.h"
#include "host/selection_state.h"
#include "host/welded_points.h"
#include "locale/locale_resources.h"
#include "overlays/selection_overlays.h"
#include "tools/tool_modes.h"

namespace braxel::test {

using maths::Vec3;

inline void expect_near(const Vec3 &a, const Vec3 &b, double tolerance = 1e-7) {
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], tolerance) << "component " << k;
}

class GizmoTest : public ViewportsTest {
protected:
    explicit GizmoTest(int history_size = 20) : history_size_(history_size) {
        tool = 1;
        EXPECT_TRUE(worlds->LoadWorld(fixture("views.wld")));
        red = engine::group_by_name("red");
        green = engine::group_by_name("green");
        blue = engine::group_by_name("blue");
        camera = engine::camera_create("scene");
        Vec3 at{500, 0, 0};
        engine::camera_set_location(camera, at.data());
        markers.CameraGrps.Add(camera);
        Vec3 light_at{0, 400, 0};
        light = engine::light_create("lamp", light_at.data());
        markers.LightGrps.Add(light, 0);
        const double points[] = {0, 0, 0, 100, 0, 0, 100, 100, 0, 0, 100, 50, -50, 50, 100};
        track = engine::track_create("path", false, points, 5);
        tw.InitializeSelGrpBndBox = [this](std::uint32_t g) { box_inits.push_back(g); };
    }
    // The tabs the track sub-mode is read in, when the test gives the selectors some.
    WorkspaceTabs *track_tabs = nullptr;
    void select(int type, std::uint32_t handle) {
        selection.CurrSelEntityType = type;
        selection.CurrSelEntityHandle = handle;
    }
    // Nothing selected, no edit mode, no track state.
    void clear_selection() {
        selection.ClearForUnload();
        selection.SelPtsAvgCenter = selection.SelPolsAvgCenter = selection.SelObjsAvgCenter = {0, 0, 0};
        sel.reset_context();
    }
    void edit_points(std::uint32_t group, std::vector<std::uint32_t> points) {
        select(kEntityGroup, group);
        sel.WorkspaceTab = 1;
        sel.ObjText = message(4);
        sel.ObjEditGeomText = message(6);
        selection.SelPtsArray.assign(std::move(points));
        ComputeSelPtsAvgCenter(sel);
    }
    void edit_polygons(std::uint32_t group, std::vector<std::uint32_t> polygons) {
        select(kEntityGroup, group);
        sel.WorkspaceTab = 1;
        sel.ObjText = message(4);
        sel.ObjEditGeomText = message(10);
        BuildWeldedPointsList(selection.Welded, group);
        selection.SelPolsArray.assign(polygons);
        ComputeSelPolsAvgCenter(sel);
    }
    void edit_track(bool points, std::vector<int> selected = {}) {
        select(kEntityTrack, track);
        sel.WorkspaceTab = 2;
        (track_tabs ? track_tabs->TrackPointText : sel.TrackPointText) = points ? message(6) : kTrackItemText;
        sel.SelTrackPts = std::move(selected);
        UpdateTrackCenter(sel);
        ComputeSelTrackPtsAvgCenter(sel);
    }
    void select_several(const MemberList &members) {
        select(kEntityMultiple, 0);
        MultipleSelection &m = selection.CurrentSelection;
        m.Reset();
        for (std::uint32_t c : members.Cams) m.AddCamHandles(c);
        for (std::uint32_t g : members.Grps) m.AddGrpHandles(g);
        for (std::uint32_t l : members.Lights) m.AddLightHandles(l);
        for (std::uint32_t t : members.Tracks) m.AddTrackHandles(t);
        ComputeSelObjsAvgCenter(sel);
    }

    // The first point of the group in its polygon order, and all of them.
    std::vector<std::uint32_t> points_of(std::uint32_t group) {
        std::vector<std::uint32_t> all;
        for (std::uint32_t p = engine::group_first_polygon(group); p; p = engine::group_next_polygon(group, p))
            for (std::uint32_t pt = engine::polygon_first_point(p); pt; pt = engine::point_next(pt)) all.push_back(pt);
        return all;
    }
    std::vector<std::uint32_t> polygons_of(std::uint32_t group) {
        std::vector<std::uint32_t> all;
        for (std::uint32_t p = engine::group_first_polygon(group); p; p = engine::group_next_polygon(group, p))
            all.push_back(p);
        return all;
    }
    static Vec3 xyz(std::uint32_t point) {
        Vec3 p{};
        engine::point_xyz(point, p.data());
        return p;
    }
    static void set_xyz(std::uint32_t point, const Vec3 &p) { engine::point_set_xyz(point, p.data()); }
    Vec3 track_point(int i) {
        Vec3 p{};
        engine::track_point(track, i, p.data());
        return p;
    }
    // A three-number reading of an entity through one of the engine binding's calls.
    template <class Read>
    static Vec3 read3(Read read, std::uint32_t handle) {
        Vec3 v{};
        read(handle, v.data());
        return v;
    }
    static Vec3 location(std::uint32_t group) { return read3(engine::group_location, group); }
    static Vec3 dims(std::uint32_t group) { return read3(engine::group_dimensions, group); }
    static Vec3 camera_at(std::uint32_t cam) { return read3(engine::camera_location, cam); }
    static Vec3 light_at(std::uint32_t l) { return read3(engine::light_location, l); }
    // A point of the red cube's corner (100, 100, -100) as the group now holds it.
    std::uint32_t red_corner() { return points_of(red).front(); }

    // Undo or Redo of the newest record as the commands do.
    void undo_last() { undo.Pop()->object()->Undo(); }
    void redo_last() { undo.GetRedoObj()->object()->Redo(); }

    std::uint32_t red = 0, green = 0, blue = 0, camera = 0, light = 0, track = 0;

    // The history's menu items are not shown; its caption is the status services'.
    struct CaptionOnly : UndoStackView {
        explicit CaptionOnly(StatusServices &s) : status(s) {}
        void set_undo_visible(bool) override {}
        void set_redo_visible(bool) override {}
        void SetCaption() override { status.SetCaption(); }
        StatusServices &status;
    };
    struct NoTools : ToolsView {
        void set_placement_button(int, bool) override {}
        void refresh_placement_band() override {}
        void set_viewport_cursor(int, const std::string &) override {}
    };
    // The parts the gizmos are installed among, then the install itself.
    ViewportGizmoSet &install() {
        doc.make_undo_stack(history_size_, caption_only);
        ctx.provide(views);
        ctx.provide(markers);
        ctx.provide(overlays);
        ctx.provide(tool_modes);
        ctx.provide(pen_table);
        ViewportGizmoSet *set = install_gizmo(ctx);
        if (!set) throw std::logic_error("the gizmos were not installed");
        return *set;
    }

    int history_size_;
    CaptionOnly caption_only{status};
    DrawPenTable pen_table;
    bool box_mode = true;
    SelectionOverlays overlays{views, world, box_mode, 0, 0};
    NoTools no_tools;
    ToolModes tool_modes{no_tools, views.Env.ToolMode, views.PicBoxFocused, grids};
    EditorContext ctx{doc, view, store, status};
    ViewportGizmoSet &installed = install();
    SelectionState &selection = doc.edit_selection();
    EditState &sel = installed.Sel;
    TransformWorld &tw = *installed.Transforms;
    ActionUndoRedo_Stack &undo = doc.undo();  // the document's history, not the viewports' fixture's
    int &tool = views.Env.ToolMode;
    std::vector<std::uint32_t> box_inits;
};

}  // namespace braxel::test
