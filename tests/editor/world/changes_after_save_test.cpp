// Work done between a Save and the next Close is neither undone by halves nor dropped unasked:
// Planar Map's Undo gives back the coordinates the polygons had, light maps computed on a world
// just saved make Close ask, and a camera made while another is selected is a new camera of its
// own, shown in the panel and saved where it was made.
#include <gtest/gtest.h>

#include "cameras/cam_frame.h"
#include <filesystem>
#include <functional>
#include <map>

#include "editor/support/failing_engine_write.h"
#include "editor/support/failing_move.h"
#include "editor/world/round_trip_fixture.h"
#include "support/file_paths.h"
#include "support/folder_snapshot.h"
#include "support/mounted_tmpfs.h"
#include "undo/undo_commands.h"

namespace braxel::test {
namespace {

class ChangesAfterSaveTest : public WorldRoundTripTest {
protected:
    struct Host : UndoCommandHost {
        void SetMousePtrToHourGlass(bool) override {}
        void UpdateCameras() override {}
        void SetCaption() override {}
    } host;
    void edit_undo() { mnuUndo_Click(doc.undo(), host); }
    void edit_redo() { mnuRedo_Click(doc.undo(), host); }

    std::vector<double> coordinates(std::uint32_t g) {
        std::vector<double> out;
        for (std::uint32_t p : polygons_of(g))
            for (std::uint32_t pt : points_of(p)) {
                double uv[2];
                engine::point_bitmap_xy(pt, uv);
                out.insert(out.end(), uv, uv + 2);
            }
        return out;
    }
    std::string save_as(const std::string &name) {
        std::string path = dir.file(name);
        files_ui.save_answers = {path};
        world_files->mnuSaveAs_Click();
        return path;
    }
    static std::map<std::string, std::string> files_below(const std::string &folder) {
        return vxtest::snapshot_of(
            folder, [](const std::filesystem::path &p) { return p.extension() == ".bmp_swap"; }, vxtest::links::followed);
    }
    // A lit box saved as `name` (below the scratch folder), its light maps then computed: the
    // world as saved.
    WorldRecords lit_box_saved_then_mapped(const std::string &name) {
        std::filesystem::create_directories(GetFolderFromPath(dir.file(name)));
        new_world();
        create(1);
        run("mnuOmnidirectional");
        save_as(name);
        EXPECT_FALSE(doc.undo().SaveRequired());
        const WorldRecords saved = read_world_records(world.RootGroup);
        maps_view->script = [](LightMapDialog &d) { d.Compute(); };
        run("mnuLightMaps");
        answer_boxes(vxp::box_ok);
        return saved;
    }
    // The light maps in the order the fault (FailingMove or FailingEngineWrite) sees them in a good
    // Ctrl+S of a lit box just mapped.
    template <class Fault> std::vector<std::string> maps_in_order() {
        lit_box_saved_then_mapped("order/lit.wld");
        Fault none;
        world_files->mnuSave_Click();
        EXPECT_FALSE(doc.undo().SaveRequired());
        std::vector<std::string> maps;
        for (const std::string &picture : none.pictures)
            if (picture.rfind("LIGHTMAP", 0) == 0) maps.push_back(picture);
        return maps;
    }
    // A lit box saved as `folder`/lit.wld, its maps computed, then Ctrl+S with the fault at `file`:
    // it fails, the box naming `named`, and keeps the world as saved.
    template <class Fault> void lit_save_failing_at(const std::string &folder, const std::string &file, const std::string &named) {
        const WorldRecords saved = lit_box_saved_then_mapped(folder + "/lit.wld");
        const auto before = files_below(dir.file(folder));
        expect_save_fails_and_keeps(dir.file(folder + "/lit.wld"), named, saved, before, [&] {
            Fault failing(file);
            world_files->mnuSave_Click();
        });
    }
    // `save` (a Ctrl+S of the world at `path` under a fault) fails: one box names the save, then
    // `named` (the file as it was to lie, with its reason); the world stays unsaved, its title as
    // it was; the folder holds what it held before (`before`), nothing of the save left; and the
    // world opens again as it was saved.
    void expect_save_fails_and_keeps(const std::string &path, const std::string &named, const WorldRecords &saved,
                                     const std::map<std::string, std::string> &before, const std::function<void()> &save) {
        const std::string caption = view.caption;
        save();
        EXPECT_TRUE(doc.undo().SaveRequired());
        EXPECT_EQ(view.caption, caption);
        ASSERT_EQ(box_texts().size(), 1u);
        EXPECT_EQ(box_texts()[0].rfind("Error Saving World\n" + path + "\n", 0), 0u) << box_texts()[0];
        EXPECT_NE(box_texts()[0].find(named), std::string::npos) << box_texts()[0];
        EXPECT_NE(box_texts()[0].find("(No space left on device)"), std::string::npos) << box_texts()[0];
        const std::string folder = GetFolderFromPath(path);
        EXPECT_EQ(files_below(folder), before);
        for (const auto &e : std::filesystem::recursive_directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            EXPECT_NE(name.rfind("BraxeltmpDir", 0), 0u) << e.path();
            EXPECT_NE(name.rfind(".vxsave~", 0), 0u) << e.path();
        }
        doc.undo().SetSaveMarker();  // Close asks nothing
        world_files->mnuCloseFile_Click();
        files_ui.answers = {path};
        world_files->mnuOpenFile_Click();
        ASSERT_TRUE(world.WorldLoaded);
        EXPECT_EQ(compare_world_records(saved, read_world_records(world.RootGroup), kTextPrecision), "");
        doc.undo().SetSaveMarker();
    }
};

TEST_F(ChangesAfterSaveTest, PlanarMapUndoGivesBackTheCoordinatesBeforeIt) {
    enum { fresh, reopened, textured };
    for (int how : {fresh, reopened, textured}) {
        SCOPED_TRACE(how == fresh ? "in a new world" : how == reopened ? "in a reopened world" : "with a bitmap");
        new_world();
        std::uint32_t g = create(2);
        if (how == textured) {
            populate();
            tree->nodes().select(kMapRootKey);
            files_ui.answers = {picture("stone.bmp", palette(1), 8, 8)};
            TexturesTest::commands->mnuTextureNew_Click();
            select_group(g);
            TexturesTest::commands->cmdTextureApplyToSel_Click(0);
        }
        if (how == reopened) {
            std::string path = save_as("mapped.wld");
            world_files->mnuCloseFile_Click();
            files_ui.answers = {path};
            world_files->mnuOpenFile_Click();
            root = world.RootGroup;
            g = engine::group_by_name("Sphere01");
            ASSERT_NE(g, 0u);
        }
        boxes->clear();
        std::vector<double> before = coordinates(g);
        select_polygons(g, polygons_of(g));
        for (int option : {kMapZ, kMapAveraged}) {
            mesh->opnNormal_Click(option);
            mesh->cmdPlanarMap_Click();
            std::vector<double> mapped = coordinates(g);
            EXPECT_NE(mapped, before);
            edit_undo();
            EXPECT_EQ(coordinates(g), before) << "option " << option;
            edit_redo();
            EXPECT_EQ(coordinates(g), mapped) << "option " << option;
            edit_undo();
        }
        EXPECT_EQ(box_texts(), std::vector<std::string>{});
        doc.undo().SetSaveMarker();  // the next world's New asks nothing
    }
}

TEST_F(ChangesAfterSaveTest, LightMapsOnAWorldJustSavedMakeCloseAsk) {
    new_world();
    create(1);
    run("mnuOmnidirectional");
    save_as("lit.wld");
    ASSERT_FALSE(doc.undo().SaveRequired());
    maps_view->script = [](LightMapDialog &d) { d.Compute(); };
    run("mnuLightMaps");
    EXPECT_TRUE(doc.undo().SaveRequired()) << "the maps are unsaved work";
    // Close asks; Cancel keeps the world and its maps.
    answer_boxes(vxp::box_cancel);
    world_files->mnuCloseFile_Click();
    EXPECT_EQ(boxes->boxes().size(), 1u);
    EXPECT_TRUE(world.WorldLoaded);
}

// Light maps computed on a saved world, then Ctrl+S, with one file that cannot go into its place
// (its move fails as on a full disk: the world file, the first map, one in the middle, the last):
// the save fails with a box naming the file and the reason, the world stays unsaved, the saved
// files are as they were, and the world opens again as it was saved, without the maps.
TEST_F(ChangesAfterSaveTest, LightMapsThatCannotAllGoInLeaveTheSavedWorldWhole) {
    const std::vector<std::string> maps = maps_in_order<FailingMove>();  // in the order their moves were asked
    ASSERT_GE(maps.size(), 3u);
    const std::pair<const char *, std::string> points[] = {
        {"the world file", "lit.wld"}, {"the first map", maps.front()}, {"a middle map", maps[maps.size() / 2]}, {"the last map", maps.back()}};
    int n = 0;
    for (auto [point, name] : points) {
        SCOPED_TRACE(point);
        lit_save_failing_at<FailingMove>("lit" + std::to_string(++n), name, name + " (No space left on device)");
    }
}

// Light maps computed on a saved world, then Ctrl+S, where the engine's write of one map into the
// save's temporary folder fails as on a full disk (the first map it writes, one in the middle, the
// last): the box names the map where it was to go, never in the temporary folder.
TEST_F(ChangesAfterSaveTest, LightMapsTheEngineCannotWriteLeaveTheSavedWorldWhole) {
    const std::vector<std::string> maps = maps_in_order<FailingEngineWrite>();  // in the order the engine wrote them
    ASSERT_GE(maps.size(), 3u);
    int n = 0;
    for (const std::string &name : {maps.front(), maps[maps.size() / 2], maps.back()}) {
        SCOPED_TRACE("the write of " + name + " fails");
        const std::string folder = "written" + std::to_string(++n);
        lit_save_failing_at<FailingEngineWrite>(folder, name, "failed writing file " + dir.file(folder) + "/bitmaps/" + name + " (");
    }
}

// The same on a real disk (a small tmpfs) with room for one map and not for all: the engine's own
// writes into the temporary folder, which lies on that disk, fail first.
TEST_F(ChangesAfterSaveTest, LightMapsOnANearlyFullDiskLeaveTheSavedWorldWhole) {
    const vxtest::mounted_tmpfs disk(dir.file("disk"), "1m");
    if (!disk.why_not().empty()) GTEST_SKIP() << disk.why_not() << ": a save onto a full disk is not tried";
    const std::string path = dir.file("disk/lit/lit.wld");
    const WorldRecords saved = lit_box_saved_then_mapped("disk/lit/lit.wld");
    const auto before = files_below(GetFolderFromPath(path));
    ASSERT_TRUE(disk.fill_leaving(1));
    expect_save_fails_and_keeps(path, "failed writing file " + GetFolderFromPath(path) + "/bitmaps/LIGHTMAP", saved, before,
                                [&] { world_files->mnuSave_Click(); });
}

TEST_F(ChangesAfterSaveTest, ANewCameraWhileAnotherIsSelectedIsMadeAtTheStartAndShown) {
    new_world();
    run("mnuCamera");
    std::uint32_t first = doc.selection().CurrSelEntityHandle;
    ASSERT_EQ(doc.selection().CurrSelEntityType, kEntityCamera);
    // The first camera moved and turned through its panel.
    auto *frame_view = ctx.part<RecordingCamFrameView>();
    CamFrame *frame = ctx.part<CamFrame>();
    frame_view->values[CamField::LocX] = 120;
    frame_view->values[CamField::LocY] = -40;
    frame_view->values[CamField::LocZ] = 75;
    frame->LocationChanged();
    frame_view->values[CamField::DirX] = 0;
    frame_view->values[CamField::DirY] = 1;
    frame_view->values[CamField::DirZ] = 0;
    frame->DirectionChanged();
    frame_view->values[CamField::FOV] = 60;
    frame->FOVChanged();

    run("mnuCamera");
    std::uint32_t second = doc.selection().CurrSelEntityHandle;
    ASSERT_NE(second, first);
    double loc[3], dir[3];
    engine::camera_location(second, loc);
    engine::camera_direction(second, dir);
    EXPECT_EQ((std::array<double, 3>{loc[0], loc[1], loc[2]}), (std::array<double, 3>{0, 0, 0}));
    EXPECT_NEAR(dir[0], -1, 1e-12);
    EXPECT_NEAR(dir[1], 0, 1e-12);
    EXPECT_NEAR(dir[2], 0, 1e-12);
    EXPECT_NEAR(engine::camera_zoom(second), 90, 1e-9);
    // The panel shows the new camera.
    EXPECT_EQ(frame_view->values[CamField::LocX], 0);
    EXPECT_EQ(frame_view->values[CamField::LocY], 0);
    EXPECT_EQ(frame_view->values[CamField::LocZ], 0);
    EXPECT_NEAR(frame_view->values[CamField::FOV], 90, 1e-9);
    // Both are saved where they stand.
    engine::camera_location(first, loc);
    EXPECT_EQ(save_close_open(kSaveForms[0], "cameras"), "");
    std::uint32_t again = engine::camera_by_name("Camera01");
    ASSERT_NE(again, 0u);
    double back[3];
    engine::camera_location(again, back);
    EXPECT_NEAR(back[0], 120, 1e-9);
    std::uint32_t second_again = engine::camera_by_name("Camera02");
    ASSERT_NE(second_again, 0u);
    engine::camera_location(second_again, back);
    EXPECT_NEAR(back[0], 0, 1e-9);
}

}  // namespace
}  // namespace braxel::test
