/*
 * Takes and plays back the old state of polygon edits. The setters read fills, flags and
 * coordinates straight from the engine, so they must run before the edit changes them; only the
 * final coordinates are read afterwards. Undo and Redo then write through the engine and bring the
 * panel, the texture window, the selection or the group tree into step with the result. The
 * records reach all of these through the one MeshCommands they are bound to, so unregistering has
 * to come while that object still exists.
 */
#include "mesh/surface_records.h"

#include "engine/mesh_calls.h"
#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "groups/group_deletes.h"
#include "groups/group_tree.h"
#include "host/editor_document.h"
#include "host/status_services.h"
#include "host/texture_map_editor_link.h"
#include "mesh/mesh_commands.h"
#include "mesh/polygon_panel.h"
#include "mesh/polygon_records.h"
#include "selection/selection_commands.h"
#include "undo/undo_stack.h"

namespace braxel {

namespace {

constexpr ActionCode kCodes[] = {kActionChngTextureCoords, kActionChngPolRotatedProp, kActionChngPolLightDimu,
                                 kActionChngPolTranslucency, kActionChngPolTransIndx, kActionFlipPols,
                                 kActionDetachPols, kActionExtrude, kActionBevel, kActionCutPols};

// Handle 0 stands for no polygon and is turned away before the engine is asked.
bool alive(std::uint32_t polygon) { return polygon && engine::is_polygon(polygon) == 1; }

// The polygons a record acts on now: the live ones with their kept values.
template <class T, class F>
void for_live(const std::vector<std::uint32_t> &polygons, const std::vector<T> &values, F &&f) {
    // The two lists run in parallel: values needs an entry for each polygon, dead ones included,
    // because the index is not closed up when one is passed over.
    for (std::size_t i = 0; i < polygons.size(); ++i)
        if (alive(polygons[i])) f(polygons[i], values[i]);
}

template <class F>
void for_live(const std::vector<std::uint32_t> &polygons, F &&f) {
    for (std::uint32_t p : polygons)
        if (alive(p)) f(p);
}

}  // namespace

void register_surface_records(UndoRecordFactory &factory, MeshCommands &commands) {
    // The makers keep this pointer, not a copy, so the commands must outlive their registration.
    MeshCommands *m = &commands;
    factory.add(kActionChngTextureCoords, [m] { return std::make_unique<ActionChngTextureCoords>(*m); });
    factory.add(kActionChngPolRotatedProp, [m] { return std::make_unique<ActionChngPolRotatedProp>(*m); });
    factory.add(kActionChngPolLightDimu, [m] { return std::make_unique<ActionChngPolLightDimu>(*m); });
    factory.add(kActionChngPolTranslucency, [m] { return std::make_unique<ActionChngPolTranslucency>(*m); });
    factory.add(kActionChngPolTransIndx, [m] { return std::make_unique<ActionChngPolTrnsIndx>(*m); });
    factory.add(kActionFlipPols, [m] { return std::make_unique<ActionPolsFlip>(*m); });
    factory.add(kActionDetachPols, [m] { return std::make_unique<ActionDetachPols>(*m); });
    register_polygon_records(factory, commands);
    // Without a GroupDeletes, code 13 keeps whatever maker it had.
    if (GroupDeletes *d = m->Deletes)
        factory.add(kActionDeleteGrpPols, [d, m] { return std::make_unique<MeshDeleteGrpPols>(*d, *m); });
}

void unregister_surface_records(ActionUndoRedo_Stack &stack, GroupDeletes *deletes) {
    for (ActionCode code : kCodes) stack.Records.add(code, nullptr);
    if (deletes) stack.Records.add(kActionDeleteGrpPols, [deletes] { return std::make_unique<ActionDeleteGrpPols>(*deletes); });
    // The history counts from 1. A record still in it refers to the commands, so it is abandoned
    // rather than left to run later. MeshDeleteGrpPols needs its own cast because it derives from
    // the groups' delete record, not from MeshRecord.
    for (std::int32_t i = 1; i <= stack.count(); ++i)
        if (UndoRecord r = stack.at(i); r && (dynamic_cast<MeshRecord *>(r->object()) || dynamic_cast<MeshDeleteGrpPols *>(r->object())))
            r->object()->Abandon();
}

// --- 24: bitmap coordinates ------------------------------------------------------------------------

void ActionChngTextureCoords::SetPtsChangedToCurrSel() {
    for (std::uint32_t p : m_.state().SelPolsArray.items())
        for (std::uint32_t pt = engine::polygon_first_point(p); pt; pt = engine::point_next(pt)) {
            Points.push_back(pt);
            Owners.push_back(p);
        }
}

void ActionChngTextureCoords::SetPtsChangedToGiven(const std::vector<std::uint32_t> &points,
                                                   const std::vector<std::uint32_t> &owners) {
    Points = points;
    Owners = owners;
    // Keeps one owner for each point. With 3 points and 2 owners the third owner becomes 0, which
    // alive() rejects, so write() leaves that point alone; surplus owners are cut off.
    Owners.resize(Points.size(), 0);
}

std::vector<double> ActionChngTextureCoords::read() const {
    // Point i has its u at 2 * i and its v at 2 * i + 1. A dead point leaves 0, 0 in its place, so
    // the pairs after it keep their index.
    std::vector<double> out(Points.size() * 2, 0.0);
    // A point that died since it was recorded is passed over silently.
    for (std::size_t i = 0; i < Points.size(); ++i)
        if (engine::is_point(Points[i]) == 1) engine::point_bitmap_xy(Points[i], &out[2 * i]);
    return out;
}

void ActionChngTextureCoords::write(const std::vector<double> &coords) const {
    // Stops at the last whole pair: 3 points with 4 numbers write points 0 and 1 only, and a list
    // that was never extracted writes nothing. The owner must be alive as well as the point, since
    // the engine sets the coordinates for the pair of them.
    for (std::size_t i = 0; i < Points.size() && 2 * i + 1 < coords.size(); ++i)
        if (engine::is_point(Points[i]) == 1 && alive(Owners[i]))
            engine::point_set_bitmap_xy(Points[i], Owners[i], &coords[2 * i]);
}

void ActionChngTextureCoords::put(const std::vector<double> &coords) {
    write(coords);
    // The texture window is refreshed once, after the last point is written, and only when it is
    // loaded.
    if (m_.link().Loaded()) m_.link().SetupWithNewZoom();
}

// --- 32: rotated flag ------------------------------------------------------------------------------

void ActionChngPolRotatedProp::SetSelToCurrSel() {
    Polygons = m_.state().SelPolsArray.items();
    PrevFlags.clear();
    // Any answer other than 1 is kept as 0, so Undo only ever writes 0 or 1.
    for (std::uint32_t p : Polygons) PrevFlags.push_back(engine::polygon_is_rotated(p) == 1 ? 1 : 0);
}

void ActionChngPolRotatedProp::Undo() {
    PolygonPanel &panel = m_.panel();
    for_live(Polygons, PrevFlags, [](std::uint32_t p, int flag) {
        engine::polygon_set_rotated(p, flag);
        engine::polygon_is_valid(p);
    });
    // The box shows the first selected polygon's own flag again (the opposite of the new state
    // when there was none).
    int shown = PrevFlag ? 1 : 0;
    if (!Polygons.empty() && alive(Polygons[0])) shown = PrevFlags[0];
    panel.WriteRotated(shown);
}

void ActionChngPolRotatedProp::Redo() {
    // The new state is not stored: it is derived from PrevFlag, so that must be set before the
    // first Redo.
    int flag = PrevFlag ? 0 : 1;
    for_live(Polygons, [flag](std::uint32_t p) {
        engine::polygon_set_rotated(p, flag);
        engine::polygon_is_valid(p);
    });
    m_.panel().WriteRotated(flag);
}

// --- 33: light diminution --------------------------------------------------------------------------

void ActionChngPolLightDimu::SetSelToCurrSel() {
    Polygons = m_.state().SelPolsArray.items();
    Prev.clear();
    for (std::uint32_t p : Polygons) Prev.push_back(engine::polygon_light_diminution(p));
}

void ActionChngPolLightDimu::Undo() {
    for_live(Polygons, Prev, [](std::uint32_t p, double v) { engine::polygon_set_light_diminution(p, v); });
    double shown = PrevLightDimu;
    // Prev[0] belongs to the first polygon only; when that one is dead the box falls back to the
    // single value given to SetPrevLightDimu, even if later polygons are alive.
    if (!Polygons.empty() && alive(Polygons[0])) shown = Prev[0];
    m_.panel().WriteLightDimu(shown);
}

void ActionChngPolLightDimu::Redo() {
    for_live(Polygons, [this](std::uint32_t p) { engine::polygon_set_light_diminution(p, NewLightDimu); });
    m_.panel().WriteLightDimu(NewLightDimu);
}

// --- 34: filter glass ------------------------------------------------------------------------------

void ActionChngPolTranslucency::SetSelToCurrSel() {
    Polygons = m_.state().SelPolsArray.items();
    Prev.clear();
    // Only the low byte is kept, so an answer of -1 is stored as 255.
    for (std::uint32_t p : Polygons) Prev.push_back(engine::polygon_translucent(p) & 0xFF);
}

void ActionChngPolTranslucency::Undo() {
    PolygonPanel &panel = m_.panel();
    // The tag stands while the polygons and then the combo are set, and is cleared last; the combo
    // is set after the writes so that it follows the restored codes.
    panel.FilterTag = kDisableChange;
    for_live(Polygons, Prev, [](std::uint32_t p, int code) { engine::polygon_set_translucent(p, code & 0xFF); });
    panel.cmbPolFilter_SetAccordingToSelPol();
    panel.FilterTag.clear();
}

void ActionChngPolTranslucency::Redo() {
    PolygonPanel &panel = m_.panel();
    panel.FilterTag = kDisableChange;
    for_live(Polygons, [this](std::uint32_t p) { engine::polygon_set_translucent(p, NewTranslucency & 0xFF); });
    panel.cmbPolFilter_SetAccordingToSelPol();
    panel.FilterTag.clear();
}

// --- 35: transparent index -------------------------------------------------------------------------

void ActionChngPolTrnsIndx::SetSel_PolandFatherGrp(std::uint32_t polygon, std::uint32_t father) {
    // The record starts with this one polygon in its lists. SetAffectAllPolsWithSameMapNameFlag
    // reads Polygon and Father, so it has to be called after this.
    Polygon = polygon;
    Father = store_group(father);
    Polygons = {polygon};
    PrevAnimations = {engine::polygon_animation(polygon)};
    PrevBitmaps = {engine::polygon_bitmap(polygon)};
}

void ActionChngPolTrnsIndx::SetAffectAllPolsWithSameMapNameFlag(bool flag) {
    // False leaves the lists as they are; it does not bring them back to the single polygon.
    SameBitmap = flag;
    if (!flag) return;
    std::uint32_t bitmap = engine::polygon_bitmap(Polygon);
    // When the group is not found the lists stay empty, and Undo and Redo then refill no polygon.
    // Otherwise the starting polygon gets in through the walk like the others, as it shows the
    // bitmap being compared.
    std::uint32_t g = live_group(Father);
    Polygons.clear();
    PrevAnimations.clear();
    PrevBitmaps.clear();
    if (!g) return;
    for (std::uint32_t p = engine::group_first_polygon(g); p; p = engine::group_next_polygon(g, p))
        if (engine::polygon_bitmap(p) == bitmap) {
            Polygons.push_back(p);
            PrevAnimations.push_back(engine::polygon_animation(p));
            PrevBitmaps.push_back(engine::polygon_bitmap(p));
        }
}

void ActionChngPolTrnsIndx::show_index(int index) {
    PolygonPanel &panel = m_.panel();
    // Index -1 means no transparent colour: the swatch takes the button face colour and its button
    // is disabled.
    if (index == -1) {
        panel.WriteTransparentColour(kButtonFace);
        panel.WriteTransparentButtonEnabled(false);
        panel.WriteTransparency(0);
        return;
    }
    int red = 0, green = 0, blue = 0;
    if (alive(Polygon)) engine::bitmap_index_to_rgb(engine::polygon_bitmap(Polygon), index, red, green, blue);
    // Packs the colour with red in the lowest byte: 255, 128, 0 gives 255 + 32768 = 33023. If the
    // polygon is dead the three stay 0 and the swatch is black.
    panel.WriteTransparentColour(red + 256 * green + 65536 * blue);
    panel.WriteTransparentButtonEnabled(true);
    panel.WriteTransparency(1);
}

void ActionChngPolTrnsIndx::Undo() {
    // Each polygon gets its own fill back: its animation when it had one, else its bitmap.
    for (std::size_t i = 0; i < Polygons.size(); ++i) {
        if (!alive(Polygons[i])) continue;
        // The animation is tried first, so a polygon that had both gets the animation. One that
        // had neither keeps its present fill.
        if (PrevAnimations[i]) engine::polygon_set_animation(Polygons[i], PrevAnimations[i]);
        else if (PrevBitmaps[i]) engine::polygon_set_bitmap_fill(Polygons[i], PrevBitmaps[i]);
    }
    show_index(PrevIndx);
}

void ActionChngPolTrnsIndx::Redo() {
    if (alive(Polygon)) {
        // The new index is applied by loading the same bitmap again by name, and the one handle
        // goes to every listed polygon. An empty name or a failed load (0) leaves the fills alone,
        // while the panel still shows the new index.
        std::string name = engine::entity_name(engine::polygon_bitmap(Polygon));
        std::uint32_t bitmap = name.empty() ? 0 : engine::bitmap_load(name, NewIndx);
        if (bitmap) for_live(Polygons, [bitmap](std::uint32_t p) { engine::polygon_set_bitmap_fill(p, bitmap); });
    }
    show_index(NewIndx);
}

// --- 36: flip --------------------------------------------------------------------------------------

void ActionPolsFlip::flip() {
    // Undo and Redo both come here, relying on a second flip to reverse the first. Dead polygons
    // are dropped beforehand, so FlipPolygons gets live handles only.
    std::vector<std::uint32_t> live;
    for_live(Polygons, [&live](std::uint32_t p) { live.push_back(p); });
    m_.FlipPolygons(live);
}

// --- 42: detach ------------------------------------------------------------------------------------

void ActionDetachPols::SetDetachedPolsToCurrSel() { Polygons = m_.state().SelPolsArray.items(); }

void ActionDetachPols::select(std::uint32_t group) {
    SelectionState &s = m_.state();
    // The current handle has to be saved as the previous one before it is overwritten, and the
    // change handler runs only once both are set.
    s.SetPrevSelEntityToCurrSelEntity();
    s.CurrSelEntityHandle = group;
    m_.selection().ThingsToDoOnSelectedEntityChange();
    m_.status().UpdateStatusBar();
}

namespace {
void validate(std::uint32_t g) {
    // Lets callers pass the 0 of a group that was not found.
    if (!g) return;
    for (std::uint32_t p = engine::group_first_polygon(g); p; p = engine::group_next_polygon(g, p)) engine::polygon_is_valid(p);
}
}  // namespace

void ActionDetachPols::Undo() {
    std::uint32_t old_group = live_group(OldGrp), new_group = live_group(NewGrp);
    // The polygons leave the new group before it is deleted, so they do not go with it.
    for_live(Polygons, [old_group](std::uint32_t p) { engine::polygon_set_group(p, old_group); });
    if (new_group && m_.Deletes) m_.Deletes->FakeDeleteGroup(new_group);
    validate(old_group);
    select(old_group);
}

void ActionDetachPols::Redo() {
    std::uint32_t old_group = live_group(OldGrp), new_group = live_group(NewGrp);
    // Without the new group there is nowhere to move the polygons, so Redo ends before changing
    // anything, the selection included.
    if (!new_group) return;
    for_live(Polygons, [new_group](std::uint32_t p) { engine::polygon_set_group(p, new_group); });
    // Takes back the FakeDeleteGroup of Undo, putting the group under the document's root.
    if (m_.Deletes) m_.Deletes->UnDeleteGroup(new_group, m_.document().root_group());
    validate(old_group);
    validate(new_group);
    select(new_group);
}

// --- 13 with the tree nodes -------------------------------------------------------------------------

void MeshDeleteGrpPols::KeepNodes() { WithNodes = m_.WithNodes(DeletedPols); }

void MeshDeleteGrpPols::Undo() {
    // The polygons must be back first: live_handles drops the dead ones, so run earlier it would
    // judge polygons that are still deleted.
    ActionDeleteGrpPols::Undo();
    m_.PutBackNodes(live_handles(WithNodes, engine::is_polygon), live_group(ParentGrp));
}

void MeshDeleteGrpPols::Redo() {
    // Taken afresh at each Redo, as the tree may have gained or lost nodes since the last delete,
    // and before the base Redo removes the polygons.
    KeepNodes();
    ActionDeleteGrpPols::Redo();
}

}  // namespace braxel
