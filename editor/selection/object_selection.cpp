// Picking and rubber-band selection of entities, the band itself, the centre of the selected
// objects and the viewport input that leads into the selection.
#include <vxplatform/gdi.h>
#include <vxplatform/keys.h>

#include "engine/engine_facade.h"
#include "engine/entity_calls.h"
#include "engine/overlay_calls.h"
#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "errors/runtime.h"
#include "errors/trail.h"
#include "geometry/painters.h"
#include "selection/selection_commands.h"
#include "selection/selection_records.h"
#include "host/status_services.h"
#include "host/workspace_tabs.h"
#include "markers/scene_markers.h"
#include "undo/undo_stack.h"
#include "viewports/entity_helpers.h"
#include "viewports/nav_camera.h"
#include "viewports/viewports.h"

namespace braxel {

// When no view is given, view_ binds to null_view_, whose methods do nothing, so the rest of the
// class calls view_ without a null test. null_view_ is a member, so that reference stays good for
// the object's whole life. The state, viewports, markers, tabs, undo stack, status and group box
// are held by reference and must outlive this object.
SelectionCommands::SelectionCommands(SelectionState &state, Viewports &views, const SceneMarkers &markers,
                                     WorkspaceTabs &tabs, ActionUndoRedo_Stack &undo, StatusServices &status,
                                     BoundingBox &selected_group_box, SelectionView *view)
    : s_(state), views_(views), markers_(markers), tabs_(tabs), undo_(undo), status_(status), group_box_(selected_group_box),
      view_(view ? *view : null_view_), red_pen_(vxp::create_pen(vxp::make_colour(255, 0, 0), 1)) {
    // The registration is given this object, so it has to be undone before the object goes: the
    // destructor does that first.
    register_selection_records(undo_.Records, *this);
}

// Unregisters from undo_.Records, so the undo stack must still exist here. The red pen made in the
// constructor belongs to this object and is released with it; the deleted copy operations keep it
// from being released twice.
SelectionCommands::~SelectionCommands() {
    unregister_selection_records(undo_.Records);
    vxp::delete_object(red_pen_);
}

bool SelectionCommands::grp_hidden(std::uint32_t g) const {
    if (IsGrpHidden) return IsGrpHidden(g);
    return engine::group_is_disabled(g) != 0;
}

bool SelectionCommands::point_mode() const { return tabs_.point_mode(); }
// Tab 1 is required for both alternatives: texture editing counts as polygon mode only while that
// tab is current.
bool SelectionCommands::polygon_mode() const {
    return tabs_.Tab == 1 && ((tabs_.is_edit_geometry() && tabs_.is_polygon_sub_mode()) || tabs_.is_edit_texture());
}

// --- Viewport input -------------------------------------------------------------------------------

void SelectionCommands::MouseMove(int button, float x, float y, int keys) {
    // Kept for the whole handling of the event: RubberBand and the later selection steps read the
    // keys through event_key instead of taking them as a parameter.
    event_keys_ = keys;
    // A track step that answers true has used the move, so no band is drawn for it.
    if (TrackSteps && tool_is_select() && TrackSteps->move(button, x, y)) return;
    RubberBand(button, x, y);
}

// Offers the release to one taker after another and stops at the first that fits: the custom track
// being laid, points, polygons, the track-point steps, then whole entities. The order matters,
// since in point or polygon mode the track-point steps and the entity pick are not reached, even
// for a right-button release that does nothing there.
void SelectionCommands::MouseUp(int index, int button, int keys) {
    event_keys_ = keys;
    if (!tool_is_select()) return;
    if (TrackSteps && TrackSteps->custom_release(button, views_.MouseUpX, views_.MouseUpY)) return;
    if (point_mode()) {
        if (button == kLeftButton) {
            SelectMultiplePoints();
            views_.UpdateCameras();
        }
    } else if (polygon_mode()) {
        if (button == kLeftButton) {
            SelectMultiplePols();
            views_.UpdateCameras();
            // Published after the new selection is in place, so listeners read the new polygons
            // and not the old ones.
            if (events_) events_->polygons_reselected.publish();
        }
    } else if (TrackSteps && TrackSteps->release(index, button, SetUpperAndLowerCorners(), keys)) {
        views_.UpdateCameras();
    } else if (button == kLeftButton || button == kRightButton) {
        SelectObjectsAtMouseUp(button);
    }
}

void SelectionCommands::PaintSelected(int index) {
    DrawSelectedPts(index);
    DrawSelectedPols(index);
}

// --- The band --------------------------------------------------------------------------------------

void SelectionCommands::RubberBand(int button, float x, float y) {
    // The band's colour tells what the release will do: green adds with Ctrl, red takes away with
    // Shift, yellow starts anew. Ctrl is tested before Shift, as in SelectMultipleObjects, so with
    // both held the colour and the result agree.
    trap("Form1", "MultipleSelection", [&] {
        if (button != kLeftButton) return;
        if (event_key(kCtrlKeyMask)) DrawSelectionRectangle(x, y, 0, 255, 0);
        else if (event_key(kShiftKeyMask)) DrawSelectionRectangle(x, y, 255, 0, 0);
        else DrawSelectionRectangle(x, y, 255, 255, 0);
    });
}

void SelectionCommands::DrawSelectionRectangle(float x, float y, int red, int green, int blue) {
    trap("Form1", "DrawSelectionRectangle", [&] {
        int index = views_.PicBoxFocused;
        // The viewport is refreshed before the band goes over it, so the outline drawn for the
        // previous move does not stay in the picture.
        views_.UpdateCamerasSingle(index);
        // The corners go out as press point and current point, unordered: a drag up or to the left
        // gives a right or bottom smaller than left or top.
        view_.draw_band(index, to_long(round_half_even(views_.MouseDownX)), to_long(round_half_even(views_.MouseDownY)),
                        to_long(round_half_even(x)), to_long(round_half_even(y)), red, green, blue);
    });
}

// Orders the press and release points, then rounds them to whole pixels, so a drag in any
// direction gives the same corners. Pressing at x 120.4 and releasing at 80.6 gives 81 to 120. A
// press at 100.2 released at 100.4 gives 100 twice; when y also rounds to one value, is_click
// treats the gesture as a click.
BandCorners SelectionCommands::SetUpperAndLowerCorners() const {
    BandCorners c;
    float x0 = std::min(views_.MouseDownX, views_.MouseUpX), x1 = std::max(views_.MouseDownX, views_.MouseUpX);
    float y0 = std::min(views_.MouseDownY, views_.MouseUpY), y1 = std::max(views_.MouseDownY, views_.MouseUpY);
    c.UpperCornerX = to_long(round_half_even(x0));
    c.LowerCornerX = to_long(round_half_even(x1));
    c.UpperCornerY = to_long(round_half_even(y0));
    c.LowerCornerY = to_long(round_half_even(y1));
    return c;
}

// --- Entities --------------------------------------------------------------------------------------

void SelectionCommands::SelectMultipleObjects() {
    trap("Form1", "SelectMultipleObjects", [&] {
        if (!tool_is_select()) return;
        BandCorners c = SetUpperAndLowerCorners();
        if (event_key(kCtrlKeyMask)) AddToObjSelection(c);
        else if (event_key(kShiftKeyMask)) RemoveFromObjSelection(c);
        else FreshObjSelection(c);
        // Runs after any of the three changes, because the centre is derived from the lists they
        // have just altered.
        ComputeSelObjsAvgCenter();
    });
}

// Turns a pixel into a clicked entity: the polygon hit gives its group, and the group gives the
// entity. With nothing hit, or a fatherless group that marks neither camera nor light, only the
// type is set to none and the handle keeps its former value, so callers must test the type before
// using the handle.
void SelectionCommands::SetClickedEntity(std::int32_t x, std::int32_t y) {
    trap("Form1", "SetClickedEntity", [&] {
        double point[3] = {0, 0, 0};
        std::uint32_t object = 0, polygon = 0;
        engine::point_2d_to_3d(x, y, point, object, polygon);
        std::uint32_t g = polygon ? engine::polygon_group(polygon) : 0;
        if (g == 0) {
            s_.ClickedEntityType = kEntityNone;
            return;
        }
        // A group with a father is ordinary geometry, and the click is raised to its top-level
        // group, so clicking a part selects the whole object. Marker groups of cameras and lights
        // are looked up only among fatherless groups.
        if (engine::group_father(g) != 0) {
            s_.ClickedEntityType = kEntityGroup;
            s_.ClickedEntityHandle = GetTopMostFatherGrpExcludingRootGrp(g);
        } else if (std::uint32_t cam = markers_.CameraGrps.GetCamHandle(g)) {
            s_.ClickedEntityType = kEntityCamera;
            s_.ClickedEntityHandle = cam;
        } else if (std::uint32_t light = markers_.LightGrps.GetLightHandle(g)) {
            s_.ClickedEntityType = kEntityLight;
            s_.ClickedEntityHandle = light;
        } else {
            s_.ClickedEntityType = kEntityNone;
        }
    });
}

// Climbs to the last ancestor. With root over A over B, both B and A give root, while root itself
// gives 0 as it has no father.
std::uint32_t SelectionCommands::GetTopMostFatherGrp(std::uint32_t group) {
    return trap("Form1", "GetTopMostFatherGrp", [&]() -> std::uint32_t {
        std::uint32_t father = engine::group_father(group);
        if (!father) return 0;
        while (std::uint32_t up = engine::group_father(father)) father = up;
        return father;
    });
}

// Climbs until the next step up would be the root group or nothing. With root over A over B, both
// B and A give A. A group without a father gives 0, not itself.
std::uint32_t SelectionCommands::GetTopMostFatherGrpExcludingRootGrp(std::uint32_t group) {
    return trap("Form1", "GetTopMostFatherGrpExcludingRootGrp", [&]() -> std::uint32_t {
        if (!engine::group_father(group)) return 0;
        std::uint32_t g = group;
        for (;;) {
            std::uint32_t father = engine::group_father(g);
            if (father == views_.world().RootGroup || father == 0) return g;
            g = father;
        }
    });
}

void SelectionCommands::RemoveChildGrpSelectedIfAny() {
    trap("Form1", "RemoveChildGrpSelectedIfAny", [&] {
        for (std::uint32_t g : s_.CurrentSelection.Groups())
            if (engine::group_father(g) != views_.world().RootGroup) {
                // Removing alters the list being walked, so the method returns at once instead of
                // going on with the loop; one call therefore drops at most one group.
                s_.CurrentSelection.RemoveGrp(g);
                return;
            }
    });
}

namespace {

// True at the first point of the group's enabled polygons that projects into the corners: in front
// of the camera (inside or outside the window). A point behind the camera never counts.
bool group_has_point_in(std::uint32_t group, const BandCorners &c) {
    // Walks polygon by polygon and point by point and stops at the first hit, so a group outside
    // the corners costs a full walk. Only points are tested: a polygon that spans the band without
    // a point inside it does not count.
    for (std::uint32_t poly = engine::group_first_polygon(group); poly; poly = engine::group_next_polygon(group, poly))
        for (std::uint32_t pt = engine::polygon_first_point(poly); pt; pt = engine::point_next(pt)) {
            double xyz[3];
            engine::point_xyz(pt, xyz);
            int px[2] = {0, 0};
            int r = engine::point_3d_to_2d(xyz, px);
            if ((r == 0 || r == 1) && c.contains(px[0], px[1])) return true;
        }
    return false;
}

}  // namespace

// Adds to the current selection without clearing it; FreshObjSelection and AddToObjSelection
// decide beforehand what stays. Both apply the pair rule afterwards, which this method leaves to
// them.
void SelectionCommands::add_objects_under(const BandCorners &c) {
    MultipleSelection &sel = s_.CurrentSelection;
    std::uint32_t root = views_.world().RootGroup;
    // A click takes the one entity hit at that pixel, whereas a band tests projected points of
    // every candidate, whether or not something covers them.
    if (c.is_click()) {
        SetClickedEntity(c.UpperCornerX, c.UpperCornerY);
        if (s_.ClickedEntityType == kEntityGroup) sel.AddGrpHandles(s_.ClickedEntityHandle);
        else if (s_.ClickedEntityType == kEntityCamera) sel.AddCamHandles(s_.ClickedEntityHandle);
        else if (s_.ClickedEntityType == kEntityLight) sel.AddLightHandles(s_.ClickedEntityHandle);
        return;
    }
    for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g)) {
        std::uint32_t father = engine::group_father(g);
        // Candidates are the root's direct children and fatherless groups. Groups deeper in the
        // tree are passed over, so a band that touches points of a child group alone does not
        // select its parent.
        if (g == root || (father != root && father != 0)) continue;
        std::uint32_t cam = father ? 0 : markers_.CameraGrps.GetCamHandle(g);
        std::uint32_t light = father ? 0 : markers_.LightGrps.GetLightHandle(g);
        // The root and other fatherless groups that mark nothing add nothing: no need to walk them.
        if (!father && !cam && !light) continue;
        // The cheap enabled test comes first, so the points of a disabled group are not projected.
        if (!IsGroupAndAncestorsEnabled(g) || !group_has_point_in(g, c)) continue;
        if (father) sel.AddGrpHandles(g);
        if (cam) sel.AddCamHandles(cam);
        if (light) sel.AddLightHandles(light);
    }
}

void SelectionCommands::FreshObjSelection(const BandCorners &c) {
    trap("Form1", "FreshObjSelection", [&] {
        s_.CurrentSelection.Reset();
        add_objects_under(c);
        pair_rule(true);
    });
}

void SelectionCommands::AddToObjSelection(const BandCorners &c) {
    trap("Form1", "AddToObjSelection", [&] {
        int t = s_.CurrSelEntityType;
        // Something other than groups, cameras or lights, such as a track, cannot be extended with
        // entities, so its selection is dropped and Ctrl then acts like a fresh pick.
        if (t != kEntityGroup && t != kEntityCamera && t != kEntityLight && t != kEntityMultiple) s_.CurrentSelection.Reset();
        RemoveChildGrpSelectedIfAny();
        add_objects_under(c);
        pair_rule(false);
    });
}

void SelectionCommands::RemoveFromObjSelection(const BandCorners &c) {
    trap("Form1", "RemoveFromObjSelection", [&] {
        MultipleSelection &sel = s_.CurrentSelection;
        std::uint32_t root = views_.world().RootGroup;
        if (c.is_click()) {
            SetClickedEntity(c.UpperCornerX, c.UpperCornerY);
            if (s_.ClickedEntityType == kEntityGroup) {
                std::uint32_t top = GetTopMostFatherGrp(s_.ClickedEntityHandle);
                // The click already names a group below the root, so when the climb ends at the
                // root that group is the listed one and is removed itself.
                if (top == root) sel.RemoveGrp(s_.ClickedEntityHandle);
                else if (top != 0) sel.RemoveGrp(top);
            } else if (s_.ClickedEntityType == kEntityCamera) {
                sel.RemoveCam(s_.ClickedEntityHandle);
            } else if (s_.ClickedEntityType == kEntityLight) {
                sel.RemoveLight(s_.ClickedEntityHandle);
            }
        } else {
            for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g)) {
                if (g == root) continue;  // fatherless and no marker: removes nothing
                // Unlike adding, this looks at groups of every depth. With root over A over B, B
                // climbs to the root, so B goes only if it is listed itself; touching B does not
                // take A away.
                std::uint32_t top = GetTopMostFatherGrp(g);
                std::uint32_t cam = top ? 0 : markers_.CameraGrps.GetCamHandle(g);
                std::uint32_t light = top ? 0 : markers_.LightGrps.GetLightHandle(g);
                if (!top && !cam && !light) continue;
                // Only a listed group can be removed: skip the walk of any other.
                if (top == root && !sel.HasGrp(g)) continue;
                if (top && top != root && !sel.HasGrp(top)) continue;
                if (!IsGroupAndAncestorsEnabled(g) || !group_has_point_in(g, c)) continue;
                if (top == root) sel.RemoveGrp(g);
                else if (top) sel.RemoveGrp(top);
                if (cam) sel.RemoveCam(cam);
                if (light) sel.RemoveLight(light);
            }
        }
        pair_rule(false);
    });
}

void SelectionCommands::ComputeSelObjsAvgCenter() {
    trap("Form1", "ComputeSelObjsAvgCenter", [&] {
        const MultipleSelection &sel = s_.CurrentSelection;
        SeveralEntitiesCentre(sel.Groups(), sel.Cameras(), sel.Lights(), s_.SelObjsAvgCenter, sel.GroupsKnownAlive());
    });
}

void SelectionCommands::ValidateChangedPolygons() {
    trap("Form1", "ValidateChangedPolygons", [&] {
        std::uint32_t g = s_.CurrSelEntityHandle;
        for (std::uint32_t p = engine::group_first_polygon(g); p; p = engine::group_next_polygon(g, p)) engine::polygon_is_valid(p);
    });
}

// The old type, handle and lists are saved before the pick, because the pick overwrites them and
// PushEntityRecord needs both sides. The menu comes last, after the follow-up, the repaint and the
// record, and opens only when a single group, camera or light is selected.
void SelectionCommands::SelectObjectsAtMouseUp(int button) {
    s_.PrevSelEntityType = s_.CurrSelEntityType;
    s_.PrevSelEntityHandle = s_.CurrSelEntityHandle;
    s_.CopyCurrToPrevSelection();
    SelectMultipleObjects();
    ThingsToDoOnSelectedEntityChange();
    views_.UpdateCameras();
    PushEntityRecord();
    if (button == kRightButton) {
        int t = s_.CurrSelEntityType;
        if (t == kEntityGroup || t == kEntityCamera || t == kEntityLight) view_.popup_context_menu(t);
    }
}

// Relies on the caller having saved the previous selection before changing the current one; the
// comparison and the record's old side both come from it.
void SelectionCommands::PushEntityRecord() {
    if (s_.IsSelectionUnchanged()) return;
    UndoRecord record = undo_.Records.make(kSelectEntityCode);
    auto *action = record->object_as<ActionSelect>();
    action->SetNewSelToCurrSel();
    action->SetOldSelToPrevSel();
    undo_.Push(record);
}

void SelectionCommands::GetSelectionBoundingBox(int type, std::uint32_t handle, std::array<double, 6> &box,
                                                const MultipleSelection &sel) {
    if (type == kEntityGroup) {
        engine::group_bounding_box(handle, box.data());
    } else if (type == kEntityTrack) {
        // Goes through a Box6 filled from the caller's box, then copies the result back.
        Box6 b = box;
        GetTrackBoundingBox(handle, b);
        box = b;
    } else if (type == kEntityMultiple) {
        // Starts inside out, so the first box merged replaces every bound: x ranges 0 to 2 and 5
        // to 9 merge to 0 to 9. With nothing selected the box stays inside out, its lower bounds
        // above its upper ones.
        box = {1e31, 1e31, 1e31, -1e31, -1e31, -1e31};
        auto merge = [&](std::uint32_t group) {
            double b[6] = {0, 0, 0, 0, 0, 0};
            engine::group_bounding_box(group, b);
            for (int i = 0; i < 3; ++i) {
                if (!(b[i] >= box[static_cast<std::size_t>(i)])) box[static_cast<std::size_t>(i)] = b[i];
                if (b[i + 3] > box[static_cast<std::size_t>(i + 3)]) box[static_cast<std::size_t>(i + 3)] = b[i + 3];
            }
        };
        for (std::uint32_t g : sel.Groups()) merge(g);
        // Cameras and lights are measured by their marker groups.
        for (std::uint32_t cam : sel.Cameras()) merge(markers_.CameraGrps.GetCamGrp(cam));
        for (std::uint32_t light : sel.Lights()) merge(markers_.LightGrps.GetLightGrp(light));
    } else if (engine::number_of_polygons(0) != 0) {
        engine::group_bounding_box(0, box.data());
    }
}

}  // namespace braxel
