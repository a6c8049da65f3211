#pragma once
// The editor's parts installed as the main window installs them (selection, groups and their edits,
// the mesh, the cameras, the textures, the gizmos, the deform dialogs, the lights and the New
// Object panel) against the real engine, with the world commands of the File menu over them: a
// world made through the editor's own commands is saved through Save As, closed and opened again
// through Open, and what it held is compared record kind by record kind.
#include <memory>
#include <string>
#include <vector>

#include <vxplatform/windows.h>

#include "deform/deform_install.h"
#include "engine/engine_facade.h"
#include "editor/cameras/cameras_fixture.h"
#include "editor/support/world_records.h"
#include "editor/textures/textures_fixture.h"
#include "files/files_install.h"
#include "files/world_files.h"
#include "gizmo/gizmo_install.h"
#include "groups/new_object_install.h"
#include "host/drawing_pens.h"
#include "lights/light_maps.h"
#include "lights/lights_install.h"
#include "mesh/extrude.h"
#include "reduction/reduction_install.h"
#include "reduction/surface_simplification.h"
#include "tools/tool_modes.h"

namespace braxel::test {

// The ways a world is written: the editor's Save As into each format it offers, and the engine's
// one-file-per-group form of the text format (flag 0x20) through the editor's save.
struct SaveForm {
    const char *name, *extension;
    int flags;
    Precision precision;
};
inline const SaveForm kSaveForms[] = {
    {"one .wld", ".wld", kWorldSaveFlags, kTextPrecision},
    {"a .wld per group", ".wld", kWorldSaveFlags | 0x20, kTextPrecision},
    {".VORNIX", ".VORNIX", kWorldSaveFlags, kBinaryPrecision},
    {".vornix3d", ".vornix3d", kWorldSaveFlags, kBinaryPrecision},
};

// The reduction dialog's window as the editor's opens it (the logic's view and preview set, load,
// activation), with the reduction stepped to by the arrows from the opening's 20 and Simplify
// pressed, then closed by its close box: the dialog hands its result back to Reduce Polys.
struct ScriptedReductionWindow : ReductionUi, SurfaceSimplificationView {
    ScriptedReductionWindow() {
        vxp::window_desc desc;
        desc.class_name = "picBox";
        desc.width = desc.height = 200;
        desc.visible = true;
        preview = vxp::register_host_window(desc);
    }
    ~ScriptedReductionWindow() override { vxp::destroy_window(preview); }
    void show_surface_simplification(SurfaceSimplification &logic) override {
        logic.View = this;
        logic.PreviewWindow = preview;
        logic.Form_Load();
        logic.Form_Activate();
        for (int p = 20; p != reduction; p += reduction > p ? 1 : -1) logic.UpDown1_Change(reduction > p ? 1 : -1);
        logic.cmdSimplify_Click();
        if (logic.Form_QueryUnload()) logic.Form_Unload();
    }
    void Refresh() override {}
    void DispatchEvents() override {}
    void ShowHelp(const std::string &) override {}
    void ShowMessage(const std::string &text) override { messages.push_back(text); }
    void Close() override {}
    int reduction = 50;  // per cent of the polygons taken away
    std::vector<std::string> messages;
    std::uint32_t preview = 0;
};

class WorldRoundTripTest : public TexturesTest {
protected:
    WorldRoundTripTest() {
        // The engine as the main window sets it up at its load.
        engine::set_coordinates_auto_correct_mode(0);
        ctx.provide(tool_modes);
        ctx.provide(pen_table);
        install_gizmo(ctx);
        deform = install_deform(ctx);
        install_lights(ctx);
        install_new_object(ctx);
        view.reduction = &reduction_window;
        install_reduction(ctx);
        mesh = MeshTest::commands;
        spins = mesh->ExtBvl;
        maps_view = ctx.part<RecordingLightMapView>();
        if (CamMenu *m = ctx.part<CamMenu>()) m->Chooser = &bitmap_chooser;
        // The world's life keeps the document's history, and the File menu works on it.
        worlds = std::make_unique<WorldLife>(world, views, markers, view, status, doc.undo(), events);
        files_ui.answers.clear();
        world_files = std::make_unique<WorldFiles>(world, status, view, doc.undo(), *worlds, files_ui);
        dialogs->Files = TexturesTest::commands->Files = &files_ui;
        kept_files = subscribe_world_files(*world_files, files_ui, events);
    }
    ~WorldRoundTripTest() override {
        kept_files.clear();
        world_files.reset();
    }

    // File > New.
    void new_world() {
        world_files->mnuNew_Click();
        root = world.RootGroup;
    }
    bool run(const std::string &command) { return ctx.commands().run(command); }
    // The group selected in the point mode with every point of its polygons, as a band round it.
    void select_every_point(std::uint32_t g) {
        select_group(g);
        edit_mode(message(6));
        std::vector<std::uint32_t> points;
        for (std::uint32_t p : polygons_of(g))
            for (std::uint32_t pt : points_of(p)) points.push_back(pt);
        sel().SelPtsArray.assign(points);
        select->UpdateSelPtsPolArray();
    }
    // Create > Standard Groups item (0 Plane, 1 Box, 2 Sphere, 3 Cylinder, 4 Cone, 5 Torus) with
    // the panel's values: the group made, selected.
    std::uint32_t create(int item) {
        run("mnuStdGroup(" + std::to_string(item) + ")");
        return doc.selection().CurrSelEntityType == kEntityGroup ? doc.selection().CurrSelEntityHandle : 0;
    }
    // The polygon of the group whose centre lies furthest along the axis.
    std::uint32_t extreme_polygon(std::uint32_t g, int axis) {
        std::uint32_t best = 0;
        double most = -1e300;
        for (std::uint32_t p : polygons_of(g)) {
            double c = 0;
            int n = 0;
            for (std::uint32_t pt : points_of(p)) {
                double xyz[3];
                engine::point_xyz(pt, xyz);
                c += xyz[axis];
                ++n;
            }
            if (n && c / n > most) most = c / n, best = p;
        }
        return best;
    }
    // A press on an arrow of the extrude (0) or bevel (1) spin box, one change, the release.
    void spin(int index, double value) {
        spins->MouseDown(index);
        spins->Changed(index, value);
        spins->MouseUp(index);
    }

    // A new picture of the MAP folder (8 x 8, the palette of `seed`) read through New and put on the
    // group through Apply to Group.
    void textured(std::uint32_t g, const std::string &name, int seed) {
        populate();
        tree->nodes().select(kMapRootKey);
        files_ui.answers = {picture(name, palette(seed), 8, 8)};
        TexturesTest::commands->mnuTextureNew_Click();
        select_group(g);
        TexturesTest::commands->cmdTextureApplyToSel_Click(0);
    }

    // Save As into a new file of the form (at `at` when given), Close, Open through the dialog: ""
    // when the world came back as it was saved, else what differs. A save the editor refuses is a
    // difference too.
    std::string save_close_open(const SaveForm &form, const std::string &title, const std::string &at = "") {
        WorldRecords saved = read_world_records(world.RootGroup);
        std::string path = at.empty() ? dir.file(title + form.extension) : at;
        std::string failed;
        if (form.flags == kWorldSaveFlags) {
            files_ui.save_answers = {path};
            world_files->mnuSaveAs_Click();
            if (world.CurrentWorldFile != path) failed = "Save As did not save";
        } else if (world_files->VornixEngineSave(path, world.RootGroup, form.flags)) {
            doc.undo().SetSaveMarker();
        } else {
            failed = "the save failed";
        }
        if (!failed.empty()) return failed + ": " + engine::last_error();
        world_files->mnuCloseFile_Click();
        if (world.WorldLoaded) return "Close left the world open";
        files_ui.answers = {path};
        world_files->mnuOpenFile_Click();
        if (!world.WorldLoaded) return "Open did not load the file: " + engine::last_error();
        root = world.RootGroup;
        return compare_world_records(saved, read_world_records(world.RootGroup), form.precision);
    }

    struct Buttons : ToolsView {
        void set_placement_button(int index, bool p) override { pressed[static_cast<std::size_t>(index)] = p; }
        bool placement_button_pressed(int index) const override { return pressed[static_cast<std::size_t>(index)]; }
        void refresh_placement_band() override {}
        void set_viewport_cursor(int, const std::string &) override {}
        std::array<bool, 11> pressed{};
    };
    Buttons buttons;
    DrawPenTable pen_table;
    ToolModes tool_modes{buttons, views.Env.ToolMode, views.PicBoxFocused, grids};
    SaveAsFilesUi files_ui;
    ScriptedReductionWindow reduction_window;
    ListBitmapChooser bitmap_chooser;
    std::unique_ptr<WorldFiles> world_files;
    std::vector<Subscription> kept_files;
    Deform *deform = nullptr;
    MeshCommands *mesh = nullptr;
    ExtrudeBevelSpinners *spins = nullptr;
    RecordingLightMapView *maps_view = nullptr;
};

}  // namespace braxel::test
