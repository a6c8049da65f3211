#pragma once
// The group edits against the real engine, installed as the main window installs them (the
// selection, the group tree, then the edits), on a small world:
//
//   root ─ A (two squares, red and green) ─ B (one white square) ─ C (hidden, one square) ─ D (one square)
//        ├ E (three squares: blue, blue, white)
//        └ F (no polygons)
//   a scene camera with its marker and a light with its marker.
//
// The colour dialog answers from a list; the document's history holds `history` records.
#include <deque>
#include <string>
#include <vector>

#include "editor/selection/selection_fixture.h"
#include "engine/selection_calls.h"
#include "groups/delete_records.h"
#include "groups/entity_kind_ops.h"
#include "groups/group_colour.h"
#include "groups/group_deletes.h"
#include "groups/group_edits_install.h"
#include "groups/group_tree.h"
#include "groups/groups_install.h"
#include "host/editor_context.h"
#include "host/workspace_tabs.h"
#include "locale/locale_resources.h"
#include "overlays/selection_overlays.h"
#include "selection/selection_commands.h"
#include "selection/selection_install.h"

namespace braxel::test {

struct ListChooser : ColourChooser {
    int choose_colour(int current) override {
        asked.push_back(current);
        if (answers.empty()) return -1;
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    std::deque<int> answers;
    std::vector<int> asked;
};

class GroupEditsTest : public SelectionWorldTest {
protected:
    explicit GroupEditsTest(int history = 20) {
        world.CountPolygons = [](std::uint32_t g) { return engine::number_of_polygons(g); };
        doc.make_undo_stack(history, menus);
        ctx.provide(views);
        ctx.provide(markers);
        ctx.provide(overlays);
        install_selection(ctx);
        install_groups(ctx);
        install_group_edits(ctx);
        select = ctx.part<SelectionCommands>();
        tree = ctx.part<GroupTree>();
        deletes = ctx.part<GroupDeletes>();
        colour = ctx.part<GroupColour>();
        tabs = ctx.part<WorkspaceTabs>();
        colour->set_chooser(&chooser);

        A = group("A");
        a0 = square(A, 0, 0, 10);
        a1 = square(A, 20, 0, 10);
        engine::polygon_set_color_fill(a0, 255, 0, 0);
        engine::polygon_set_color_fill(a1, 0, 255, 0);
        B = group("B", A);
        b0 = square(B, 0, 20, 10);
        engine::polygon_set_color_fill(b0, 255, 255, 255);
        C = group("C", B);
        square(C, 20, 20, 10);
        D = group("D", C);
        square(D, 40, 20, 10);
        engine::group_disable(C, 1);
        E = group("E");
        for (double x : {0.0, 20.0, 40.0}) square(E, x, 40, 10);
        std::vector<std::uint32_t> e = polygons_of(E);
        engine::polygon_set_color_fill(e[0], 0, 0, 255);
        engine::polygon_set_color_fill(e[1], 0, 0, 255);
        engine::polygon_set_color_fill(e[2], 255, 255, 255);
        F = group("F");
        camera = engine::camera_create("cam");
        engine::camera_set_save_flag(camera, 1);  // a scene camera the world saves
        markers.CameraGrps.Add(camera);
        double at[3] = {0, 0, 300};
        light = engine::light_create("lamp", at);
        markers.LightGrps.Add(light, 0);
        doc.events().world_loaded.publish();
    }
    ~GroupEditsTest() override { ctx.release(); }

    ActionUndoRedo_Stack &history() { return doc.undo(); }
    SelectionState &sel() { return doc.edit_selection(); }

    // The selection as the commands leave it: a group, or several entities.
    void select_group(std::uint32_t g) {
        sel().SetPrevSelEntityToCurrSelEntity();
        sel().CurrSelEntityType = kEntityGroup;
        sel().CurrSelEntityHandle = g;
        select->ThingsToDoOnSelectedEntityChange();
    }
    void select_several(const std::vector<std::uint32_t> &groups, const std::vector<std::uint32_t> &cameras,
                        const std::vector<std::uint32_t> &lights) {
        sel().SetPrevSelEntityToCurrSelEntity();
        MultipleSelection &m = sel().CurrentSelection;
        m.Reset();
        for (std::uint32_t c : cameras) m.AddCamHandles(c);
        for (std::uint32_t g : groups) m.AddGrpHandles(g);
        for (std::uint32_t l : lights) m.AddLightHandles(l);
        sel().CurrSelEntityType = kEntityMultiple;
        select->ThingsToDoOnSelectedEntityChange();
    }
    void edit_mode(const std::string &sub_mode) {
        tabs->SelectTab(1);
        tabs->ChooseObj(message(4));
        tabs->ChooseEditGeom(sub_mode);
    }

    void undo_last() { history().Pop()->object()->Undo(); }
    void redo_last() { history().GetRedoObj()->object()->Redo(); }
    // A recorded edit with nothing to undo.
    void push_other() { history().Push(std::make_shared<ActionUndoRedo>()); }

    // The tree mirrors the engine: every live enabled-or-hidden group under the root world has one
    // node under its father's node, labelled with its name, its image following its disabled flag;
    // no other group node.
    void expect_tree_mirrors_engine() {
        std::size_t expected = 0;
        for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g)) {
            if (g == root || !in_world(g)) {
                EXPECT_FALSE(tree->HasGroupNode(g)) << engine::entity_name(g);
                continue;
            }
            ++expected;
            const TreeNode *n = tree->FindGroupNode(g);
            ASSERT_NE(n, nullptr) << engine::entity_name(g);
            EXPECT_EQ(n->text, engine::entity_name(g));
            EXPECT_EQ(n->image, engine::group_is_disabled(g) == 1 ? kGroupHiddenImage : kGroupImage);
            std::uint32_t father = engine::group_father(g);
            EXPECT_EQ(n->parent, father == root ? std::string() : group_key(father)) << engine::entity_name(g);
        }
        EXPECT_EQ(tree->nodes().size(), expected);
    }
    // Whether the group hangs below the root group.
    bool in_world(std::uint32_t g) {
        for (std::uint32_t f = engine::group_father(g); f; f = engine::group_father(f))
            if (f == root) return true;
        return false;
    }
    std::array<int, 3> colour_of(std::uint32_t p) {
        std::array<int, 3> c{};
        engine::polygon_color(p, c[0], c[1], c[2]);
        return c;
    }

    bool box_mode = true;
    SelectionOverlays overlays{views, world, box_mode, 0, 0};
    EditorContext ctx{doc, view, store, status};
    ListChooser chooser;
    SelectionCommands *select = nullptr;
    GroupTree *tree = nullptr;
    GroupDeletes *deletes = nullptr;
    GroupColour *colour = nullptr;
    WorkspaceTabs *tabs = nullptr;
    std::uint32_t A = 0, B = 0, C = 0, D = 0, E = 0, F = 0, camera = 0, light = 0;
    std::uint32_t a0 = 0, a1 = 0, b0 = 0;  // A's own squares, B's square
};

}  // namespace braxel::test
