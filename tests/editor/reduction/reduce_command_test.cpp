// Reduce Polys with the reduction dialog's logic: the result replaces the group under its father,
// named after it, undoably; a close during a long run hands back the last complete result and
// leaves nothing of the dialog behind.
#include <filesystem>

#include "engine/world_engine.h"
#include "groups/group_replace.h"
#include "reduction_fixture.h"

namespace braxel::test {
namespace {

// Opens the dialog's logic as its window does, runs a script, then closes it by its close box
// unless the script's close already ended it.
struct ScriptedDialog : ReductionDialog {
    explicit ScriptedDialog(SurfaceSimplification &logic) : logic(logic) {}
    std::uint32_t simplify(std::uint32_t group) override {
        logic.Grp = group;
        logic.Form_Load();
        logic.Form_Activate();
        if (script) script();
        if (logic.RenderGrp) {
            EXPECT_TRUE(logic.Form_QueryUnload());
            logic.Form_Unload();
        }
        return logic.SimplifiedGroup;
    }
    SurfaceSimplification &logic;
    std::function<void()> script;
};

class ReduceCommandTest : public ReductionDialogTest {
protected:
    ReduceCommandTest() : dialog(*logic) {
        replace = ctx.part<GroupReplace>();
        replace->set_dialog(&dialog);
    }
    std::size_t triangles_in(std::uint32_t g) {
        std::size_t n = 0;
        for (std::uint32_t p : polygons_of(g)) n += points_of(p).size() == 3;
        return n;
    }
    // Reduce Polys on the group, the dialog simplifying once at `percent` before its close box.
    void reduce_at(std::uint32_t g, const std::string &percent) {
        select_group(g);
        dialog.script = [this, percent] {
            logic->lblReduction = percent;
            logic->cmdSimplify_Click();
        };
        replace->cmdReducePols_Click();
    }
    void expect_nothing_of_the_dialog_left() {
        EXPECT_EQ(groups_named("GroupToRenger"), 0);
        EXPECT_EQ(groups_named("Simplified_version"), 0);
        EXPECT_EQ(logic->RenderGrp, 0u);
    }

    ScriptedDialog dialog;
    GroupReplace *replace = nullptr;
    TickingClock clock;
};

TEST_F(ReduceCommandTest, TheSimplifiedGroupTakesTheGroupsPlaceAndUndoAndRedoExchangeThem) {
    std::uint32_t ball = sphere("Ball", 25, 21, 100, {0, 0, 0}, E);
    tree->AddGroupNode(ball);
    select_group(ball);
    dialog.script = [&] {
        logic->lblReduction = "50";
        logic->cmdSimplify_Click();
    };
    const std::int32_t records = history().count();
    replace->cmdReducePols_Click();
    const std::uint32_t made = sel().CurrSelEntityHandle;
    ASSERT_NE(made, ball);
    EXPECT_EQ(engine::entity_name(made), "Ball01");
    EXPECT_EQ(engine::group_father(made), E);
    EXPECT_EQ(engine::group_is_disabled(made), 0);
    EXPECT_EQ(count(made), 500);
    EXPECT_EQ(triangles_in(made), 500u);
    EXPECT_EQ(history().count(), records + 1);
    EXPECT_EQ(engine::group_father(ball), 0u);  // fake-deleted
    expect_nothing_of_the_dialog_left();
    undo_last();
    EXPECT_EQ(engine::group_father(ball), E);
    EXPECT_EQ(sel().CurrSelEntityHandle, ball);
    EXPECT_EQ(engine::group_father(made), 0u);
    redo_last();
    EXPECT_EQ(engine::group_father(made), E);
    EXPECT_EQ(sel().CurrSelEntityHandle, made);
}

// Reduced by 0 %, nothing collapses: the result, saved and reopened, holds the group's own
// triangles in its order, corner by corner and bit for bit, as the group itself reads after the
// same save and reopening.
TEST_F(ReduceCommandTest, AReductionThatKeepsEveryTriangleGivesBackTheGroupThroughSaveAndReopen) {
    std::uint32_t ball = sphere("Ball", 25, 21, 100, {3, -7, 11}, E);
    tree->AddGroupNode(ball);
    reduce_at(ball, "0");
    ASSERT_NE(sel().CurrSelEntityHandle, ball);
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "reduce_keeps_every_triangle";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string reduced = (folder / "reduced.wld").string(), original = (folder / "original.wld").string();
    constexpr int world_flags = 4611;  // as the editor saves a world
    ASSERT_EQ(engine::save(reduced, root, world_flags), 0);
    undo_last();  // the group back in its place
    ASSERT_EQ(engine::save(original, root, world_flags), 0);
    auto corners_after_reopening = [&](const std::string &file, const std::string &name) {
        std::vector<std::array<double, 3>> corners;
        EXPECT_EQ(engine::load_world(file, "", "", 4), 0) << file;
        const std::uint32_t g = engine::group_by_name(name);
        EXPECT_NE(g, 0u) << name;
        for (std::uint32_t p : polygons_of(g))
            for (std::uint32_t pt : points_of(p)) {
                std::array<double, 3> xyz{};
                engine::point_xyz(pt, xyz.data());
                corners.push_back(xyz);
            }
        return corners;
    };
    const auto kept = corners_after_reopening(reduced, "Ball01");
    const auto own = corners_after_reopening(original, "Ball");
    EXPECT_EQ(kept.size(), 3000u);
    EXPECT_TRUE(kept == own);
    std::filesystem::remove_all(folder);
}

TEST_F(ReduceCommandTest, ACloseDuringALongRunHandsBackTheLastCompleteResult) {
    std::uint32_t big = sphere("Big", 250, 201);  // 100 000 triangles
    ASSERT_EQ(count(big), 100000);
    tree->AddGroupNode(big);
    select_group(big);
    int during = 0;
    view_.on_dispatch = [&] {
        if (++during == 3) {
            EXPECT_FALSE(logic->Form_QueryUnload());  // the close box, mid-run
        }
    };
    dialog.script = [&] {
        logic->lblReduction = "50";
        logic->cmdSimplify_Click();
        EXPECT_EQ(view_.closes, 1);
    };
    replace->cmdReducePols_Click();
    EXPECT_EQ(during, 3);  // no collapse after the one that answered the close
    const std::uint32_t made = sel().CurrSelEntityHandle;
    ASSERT_NE(made, big);
    EXPECT_EQ(engine::entity_name(made), "Big01");
    EXPECT_EQ(engine::group_father(made), root);
    EXPECT_EQ(count(made), 100000);  // the unreduced result of the opening
    expect_nothing_of_the_dialog_left();
    EXPECT_EQ(reports(), 0);
    undo_last();
    EXPECT_EQ(engine::group_father(big), root);
    EXPECT_EQ(sel().CurrSelEntityHandle, big);
    // The dialog opens again afresh.
    view_.on_dispatch = {};
    dialog.script = {};
    select_group(big);
    replace->cmdReducePols_Click();
    EXPECT_EQ(count(sel().CurrSelEntityHandle), 100000);
}

// While the dialog is open the engine draws only the dialog's own group; afterwards it draws the
// whole world again: the scene markers, which lie beside the world's root group, too, also after
// Undo.
TEST_F(ReduceCommandTest, AfterTheDialogTheMarkersAreDrawnAgainAlsoAfterUndo) {
    std::uint32_t ball = sphere("Ball", 25, 21, 100, {0, 5000, 0}, E);
    tree->AddGroupNode(ball);
    const std::uint32_t marker = markers.CameraGrps.GetCamGrp(camera), lamp = markers.LightGrps.GetLightGrp(light);
    ASSERT_NE(marker, 0u);
    ASSERT_NE(lamp, 0u);
    // The camera's marker at its shape's own size (the small world gives it almost none), seen with
    // the light's by a camera of the test's own.
    markers.CameraGrps.ScaleGrp(camera, 1 / markers.CameraGrps.MarkerScale);
    double dims[3] = {0, 0, 0};
    engine::group_dimensions(marker, dims);
    ASSERT_GT(dims[0] + dims[1] + dims[2], 0);
    CameraSurfSim look;
    look.Initialize(3 * (dims[0] + dims[1] + dims[2]), 30, 20);
    look.lngSceneCamera = engine::camera_create("look");
    look.PointAtGrp(marker);
    look.Update();
    auto view = [&] {
        std::vector<std::uint16_t> pixels;
        EXPECT_NE(engine::render_on_dc(preview, look.lngSceneCamera), 0u);
        engine::copy_image_from_dc_to_screen();
        vxp::picture_view pv;
        if (!vxp::get_window_picture(preview, pv) || pv.bits != 16) return pixels;
        for (int y = 0; y < pv.height; ++y) {
            const auto *row = reinterpret_cast<const std::uint16_t *>(static_cast<const char *>(pv.pixels) + y * pv.stride_bytes);
            pixels.insert(pixels.end(), row, row + pv.width);
        }
        return pixels;
    };
    const std::vector<std::uint16_t> shown = view();
    for (std::uint32_t m : {marker, lamp}) engine::group_disable(m, 1);
    const std::vector<std::uint16_t> hidden = view();
    for (std::uint32_t m : {marker, lamp}) engine::group_disable(m, 0);
    ASSERT_EQ(shown.size(), hidden.size());
    // The markers' pixels: those they change.
    auto missing = [&](const std::vector<std::uint16_t> &now) {
        int n = 0, of = 0;
        for (std::size_t i = 0; i < shown.size() && i < now.size(); ++i)
            if (shown[i] != hidden[i]) ++of, n += now[i] != shown[i];
        EXPECT_GT(of, 100);
        return n;
    };
    EXPECT_EQ(missing(shown), 0);

    reduce_at(ball, "50");
    ASSERT_NE(sel().CurrSelEntityHandle, ball);
    EXPECT_EQ(missing(view()), 0);
    undo_last();
    ASSERT_EQ(engine::group_father(ball), E);
    EXPECT_EQ(missing(view()), 0);
    engine::camera_delete(look.lngSceneCamera);
}

TEST_F(ReduceCommandTest, ADialogThatLeavesNoGroupChangesNothing) {
    std::uint32_t empty = group("Hollow");
    tree->AddGroupNode(empty);
    select_group(empty);
    const std::int32_t records = history().count();
    replace->cmdReducePols_Click();
    EXPECT_EQ(sel().CurrSelEntityHandle, empty);
    EXPECT_EQ(history().count(), records);
    EXPECT_EQ(engine::group_father(empty), root);
    expect_nothing_of_the_dialog_left();
}

}  // namespace
}  // namespace braxel::test
