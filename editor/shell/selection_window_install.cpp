#include "shell/selection_window_install.h"

#include <functional>
#include <string>

#include "cameras/cam_tree.h"
#include "engine/world_calls.h"
#include "errors/trail.h"
#include "geometry/painters.h"
#include "files/gallery_drops.h"
#include "groups/group_records.h"
#include "groups/group_tree.h"
#include "host/editor_context.h"
#include "host/entity_kind.h"
#include "host/keyed_tree.h"
#include "host/visibility_services.h"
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

namespace {

// The children of a tree's root node, first to last: each node's text, the handle its key ends
// with (after the kind word) and its hidden mark.
std::vector<ListedEntity> children_of(const KeyedTree &tree, const std::string &root, std::size_t word,
                                      const std::function<bool(std::uint32_t)> &hidden) {
    std::vector<ListedEntity> out;
    const TreeNode *top = tree.find(root);
    if (!top) return out;
    for (const std::string &key : top->children) {
        auto h = static_cast<std::uint32_t>(std::stoul(key.substr(word)));
        out.push_back({tree.at(key).text, h, hidden && hidden(h)});
    }
    return out;
}

// The engine's entities of one kind saved with the world, by their names (a window without the
// kind's tree).
std::vector<ListedEntity> saved_of(std::uint32_t (*first)(), std::uint32_t (*next)(std::uint32_t),
                                   int (*save_flag)(std::uint32_t), const std::function<bool(std::uint32_t)> &hidden) {
    std::vector<ListedEntity> out;
    for (std::uint32_t e = first(); e; e = next(e))
        if (save_flag(e) == 1) out.push_back({GetEntityName(e), e, hidden && hidden(e)});
    return out;
}

}  // namespace

TreeSelectionSources::TreeSelectionSources(EditorContext &ctx, GroupTree *tree, SelectionCommands &select)
    : ctx_(ctx), doc_(ctx.document()), tree_(tree), select_(select) {}

// The children of the camera tree's "CAMERA" node ("Camera" and the handle), hidden by its marks.
std::vector<ListedEntity> TreeSelectionSources::cameras() {
    if (CamTree *cams = ctx_.part<CamTree>())
        return children_of(cams->nodes(), kCameraRootKey, 6, [cams](std::uint32_t c) { return cams->CamHidden(c); });
    return saved_of(engine::camera_first, engine::camera_next, engine::camera_save_flag, select_.IsCamHidden);
}

// The children of the light tree's "LIGHT" node ("Light" and the handle), hidden by its marks.
std::vector<ListedEntity> TreeSelectionSources::lights() {
    VisibilityServices *vis = ctx_.part<VisibilityServices>();
    if (vis && vis->LightNodes) return children_of(*vis->LightNodes, "LIGHT", 5, select_.IsLightHidden);
    return saved_of(engine::light_first, engine::light_next, engine::light_save_flag, select_.IsLightHidden);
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
        const TreeNode &old = *tree_->FindGroupNode(target);
        const std::string key = old.key, text = old.text, image = old.image;
        tree_->RemoveGroupNode(target);
        tree_->nodes().add("", key, text, image);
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
    auto &sources = ctx.make<TreeSelectionSources>(ctx, ctx.part<GroupTree>(), *select);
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
