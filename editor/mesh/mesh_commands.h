#pragma once
// The commands of the edit-geometry panel: Flip, Delete and Detach of the selected polygons, the
// point frame's Delete, and Planar Map of the edit-texture frame. The flip of a list and the three
// procedures on a list of polygons (taken out, put back, destroyed) are public: the undo records
// and the cut tool call them too. The procedures on a list are the groups' (groups/polygon_deletes.h,
// the delete record being the groups'); these add the polygons' tree nodes.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace braxel {

namespace engine {
struct PointSurfaces;
}

class EditorDocument;
class SelectionCommands;
class SelectionState;
class PolygonPanel;
class StatusServices;
class GroupDeletes;
class GroupTree;
class TextureMapEditorLink;
class SmoothCommands;
class WeldCommand;
class ExtrudeBevelSpinners;
class CutTool;

// Asks for the name of the group Detach makes; an empty answer (Cancel too) ends the command.
class DetachNameAsker {
public:
    virtual ~DetachNameAsker() = default;
    virtual std::string ask_name(const std::string &prompt, const std::string &title) = 0;
};

// The planar mapping's options: the plane's normal along X, Y, Z, or the selection's mean normal.
enum MappingOption { kMapX = 0, kMapY = 1, kMapZ = 2, kMapAveraged = 3 };

class MeshCommands {
public:
    MeshCommands(EditorDocument &doc, SelectionCommands &select, PolygonPanel &panel, StatusServices &status,
                 TextureMapEditorLink &link);
    ~MeshCommands();
    MeshCommands(const MeshCommands &) = delete;
    MeshCommands &operator=(const MeshCommands &) = delete;

    // Parts installed before the mesh (none in a window without them).
    GroupDeletes *Deletes = nullptr;
    GroupTree *Tree = nullptr;
    DetachNameAsker *Asker = nullptr;
    // The smoothing group's and the weld group's handlers (made at install beside these).
    SmoothCommands *Smooth = nullptr;
    WeldCommand *Weld = nullptr;
    // The extrude and bevel spin boxes' handlers.
    ExtrudeBevelSpinners *ExtBvl = nullptr;
    // The cut tool (none in a window without viewports).
    CutTool *Cut = nullptr;

    EditorDocument &document() { return doc_; }
    SelectionCommands &selection() { return select_; }
    SelectionState &state();
    PolygonPanel &panel() { return panel_; }
    StatusServices &status() { return status_; }
    TextureMapEditorLink &link() { return link_; }

    // Lists of polygons (entries in order).
    void FlipPolygons(const std::vector<std::uint32_t> &polygons);
    void FakeDeletePols(const std::vector<std::uint32_t> &polygons);
    void UnDeletePols(const std::vector<std::uint32_t> &polygons, std::uint32_t group);
    void DeletePolsPermanently(const std::vector<std::uint32_t> &polygons);
    // The "Pol" node of each polygon put back under the group's node with the polygon's name (a
    // polygon that has its node, or a group without a node, is passed over). UnDeletePols puts back
    // the nodes FakeDeletePols took.
    void PutBackNodes(const std::vector<std::uint32_t> &polygons, std::uint32_t group);
    // The polygons of the list whose node the tree shows now.
    std::vector<std::uint32_t> WithNodes(const std::vector<std::uint32_t> &polygons) const;

    // The panels' buttons.
    void cmdFlipPol_Click();
    void cmdDeletePol_Click();
    void cmdEditPtDelete_Click();
    void cmdDetachPols_Click();

    // The edit-texture frame: the chosen option ("X" at start) and Planar Map.
    int MappingNormal = kMapX;
    void opnNormal_Click(int option) { MappingNormal = option; }
    void cmdPlanarMap_Click();
    // The mapping of the selected polygons by the option, recorded as one step; an error puts back
    // every coordinate it wrote and is raised with nothing recorded.
    void PlanarMap(int option);

private:
    void remove_node(std::uint32_t polygon);
    std::unordered_set<std::uint32_t> taken_nodes_;
    // Flip's buffer of point values, kept from one flip to the next: a large selection's values
    // fill megabytes, which a fresh buffer would take from the system page by page at every flip.
    std::unique_ptr<engine::PointSurfaces> flip_values_;

    EditorDocument &doc_;
    SelectionCommands &select_;
    PolygonPanel &panel_;
    StatusServices &status_;
    TextureMapEditorLink &link_;
};

}  // namespace braxel
