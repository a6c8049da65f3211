// Every command that makes or changes what a world holds, made in a new world through the editor's
// own command, saved in each form the editor writes, closed and opened again through the File menu:
// the world comes back record kind by record kind (groups with their fathers and polygons, cameras,
// lights, tracks, backgrounds, bitmaps and animations). A seeded walk of the same commands then
// finds what the single rows miss.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <filesystem>
#include <functional>
#include <random>

#include "deform/align_dialog.h"
#include "deform/bend_dialog.h"
#include "deform/displace_dialog.h"
#include "deform/duplicate_dialog.h"
#include "deform/mirror_dialog.h"
#include "editor/support/welded_partition.h"
#include "editor/world/round_trip_fixture.h"
#include "engine/binding.h"
#include "groups/group_replace.h"
#include "groups/group_tree.h"
#include "groups/new_object_panel.h"
#include "mesh/cut_tool.h"
#include "mesh/smooth_light.h"
#include "mesh/weld_points.h"
#include "support/mounted_tmpfs.h"
#include "undo/undo_commands.h"

namespace braxel::test {
namespace {

class RoundTripTest : public WorldRoundTripTest {
protected:
    // The status bar counts with the engine, as the main window has it count.
    RoundTripTest() { world.CountPolygons = [](std::uint32_t g) { return engine::number_of_polygons(g); }; }

    struct Row {
        const char *kind;  // the record kind the row makes or changes
        const char *what;
        std::function<void()> make;
    };

    // The New Object panel's Create with its type chosen and some values typed over the
    // defaults: (box index, value) pairs for the dimension and the segment boxes.
    std::uint32_t primitive(int item, std::vector<std::pair<int, double>> dims,
                            std::vector<std::pair<int, double>> segs) {
        NewObjectPanel *maker = ctx.part<NewObjectPanel>();
        maker->cmbNewObjType_Click(std_group_entry(item));
        for (auto [i, v] : dims) maker->set_dim_value(i, v);
        for (auto [i, v] : segs) maker->set_seg_value(i, v);
        return maker->cmdCreate_Click();
    }
    // The box's top extruded (and bevelled when asked), as the edit-geometry panel does it.
    void box_with_top(bool bevel) {
        std::uint32_t box = create(1);
        select_polygons(box, {extreme_polygon(box, 2)});
        spin(0, 20);
        if (bevel) spin(1, 0.5);
    }

    // The selected plane of the panel's values (x = 0, 100 wide and high about the origin) cut with
    // the cut tool in the viewport that shows it largest, across its top and bottom edges, the drag
    // going a little beyond both.
    void cut_across() {
        CutTool *cut = mesh->Cut;
        cut->ButtonPressed = true;
        auto focus = [this](int viewport) {
            views.PicBoxFocused = viewport;
            engine::camera_set_current(views.ViewportCams[static_cast<std::size_t>(viewport)].lngSceneCamera,
                                       vv.viewport_window(viewport));
        };
        auto pixel = [](double y, double z) {
            double p[3] = {0, y, z};
            int px[2] = {0, 0};
            engine::point_3d_to_2d(p, px);
            return std::array<float, 2>{static_cast<float>(px[0]), static_cast<float>(px[1])};
        };
        // The viewport that shows the plane largest.
        int viewport = 0;
        double best = -1;
        for (int v = 0; v < 4; ++v) {
            focus(v);
            auto a = pixel(-50, -50), b = pixel(50, -50), c = pixel(50, 50);
            double area = std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
            if (area > best) best = area, viewport = v;
        }
        focus(viewport);
        auto from = pixel(10, 70), to = pixel(-10, -70);
        views.picWindow_MouseDown(viewport, kLeftButton, 0, from[0], from[1]);
        views.picWindow_MouseMove(viewport, kLeftButton, 0, (from[0] + to[0]) / 2, (from[1] + to[1]) / 2);
        views.picWindow_MouseMove(viewport, kLeftButton, 0, to[0], to[1]);
        views.picWindow_MouseUp(viewport, kLeftButton, 0, to[0], to[1]);
        cut->ButtonPressed = false;
    }
    // One polygon of the sphere chosen in the polygon sub-mode and deleted.
    void sphere_polygon_deleted() {
        std::uint32_t g = create(2);
        select_polygons(g, {polygons_of(g)[7]});
        mesh->cmdDeletePol_Click();
    }
    // A corner of the box's first polygon chosen in the point sub-mode and deleted with its polygon.
    void box_corner_deleted() {
        std::uint32_t g = create(1);
        select_group(g);
        edit_mode(message(6));
        sel().SelPtsArray.assign({points_of(polygons_of(g)[0])[0]});
        select->UpdateSelPtsPolArray();
        mesh->cmdEditPtDelete_Click();
    }
    // A cone mirrored along Z into a copy of itself.
    void cone_mirrored_into_a_copy() {
        create(4);
        deform->Mirror->Form_Load();
        deform->Mirror->chkCopy_Click(true);
        deform->Mirror->opnAxis_Click(2);
        deform->Mirror->cmdOk_Click();
    }
    // A plane of 5 x 4 displaced by a bitmap at strength 7, the dialog closed.
    void plane_displaced() {
        primitive(0, {}, {{1, 5}, {2, 4}});
        DisplaceDialog &dis = *deform->DisplaceDlg;
        std::string bump = picture("bump.bmp", palette(6), 8, 8);
        dis.choose_bitmap = [bump] { return bump; };
        dis.Form_Load();
        dis.cmdBitmap_Click();
        dis.txtStrength_Change("7");
        dis.txtStrength_LostFocus();
        dis.Form_Unload();
    }
    std::vector<Row> rows();
    void open_code_page_world();
    std::vector<Row> count_rows();
    // The row made in a new world, the status bar read, then the world saved in every form, closed
    // and opened again.
    void run_row(const Row &row, int &n);
    // The last command undone, then redone: the world comes back as the command left it, and the
    // status bar counts what the world holds after each.
    void undone_and_redone() {
        WorldRecords done = read_world_records(world.RootGroup);
        doc.undo().Pop()->object()->Undo();
        EXPECT_NE(compare_world_records(done, read_world_records(world.RootGroup)), "") << "the Undo changed nothing";
        expect_status_counts("after the Undo");
        doc.undo().GetRedoObj()->object()->Redo();
        EXPECT_EQ(compare_world_records(done, read_world_records(world.RootGroup)), "");
        expect_status_counts("after the Redo");
    }
    // The status bar's panels: the polygons of the world's groups, and of the selected group.
    void expect_status_counts(const char *when) {
        int held = read_world_records(world.RootGroup).polygon_count();
        // The root's own polygons (an old world's main module keeps some there) lie in none of its groups.
        for (std::uint32_t p = engine::group_first_polygon(world.RootGroup); p;
             p = engine::group_next_polygon(world.RootGroup, p))
            if (engine::polygon_group(p) == world.RootGroup) ++held;
        EXPECT_EQ(view.panels[1], std::to_string(held)) << when;
        const SelectionState &s = doc.selection();
        if (s.CurrSelEntityType == kEntityGroup) {
            EXPECT_EQ(view.panels[2], std::to_string(engine::number_of_polygons(s.CurrSelEntityHandle))) << when;
        }
    }
    // The selected group's polygons in the polygon sub-mode.
    void select_all_polygons(std::uint32_t g) { select_polygons(g, polygons_of(g)); }
    // A few polygons of the group, every third.
    void select_some_polygons(std::uint32_t g) {
        std::vector<std::uint32_t> all = polygons_of(g), some;
        for (std::size_t i = 0; i < all.size(); i += 3) some.push_back(all[i]);
        select_polygons(g, some);
    }
};

std::vector<RoundTripTest::Row> RoundTripTest::rows() {
    std::vector<Row> out;
    // Polygons and groups: every primitive with the panel's values, then the extremes of its
    // segments and sides.
    const char *names[6] = {"plane", "box", "sphere", "cylinder", "cone", "torus"};
    for (int item = 0; item < 6; ++item)
        out.push_back({"polygons", names[item], [this, item] { create(item); }});
    out.push_back({"polygons", "plane 5 x 4", [this] { primitive(0, {}, {{1, 5}, {2, 4}}); }});
    out.push_back({"polygons", "box 4 x 3 x 5", [this] { primitive(1, {}, {{0, 4}, {1, 3}, {2, 5}}); }});
    out.push_back({"polygons", "box 0.001 wide", [this] { primitive(1, {{0, 0.001}, {1, 0.001}, {2, 0.001}}, {}); }});
    out.push_back({"polygons", "box 1e7 wide", [this] { primitive(1, {{0, 1e7}, {1, 1e7}, {2, 1e7}}, {}); }});
    out.push_back({"polygons", "sphere 1", [this] { primitive(2, {}, {{0, 1}}); }});
    out.push_back({"polygons", "sphere 20", [this] { primitive(2, {}, {{0, 20}}); }});
    out.push_back({"polygons", "cylinder 3 sides", [this] { primitive(3, {}, {{1, 3}}); }});
    out.push_back({"polygons", "cylinder 100 sides, 4 high", [this] { primitive(3, {}, {{1, 100}, {2, 4}}); }});
    out.push_back({"polygons", "cone 3 sides", [this] { primitive(4, {}, {{1, 3}}); }});
    out.push_back({"polygons", "cone 100 sides, 5 high", [this] { primitive(4, {}, {{1, 100}, {2, 5}}); }});
    out.push_back({"polygons", "torus 3 x 3", [this] { primitive(5, {}, {{0, 3}, {1, 3}}); }});
    out.push_back({"polygons", "torus 30 x 20", [this] { primitive(5, {}, {{0, 30}, {1, 20}}); }});
    // Polygons and groups: the edit-geometry panel's commands.
    out.push_back({"polygons", "box, top extruded", [this] { box_with_top(false); }});
    out.push_back({"polygons", "box, top extruded and bevelled", [this] { box_with_top(true); }});
    out.push_back({"polygons", "sphere, some polygons extruded", [this] {
                       std::uint32_t g = create(2);
                       select_some_polygons(g);
                       spin(0, 15);
                   }});
    out.push_back({"polygons", "torus flipped", [this] {
                       std::uint32_t g = create(5);
                       select_all_polygons(g);
                       mesh->cmdFlipPol_Click();
                   }});
    // Undone and done again: the world the command left, and it saves as that world.
    out.push_back({"polygons", "torus flipped, undone and redone", [this] {
                       std::uint32_t g = create(5);
                       select_all_polygons(g);
                       mesh->cmdFlipPol_Click();
                       undone_and_redone();
                   }});
    out.push_back({"polygons", "sphere, some polygons extruded, undone and redone", [this] {
                       std::uint32_t g = create(2);
                       select_some_polygons(g);
                       spin(0, 15);
                       undone_and_redone();
                   }});
    // The sets an Undo and a Redo leave are those the next extrusion moves: each place's points
    // stand on one set, as a build from the places finds them, so the cap and its sides move whole.
    out.push_back({"polygons", "sphere, some polygons extruded, undone and redone twice, extruded again", [this] {
                       std::uint32_t g = create(2);
                       select_some_polygons(g);
                       spin(0, 15);
                       undone_and_redone();
                       undone_and_redone();
                       spin(0, 10);
                       WeldedPointsList built;
                       BuildWeldedPointsList(built, g);
                       EXPECT_EQ(welded_partition(sel().Welded), welded_partition(built));
                   }});
    // A cap of 30 corners extruded with some of the sides next to it: more points than four a
    // polygon, so Undo and Redo take the points of the polygons they move from a list asked for twice.
    out.push_back({"polygons", "cylinder 30 sides, a cap and some sides extruded, undone and redone twice", [this] {
                       std::uint32_t g = primitive(3, {}, {{1, 30}});
                       std::vector<std::uint32_t> all = polygons_of(g), chosen;
                       std::size_t caps = 0;
                       for (std::size_t i = 0; i < all.size(); ++i) {
                           const bool cap = points_of(all[i]).size() == 30;
                           caps += cap;
                           if (cap || i % 4 == 0) chosen.push_back(all[i]);
                       }
                       ASSERT_GT(caps, 0u);
                       ASSERT_GT(chosen.size(), caps + 2);
                       select_polygons(g, chosen);
                       spin(0, 12);
                       undone_and_redone();
                       undone_and_redone();
                       WeldedPointsList built;
                       BuildWeldedPointsList(built, g);
                       EXPECT_EQ(welded_partition(sel().Welded), welded_partition(built));
                   }});
    // The welded sets kept from one command to the next, with a corner moved behind the editor's
    // back in between (as a plug-in may move it): a quarter of the way along its edge, in its plane.
    out.push_back({"polygons", "torus flipped, a corner moved aside, then extruded, undone and redone", [this] {
                       std::uint32_t g = create(5);
                       select_all_polygons(g);
                       mesh->cmdFlipPol_Click();
                       std::uint32_t corner = engine::polygon_first_point(polygons_of(g)[3]);
                       double p[3], q[3];
                       engine::point_xyz(corner, p);
                       engine::point_xyz(engine::point_next(corner), q);
                       for (int i = 0; i < 3; ++i) p[i] += 0.25 * (q[i] - p[i]);
                       engine::point_set_xyz(corner, p);
                       select_some_polygons(g);
                       spin(0, 15);
                       undone_and_redone();
                   }});
    out.push_back({"polygons", "cylinder, some polygons detached", [this] {
                       std::uint32_t g = create(3);
                       select_some_polygons(g);
                       asker.answers = {"Detached"};
                       mesh->cmdDetachPols_Click();
                   }});
    for (auto [name, option] : {std::pair{"sphere planar mapped along Z", kMapZ},
                                std::pair{"sphere planar mapped by averaged normals", kMapAveraged}})
        out.push_back({"polygons", name, [this, option = option] {
                           std::uint32_t g = create(2);
                           select_some_polygons(g);
                           mesh->opnNormal_Click(option);
                           mesh->cmdPlanarMap_Click();
                       }});
    out.push_back({"polygons", "sphere smoothed", [this] {
                       std::uint32_t g = create(2);
                       select_all_polygons(g);
                       mesh->Smooth->cmdSmoothLight_Click();
                   }});
    out.push_back({"polygons", "box welded", [this] {
                       std::uint32_t g = create(1);
                       select_every_point(g);
                       mesh->Weld->cmdWeld_Click("0.1");
                   }});
    // One corner stands 0.004 off its neighbours' place: the weld by 0.01 brings them together.
    out.push_back({"polygons", "plane 5 x 4 with a corner off its place, welded, undone and redone", [this] {
                       std::uint32_t g = primitive(0, {}, {{1, 5}, {2, 4}});
                       select_every_point(g);
                       std::uint32_t off = points_of(polygons_of(g)[7]).front();
                       double xyz[3];
                       engine::point_xyz(off, xyz);
                       xyz[1] += 0.004;  // within the plane (x = 0)
                       engine::point_set_xyz(off, xyz);
                       mesh->Weld->cmdWeld_Click("0.01");
                       ASSERT_EQ(doc.undo().count(), 2) << "the weld was recorded";
                       undone_and_redone();
                   }});
    out.push_back({"polygons", "torus triangulated", [this] {
                       std::uint32_t g = create(5);
                       select_group(g);
                       ctx.part<GroupReplace>()->cmdTriangulate_Click();
                   }});
    out.push_back({"polygons", "sphere reduced by half", [this] {
                       std::uint32_t g = create(2);
                       select_group(g);
                       ctx.part<GroupReplace>()->cmdReducePols_Click();
                       std::uint32_t made = doc.selection().CurrSelEntityHandle;
                       EXPECT_NE(made, g) << "Reduce Polys replaced the sphere";
                       EXPECT_GT(polygons_of(made).size(), 0u);
                       EXPECT_LT(polygons_of(made).size(), 200u) << "the sphere was reduced";
                       EXPECT_EQ(reduction_window.messages, std::vector<std::string>{});
                   }});
    // Polygons and groups: the deform dialogs.
    out.push_back({"polygons", "cone mirrored", [this] {
                       create(4);
                       deform->Mirror->Form_Load();
                       deform->Mirror->opnAxis_Click(1);
                       deform->Mirror->cmdOk_Click();
                   }});
    out.push_back({"polygons", "cone mirrored into a copy", [this] { cone_mirrored_into_a_copy(); }});
    out.push_back({"polygons", "cylinder bent", [this] {
                       create(3);
                       BendDialog &bend = *deform->BendDlg;
                       bend.Form_Load();
                       bend.spnAng.set(60);
                       bend.spn_Changed(0);
                       bend.cmdOk_Click();
                   }});
    out.push_back({"polygons", "box duplicated twice", [this] {
                       create(1);
                       DuplicateDialog &d = *deform->Duplicate;
                       d.Form_Load();
                       d.updwnCopies_Change(1);
                       d.txtOffset_Change(0, "150");
                       d.cmdOk_Click();
                   }});
    out.push_back({"polygons", "box aligned on a sphere", [this] {
                       std::uint32_t sphere = create(2);
                       create(1);
                       AlignDialog &align = *deform->Align;
                       align.SetTargetEntity(kEntityGroup, sphere);
                       align.Form_Load();
                       align.chkCoordinate_Click(2, true);
                       align.opnCurrObj_Click(kAlignMinimum);
                       align.opnTargetObj_Click(kAlignMaximum);
                       align.cmdOk_Click();
                   }});
    out.push_back({"polygons", "plane 5 x 4 displaced by a bitmap", [this] { plane_displaced(); }});
    out.push_back({"polygons", "plane cut across", [this] {
                       std::uint32_t g = primitive(0, {}, {{1, 1}, {2, 1}});
                       select_polygons(g, polygons_of(g));
                       cut_across();
                       EXPECT_EQ(polygons_of(g).size(), 2u) << "the cut made two polygons";
                   }});
    // Bitmaps and animations: a bitmap through the textures tab, an animation applied.
    out.push_back({"bitmaps", "box with a bitmap", [this] { textured(create(1), "stone.bmp", 1); }});
    out.push_back({"bitmaps", "sphere with a bitmap, planar mapped", [this] {
                       std::uint32_t g = create(2);
                       textured(g, "wood.bmp", 2);
                       select_all_polygons(g);
                       mesh->opnNormal_Click(kMapY);
                       mesh->cmdPlanarMap_Click();
                   }});
    out.push_back({"animations", "box with an animation", [this] {
                       std::uint32_t g = create(1);
                       std::uint32_t a = load(picture("fire1.bmp", palette(3))), b = load(picture("fire2.bmp", palette(4)));
                       std::uint32_t anim = animation("Fire", {{a, b}}, {10, 20});
                       populate();
                       tree->nodes().select(animation_key(anim));
                       select_group(g);
                       TexturesTest::commands->cmdTextureApplyToSel_Click(0);
                   }});
    // The textures tab's New with the dialog's OK pressed before any frame was inserted.
    out.push_back({"animations", "an empty animation", [this] {
                       create(1);
                       populate();
                       scripted.on_editor = [](AnimationEditor &e) { EXPECT_TRUE(e.cmdOk_Click()); };
                       tree->nodes().select(kAnimationRootKey);
                       TexturesTest::commands->mnuTextureNew_Click();
                       scripted.on_editor = nullptr;
                       ASSERT_NE(tex::animation_first(), 0u);
                       EXPECT_EQ(tex::animation_frames(tex::animation_first()), 0);
                   }});
    // Its frames show a picture whose palette holds a colour twice, the second entry transparent:
    // Edit and OK without changes leave every frame, time and transparent index as they were.
    out.push_back({"animations", "an animation edited and OK'd unchanged", [this] {
                       std::uint32_t g = create(1);
                       std::vector<std::int32_t> twice = palette(7);
                       twice[2] = twice[0];
                       std::uint32_t plain = load(picture("smoke1.bmp", palette(6)));
                       std::uint32_t second = load(picture("smoke2.bmp", twice), 2);
                       std::uint32_t anim = animation("Smoke", {{plain, second}, {}, {second}}, {10, 20});
                       populate();
                       tree->nodes().select(animation_key(anim));
                       select_group(g);
                       TexturesTest::commands->cmdTextureApplyToSel_Click(0);
                       const WorldRecords before = read_world_records(world.RootGroup);
                       tree->nodes().select(animation_key(anim));
                       scripted.on_editor = [](AnimationEditor &e) { EXPECT_TRUE(e.cmdOk_Click()); };
                       TexturesTest::commands->mnuTextureEdit_Click();
                       scripted.on_editor = nullptr;
                       EXPECT_EQ(compare_world_records(before, read_world_records(world.RootGroup)), "");
                   }});
    // Cameras, lights, tracks, backgrounds: the Create menu and the trees' New.
    out.push_back({"cameras", "two cameras", [this] {
                       run("mnuCamera");
                       run("mnuCamera");
                   }});
    out.push_back({"lights", "an omnidirectional and a directional light", [this] {
                       run("mnuOmnidirectional");
                       run("mnuDirectional");
                   }});
    out.push_back({"tracks", "a circular track", [this] { run("mnuCircular"); }});
    out.push_back({"backgrounds", "a background", [this] {
                       cams->nodes().select(kBackgroundRootKey);
                       bitmap_chooser.answers = {picture("sky.bmp", palette(5), 8, 8)};
                       run("mnuCamTrkBkMenuNew");
                   }});
    // Names with a line feed that reach the engine besides its name exports: the file title of an
    // added world names its group, and a camera made again from its values keeps the name given.
    out.push_back({"groups", "a file title with a line feed", [this] {
                       create(1);
                       const std::string file = dir.file("two\nlines.wld");
                       ASSERT_TRUE(world_files->VornixEngineSave(file, world.RootGroup, kWorldSaveFlags));
                       new_world();
                       files_ui.answers = {file};
                       world_files->mnuAddWorld_Click();
                       ASSERT_NE(world_files->AddedWorldGroup, 0u);
                       EXPECT_EQ(engine::entity_name(world_files->AddedWorldGroup, 255), "two_lines");
                   }});
    out.push_back({"cameras", "a recreated camera with a line feed", [this] {
                       run("mnuCamera");
                       vornix_camera_values values{};
                       ASSERT_EQ(vornix::VORNIX_camera_save(engine::camera_first(), &values), 0);
                       const vornix_handle again = vornix::VORNIX_camera_recreate("two\nlines", &values);
                       ASSERT_NE(again, 0u);
                       vornix::VORNIX_camera_set_save_flag(again, 1);
                       EXPECT_EQ(engine::entity_name(again, 255), "two_lines");
                   }});
    out.push_back({"lights", "box with light maps", [this] {
                       std::uint32_t g = create(1);
                       run("mnuOmnidirectional");
                       maps_view->script = [](LightMapDialog &d) { d.Compute(); };
                       run("mnuLightMaps");
                       EXPECT_NE(engine::polygon_second_bitmap(polygons_of(g)[0]), 0u) << "a map was made";
                   }});
    // Worlds from old files whose names are written in a one-byte code page.
    out.push_back({"groups", "an old world with names of a one-byte code page", [this] { open_code_page_world(); }});
    return out;
}

// An old world written in a one-byte code page (Latin-1: "caisse\xe9" and "caisse\xe8"), its pictures
// in bitmaps/ beside it under names of that code page, opened through File > Open. Record i (0 for
// "\xe9", 1 for "\xe8") is a module placed in the main one with its polygon at height i + 1, showing
// the animation (i = 0) or the picture (i = 1) of its own byte, and a camera at x = i + 1 following
// the track of its own byte (which ends at x = 10 (i + 1)). Each reference finds its own record.
void RoundTripTest::open_code_page_world() {
    const char bytes[2] = {'\xe9', '\xe8'};
    auto named = [&](const std::string &base, int i) { return base + bytes[i]; };
    std::filesystem::create_directory(dir.file("bitmaps"));
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(write_bmp8(dir.file("bitmaps/" + named("pierre", i) + ".bmp"), 4, 4, palette(8 + i),
                               [](int x, int y) { return (x + y) % 4; }));
    const std::string flat = "\t\tTRANSPARENT: -1\n\t\tROTATED: NO\n\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 4\n";
    auto square = [&](const std::string &name, int z, const std::string &bitmap) {
        const std::string h = std::to_string(z);
        return "\tPOLYGON: " + name + "\n\t\tCOLOR: 10 20 30\n\t\tBITMAP: " + bitmap + "\n" + flat + "\t\t\t0 0 " + h +
               " 0 0 100\n\t\t\t1 0 " + h + " 1 0 100\n\t\t\t1 1 " + h + " 1 1 100\n\t\t\t0 1 " + h + " 0 1 100\n";
    };
    std::string text = "BEGIN_DESIGN:\n", main;
    for (int i = 0; i < 2; ++i) {
        const std::string at = std::to_string(i + 1);
        text += "ANIMATION: " + named("feu", i) + "\n\tNUMBER_OF_FRAMES: 1\n\tTIMES: 10\n\tFRONT: " + named("pierre", i) +
                ".bmp\nEND_ANIMATION: " + named("feu", i) + "\n";
        text += "TRACK: " + named("route", i) + "\n\tCYCLIC: NO\n\t0 0 0\n\t" + std::to_string(10 * (i + 1)) +
                " 0 0\nEND_TRACK: " + named("route", i) + "\n";
        text += "CAMERA: " + named("vue", i) + "\n\tLOCATION: " + at +
                " 0 0\n\tDIRECTION: 1 0 0\n\tVIEW_FIELD: 60\n\tCULLING_DEPTH: 0\n\tEYE_DISTANCE: 4\n\tTRACK: " +
                named("route", i) + " 0 0 0\n\tCHASE: NO_CHASE\n\tCHASE_TYPE: NO_CHASE 0\n\tCHASE_DISTANCE: 0\n"
                "\tPHYSICS: SPEED: 0 0 0 FORCE: 0 0 0 MAX_SPEED: 0 FRICTION: 0 ELASTICITY: 0\nEND_CAMERA: " + named("vue", i) + "\n";
        const std::string fill = i == 0 ? "ANIMATION " + named("feu", i) : named("pierre", i) + ".bmp";
        text += "BEGIN_MODULE: " + named("caisse", i) + "\n" + square(named("couvercle", i), i + 1, fill) + "END_MODULE:\n";
        main += "\tOBJECT:\n\t\tMODULE_NAME: " + named("caisse", i) +
                "\n\t\tMATRIX:\n\t\t\t1 0 0 0\n\t\t\t0 1 0 0\n\t\t\t0 0 1 0\n\t\t\t" + std::to_string(10 * (i + 1)) +
                " 0 0 1\n\tEND_OBJECT:\n";
    }
    text += "BEGIN_MODULE: MAIN\n" + square("sol", -5, named("pierre", 0) + ".bmp") + main + "END_MODULE: MAIN\nEND_DESIGN:\n";
    const std::string path = dir.file(named("vieux", 0) + ".wld");
    std::FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    files_ui.answers = {path};
    world_files->mnuOpenFile_Click();
    ASSERT_TRUE(world.WorldLoaded) << engine::last_error();
    root = world.RootGroup;

    const WorldRecords opened = read_world_records(world.RootGroup);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        const std::string group = i == 0 ? "caisse_" : "caisse__2", polygon = i == 0 ? "couvercle_" : "couvercle__2";
        ASSERT_EQ(opened.groups.count(group), 1u);
        const std::vector<PolygonRecord> &own = opened.groups.at(group).polygons;
        ASSERT_EQ(own.size(), 1u) << "the placed module's polygons";
        EXPECT_EQ(own[0].name, polygon);
        EXPECT_EQ(own[0].points[0][2], i + 1);
        EXPECT_EQ(own[0].fill, i == 0 ? "animation feu_" : "bitmap pierre\xe8");
        bool found = false;
        for (std::uint32_t c = engine::camera_first(); c; c = engine::camera_next(c)) {
            double at[3];
            engine::camera_location(c, at);
            if (at[0] != i + 1) continue;
            found = true;
            const vornix_handle t = vornix::VORNIX_camera_get_track_handle(c);
            ASSERT_NE(t, 0u);
            double end[3];
            engine::track_point(t, engine::track_num_points(t) - 1, end);
            EXPECT_EQ(end[0], 10 * (i + 1)) << "the camera's track";
        }
        EXPECT_TRUE(found);
    }
    // The picture named in the code page is found by its name as written.
    std::vector<std::string> floor_fills;
    for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g))
        for (std::uint32_t p = engine::group_first_polygon(g); p; p = engine::group_next_polygon(g, p))
            if (engine::polygon_group(p) == g && engine::polygon_name(p) == "sol") floor_fills.push_back(fill_of(p));
    EXPECT_EQ(floor_fills, std::vector<std::string>{"bitmap pierre\xe9"});
}

// Commands that change how many polygons the world holds, with their Undo and Redo: the status bar
// counts what the world holds after each. (A table of its own: the seeded walk keeps its path.)
std::vector<RoundTripTest::Row> RoundTripTest::count_rows() {
    std::vector<Row> out;
    out.push_back({"polygons", "sphere, one polygon deleted", [this] { sphere_polygon_deleted(); }});
    out.push_back({"polygons", "sphere, one polygon deleted, undone and redone", [this] {
                       sphere_polygon_deleted();
                       undone_and_redone();
                   }});
    out.push_back({"polygons", "plane 2 x 2, three polygons deleted at once", [this] {
                       std::uint32_t g = primitive(0, {}, {{1, 2}, {2, 2}});
                       std::vector<std::uint32_t> all = polygons_of(g);
                       ASSERT_EQ(all.size(), 4u);
                       select_polygons(g, {all[0], all[1], all[3]});
                       mesh->cmdDeletePol_Click();
                   }});
    out.push_back({"polygons", "box, a polygon deleted by the point Delete at one of its corners", [this] { box_corner_deleted(); }});
    out.push_back({"polygons", "box, a polygon deleted by the point Delete, undone and redone", [this] {
                       box_corner_deleted();
                       undone_and_redone();
                   }});
    out.push_back({"polygons", "cone mirrored into a copy, undone and redone", [this] {
                       cone_mirrored_into_a_copy();
                       undone_and_redone();
                   }});
    out.push_back({"polygons", "plane 5 x 4 displaced by a bitmap, undone and redone", [this] {
                       plane_displaced();
                       undone_and_redone();
                   }});
    return out;
}

void RoundTripTest::run_row(const Row &row, int &n) {
    for (const SaveForm &form : kSaveForms) {
        SCOPED_TRACE(std::string(row.kind) + ": " + row.what + ", saved as " + form.name);
        new_world();
        ASSERT_TRUE(world.WorldLoaded);
        row.make();
        expect_status_counts("after the command");
        WorldRecords made = read_world_records(world.RootGroup);
        EXPECT_GT(made.groups.size() + made.entities["camera"].size() + made.entities["light"].size() +
                      made.entities["track"].size() + made.entities["background"].size(),
                  0u)
            << "the row made nothing";
        EXPECT_EQ(save_close_open(form, "row" + std::to_string(++n)), "");
    }
}

TEST_F(RoundTripTest, EveryCommandsWorldComesBackInEveryForm) {
    int n = 0;
    for (const Row &row : rows()) run_row(row, n);
}

TEST_F(RoundTripTest, TheStatusBarCountsWhatTheWorldHoldsAfterACommandItsUndoAndItsRedo) {
    int n = 0;
    for (const Row &row : count_rows()) run_row(row, n);
}

// The standard groups with the panel's values, and a box whose top was extruded and bevelled, keep
// every polygon through Save, Close and Open.
TEST_F(RoundTripTest, StandardGroupsKeepEveryPolygon) {
    struct Case {
        const char *what;
        std::function<void()> make;
        int polygons;
    } cases[] = {
        {"sphere", [this] { create(2); }, 200},   {"torus", [this] { create(5); }, 80},
        {"cylinder", [this] { create(3); }, 12},  {"cone", [this] { create(4); }, 11},
        {"box", [this] { create(1); }, 6},        {"plane", [this] { create(0); }, 1},
        {"box, top extruded and bevelled", [this] { box_with_top(true); }, 10},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        new_world();
        c.make();
        ASSERT_EQ(read_world_records(world.RootGroup).polygon_count(), c.polygons);
        EXPECT_EQ(save_close_open(kSaveForms[0], "standard" + std::to_string(++n)), "");
        EXPECT_EQ(read_world_records(world.RootGroup).polygon_count(), c.polygons);
        EXPECT_EQ(box_texts(), std::vector<std::string>{});
    }
}

// Hiding is editing state. Groups hidden through the View menu (Hide UnSelected, Unhide All and
// its Undo) stay hidden through Save As, and the world opens again whole, every group shown. Six
// groups: the commands flag and measure the five hidden ones as a list.
TEST_F(RoundTripTest, GroupsHiddenByTheViewCommandsAreSavedWhole) {
    new_world();
    std::vector<std::uint32_t> hidden_ones;
    for (int item : {2, 4, 0, 3, 5}) hidden_ones.push_back(create(item));
    const std::uint32_t box = create(1);
    for (std::uint32_t g : hidden_ones) ASSERT_NE(g, 0u);
    const WorldRecords shown = read_world_records(world.RootGroup);
    GroupTree &groups = *ctx.part<GroupTree>();
    auto expect_hidden = [&](const char *when) {
        std::vector<std::pair<std::uint32_t, bool>> expected{{box, false}};
        for (std::uint32_t g : hidden_ones) expected.push_back({g, true});
        for (auto [g, hidden] : expected) {
            EXPECT_EQ(engine::group_is_disabled(g) == 1, hidden) << when << ", group " << g;
            EXPECT_EQ(groups.IsGrpHidden(g), hidden) << when << ", group " << g;
        }
    };
    ASSERT_TRUE(run("mnuHideUnSelected"));
    ASSERT_TRUE(run("mnuUnhideAll"));
    struct Host : UndoCommandHost {
        void SetMousePtrToHourGlass(bool) override {}
        void UpdateCameras() override {}
        void SetCaption() override {}
    } host;
    mnuUndo_Click(doc.undo(), host);
    expect_hidden("after the Undo");

    const std::string path = dir.file("hidden.wld");
    files_ui.save_answers = {path};
    world_files->mnuSaveAs_Click();
    ASSERT_EQ(world.CurrentWorldFile, path) << engine::last_error();
    expect_hidden("after the save");
    world_files->mnuCloseFile_Click();
    files_ui.answers = {path};
    world_files->mnuOpenFile_Click();
    ASSERT_TRUE(world.WorldLoaded) << engine::last_error();
    EXPECT_EQ(compare_world_records(shown, read_world_records(world.RootGroup), kTextPrecision), "");
    for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g)) EXPECT_EQ(engine::group_is_disabled(g), 0) << g;
}

// A seeded walk: several of the rows' commands one after the other in one world, then every form.
TEST_F(RoundTripTest, ASeededWalkOfCommandsComesBackInEveryForm) {
    std::vector<Row> all = rows();
    std::mt19937 random(20261213);
    for (int walk = 0; walk < 3; ++walk) {
        new_world();
        std::string steps;
        for (int step = 0; step < 5; ++step) {
            const Row &row = all[std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(random)];
            steps += std::string(row.what) + "; ";
            row.make();
        }
        SCOPED_TRACE(steps);
        int n = 0;
        for (const SaveForm &form : kSaveForms) {
            SCOPED_TRACE(form.name);
            EXPECT_EQ(save_close_open(form, "walk" + std::to_string(walk) + "_" + std::to_string(++n)), "");
        }
    }
}

// ---- a world saved with too little room ----

// Rows of the table whose worlds hold pictures, saved in every form onto a small disk (a tmpfs the
// test mounts) with room, then changed (a box more) and saved again with no block left: the
// pictures, which did not change, stay as they lie, and the world file cannot be written (one block
// would hold a small binary one). The save fails, says why, and the world reopens as it was first
// saved.
TEST_F(RoundTripTest, ARowSavedWithTooLittleRoomFailsAndTheWorldReopensAsItWas) {
    const vxtest::mounted_tmpfs disk(dir.file("small-disk"), "4m");
    if (!disk.why_not().empty()) GTEST_SKIP() << disk.why_not() << ": a save with too little room is not tried";
    std::vector<Row> chosen;
    for (const Row &row : rows())
        if (std::string(row.what) == "box with a bitmap" || std::string(row.what) == "box with light maps") chosen.push_back(row);
    ASSERT_EQ(chosen.size(), 2u);
    auto files_below = [](const std::string &folder) {  // without the caches of pictures read
        std::map<std::string, std::string> files;
        for (const auto &e : std::filesystem::recursive_directory_iterator(folder))
            if (e.path().extension() != ".bmp_swap") files[e.path().string()] = e.is_regular_file() ? read_text(e.path().string()) : "";
        return files;
    };
    int n = 0;
    for (const Row &row : chosen)
        for (const SaveForm &form : kSaveForms) {
            SCOPED_TRACE(std::string(row.what) + ", saved as " + form.name);
            const std::string folder = disk.path() + "/" + std::to_string(++n);
            std::filesystem::create_directories(folder);
            const std::string path = folder + "/row" + form.extension;
            new_world();
            row.make();
            ASSERT_EQ(save_close_open(form, "row", path), "") << "the save with room";
            const WorldRecords saved = read_world_records(world.RootGroup);
            const auto before = files_below(folder);
            create(1);
            ASSERT_TRUE(disk.fill_leaving(0));
            answer_boxes(vxp::box_ok);
            if (form.flags == kWorldSaveFlags) {
                world_files->mnuSave_Click();
                EXPECT_TRUE(doc.undo().SaveRequired());
            } else {
                EXPECT_FALSE(world_files->VornixEngineSave(path, world.RootGroup, form.flags));
            }
            ASSERT_EQ(box_texts().size(), 1u);
            EXPECT_EQ(box_texts()[0].rfind("Error Saving World\n" + path + "\n", 0), 0u) << box_texts()[0];
            EXPECT_NE(box_texts()[0].find("failed writing file " + folder + "/"), std::string::npos) << box_texts()[0];
            EXPECT_NE(box_texts()[0].find("(No space left on device)"), std::string::npos) << box_texts()[0];
            EXPECT_EQ(files_below(folder), before);
            doc.undo().SetSaveMarker();  // Close asks nothing
            world_files->mnuCloseFile_Click();
            files_ui.answers = {path};
            world_files->mnuOpenFile_Click();
            ASSERT_TRUE(world.WorldLoaded) << engine::last_error();
            EXPECT_EQ(compare_world_records(saved, read_world_records(world.RootGroup), form.precision), "");
            std::filesystem::remove(disk.path() + "/filler");
        }
}

// ---- a world reached through a link to another file system ----

// A textured world saved in every form through a link whose file lies on another file system (a
// tmpfs the test mounts), and through a link to a folder there, comes back whole through the link,
// its pictures with it.
TEST_F(RoundTripTest, AWorldReachedThroughALinkToAnotherFileSystemComesBackInEveryForm) {
    const vxtest::mounted_tmpfs other(dir.file("other-fs"));
    if (!other.why_not().empty()) GTEST_SKIP() << other.why_not() << ": the saves across file systems are not tried";
    const std::string &mount_point = other.path();
    std::filesystem::create_directories(mount_point + "/folder");
    std::filesystem::create_directory_symlink(mount_point + "/folder", dir.file("folder-link"));
    new_world();
    textured(create(1), "linked", 7);
    int n = 0;
    for (const SaveForm &form : kSaveForms)
        for (bool folder_link : {false, true}) {
            const std::string title = "linked" + std::to_string(++n);
            SCOPED_TRACE(std::string(form.name) + (folder_link ? ", through a folder link" : ", through a file link"));
            std::string at = dir.file("folder-link/" + title + form.extension);
            if (!folder_link) {
                at = dir.file(title + form.extension);
                std::filesystem::create_symlink(mount_point + "/" + title + form.extension, at);
            }
            EXPECT_EQ(save_close_open(form, title, at), "");
            EXPECT_TRUE(std::filesystem::is_symlink(folder_link ? dir.file("folder-link") : at));
        }
}

}  // namespace
}  // namespace braxel::test
