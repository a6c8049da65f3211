#pragma once
// The cameras part installed as the main window installs it (the selection, the groups and their
// edits, then the cameras), against the real engine, on an empty loaded world. The widgets are the
// recording stand-ins the install makes; the bitmap dialog answers from a list.
#include <deque>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "cameras/bkg_frame.h"
#include "cameras/cam_deletes.h"
#include "cameras/cam_frame.h"
#include "cameras/cam_menu.h"
#include "cameras/cam_parts.h"
#include "cameras/cam_tree.h"
#include "cameras/cameras_install.h"
#include "editor/selection/selection_fixture.h"
#include "engine/camera_calls.h"
#include "engine/entity_calls.h"
#include "engine/selection_calls.h"
#include "groups/group_edits_install.h"
#include "groups/group_deletes.h"
#include "groups/groups_install.h"
#include "host/editor_context.h"
#include "overlays/selection_overlays.h"
#include "selection/selection_install.h"
#include "undo/undo_commands.h"
#include "viewports/scene_camera_views.h"

namespace braxel::test {

struct ListBitmapChooser : BitmapFileChooser {
    std::string GetOpenedBitmapFile(bool) override {
        ++asked;
        if (answers.empty()) return {};
        std::string a = answers.front();
        answers.pop_front();
        return a;
    }
    std::deque<std::string> answers;
    int asked = 0;
};

class CamerasTest : public SelectionWorldTest {
protected:
    explicit CamerasTest(int history = 20) {
        doc.make_undo_stack(history, menus);
        ctx.provide(views);
        ctx.provide(markers);
        ctx.provide(overlays);
        install_selection(ctx);
        install_groups(ctx);
        install_group_edits(ctx);
        install_cameras(ctx);
        tree = ctx.part<CamTree>();
        frame = ctx.part<CamFrame>();
        bkg = ctx.part<BkgFrame>();
        menu = ctx.part<CamMenu>();
        deletes = ctx.part<CamDeletes>();
        select = ctx.part<SelectionCommands>();
        menu_view = ctx.part<RecordingCamMenuView>();
        frame_view = ctx.part<RecordingCamFrameView>();
        bkg_view = ctx.part<RecordingBkgFrameView>();
        menu->Chooser = bkg->Chooser = &chooser;
        // The world's life now keeps the document's history.
        worlds = std::make_unique<WorldLife>(world, views, markers, view, status, doc.undo(), events);
        EXPECT_TRUE(worlds->LoadWorld(fixture("empty.wld")));
        root = world.RootGroup;
    }
    ~CamerasTest() override { ctx.release(); }

    // A picture the engine may write its cache beside.
    std::string bitmap() const { return pictures.copy_in(std::string(VX_FIXTURES_DIR) + "/pictures/colour24.bmp"); }
    vxtest::scratch_dir pictures;

    ActionUndoRedo_Stack &history() { return doc.undo(); }
    SelectionState &sel() { return doc.edit_selection(); }
    struct Host : UndoCommandHost {
        void SetMousePtrToHourGlass(bool) override {}
        void UpdateCameras() override {}
        void SetCaption() override {}
    } host;
    void undo_step() { mnuUndo_Click(history(), host); }
    void redo_step() { mnuRedo_Click(history(), host); }
    void push_other() { history().Push(std::make_shared<ActionUndoRedo>()); }

    // Entities made in the engine, as a loaded world holds them (the tree is filled afterwards).
    std::uint32_t cam(const std::string &name, int save_flag = 1) {
        std::uint32_t c = engine::camera_create(name);
        engine::camera_set_save_flag(c, save_flag);
        return c;
    }
    std::uint32_t track(const std::string &name) {
        const double points[] = {0, 0, 0, 100, 0, 0, 100, 100, 0};
        return engine::track_create(name, true, points, 3);
    }
    std::uint32_t background(const std::string &name) {
        return engine::background_create(name, engine::bitmap_load(bitmap(), -1));
    }
    // The tree filled again, as after an added world.
    void refill() { events.entities_changed.publish(); }

    // The node's keys under a root, in order.
    std::vector<std::string> children(const char *root_key) { return tree->nodes().children(root_key); }
    std::string label(int type, std::uint32_t h) {
        const TreeNode *n = tree->nodes().find(cam_tree_key(type, h));
        return n ? n->text : "<no node>";
    }
    // A click on a node with the button last pressed on the tree.
    void click(const std::string &key, int button = 1) {
        tree->MouseDown(button);
        tree->nodes().select(key);
        tree->NodeClick(key);
        tree->MouseUp(button);
    }
    void click(int type, std::uint32_t h, int button = 1) { click(cam_tree_key(type, h), button); }
    std::pair<int, std::uint32_t> pair() const { return {doc.selection().CurrSelEntityType, doc.selection().CurrSelEntityHandle}; }
    std::pair<int, std::uint32_t> prev() const { return {doc.selection().PrevSelEntityType, doc.selection().PrevSelEntityHandle}; }
    bool marker_enabled(std::uint32_t c) {
        std::uint32_t m = markers.CameraGrps.GetCamGrp(c);
        return m && engine::group_is_disabled(m) == 0;
    }
    int errors_reported() const {
        std::string text = log_text();
        int n = 0;
        for (std::size_t at = text.find("Unexpected error"); at != std::string::npos; at = text.find("Unexpected error", at + 1)) ++n;
        return n;
    }

    bool box_mode = true;
    SelectionOverlays overlays{views, world, box_mode, 0, 0};
    EditorContext ctx{doc, view, store, status};
    ListBitmapChooser chooser;
    CamTree *tree = nullptr;
    CamFrame *frame = nullptr;
    BkgFrame *bkg = nullptr;
    CamMenu *menu = nullptr;
    CamDeletes *deletes = nullptr;
    SelectionCommands *select = nullptr;
    RecordingCamMenuView *menu_view = nullptr;
    RecordingCamFrameView *frame_view = nullptr;
    RecordingBkgFrameView *bkg_view = nullptr;
};

}  // namespace braxel::test
