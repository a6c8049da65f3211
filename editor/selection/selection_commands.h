#pragma once
// The selection's commands: picking and rubber-band selection of entities, points and polygons,
// Select All and Invert, the follow-up after a change of selected entity, the centres, and the
// drawing of selected points and polygons. They work on the one SelectionState.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "host/selection_state.h"

namespace braxel {

class Viewports;
class WorkspaceTabs;
class ActionUndoRedo_Stack;
class StatusServices;
class BoundingBox;

// What the commands need of the widgets besides the workspace's tabs.
class SelectionView {
public:
    virtual ~SelectionView() = default;
    // Draws the band's outline over the viewport's picture (dash-dot, width 1, no smoothing) and
    // shows the picture.
    virtual void draw_band(int viewport, int left, int top, int right, int bottom, int red, int green, int blue) {
        (void)viewport, (void)left, (void)top, (void)right, (void)bottom, (void)red, (void)green, (void)blue;
    }
    // The context menu of a selected kind (1 group, 2 camera, track or background, 4 light).
    virtual void popup_context_menu(int entity_type) { (void)entity_type; }
    // The "Ignore Backfaced" boxes of the point and polygon panels.
    virtual bool ignore_backfaced_points() { return false; }
    virtual bool ignore_backfaced_polygons() { return false; }
    // The light panel's scroll bar, and the names and flags the follow-up writes.
    virtual void set_light_scroll_bar(bool visible) { (void)visible; }
    virtual void set_selected_polygon_name(const std::string &text) { (void)text; }
    virtual void set_dynamic_check(bool checked) { (void)checked; }
};

// Rectangle corners of a gesture, ordered (upper = smaller x and y).
struct BandCorners {
    std::int32_t UpperCornerX = 0, UpperCornerY = 0, LowerCornerX = 0, LowerCornerY = 0;
    bool is_click() const { return UpperCornerX == LowerCornerX && UpperCornerY == LowerCornerY; }
    bool contains(int x, int y) const {
        return UpperCornerX <= x && x <= LowerCornerX && UpperCornerY <= y && y <= LowerCornerY;
    }
};

struct DocumentEvents;

// The track-point steps of the Select tool on the cameras tab (the cameras part gives them): each
// answers whether it took the event.
class TrackPointSteps {
public:
    virtual ~TrackPointSteps() = default;
    // A release in the Select tool with the gesture's band and the keys held.
    virtual bool release(int index, int button, const BandCorners &band, int keys) = 0;
    // A move (or hover) of the focused viewport.
    virtual bool move(int button, float x, float y) = 0;
    // A release while a custom track is being laid, before every other use of it.
    virtual bool custom_release(int button, float x, float y) = 0;
};

class SceneMarkers;

class SelectionCommands {
public:
    SelectionCommands(SelectionState &state, Viewports &views, const SceneMarkers &markers, WorkspaceTabs &tabs,
                      ActionUndoRedo_Stack &undo,
                      StatusServices &status, BoundingBox &selected_group_box, SelectionView *view = nullptr);
    ~SelectionCommands();
    SelectionCommands(const SelectionCommands &) = delete;
    SelectionCommands &operator=(const SelectionCommands &) = delete;

    SelectionState &state() { return s_; }
    WorkspaceTabs &tabs() { return tabs_; }
    BoundingBox &selected_group_box() { return group_box_; }
    // The light panel and its scroll bar shown or hidden together.
    void set_light_panel(bool visible);
    // The edit-group panel's Dynamic box shows the state (no handler runs).
    void show_dynamic_check(bool checked) { view_.set_dynamic_check(checked); }

    // Whether an entity is hidden; by default a group is hidden when disabled, cameras and lights never.
    std::function<bool(std::uint32_t)> IsGrpHidden, IsCamHidden, IsLightHidden;
    // The hidden test every part of the selection uses (the hook, or a disabled group).
    bool grp_hidden(std::uint32_t g) const;
    // The groups of the group tree's top level, first to last (none: the root's children in the
    // engine's order).
    std::function<std::vector<std::uint32_t>()> TreeTopLevelGroups;
    // The tool of the viewports (0 Select).
    std::function<int()> ToolMode;
    // The edit-geometry panel's update after a change of the polygon selection (the mesh part sets
    // it; none: nothing follows). Errors pass to the caller.
    std::function<void()> UpdateEditGeomTab;
    void UpdateEditGeomTabBasedOnPolsSelected();
    // The document's events, told of every change of selected entity (none: nobody is told).
    void set_events(DocumentEvents *events) { events_ = events; }
    // Tells the texture-coordinate editor that the polygon selection was made anew; asks it whether
    // it is open (false when nobody answers).
    void PolygonsReselected();
    bool TextureEditorLoaded() const;

    // Viewport input (the Select tool hands these on), with the keys held with the event (Shift 1,
    // Ctrl 2): Ctrl adds to the selection, Shift takes from it.
    void MouseMove(int button, float x, float y, int keys = 0);
    void MouseUp(int index, int button, int keys = 0);
    // The cameras tab's track-point steps, tried before the band and the objects (none: none).
    TrackPointSteps *TrackSteps = nullptr;
    // The viewport paint's overlays of the edit modes.
    void PaintSelected(int index);

    // Rubber band.
    void RubberBand(int button, float x, float y);
    void DrawSelectionRectangle(float x, float y, int red, int green, int blue);
    BandCorners SetUpperAndLowerCorners() const;

    // Entities.
    void SelectMultipleObjects();
    void FreshObjSelection(const BandCorners &c);
    void AddToObjSelection(const BandCorners &c);
    void RemoveFromObjSelection(const BandCorners &c);
    void SetClickedEntity(std::int32_t x, std::int32_t y);
    void RemoveChildGrpSelectedIfAny();
    std::uint32_t GetTopMostFatherGrp(std::uint32_t group);
    std::uint32_t GetTopMostFatherGrpExcludingRootGrp(std::uint32_t group);
    void ComputeSelObjsAvgCenter();
    void ValidateChangedPolygons();
    // The Select tool's click on entities: pair, follow-up, repaint, record, context menu.
    void SelectObjectsAtMouseUp(int button);
    // Pushes a selection record of the entity change unless the selection is unchanged.
    void PushEntityRecord();

    // Points.
    void SelectMultiplePoints();
    void FreshSelection(const BandCorners &c);
    void AddToSelection(const BandCorners &c);
    void RemoveFromSelection(const BandCorners &c);
    void DrawSelectedPts(int index);

    // Polygons.
    void SelectMultiplePols();
    std::uint32_t GetClickedPolOfGrp(std::uint32_t group, std::int32_t x, std::int32_t y);
    void FreshPolSelection(const BandCorners &c);
    void AddToPolSelection(const BandCorners &c);
    void RemoveFromPolSelection(const BandCorners &c);
    void DrawSelectedPols(int index);

    // Derived values.
    void UpdateSelPtsPolArray();
    void ComputeSelPtsAvgCenter();
    void ComputeSelPolsAvgCenter();
    void UpdateSelPolsRelatedPtsArray();
    // The same found by the caller (SelectionState::TakeSelPolsRelatedPts).
    void UpdateSelPolsRelatedPtsArray(std::vector<std::int32_t> sets);
    void BuildWeldedPointsList(std::uint32_t group);

    // Select All and Invert.
    void mnuSelectAll_Click();
    void mnuSelectInvert_Click();
    void SelectAllPoints();
    void SelectAllPols();
    void SelectAllObjects();

    // The follow-up of every change of selected entity.
    void ThingsToDoOnSelectedEntityChange();

    // The box of a selection by kind (see the selection state); the box is left for kinds 0, 2,
    // 4, 5 in a world without polygons.
    void GetSelectionBoundingBox(int type, std::uint32_t handle, std::array<double, 6> &box, const MultipleSelection &sel);

    // The box of the selected points (point mode), else of the selected polygons' points.
    std::array<double, 6> EditPointsBox();

    // The edit modes as the commands see them.
    bool point_mode() const;
    bool polygon_mode() const;  // "Edit Geometry" + "Polygon" on tab 1, or "Edit Texture"

private:
    // A key held with the pointer event being handled.
    bool event_key(int mask) const { return (event_keys_ & mask) != 0; }
    int event_keys_ = 0;

    bool tool_is_select() const { return !ToolMode || ToolMode() == 0; }
    // The polygons of the selected group a band touches (skipping back faces when asked).
    std::vector<std::uint32_t> band_points(const BandCorners &c, bool skip_back);
    std::vector<std::uint32_t> band_polygons(const BandCorners &c, bool skip_back);
    // The clicked polygon of the selected group, or those a band touches.
    std::vector<std::uint32_t> touched_polygons(const BandCorners &c);
    // The entity clicked, or the visible top-level groups, cameras and lights a band holds a point of.
    void add_objects_under(const BandCorners &c);
    void pair_rule(bool tracks) { s_.ApplyPairRule(tracks); }

    SelectionState &s_;
    Viewports &views_;
    const SceneMarkers &markers_;
    WorkspaceTabs &tabs_;
    ActionUndoRedo_Stack &undo_;
    StatusServices &status_;
    BoundingBox &group_box_;
    SelectionView null_view_;
    SelectionView &view_;
    std::uint32_t red_pen_ = 0;
    DocumentEvents *events_ = nullptr;
};

}  // namespace braxel
