// The numeric transform dialog fed any typed texts: the first bytes choose what is selected and
// the mode, the rest are box texts (up to a new line), up-down clicks, step buttons and Backspace.
// The session is closed and its record undone and redone. No crash, and no coordinate that is
// not a finite number.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <vxplatform/messages.h>

#include "engine/entity_calls.h"
#include "engine/gizmo_calls.h"
#include "engine/world_calls.h"
#include "errors/err_log.h"
#include "gizmo/transform_parameters.h"
#include "host/selection_state.h"
#include "host/status_services.h"
#include "host/welded_points.h"
#include "locale/locale_resources.h"
#include "undo/undo_stack.h"
#include "vornix.h"

#include "fuzz_editor.h"

namespace {

using namespace braxel;

// The scene and everything the dialog needs, built once for the process. For each input restore()
// puts the geometry back, select() chooses what the dialog acts on, and finite() judges the
// outcome after each operation.
struct World {
    World() {
        fuzz_log_to_scratch(log);
        // Boxes are allowed here, unlike bad coordinates: each is answered at once so that the run
        // never waits.
        vxp::set_box_handler([](const vxp::box_request &) { return vxp::box_ok; });
        SetUserLCID(409);  // the built-in English texts, which tell the edit modes apart
        VORNIX_engine_load_world(nullptr, nullptr, nullptr, 4);
        group = engine::group_create("cube");
        // Two faces of a cube that share an edge.
        const double faces[2][4][3] = {{{1, 1, -1}, {1, -1, -1}, {1, -1, 1}, {1, 1, 1}},
                                       {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}};
        for (const auto &face : faces) {
            std::uint32_t p = engine::polygon_create();
            engine::polygon_set_group(p, group);
            for (const auto &c : face) {
                const double values[6] = {10 * c[0], 10 * c[1], 10 * c[2], 0, 0, 100};
                engine::polygon_add_point(p, values);
            }
            engine::add_polygon(p);
            polygons.push_back(p);
            // Collects the points of both faces, four each; a corner on the shared edge therefore
            // appears twice, under two handles.
            for (std::uint32_t pt = engine::polygon_first_point(p); pt; pt = engine::point_next(pt)) points.push_back(pt);
        }
        camera = engine::camera_create("cam");
        const double at[3] = {5, 5, 5};
        light = engine::light_create("lamp", at);
        cams.Add(camera);
        lights.Add(light, 0);
        const double path[] = {0, 0, 0, 10, 0, 0, 10, 10, 0};
        track = engine::track_create("path", false, path, 3);
        tw.UndoStack = &history;
        register_transform_records(history.Records, tw);
        // The start values are read back from the engine rather than taken from the literals
        // above, so restore() writes exactly what the engine reported.
        for (std::uint32_t p : points) {
            std::array<double, 3> xyz;
            engine::point_xyz(p, xyz.data());
            start.points.push_back(xyz);
        }
        for (int i = 0; i < 3; ++i) engine::track_point(track, i, start.track[i].data());
        engine::camera_location(camera, start.camera.data());
        engine::camera_axis_system(camera, start.axes[0].data(), start.axes[1].data(), start.axes[2].data());
        engine::light_location(light, start.light.data());
        engine::light_direction(light, start.light_direction.data());
        engine::group_rotate_reference_point(group, start.reference.data());
    }
    // Every input starts from the same world, so an input that fails fails alone.
    void restore() {
        // Relies on points and start.points having the same order and length, as the constructor
        // filled them.
        for (std::size_t i = 0; i < points.size(); ++i) engine::point_set_xyz(points[i], start.points[i].data());
        for (int i = 0; i < 3; ++i) engine::track_set_point(track, i, start.track[i].data());
        engine::camera_set_location(camera, start.camera.data());
        engine::camera_set_axis_system(camera, start.axes[0].data(), start.axes[1].data(), start.axes[2].data());
        engine::light_set_location(light, start.light.data());
        engine::light_set_direction(light, start.light_direction.data());
        engine::group_set_rotate_reference_point(group, start.reference.data());
    }
    // Clears both the selection and the edit context first, since the branches set only the fields
    // they need. The low three bits choose: 0 the group, 1 its points and polygons, 2 the camera,
    // 3 the light, 4 and 5 the track, 6 and 7 all four objects together.
    void select(std::uint8_t how) {
        selection.ClearForUnload();
        sel.reset_context();
        int kind = how % 8;
        if (kind <= 1) {
            selection.CurrSelEntityType = kEntityGroup;
            selection.CurrSelEntityHandle = group;
            if (kind == 1) {
                sel.WorkspaceTab = 1;
                sel.ObjText = message(4);
                // Bit 3 picks the edit mode by its text: 1 takes message 10 and 9 takes message 6.
                // Points and polygons are both selected below, so either mode has something to act
                // on.
                sel.ObjEditGeomText = message(how & 8 ? 6 : 10);
                // If the engine lists points in the order they were added, both of these are the
                // corner (10, 10, -10), one handle from each face.
                selection.SelPtsArray.assign(std::vector<std::uint32_t>{points[0], points[5]});
                selection.SelPolsArray.assign(polygons);
                BuildWeldedPointsList(selection.Welded, group);
                ComputeSelPtsAvgCenter(sel);
                ComputeSelPolsAvgCenter(sel);
            }
        } else if (kind == 2 || kind == 3) {
            selection.CurrSelEntityType = kind == 2 ? kEntityCamera : kEntityLight;
            selection.CurrSelEntityHandle = kind == 2 ? camera : light;
        } else if (kind == 4 || kind == 5) {
            selection.CurrSelEntityType = kEntityTrack;
            selection.CurrSelEntityHandle = track;
            sel.WorkspaceTab = 2;
            sel.TrackPointText = kind == 4 ? kTrackItemText : message(6);
            sel.SelTrackPts = {1, 2};
            UpdateTrackCenter(sel);
            ComputeSelTrackPtsAvgCenter(sel);
        } else {
            selection.CurrSelEntityType = kEntityMultiple;
            selection.CurrentSelection.AddCamHandles(camera);
            selection.CurrentSelection.AddGrpHandles(group);
            selection.CurrentSelection.AddLightHandles(light);
            selection.CurrentSelection.AddTrackHandles(track);
            ComputeSelObjsAvgCenter(sel);
        }
    }
    // Covers the face points, the track points and the two locations. The camera's axes, the
    // light's direction and the group's reference point are restored but not checked.
    bool finite() {
        for (std::uint32_t p : points) {
            double xyz[3];
            engine::point_xyz(p, xyz);
            for (double v : xyz)
                if (!std::isfinite(v)) return false;
        }
        for (int i = 0; i < 3; ++i) {
            double xyz[3];
            engine::track_point(track, i, xyz);
            for (double v : xyz)
                if (!std::isfinite(v)) return false;
        }
        double c[3], l[3];
        engine::camera_location(camera, c);
        engine::light_location(light, l);
        for (int k = 0; k < 3; ++k)
            if (!std::isfinite(c[k]) || !std::isfinite(l[k])) return false;
        return true;
    }

    struct {
        std::vector<std::array<double, 3>> points;
        std::array<double, 3> track[3], camera, axes[3], light, light_direction, reference;
    } start;
    ErrLog log;
    std::uint32_t group = 0, camera = 0, light = 0, track = 0;
    std::vector<std::uint32_t> points, polygons;
    // Members are initialised in the order of declaration, and from here on many take an earlier
    // one: the size before both groups, shell before selection before sel, these before tw, and
    // view before history.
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
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static World w;
    if (size < 2) return 0;
    w.log.ClearLogFile();
    // Must come before select(), which computes its centres and the welded list from the present
    // positions.
    w.restore();
    w.select(data[0]);
    int mode = data[1] % 3;
    // The tool counts from 1 and the mode from 0: 0 moves, 1 rotates and 2 scales.
    w.tool = mode + 1;
    TransformParameters form(w.tw);
    form.TransformType = mode;
    form.Form_Load();
    std::size_t i = 2;
    while (i < size) {
        std::uint8_t op = data[i++];
        // One byte holds all the choices, with overlapping bits. For 133: axis 133 % 3 = 1, column
        // bit 2 = 1, action 16 % 5 = 1, an up-down click, and the set top bit makes it -1.
        int axis = op % 3, column = (op >> 2) & 1;
        switch ((op >> 3) % 5) {
        case 0: {
            std::string text;
            while (i < size && data[i] != '\n' && text.size() < 40) text += static_cast<char>(data[i++]);
            // Skips the new line that ended the text. A text stopped by the 40-character limit
            // loses its next byte here instead, and the rest is read as new operations.
            if (i < size) ++i;
            form.Box_Change(mode, column, axis, text);
            form.Box_Commit(mode, column, axis);
            break;
        }
        case 1: form.UpDown_Click(mode, column, axis, op & 0x80 ? -1 : 1); break;
        case 2:
            if (mode == 0) form.cmdMove_Click(axis);
            else if (mode == 1) form.cmdRotate_Click(axis);
            else form.cmdScale_Click();
            break;
        case 3: form.Form_KeyPress(8); break;
        // Commits a box with no new text before it, so whatever the box holds at that moment is
        // taken.
        default: form.Box_Commit(mode, column, axis); break;
        }
        if (!w.finite()) std::abort();
    }
    // The dialog is closed before the history is read, so that its session's record can be there
    // to pop. An input that changed nothing may leave none.
    form.Form_Unload();
    if (UndoRecord r = w.history.Pop()) {
        r->object()->Undo();
        // Checked between undo and redo, because a redo could cover up a bad value that the undo
        // wrote.
        if (!w.finite()) std::abort();
        r->object()->Redo();
    }
    if (!w.finite()) std::abort();
    // Records left here would describe positions that the next restore() overwrites without
    // recording it.
    w.history.Reset();
    return 0;
}
