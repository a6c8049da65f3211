#include "shell/selection_window_install.h"

#include "engine/world_calls.h"
#include "errors/trail.h"
#include "geometry/painters.h"
#include "files/gallery_drops.h"
#include "groups/group_records.h"
#include "groups/group_tree.h"
#include "host/editor_context.h"
#include "host/entity_kind.h"
#include "selection/selection_commands.h"
#include "undo/undo_stack.h"
#include "viewports/scene_camera_views.h"
#include "viewports/viewports.h"

namespace braxel {

std::vector<ListedEntity> TreeSelectionSources::groups() {
    std::vector<ListedEntity> out;
    if (!tree_) return out;
    for (std::uint32_t g : tree_->TopLevelGroups())
        out.push_back({tree_->FindGroupNode(g)->text, g, tree_->IsGrpHidden(g)});
    return out;
}

// LATER(cameras): the children of the camera tree's "CAMERA" node, hidden by its marks; until the
// tree comes, the engine's scene cameras (those saved with the world) by their names.
std::vector<ListedEntity> TreeSelectionSources::cameras() {
    std::vector<ListedEntity> out;
    for (std::uint32_t c = engine::camera_first(); c; c = engine::camera_next(c))
        if (engine::camera_save_flag(c) == 1)
            out.push_back({GetEntityName(c), c, select_.IsCamHidden && select_.IsCamHidden(c)});
    return out;
}

// The engine's lights saved with the world (those the light tree lists), hidden by the tree's marks.
std::vector<ListedEntity> TreeSelectionSources::lights() {
    std::vector<ListedEntity> out;
    for (std::uint32_t l = engine::light_first(); l; l = engine::light_next(l))
        if (engine::light_save_flag(l) == 1)
            out.push_back({GetEntityName(l), l, select_.IsLightHidden && select_.IsLightHidden(l)});
    return out;
}

void TreeSelectionSources::highlight_group(std::uint32_t group) {
    if (tree_ && tree_->HasGroupNode(group)) tree_->nodes().select(group_key(group), true);
}

void TreeSelectionSources::attach(std::uint32_t target, const std::vector<std::uint32_t> &children) {
    for (std::uint32_t child : children) {
        if (tree_ && tree_->HasGroupNode(child)) tree_->RemoveGroupNode(child);
        engine::group_set_father(child, target);
    }
    // The target's node made again at the end of the top level, with every group below it.
    if (tree_ && tree_->HasGroupNode(target)) {
        TreeNode old = *tree_->FindGroupNode(target);
        tree_->RemoveGroupNode(target);
        tree_->nodes().add("", old.key, old.text, old.image);
        tree_->PopulateRecursive(target);
    }
    select_.selected_group_box().Initialize(target);
    select_.ThingsToDoOnSelectedEntityChange();
    ActionUndoRedo_Stack &undo = doc_.undo();
    UndoRecord record = undo.Records.make(kActionChngFatherGrp);
    if (auto *action = record->object_as<ActionChangeFatherGrp>()) {
        action->SetParentGrps(doc_.root_group(), target, 0);
        action->SetChildGrps(children, static_cast<std::int32_t>(children.size()));
    }
    undo.Push(record);
}

SelectionWindow *install_selection_window(EditorContext &ctx, SelectionWindowView *view) {
    SelectionCommands *select = ctx.part<SelectionCommands>();
    if (!select) return nullptr;
    EditorDocument &doc = ctx.document();
    auto &sources = ctx.make<TreeSelectionSources>(doc, ctx.part<GroupTree>(), *select);
    Viewports *views = ctx.part<Viewports>();
    SelectionWindow &window = ctx.make<SelectionWindow>(select, views, sources);
    // The viewport pop-up's Camera item: a scene camera for the viewport whose label was clicked.
    if (views && view)
        ctx.commands().add({"mnuWinViewCam", 282, "", {}, [&window, views, view] {
                                trap_report("Form1", "mnuWinViewCam_Click", [&] {
                                    window.SetSelectionType(false, true, false, true, kChooseViewportCamera, 0);
                                    window.MenuIndex = views->MenuIndex;
                                    view->show_selection_window(window);
                                });
                            }});
    return &window;
}

void link_gallery_records(EditorContext &ctx) {
    GalleryDrops *drops = ctx.part<GalleryDrops>();
    SelectionCommands *select = ctx.part<SelectionCommands>();
    if (drops && select) drops->SelGrpBndBox = &select->selected_group_box();
}

}  // namespace braxel
