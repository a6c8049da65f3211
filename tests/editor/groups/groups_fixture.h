#pragma once
// The groups' install over the selection's commands and the document's history, against the real
// engine, on an empty loaded world. The groups' widgets are the recording view the install makes;
// the tree's widget is a recorder that checks the tree's calls arrive in a consistent order.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/selection/selection_fixture.h"
#include "engine/selection_calls.h"
#include "geometry/painters.h"
#include "groups/group_commands.h"
#include "groups/group_records.h"
#include "groups/group_tree.h"
#include "groups/groups_install.h"
#include "groups/groups_view.h"
#include "host/editor_context.h"
#include "host/workspace_tabs.h"
#include "selection/selection_commands.h"
#include "selection/selection_records.h"
#include "undo/undo_commands.h"

namespace braxel::test {

template <std::int32_t History>
class GroupsTestOf : public SelectionWorldTest {
protected:
    GroupsTestOf() {
        register_selection_records(doc.undo().Records, cmds);
        cmds.set_events(&events);
        ctx.provide(cmds);
        install_groups(ctx);
        tree = ctx.part<GroupTree>();
        gc = ctx.part<GroupCommands>();
        gv = ctx.part<RecordingGroupsView>();
        // The world's life now keeps the document's history.
        worlds = std::make_unique<WorldLife>(world, views, markers, view, status, doc.undo(), events);
        EXPECT_TRUE(worlds->LoadWorld(fixture("empty.wld")));
        root = world.RootGroup;
    }
    ~GroupsTestOf() override { ctx.release(); }

    SelectionState &sel() { return doc.edit_selection(); }
    // The Edit menu's Undo and Redo.
    struct Host : UndoCommandHost {
        void SetMousePtrToHourGlass(bool) override {}
        void UpdateCameras() override {}
        void SetCaption() override {}
    } host;
    void undo_step() { mnuUndo_Click(history(), host); }
    void redo_step() { mnuRedo_Click(history(), host); }
    // The errors reported so far.
    int error_count() const {
        std::string text = log_text();
        int n = 0;
        for (std::size_t at = text.find("Unexpected error"); at != std::string::npos; at = text.find("Unexpected error", at + 1)) ++n;
        return n;
    }
    ActionUndoRedo_Stack &history() { return doc.undo(); }

    // A group under the root (or a father) with `polygons` triangles of its own.
    std::uint32_t make(const std::string &name, std::uint32_t father = 0, int polygons = 0) {
        std::uint32_t g = group(name, father);
        for (int i = 0; i < polygons; ++i) square(g, 10.0 * i, 0, 5);
        return g;
    }
    void hide(std::uint32_t g) { engine::group_disable(g, 1); }
    void populate() { tree->Populate(); }
    std::string name(std::uint32_t h) { return engine::entity_name(h); }
    std::uint32_t named(const std::string &n) { return engine::group_by_name(n); }
    std::uint32_t father(std::uint32_t g) { return engine::group_father(g); }
    std::string label(std::uint32_t g) {
        const TreeNode *n = tree->FindGroupNode(g);
        return n ? n->text : "<no node>";
    }
    // The key of a group's parent node ("" top level), or "<no node>".
    std::string parent_node(std::uint32_t g) {
        const TreeNode *n = tree->FindGroupNode(g);
        return n ? std::string(n->parent) : "<no node>";
    }
    void select_group(std::uint32_t g) {
        sel().SetPrevSelEntityToCurrSelEntity();
        sel().CurrSelEntityType = kEntityGroup;
        sel().CurrSelEntityHandle = g;
        cmds.ThingsToDoOnSelectedEntityChange();
    }
    void select_groups(const std::vector<std::uint32_t> &groups) {
        sel().SetPrevSelEntityToCurrSelEntity();
        sel().CurrentSelection.Reset();
        for (std::uint32_t g : groups) sel().CurrentSelection.AddGrpHandles(g);
        sel().CurrSelEntityType = kEntityMultiple;
        cmds.ThingsToDoOnSelectedEntityChange();
    }
    std::vector<std::uint32_t> polygons_in(std::uint32_t g) {
        std::vector<std::uint32_t> out;
        for (std::uint32_t p : polygons_of(g))
            if (engine::polygon_group(p) == g) out.push_back(p);
        return out;
    }
    // The groups whose father is `f`, in the engine's list order.
    std::vector<std::uint32_t> children_in_list_order(std::uint32_t f) {
        std::vector<std::uint32_t> out;
        for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g))
            if (g != root && engine::group_father(g) == f) out.push_back(g);
        return out;
    }
    // Every group below the root, walked from the engine.
    std::vector<std::uint32_t> groups_below_root() {
        std::vector<std::uint32_t> out;
        for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g))
            if (g != root && engine::group_included_in(g, root) == 1) out.push_back(g);
        return out;
    }
    // The tree mirrors the engine: a node per group below the root under its father's node, label
    // the engine name, image the disabled flag; no other group node.
    void expect_tree_mirrors_engine(const std::string &when = "") {
        std::size_t groups = 0;
        for (std::uint32_t g : groups_below_root()) {
            ++groups;
            const TreeNode *n = tree->FindGroupNode(g);
            ASSERT_NE(n, nullptr) << when << " no node for " << name(g);
            std::uint32_t f = father(g);
            EXPECT_EQ(n->parent, f == root ? std::string() : group_key(f)) << when << " " << name(g);
            EXPECT_EQ(n->text, name(g)) << when;
            EXPECT_EQ(n->image, engine::group_is_disabled(g) == 1 ? kGroupHiddenImage : kGroupImage) << when << " " << name(g);
        }
        EXPECT_EQ(tree->nodes().size(), groups) << when;
    }

    bool history_made = (doc.make_undo_stack(History, menus), true);
    NullWorkspaceTabsView tabs_view;
    WorkspaceTabs tabs{tabs_view, world};
    BoundingBox group_box;
    SelectionCommands cmds{doc.edit_selection(), views, markers, tabs, doc.undo(), status, group_box};
    EditorContext ctx{doc, view, store, status};
    GroupTree *tree = nullptr;
    GroupCommands *gc = nullptr;
    RecordingGroupsView *gv = nullptr;
};

using GroupsTest = GroupsTestOf<20>;

}  // namespace braxel::test
