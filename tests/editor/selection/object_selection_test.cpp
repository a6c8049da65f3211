// Picking and rubber-band selection of entities through the viewports' mouse steps: the pair, the
// lists, the records, the band's colours and the context menu.
#include <gtest/gtest.h>

#include "editor/selection/commands_fixture.h"
#include "engine/entity_calls.h"
#include "engine/gizmo_calls.h"
#include "engine/world_calls.h"
#include "gizmo/edit_state.h"
#include "selection/selection_records.h"

namespace braxel {
namespace {

using test::Pt;

class ObjectSelectionTest : public test::SelectionCommandsTest {
protected:
    ObjectSelectionTest() {
        a = group("a");
        b = group("b", a);
        c = group("c", b);
        square(c, -180, -180, 80);
        d = group("d");
        square(d, 40, -180, 80);
        hidden = group("hidden");
        square(hidden, -180, 40, 80);
        engine::group_disable(hidden, 1);
        square(root, 40, 40, 80);  // the root's own polygon
        cam = engine::camera_create("scene cam");
        engine::camera_set_save_flag(cam, 1);
        markers.CameraGrps.Add(cam);
        markers.CameraGrps.SetLocation(cam, {0, 220, 0});
        frame();
        views.UpdateCameras();
    }
    std::uint32_t a = 0, b = 0, c = 0, d = 0, hidden = 0, cam = 0;
};

TEST_F(ObjectSelectionTest, AClickThreeLevelsDownSelectsTheTopLevelGroup) {
    sel.CurrSelEntityHandle = 55;
    click(pixel({-140, -140, 0}));
    EXPECT_EQ(sel.CurrSelEntityType, kEntityGroup);
    EXPECT_EQ(sel.CurrSelEntityHandle, a);
    EXPECT_EQ(sel.CurrentSelection.Groups(), (std::vector<std::uint32_t>{a}));
    EXPECT_EQ(sel.ClickedEntityType, kEntityGroup);
    EXPECT_EQ(undo.count(), 1);
    // A click on the background: nothing selected, the handle kept, one more record.
    click(pixel({-40, -40, 0}));
    EXPECT_EQ(sel.CurrSelEntityType, kEntityNone);
    EXPECT_EQ(sel.CurrSelEntityHandle, a);
    EXPECT_EQ(sel.CurrentSelection.TotalEntities, 0);
    EXPECT_EQ(undo.count(), 2);
    // Again on the background: unchanged, no record. The root's own polygon picks nothing either.
    click(pixel({-40, -40, 0}));
    click(pixel({80, 80, 0}));
    EXPECT_EQ(sel.ClickedEntityType, kEntityNone);
    EXPECT_EQ(undo.count(), 2);
}

TEST_F(ObjectSelectionTest, CtrlAddsShiftRemovesAndCtrlWinsOverShift) {
    struct Step {
        Pt at;
        bool ctrl, shift;
        std::vector<std::uint32_t> groups;
        int type;
    };
    const Step steps[] = {
        {{-140, -140, 0}, false, false, {a}, kEntityGroup},
        {{80, -140, 0}, true, false, {a, d}, kEntityMultiple},
        {{-140, -140, 0}, true, false, {a, d}, kEntityMultiple},  // no second copy
        {{80, -140, 0}, false, true, {a}, kEntityGroup},      // removing all but one gives that group
        {{80, -140, 0}, false, true, {a}, kEntityGroup},      // not selected: nothing
        {{-40, -40, 0}, false, true, {a}, kEntityGroup},     // background: nothing
        {{80, -140, 0}, true, true, {a, d}, kEntityMultiple}, // both keys: adds
    };
    for (const Step &s : steps) {
        keys(s.ctrl, s.shift);
        click(pixel(s.at));
        EXPECT_EQ(sel.CurrentSelection.Groups(), s.groups);
        EXPECT_EQ(sel.CurrSelEntityType, s.type);
    }
}

TEST_F(ObjectSelectionTest, ABandTakesEveryVisibleEntityWithAPointInside) {
    band({-195, -195, 0}, {190, 250, 0});
    std::vector<std::uint32_t> in_engine_order;  // never the hidden one
    for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g))
        if (g == a || g == d) in_engine_order.push_back(g);
    EXPECT_EQ(sel.CurrentSelection.Groups(), in_engine_order);
    EXPECT_EQ(sel.CurrentSelection.Cameras(), (std::vector<std::uint32_t>{cam}));
    EXPECT_EQ(sel.CurrSelEntityType, kEntityMultiple);
    // The centre: the groups' reference points and the camera's location, averaged.
    double ra[3], rd[3];
    engine::group_rotate_reference_point(a, ra);
    engine::group_rotate_reference_point(d, rd);
    EXPECT_NEAR(sel.SelObjsAvgCenter[1], (ra[1] + rd[1] + 220) / 3, 1e-6);
    // A band over the camera's marker alone gives the camera as the pair.
    band({-60, 170, 0}, {60, 250, 0});
    EXPECT_EQ(sel.CurrSelEntityType, kEntityCamera);
    EXPECT_EQ(sel.CurrSelEntityHandle, cam);
    // A band that crosses no point of any group selects nothing.
    band({-170, -170, 0}, {-110, -110, 0});
    EXPECT_EQ(sel.CurrSelEntityType, kEntityNone);
}

// The centre of several entities is the mean of the members a transform of them moves, the same
// for the selection and for the transforms; with none of those it is left as it was.
TEST_F(ObjectSelectionTest, TheCentreOfSeveralEntitiesCountsWhatItSums) {
    const double ref[3] = {30, 60, 90}, lamp_at[3] = {-90, 0, 30};
    engine::group_set_rotate_reference_point(d, ref);
    std::uint32_t lamp = engine::light_create("lamp", lamp_at);
    const double path[] = {1000, 1000, 1000, 1200, 1400, 1000}, other_path[] = {-500, 0, 0, -700, 0, 0};
    std::uint32_t track = engine::track_create("path", false, path, 2);
    std::uint32_t other_track = engine::track_create("other path", false, other_path, 2);
    struct Case {
        const char *what;
        std::vector<std::uint32_t> groups, cameras, lights, tracks;
        maths::Vec3 centre;
    };
    const maths::Vec3 kept{7, 7, 7};
    const Case cases[] = {
        {"group + camera", {d}, {cam}, {}, {}, {15, 140, 45}},
        {"group + track", {d}, {}, {}, {track}, {30, 60, 90}},
        {"track + light", {}, {}, {lamp}, {track}, {-90, 0, 30}},
        {"one of each", {d}, {cam}, {lamp}, {track}, {-20, 280.0 / 3, 40}},
        {"tracks only", {}, {}, {}, {track, other_track}, kept},
    };
    for (const Case &c : cases) {
        MultipleSelection &m = sel.CurrentSelection;
        m.Reset();
        for (std::uint32_t h : c.groups) m.AddGrpHandles(h);
        for (std::uint32_t h : c.cameras) m.AddCamHandles(h);
        for (std::uint32_t h : c.lights) m.AddLightHandles(h);
        for (std::uint32_t h : c.tracks) m.AddTrackHandles(h);
        sel.SelObjsAvgCenter = kept;
        cmds.ComputeSelObjsAvgCenter();
        const maths::Vec3 by_commands = sel.SelObjsAvgCenter;
        // The transforms measure the same selection in place.
        sel.SelObjsAvgCenter = kept;
        EditState transforms{sel};
        ComputeSelObjsAvgCenter(transforms);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(by_commands[k], c.centre[k], 1e-9) << c.what << ", component " << k;
            EXPECT_NEAR(transforms.SelObjsAvgCenter[k], c.centre[k], 1e-9) << c.what << ", component " << k;
        }
    }
}

TEST_F(ObjectSelectionTest, AShiftBandRemovesTheGroupsItTouches) {
    band({-195, -195, 0}, {130, -90, 0});
    keys(false, true);
    band({-195, -195, 0}, {-90, -90, 0});
    EXPECT_EQ(sel.CurrentSelection.Groups(), (std::vector<std::uint32_t>{d}));
    EXPECT_EQ(sel.CurrSelEntityType, kEntityGroup);
}

TEST_F(ObjectSelectionTest, TheBandFollowsTheKeysAndOnlyTheLeftButton) {
    struct Case {
        bool ctrl, shift;
        int red, green, blue;
    } cases[] = {{false, false, 255, 255, 0}, {true, false, 0, 255, 0}, {false, true, 255, 0, 0}, {true, true, 0, 255, 0}};
    for (const Case &k : cases) {
        keys(k.ctrl, k.shift);
        sv.bands.clear();
        views.picWindow_MouseDown(0, 1, held, 10.5f, 20.5f);
        views.picWindow_MouseMove(0, 1, held, 40.4f, 60.6f);
        ASSERT_EQ(sv.bands.size(), 1u);
        const auto &band = sv.bands[0];
        EXPECT_EQ((std::array<int, 7>{band.left, band.top, band.right, band.bottom, band.red, band.green, band.blue}),
                  (std::array<int, 7>{10, 20, 40, 61, k.red, k.green, k.blue}));
    }
    sv.bands.clear();
    keys(false, false);
    views.picWindow_MouseMove(0, 2, 0, 40, 60);  // the right button draws no band
    EXPECT_TRUE(sv.bands.empty());
}

TEST_F(ObjectSelectionTest, CornersRoundHalvesToEvenAndAClickIsEqualCorners) {
    struct Case {
        float down_x, up_x;
        int upper, lower;
        bool click;
    } cases[] = {{10.5f, 11.5f, 10, 12, false}, {10.4f, 9.6f, 10, 10, true}, {12.5f, 11.5f, 12, 12, true}};
    for (const Case &k : cases) {
        views.MouseDownX = k.down_x, views.MouseUpX = k.up_x;
        views.MouseDownY = views.MouseUpY = 5;
        BandCorners corners = cmds.SetUpperAndLowerCorners();
        EXPECT_EQ(corners.UpperCornerX, k.upper);
        EXPECT_EQ(corners.LowerCornerX, k.lower);
        EXPECT_EQ(corners.is_click(), k.click);
    }
}

TEST_F(ObjectSelectionTest, ARightClickSelectsLikeALeftOneThenOpensTheMenuOfTheNewKind) {
    click(pixel({80, -140, 0}), 2);
    EXPECT_EQ(sel.CurrSelEntityHandle, d);
    EXPECT_EQ(sv.menus, (std::vector<int>{kEntityGroup}));
    click(pixel({-40, -40, 0}), 2);  // nothing selected: no menu
    EXPECT_EQ(sv.menus.size(), 1u);
}

TEST_F(ObjectSelectionTest, TheEntityRecordTakesThePairAndListsBackAndForth) {
    click(pixel({-140, -140, 0}));
    keys(true, false);
    click(pixel({80, -140, 0}));
    keys(false, false);
    click(pixel({80, -140, 0}));
    ASSERT_EQ(undo.count(), 3);
    undo.Pop()->object()->Undo();  // back to {a, d}
    EXPECT_EQ(sel.CurrSelEntityType, kEntityMultiple);
    EXPECT_EQ(sel.CurrentSelection.Groups(), (std::vector<std::uint32_t>{a, d}));
    EXPECT_EQ(sel.PrevSelEntityType, kEntityNone);
    undo.Pop()->object()->Undo();  // back to a
    EXPECT_EQ(sel.CurrSelEntityType, kEntityGroup);
    EXPECT_EQ(sel.CurrSelEntityHandle, a);
    undo.GetRedoObj()->object()->Redo();
    EXPECT_EQ(sel.CurrSelEntityType, kEntityMultiple);
    EXPECT_EQ(sel.CurrentSelection.Groups(), (std::vector<std::uint32_t>{a, d}));
}

TEST_F(ObjectSelectionTest, AStoredGroupIsFoundAgainByNameAndAGoneCameraIsDropped) {
    click(pixel({80, -140, 0}));  // d
    keys(true, false);
    click(pixel({-140, -140, 0}));   // d and a
    keys(false, false);
    band({-60, 170, 0}, {60, 250, 0});  // the camera
    // d goes and a group of the same name comes; the camera goes for good.
    engine::group_delete_members(d);
    std::uint32_t d2 = group("d");
    square(d2, 40, -180, 80);
    markers.CameraGrps.Remove(cam);
    engine::camera_set_save_flag(cam, 0);
    undo.Pop()->object()->Undo();
    EXPECT_EQ(sel.CurrentSelection.Groups(), (std::vector<std::uint32_t>{d2, a}));
    undo.Pop()->object()->Undo();
    EXPECT_EQ(sel.CurrSelEntityHandle, d2);
    EXPECT_TRUE(boxes->boxes().empty());
}

}  // namespace
}  // namespace braxel
