#pragma once
// What the pieces of the cameras part share: the document, the selection's commands, the camera
// markers, the viewports, and each other. The install makes them and links them here.
#include <cstdint>
#include <functional>
#include <string>

#include "host/editor_document.h"
#include "host/selection_state.h"
#include "host/workspace_tabs.h"
#include "undo/undo_stack.h"
#include "selection/selection_commands.h"

namespace braxel {

class CameraGrp;
class Viewports;
class CamTree;
class CamFrame;
class BkgFrame;
class CamDeletes;
class CamMenu;

class CamParts {
public:
    CamParts(EditorDocument &doc, SelectionCommands &select, CameraGrp &markers, Viewports *views)
        : doc(doc), select(select), markers(markers), views(views) {}
    CamParts(const CamParts &) = delete;
    CamParts &operator=(const CamParts &) = delete;

    EditorDocument &doc;
    SelectionCommands &select;
    CameraGrp &markers;
    Viewports *views;  // none in a window without viewports

    // The pieces, linked by the install.
    CamTree *tree = nullptr;
    CamFrame *cam_frame = nullptr;
    BkgFrame *bkg_frame = nullptr;
    CamDeletes *deletes = nullptr;
    CamMenu *menu = nullptr;

    // The selected track's points emptied and its centre taken again (the track-point selection
    // lives with the transform tools).
    std::function<void()> ResetTrackPoints;

    SelectionState &sel() { return select.state(); }
    WorkspaceTabs &tabs() { return select.tabs(); }
    WorkspaceTabsView &panels() { return select.tabs().view(); }
    // Every viewport drawn again (UpdateCameras).
    void repaint() { doc.repaint(); }
    void follow_up() { select.ThingsToDoOnSelectedEntityChange(); }
    void reset_track_points() {
        if (ResetTrackPoints) ResetTrackPoints();
    }
    // A change of the world that no undo record holds.
    void unrecorded_change() {
        if (ActionUndoRedo_Stack *u = doc.undo_stack()) u->MarkUnrecordedChange();
    }
    // The pair becomes (type, handle), the old one the previous pair.
    void select_pair(int type, std::uint32_t handle) {
        sel().SetPrevSelEntityToCurrSelEntity();
        sel().CurrSelEntityType = type;
        sel().CurrSelEntityHandle = handle;
    }
};

}  // namespace braxel
