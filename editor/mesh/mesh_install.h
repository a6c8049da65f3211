#pragma once
// Installs the mesh editing: the polygon frame's panel with its name box and surface edits, the
// commands of the polygon and point frames (extrude, bevel, the cut tool, smoothing and weld too) and of the edit-texture frame,
// and their undo records, over the selection and the group edits (installed before).
namespace braxel {

class EditorContext;
class PolygonPanelView;
class DetachNameAsker;
class WeldMessages;
class CutToolView;

// What the mesh needs of the main window's widgets.
class MeshPanelsView {
public:
    virtual ~MeshPanelsView() = default;
    virtual PolygonPanelView *polygon_panel_view() = 0;
    virtual DetachNameAsker *detach_asker() = 0;
    // The weld's information boxes; none: not shown.
    virtual WeldMessages *weld_messages() { return nullptr; }
    // The cut tool's rubber line and button; none: not shown.
    virtual CutToolView *cut_tool_view() { return nullptr; }
};

void install_mesh(EditorContext &ctx);

}  // namespace braxel
