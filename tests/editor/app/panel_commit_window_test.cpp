// The spin boxes of the camera and light panels in the main window, against the real engine: a box
// commits its shown text whenever it loses the focus, also when nothing was typed and the
// selection moved on meanwhile. What it commits goes to the record the panel was filled from and
// to no other, and the panel shows the record selected next. Each case saves the world through
// File > Save, opens it again and reads every record back by name.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTabWidget>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include <spinner/spinner.h>

#include "app/main_window.h"
#include "cameras/cam_tree.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/qt_app.h"
#include "engine/binding_control.h"
#include "engine/camera_calls.h"
#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "files/world_files.h"
#include "host/entity_kind.h"
#include "host/selection_state.h"
#include "lights/light_tree.h"
#include "prefs/preferences.h"
#include "support/scratch_dir.h"
#include "world/world_life.h"

namespace braxel {
namespace {

using Place = std::array<double, 3>;
constexpr Place kAlpha{100, 200, 300}, kBeta{-40, 50, 60}, kOrigin{0, 0, 0};
constexpr int kCamerasTab = 2, kLightsTab = 5;

// One panel: the kind of record it shows, where it lies, how its records are made, found and read.
struct PanelKind {
    const char *name;
    int kind, tab;
    const char *tree_widget, *x_box, *create_command, *tree_new_command;
    std::uint32_t (*make)(const std::string &name, const Place &at);
    std::uint32_t (*find)(const std::string &name);
    Place (*place)(std::uint32_t record);
    bool (*saved)(std::uint32_t record);  // a deleted record stays in the engine, not saved
};

std::uint32_t make_camera(const std::string &name, const Place &at) {
    std::uint32_t c = engine::camera_create(name);
    engine::camera_set_save_flag(c, 1);
    engine::camera_set_location(c, at.data());
    return c;
}
std::uint32_t find_camera(const std::string &name) { return engine::camera_by_name(name); }
Place camera_place(std::uint32_t c) {
    Place at{};
    engine::camera_location(c, at.data());
    return at;
}
bool camera_saved(std::uint32_t c) { return engine::camera_save_flag(c) == 1; }
std::uint32_t make_light(const std::string &name, const Place &at) {
    std::uint32_t l = engine::light_create(name, at.data());
    engine::light_set_save_flag(l, 1);
    return l;
}
std::uint32_t find_light(const std::string &name) { return engine::light_by_name(name); }
Place light_place(std::uint32_t l) {
    Place at{};
    engine::light_location(l, at.data());
    return at;
}

bool light_saved(std::uint32_t l) { return engine::light_save_flag(l) == 1; }

const PanelKind kCameraPanel{"camera panel", kEntityCamera, kCamerasTab, "trwCamTrackBK", "spnCamLoc(0)",
                             "mnuCamera", "mnuCamTrkBkMenuNew", make_camera, find_camera, camera_place, camera_saved};
const PanelKind kLightPanel{"light panel", kEntityLight, kLightsTab, "trwLight", "spnLightLoc(0)",
                            "mnuOmnidirectional", "mnuLightMenuNew", make_light, find_light, light_place, light_saved};

class PanelCommitWindowTest : public test::EditorTest {
protected:
    PanelCommitWindowTest() {
        window.form().Initialize();
        EXPECT_TRUE(window.form().Load());
        window.resize(900, 700);
        window.show();
        window.activateWindow();
        QCoreApplication::processEvents();
    }
    ~PanelCommitWindowTest() override { form().Unload(); }

    MainForm &form() { return window.form(); }
    const SelectionState &sel() { return form().Doc.selection(); }

    // A world holding Alpha and Beta of the panel's kind, saved and opened again: the world the
    // designer opens.
    std::string world_with_two(const PanelKind &p, const std::string &title) {
        std::string file = dir.file(title + ".wld");
        std::filesystem::copy_file(vxtest::fixture("worlds/empty.wld"), file, std::filesystem::copy_options::overwrite_existing);
        open(file);
        p.make("Alpha", kAlpha);
        p.make("Beta", kBeta);
        form().part<WorldFiles>()->mnuSave_Click();
        open(file);
        return file;
    }
    void open(const std::string &file) {
        ASSERT_TRUE(form().part<WorldLife>()->LoadWorld(file));
        QCoreApplication::processEvents();
    }
    // The tree's node clicked, the focus staying where it is.
    void click_node(const PanelKind &p, const std::string &key) {
        if (p.kind == kEntityCamera) {
            CamTree &tree = *form().part<CamTree>();
            tree.MouseDown(1);
            tree.nodes().select(key);
            tree.NodeClick(key);
            tree.MouseUp(1);
        } else {
            LightTree &tree = *form().part<LightTree>();
            tree.nodes().select(key);
            tree.NodeClick(key);
        }
        QCoreApplication::processEvents();
    }
    std::string node_key(const PanelKind &p, std::uint32_t record) {
        return p.kind == kEntityCamera ? cam_tree_key(kEntityCamera, record) : light_key(record);
    }
    const char *root_key(const PanelKind &p) { return p.kind == kEntityCamera ? kCameraRootKey : kLightRootKey; }
    void select(const PanelKind &p, const std::string &name) {
        window.workspace_tabs()->setCurrentIndex(p.tab);
        QCoreApplication::processEvents();
        click_node(p, node_key(p, p.find(name)));
    }
    twirlex::Spinner *box(const PanelKind &p) { return window.findChild<twirlex::Spinner *>(p.x_box); }
    // A click into the box: the focus in its text, nothing typed.
    void focus_box(const PanelKind &p) {
        twirlex::Spinner *b = box(p);
        ASSERT_NE(b, nullptr);
        b->text_box()->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        ASSERT_TRUE(b->text_box()->hasFocus()) << "the box did not take the focus";
    }
    // A click on the tree: whatever box still has the focus loses it.
    void click_tree(const PanelKind &p) {
        QWidget *tree = window.findChild<QWidget *>(p.tree_widget);
        ASSERT_NE(tree, nullptr);
        tree->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
    }
    void trigger(const char *command) {
        QAction *a = window.action(command);
        ASSERT_NE(a, nullptr) << command;
        a->trigger();
        QCoreApplication::processEvents();
    }
    // Every record of the kind by name with its place, as the engine holds them.
    std::map<std::string, Place> places(const PanelKind &p) {
        std::map<std::string, Place> out;
        for (const char *name : {"Alpha", "Beta", "Camera01", "Light01"})
            if (std::uint32_t h = p.find(name); h && p.saved(h)) out[name] = p.place(h);
        return out;
    }

    // The application, the engine and the preferences come before the window.
    static bool prepare(SettingsStore &store) {
        test::qt_app();
        vornix::set_library_file(VORNIX_LIBRARY);
        LoadPreferences(store);
        return true;
    }
    bool prepared = prepare(store);
    MainWindow window{store, ""};
};

// Create > Camera with the focus left in the Location X box of the camera selected before: the new
// camera starts where every new camera starts, the one shown before stays where it was.
TEST_F(PanelCommitWindowTest, CreateCameraWithTheFocusInALocationBoxLeavesBothCamerasWhereTheyBelong) {
    std::string file = world_with_two(kCameraPanel, "create_camera");
    select(kCameraPanel, "Alpha");
    EXPECT_EQ(box(kCameraPanel)->Value(), 100);
    focus_box(kCameraPanel);
    trigger("mnuCamera");
    click_tree(kCameraPanel);
    std::uint32_t made = sel().CurrSelEntityHandle;
    ASSERT_EQ(sel().CurrSelEntityType, kEntityCamera);
    EXPECT_EQ(engine::entity_name(made), "Camera01");
    EXPECT_EQ(box(kCameraPanel)->Value(), 0) << "the panel shows the new camera";
    form().part<WorldFiles>()->mnuSave_Click();
    open(file);
    ASSERT_NE(engine::camera_by_name("Camera01"), 0u);
    EXPECT_EQ(camera_place(engine::camera_by_name("Camera01")), kOrigin);
    EXPECT_EQ(camera_place(engine::camera_by_name("Alpha")), kAlpha);
    EXPECT_EQ(camera_place(engine::camera_by_name("Beta")), kBeta);
}

// Panels × what is typed into a box × the changes of selection a designer makes while the box keeps
// the focus. The box then loses the focus (a click on the tree), and commits. A value typed lands
// on the record the panel was filled from, and every other record keeps the place it had (the new
// one the kind's start); the panel shows the record selected now, or is hidden.
TEST_F(PanelCommitWindowTest, ABoxCommitsOnlyToTheRecordItWasFilledFrom) {
    enum class Change { None, SelectAnother, CreateFromMenu, CreateFromTree, SelectNothing, DeleteShown };
    struct Case {
        Change change;
        const char *name;
    };
    const Case changes[] = {{Change::None, "only the focus leaves"},
                            {Change::SelectAnother, "select another record"},
                            {Change::CreateFromMenu, "create a record (Create menu)"},
                            {Change::CreateFromTree, "create a record (the tree's New)"},
                            {Change::SelectNothing, "select nothing"},
                            {Change::DeleteShown, "delete the record the box was filled from"}};
    int n = 0;
    for (const PanelKind *p : {&kCameraPanel, &kLightPanel}) {
        for (const char *typed : {"", "250"}) {
            for (const Case &c : changes) {
                SCOPED_TRACE(std::string(p->name) + ", " + (*typed ? "250 typed, " : "nothing typed, ") + c.name);
                std::string file = world_with_two(*p, "case" + std::to_string(n++));
                select(*p, "Alpha");
                ASSERT_EQ(sel().CurrSelEntityType, p->kind);
                ASSERT_EQ(box(*p)->Value(), 100);
                focus_box(*p);
                std::map<std::string, Place> expected{{"Alpha", kAlpha}, {"Beta", kBeta}};
                if (*typed) {
                    box(*p)->text_box()->setText(typed);
                    QCoreApplication::processEvents();
                    expected["Alpha"][0] = 250;
                }
                const char *made = p->kind == kEntityCamera ? "Camera01" : "Light01";
                switch (c.change) {
                case Change::None: break;
                case Change::SelectAnother: click_node(*p, node_key(*p, p->find("Beta"))); break;
                case Change::CreateFromMenu:
                    trigger(p->create_command);
                    expected[made] = kOrigin;
                    break;
                case Change::CreateFromTree:
                    click_node(*p, root_key(*p));
                    trigger(p->tree_new_command);
                    expected[made] = kOrigin;
                    break;
                case Change::SelectNothing: click_node(*p, root_key(*p)); break;
                case Change::DeleteShown:
                    trigger("mnuDelete");
                    expected.erase("Alpha");
                    break;
                }
                click_tree(*p);
                EXPECT_EQ(places(*p), expected) << "before the save";
                // The panel shows what is selected now: the new record's values, or nothing.
                QWidget *panel = box(*p)->parentWidget();
                if (sel().CurrSelEntityType == p->kind)
                    EXPECT_EQ(box(*p)->Value(), p->place(sel().CurrSelEntityHandle)[0]);
                else
                    EXPECT_FALSE(panel->isVisible()) << "a panel without a record of its kind selected";
                form().part<WorldFiles>()->mnuSave_Click();
                open(file);
                EXPECT_EQ(places(*p), expected) << "saved and opened again";
            }
        }
    }
}

}  // namespace
}  // namespace braxel
