// A model-based walk of the history in a real window with both sample plug-ins: the colour button's
// record, the OBJ sample's import and the paint band's paint (records of the plug-ins), Undo, Redo,
// the host's ClearUndoRedoObject and Save, in an order drawn from a fixed seed. After every step the
// world equals the model's snapshot for the history's position and the caption's star says whether
// that position is the saved one (a saved state pushed out of reach, as the history counts it,
// stays unsaved). A failing seed prints its steps. Each walk ends with a Save and a reopen that
// gives the same world, imported and painted groups included.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>

#include <filesystem>
#include <random>
#include <sstream>

#include "app/main_window.h"
#include "editor/app/plugin_window_fixture.h"
#include "editor/support/world_snapshot.h"
#include "engine/overlay_calls.h"
#include "engine/world_calls.h"
#include "files/world_files.h"
#include "groups/group_colour.h"
#include "groups/group_tree.h"
#include "plugins/plugin_host.h"
#include "plugins/plugins_install.h"
#include "undo/undo_stack.h"
#include "viewports/viewports.h"
#include "world/world_life.h"

namespace braxel::test {
namespace {

namespace a = vxp::automation;

constexpr int kPainted = 255 + 256 * 128;  // the paint band's colour

struct FixedChooser : ColourChooser {
    int colour = 0;
    int choose_colour(int) override { return colour; }
};

// The history as the user sees it: the states from the oldest reachable to the newest, the
// position, and where the saved state is (-1: out of reach).
struct HistoryModel {
    std::vector<WorldSnapshot> states;
    long at = 0, saved = 0;
    std::int32_t marker = 1;  // the history's position when saved, plus the pushes since
    bool far = false;         // the saved state was pushed out of reach

    void push(WorldSnapshot s, std::int32_t limit) {
        if (saved > at) far = true;  // the undone states, the saved one among them, are dropped
        states.resize(static_cast<std::size_t>(at + 1));
        states.push_back(std::move(s));
        ++at;
        if (static_cast<std::int32_t>(states.size()) - 1 > limit) {
            states.erase(states.begin());
            --at;
            --saved;
        }
        if (++marker > limit) far = true;
    }
    void clear() {
        states = {states[static_cast<std::size_t>(at)]};
        if (saved != at) far = true;
        saved = at = 0;
    }
    void save(std::int32_t position) {
        saved = at;
        marker = position;
        far = false;
    }
    bool save_required() const { return far || saved != at; }
    const WorldSnapshot &now() const { return states[static_cast<std::size_t>(at)]; }
};

class PluginHistoryWalkTest : public PluginProgramTest {
protected:
    PluginHistoryWalkTest() {
        add_plugin(OBJ_PLUGIN, "ObjImportExport.so");
        add_plugin(PAINT_PLUGIN, "PaintBand.so");
        form.Load();
        window.resize(900, 600);
        window.show();
        QCoreApplication::processEvents();
        form.part<GroupColour>()->set_chooser(&chooser);
    }
    ~PluginHistoryWalkTest() override {
        unsetenv("OBJ_PLUGIN_FILE");
        form.Unload();
    }
    void open(const std::string &file) {
        ASSERT_TRUE(form.part<WorldLife>()->LoadWorld(file));
        QCoreApplication::processEvents();
    }
    WorldSnapshot snapshot() { return snapshot_world(form.Doc.root_group(), form.part<GroupTree>()); }
    bool caption_starred() const { return window.windowTitle().contains('*'); }

    void colour(std::uint32_t group, int c) {
        SelectionState &s = form.Doc.edit_selection();
        s.CurrSelEntityType = 1;
        s.CurrSelEntityHandle = group;
        chooser.colour = c;
        form.part<GroupColour>()->cmdGrpClr_Click();
    }
    // A paint click at the middle of the group's top in the top view.
    void paint(std::uint32_t group) {
        Viewports &views = *form.part<Viewports>();
        double box[6];
        engine::group_bounding_box(group, box);
        double middle[3] = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, box[5]};
        engine::camera_set_current(views.ViewportCams[0].lngSceneCamera, views.view().viewport_window(0));
        int px[2];
        ASSERT_EQ(engine::point_3d_to_2d(middle, px), 0);
        views.picWindow_MouseDown(0, 1, 0, static_cast<float>(px[0]), static_cast<float>(px[1]));
        views.picWindow_MouseUp(0, 1, 0, static_cast<float>(px[0]), static_cast<float>(px[1]));
    }
    void import(const std::string &title) {
        std::string file = dir.file(title + ".obj");
        if (!std::filesystem::exists(file)) std::filesystem::copy_file(vxtest::fixture("obj/cube.obj"), file);
        setenv("OBJ_PLUGIN_FILE", file.c_str(), 1);
        for (QAction *item : window.menu("mnuImportFile")->actions())
            if (item->text() == "OBJ (Wavefront)") item->trigger();
    }
    void clear_history() {
        a::object &host = *form.part<PluginHostObject>()->object.get();
        std::vector<a::value> none;
        a::value result;
        EXPECT_EQ(host.call("ClearUndoRedoObject", none, result), a::ok);
    }

    // One walk from a fresh copy of the world; false when it failed (the steps are printed).
    bool walk(unsigned seed, int steps);

    MainWindow window{store, ""};
    MainForm &form = window.form();
    FixedChooser chooser;
};

bool PluginHistoryWalkTest::walk(unsigned seed, int steps) {
    const std::string world = dir.file("walk.wld");
    std::filesystem::copy_file(vxtest::fixture("worlds/views.wld"), world, std::filesystem::copy_options::overwrite_existing);
    open(world);
    ActionUndoRedo_Stack &undo = form.Doc.undo();
    const std::int32_t limit = undo.GetStackSize();
    const std::uint32_t targets[] = {engine::group_by_name("green"), engine::group_by_name("red")};
    for (std::uint32_t t : targets)
        if (t == 0) return ADD_FAILURE() << "the fixture world lacks its groups", false;
    QAction *paint_button = window.findChild<QAction *>("PaintButton");
    if (!paint_button) return ADD_FAILURE() << "no paint button", false;
    paint_button->setChecked(true);

    HistoryModel model;
    model.states = {snapshot()};
    std::mt19937 random(seed);
    std::ostringstream done;
    int imports = 0;
    for (int step = 0; step < steps; ++step) {
        const UndoRecord top = undo.at(1);
        std::string what;
        bool records = false;
        switch (std::uniform_int_distribution<int>(0, 9)(random)) {
        case 0:
        case 1: {
            std::uint32_t g = targets[random() % 2];
            int c = static_cast<int>(random() % 0x1000000);
            what = "colour " + engine::entity_name(g) + " " + std::to_string(c);
            colour(g, c);
            records = true;
            break;
        }
        case 2:
            what = "paint green";
            paint(targets[0]);
            records = true;
            break;
        case 3:
            what = "import cube" + std::to_string(++imports);
            import("cube" + std::to_string(imports));
            records = true;
            break;
        case 4:
        case 5:
            what = "undo";
            window.action("mnuUndo")->trigger();
            if (model.at > 0) --model.at;
            break;
        case 6:
        case 7:
            what = "redo";
            window.action("mnuRedo")->trigger();
            if (model.at + 1 < static_cast<long>(model.states.size())) ++model.at;
            break;
        case 8:
            what = "clear";
            clear_history();
            model.clear();
            break;
        default:
            what = "save";
            form.part<WorldFiles>()->mnuSave_Click();
            model.save(undo.CurrIndex);
            break;
        }
        QCoreApplication::processEvents();
        done << "  " << step << ": " << what << "\n";
        WorldSnapshot now = snapshot();
        if (what == "paint green")
            for (int c : now.groups["green"].colours)
                if (c != kPainted) return ADD_FAILURE() << "seed " << seed << ": green not painted\n" << done.str(), false;
        if (records) {
            if (undo.at(1) == top) return ADD_FAILURE() << "seed " << seed << ": no record pushed\n" << done.str(), false;
            model.push(now, limit);
        }
        if (now != model.now())
            return ADD_FAILURE() << "seed " << seed << ": the world differs from its snapshot\n"
                                 << done.str() << "expected\n" << model.now().describe() << "found\n" << now.describe(),
                   false;
        if (undo.SaveRequired() != model.save_required() || caption_starred() != model.save_required())
            return ADD_FAILURE() << "seed " << seed << ": SaveRequired " << undo.SaveRequired() << ", caption '"
                                 << window.windowTitle().toStdString() << "', expected unsaved " << model.save_required()
                                 << "\n" << done.str(),
                   false;
    }
    // The last state saved and reopened: the same world.
    form.part<WorldFiles>()->mnuSave_Click();
    WorldSnapshot saved = snapshot();
    open(world);
    WorldSnapshot reopened = snapshot();
    if (reopened != saved)
        return ADD_FAILURE() << "seed " << seed << ": reopened differs\n" << done.str() << "saved\n" << saved.describe()
                             << "reopened\n" << reopened.describe(),
               false;
    EXPECT_FALSE(caption_starred());
    return true;
}

TEST_F(PluginHistoryWalkTest, AnImportedAndAPaintedGroupSurviveSaveAndReopen) {
    const std::string world = dir.file("kept.wld");
    std::filesystem::copy_file(vxtest::fixture("worlds/views.wld"), world);
    open(world);
    window.findChild<QAction *>("PaintButton")->setChecked(true);
    paint(engine::group_by_name("green"));
    import("crate");
    WorldSnapshot before = snapshot();
    ASSERT_EQ(before.groups.count("crate"), 1u);
    EXPECT_TRUE(before.groups["crate"].node);
    EXPECT_EQ(before.groups["green"].colours, std::vector<int>(before.groups["green"].colours.size(), kPainted));
    form.part<WorldFiles>()->mnuSave_Click();
    EXPECT_FALSE(caption_starred());
    open(world);
    EXPECT_EQ(snapshot(), before) << "saved\n" << before.describe() << "reopened\n" << snapshot().describe();
    EXPECT_EQ(log_text(), "");
}

TEST_F(PluginHistoryWalkTest, TheWorldFollowsTheHistoryAndTheCaptionItsSavedState) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        if (!walk(seed, 40)) break;
    }
    EXPECT_EQ(log_text(), "");
}

}  // namespace
}  // namespace braxel::test
