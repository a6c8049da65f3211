// Drags from the gallery's preview box and drops on the viewports, through the window's load step
// with a recording gallery view: the model added where the drop points, raised, selected and
// undoable; outside world files opened after the save question.
#include <gtest/gtest.h>

#include <vxplatform/text_bounds.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/files/files_fixture.h"
#include "support/file_step_hook_guard.h"
#include "editor/support/failing_engine_write.h"
#include "editor/support/failing_move.h"
#include "support/file_write_faults.h"
#include "support/mounted_tmpfs.h"
#include "engine/world_calls.h"
#include "files/gallery_add.h"
#include "files/gallery_drops.h"
#include "files/model_gallery.h"
#include "files/world_files.h"
#include "host/entity_kind.h"
#include "host/recent_files.h"
#include "shell/main_form.h"
#include "undo/undo_stack.h"
#include "viewports/viewports.h"
#include "world/world_life.h"

namespace braxel {
namespace {

namespace fs = std::filesystem;

class RecordingGallery : public ModelGalleryView {
public:
    std::string shown = "none";
    std::string input_box(const std::string &) override { return ""; }
    bool show_preview_file(const std::string &path) override {
        if (!fs::exists(path)) return false;
        shown = path;
        return true;
    }
    void show_no_preview() override { shown = "no preview"; }
    void clear_preview() override { shown = "none"; }
    void popup_menu(const GalleryMenu &) override {}
};

class GalleryView : public test::FakeView {
public:
    RecordingGallery gallery;
    ModelGalleryView *gallery_view() override { return &gallery; }
};

class GalleryDropsTest : public test::FilesTest {
protected:
    GalleryDropsTest() {
        shown_view.viewports = &shown;
        first = copy_sample("first");
        // A model in the gallery: the sample world with its bitmaps, in the folder "Set".
        std::string set = program + "/Models/Set";
        fs::create_directories(set);
        fs::copy(test::sample_folder() + "/" + test::sample_world_name(), set + "/court.wld");
        fs::copy(test::sample_folder() + "/bitmaps", set + "/bitmaps", fs::copy_options::recursive);
        model = set + "/court.wld";
        form = std::make_unique<MainForm>(shown_view, store, first);
        form->set_files_ui(&ui);
        EXPECT_TRUE(form->Load());
        drops = form->part<GalleryDrops>();
        gallery = form->part<ModelGallery>();
    }
    ~GalleryDropsTest() override {
        if (form) form->Unload();
    }
    ActionUndoRedo_Stack &history() { return *form->UndoStack; }
    int groups() {
        int n = 0;
        for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g)) ++n;
        return n;
    }

    test::FakeViewportsView shown{64, 48};
    GalleryView shown_view;
    std::string first, model;
    std::unique_ptr<MainForm> form;
    GalleryDrops *drops = nullptr;
    ModelGallery *gallery = nullptr;
};

TEST_F(GalleryDropsTest, TheGalleryIsFilledAtLoadAndADragStartsOnlyFromAModel) {
    ASSERT_NE(gallery, nullptr);
    ASSERT_NE(drops, nullptr);
    EXPECT_TRUE(gallery->nodes().contains(model));
    std::vector<std::string> files{"stale"};
    gallery->trwModel_NodeClick(program + "/Models/Set");
    EXPECT_EQ(drops->picModelPreview_OLEStartDrag(files), kDropNone);
    EXPECT_EQ(drops->picModelPreview_OLEDragOver(), kDropNone);
    EXPECT_EQ(drops->DraggedModelFile, "");
    gallery->trwModel_NodeClick(model);
    EXPECT_EQ(drops->picModelPreview_OLEStartDrag(files), kDropMove);
    EXPECT_EQ(files, std::vector<std::string>{model});
    EXPECT_EQ(drops->DraggedModelFile, model);
    EXPECT_EQ(drops->picModelPreview_OLEDragOver(), kDropMove);
    drops->DragEnded();
    EXPECT_EQ(drops->DraggedModelFile, "");
}

TEST_F(GalleryDropsTest, TheEffectOverAViewportFollowsTheFirstFilesExtension) {
    struct Case {
        std::vector<std::string> files;
        std::string dragged;
        int effect;
    } cases[] = {
        {{"/w/City.WLD"}, "", 5},           {{"/w/a.kelmar", "/w/b.x"}, "", 5}, {{"/w/a.VORNIX"}, "", 5},
        {{"/w/a.vornix3d"}, "", 5},         {{"/w/a.x", "/w/b.wld"}, "", kDropNone},
        {{}, "/m/a.kelmar", kDropMove},     {{}, "/m/a.x", kDropNone},           {{}, "", kDropNone},
    };
    for (const Case &c : cases) {
        drops->DraggedModelFile = c.dragged;
        EXPECT_EQ(drops->picWindow_OLEDragOver(c.files, 5), c.effect) << (c.files.empty() ? c.dragged : c.files[0]);
    }
}

TEST_F(GalleryDropsTest, AModelDroppedOverEmptySpaceStandsOnTheOriginSelectedAndOneUndoTakesItAway) {
    gallery->trwModel_NodeClick(model);
    std::vector<std::string> files;
    drops->picModelPreview_OLEStartDrag(files);
    int before_groups = groups(), before_records = history().count();
    // The corner pixel of a far-away view meets no polygon.
    Viewports &views = *form->part<Viewports>();
    views.ViewportCams[1].Initialize(1e6, 0, 0);
    views.ViewportCams[1].Update();
    drops->picWindow_OLEDragDrop(1, files, 0.4, 0.4);
    std::uint32_t added = form->part<WorldFiles>()->AddedWorldGroup;
    ASSERT_NE(added, 0u);
    EXPECT_EQ(drops->DraggedModelFile, "");
    EXPECT_TRUE(drops->ReloadModelPreview);
    EXPECT_EQ(form->World.CurrSelEntityType, kEntityGroup);
    EXPECT_EQ(form->World.CurrSelEntityHandle, added);
    EXPECT_EQ(history().count(), before_records + 1);
    double location[3], extents[3];
    engine::group_location(added, location);
    engine::group_dimensions(added, extents);
    EXPECT_GT(extents[2], 0);
    EXPECT_NEAR(location[2], extents[2] / 2, 1e-3 * (1 + extents[2]));
    EXPECT_GT(groups(), before_groups);

    // The paint after the drop shows the model's preview again (none on disk: the no-preview
    // picture), once.
    shown_view.gallery.shown = "none";
    drops->CurrentTab = [] { return 4; };
    drops->picModelPreview_Paint();
    EXPECT_EQ(shown_view.gallery.shown, "no preview");
    EXPECT_FALSE(drops->ReloadModelPreview);
    shown_view.gallery.shown = "none";
    drops->picModelPreview_Paint();
    EXPECT_EQ(shown_view.gallery.shown, "none");

    // Undo takes the group out of the world (kept by the record for a redo) and the selection back.
    int selected_before = form->Doc.selection().PrevSelEntityType;
    form->mnuUndo_Click();
    EXPECT_EQ(engine::group_is_disabled(added), 1);
    EXPECT_EQ(form->World.CurrSelEntityType, selected_before);
    form->mnuRedo_Click();
    EXPECT_EQ(engine::group_is_disabled(added), 0);
    EXPECT_EQ(form->World.CurrSelEntityHandle, added);
}

TEST_F(GalleryDropsTest, AGalleryDropWithoutAWorldDoesNothing) {
    answer_boxes({vxp::box_no});
    form->part<WorldFiles>()->mnuCloseFile_Click();
    ASSERT_FALSE(form->World.WorldLoaded);
    int before = history().count();
    drops->DraggedModelFile = model;
    drops->picWindow_OLEDragDrop(0, {model}, 1, 1);
    EXPECT_FALSE(form->World.WorldLoaded);
    EXPECT_EQ(form->part<WorldFiles>()->AddedWorldGroup, 0u);
    EXPECT_EQ(history().count(), before);
    EXPECT_EQ(drops->DraggedModelFile, "");
    EXPECT_EQ(log_text().find("Unexpected"), std::string::npos) << log_text();
}

TEST_F(GalleryDropsTest, AnOutsideDropAsksToSaveUnsavedChangesFirstAndOpensOnlyTheFirstFile) {
    std::string second = copy_sample("second");
    // An unsaved change.
    gallery->trwModel_NodeClick(model);
    std::vector<std::string> files;
    drops->picModelPreview_OLEStartDrag(files);
    drops->picWindow_OLEDragDrop(0, files, 1, 1);
    ASSERT_TRUE(history().SaveRequired());
    // Cancel keeps the world.
    answer_boxes({vxp::box_cancel});
    drops->picWindow_OLEDragDrop(2, {second, first}, 3, 3);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(form->World.CurrentWorldFile, first);
    // No opens the first file, which goes to the top of the recent files.
    answer_boxes({vxp::box_no});
    drops->picWindow_OLEDragDrop(2, {second, first}, 3, 3);
    EXPECT_EQ(form->World.CurrentWorldFile, second);
    EXPECT_EQ(form->RecentFiles->paths().front(), second);
    // A file the drop does not open is passed over.
    answer_boxes({});
    drops->picWindow_OLEDragDrop(2, {first + ".x"}, 3, 3);
    EXPECT_EQ(form->World.CurrentWorldFile, second);
}

TEST_F(GalleryDropsTest, TheSampleModelsShowInTheGalleryAndADroppedCrateStandsWhole) {
    RecordingGallery view;
    ModelGallery samples(SAMPLES_DIR "/models", view);
    samples.RefreshGalleryTree();
    std::string crate = SAMPLES_DIR "/models/Props/Crate.kelmar";
    ASSERT_TRUE(samples.is_model(crate));
    EXPECT_EQ(samples.nodes().children(SAMPLES_DIR "/models").size(), 2u);
    samples.trwModel_NodeClick(crate);
    EXPECT_EQ(view.shown, SAMPLES_DIR "/models/Props/Crate.jpg");
    answer_boxes({});
    drops->DraggedModelFile = crate;
    drops->picWindow_OLEDragDrop(0, {crate}, 1, 1);
    std::uint32_t added = form->part<WorldFiles>()->AddedWorldGroup;
    ASSERT_NE(added, 0u) << (asked.empty() ? "" : asked[0]);
    double extents[3];
    engine::group_dimensions(added, extents);
    EXPECT_NEAR(extents[0], 40, 1e-3);
    EXPECT_NEAR(extents[2], 40, 1e-3);
}

class GalleryAddTest : public GalleryDropsTest {
protected:
    std::string set() const { return program + "/Models/Set"; }
    void select(std::uint32_t group, int type = kEntityGroup) {
        form->World.CurrSelEntityType = type;
        form->World.CurrSelEntityHandle = group;
    }
    void add() {
        gallery->set_menu_node(set());
        form->part<GalleryAdd>()->mnuModelGalleryAdd_Click();
    }
    std::array<double, 3> where(std::uint32_t g) {
        std::array<double, 3> at{};
        engine::group_location(g, at.data());
        return at;
    }
};

TEST_F(GalleryAddTest, TheSelectedGroupIsStoredAloneAtTheOriginAndTheWorldIsLeftAsItWas) {
    std::uint32_t keep = engine::group_by_name("keep");
    ASSERT_NE(keep, 0u);
    // Not one group: message 63, nothing written.
    answer_boxes({});
    select(0, kEntityNone);
    add();
    ASSERT_EQ(asked, std::vector<std::string>{"Please select a single group first."});
    EXPECT_FALSE(fs::exists(set() + "/keep.kelmar"));

    select(keep);
    std::array<double, 3> before = where(keep);
    bool unsaved = history().SaveRequired();
    std::string caption = shown_view.caption;
    asked.clear();
    add();
    EXPECT_TRUE(asked.empty()) << asked[0];
    EXPECT_TRUE(fs::exists(set() + "/keep.kelmar"));
    EXPECT_TRUE(fs::exists(set() + "/keep.jpg"));
    EXPECT_EQ(where(keep), before);
    EXPECT_EQ(history().SaveRequired(), unsaved);
    EXPECT_EQ(shown_view.caption, caption);
    EXPECT_EQ(gallery->nodes().selected(), set() + "/keep.kelmar");
    EXPECT_EQ(shown_view.gallery.shown, set() + "/keep.jpg");

    // Again: message 64; Cancel writes nothing.
    fs::remove(set() + "/keep.jpg");
    answer_boxes({vxp::box_cancel});
    add();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Warning: Model with same name already exists. Should it be replaced?");
    EXPECT_FALSE(fs::exists(set() + "/keep.jpg"));

    // The model read back holds the group at the origin.
    answer_boxes({vxp::box_no});
    ASSERT_TRUE(form->part<WorldLife>()->LoadWorld(set() + "/keep.kelmar"));
    std::uint32_t read = engine::group_by_name("keep");
    ASSERT_NE(read, 0u);
    std::array<double, 3> at = where(read);
    for (double c : at) EXPECT_NEAR(c, 0, 1e-3);
}

TEST_F(GalleryAddTest, AFailedSaveIsReportedOnceAndTheGroupStandsWhereItStood) {
    std::uint32_t keep = engine::group_by_name("keep");
    select(keep);
    std::array<double, 3> before = where(keep);
    bool unsaved = history().SaveRequired();
    steps.counted = 0;
    steps.fault_at = 1;
    answer_boxes({});
    add();
    EXPECT_EQ(where(keep), before);
    EXPECT_EQ(history().SaveRequired(), unsaved);
    EXPECT_FALSE(fs::exists(set() + "/keep.kelmar"));
    // The save's own report, and no unexpected error of the node's selection after it.
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(log_text().find("Unexpected"), std::string::npos) << log_text();
}

// A model that cannot be saved (the save's first step failing, the engine's write of the model or
// its move into place failing as on a full disk) leaves the old preview beside the old model, or
// none where there was none: the folder is as it was, nothing of the Add left in it.
TEST_F(GalleryAddTest, AModelThatCannotBeSavedLeavesThePreviewAsItWas) {
    select(engine::group_by_name("keep"));
    struct Fault {
        const char *name;
        std::function<void()> add;  // Add under the fault
    };
    const Fault faults[] = {
        {"the save's first step",
         [&] {
             steps.counted = 0;
             steps.fault_at = 1;
             add();
             steps.fault_at = 0;
         }},
        {"the engine's write of the model",
         [&] {
             test::FailingEngineWrite failing("keep.kelmar");
             add();
         }},
        {"the model's move into place",
         [&] {
             test::FailingMove failing("keep.kelmar");
             add();
         }},
    };
    for (const bool old : {false, true})
        for (const Fault &fault : faults) {
            SCOPED_TRACE(std::string(fault.name) + (old ? ", over an old model and preview" : ", where none was"));
            fs::remove(set() + "/keep.kelmar");
            fs::remove(set() + "/keep.jpg");
            if (old) {
                answer_boxes({});
                add();
                ASSERT_TRUE(fs::exists(set() + "/keep.kelmar"));
                std::ofstream(set() + "/keep.jpg", std::ios::binary) << "the old preview";
            }
            const auto before = snapshot(set());
            asked.clear();
            answer_boxes({vxp::box_ok});  // the question of a model of that name there
            fault.add();
            EXPECT_EQ(asked.size(), old ? 2u : 1u) << "the save's report";
            const auto after = snapshot(set());
            const std::string preview = !after.count("keep.jpg")                   ? "none"
                                        : after.at("keep.jpg") == "the old preview" ? "the old one"
                                                                                    : "a new one";
            EXPECT_EQ(preview, old ? "the old one" : "none");
            std::string changed;
            for (const auto &[name, bytes] : after)
                if (!before.count(name) || before.at(name) != bytes) changed += name + " ";
            for (const auto &[name, bytes] : before)
                if (!after.count(name)) changed += name + " (gone) ";
            EXPECT_EQ(changed, "");
        }
}

// The model is in, and its new preview cannot follow it (its rename into place fails as on a full
// disk): the old preview stays, and a box names it and the reason.
TEST_F(GalleryAddTest, APreviewThatCannotFollowTheModelLeavesTheOldOneAndSaysWhy) {
    select(engine::group_by_name("keep"));
    answer_boxes({});
    add();
    std::ofstream(set() + "/keep.jpg", std::ios::binary) << "the old preview";
    struct RefusedPreview {
        vxtest::file_step_hook_guard seam{[](vxp::file_step step, const std::string &path) {
            const bool preview = fs::path(path).filename().string().rfind(".vxsave~keep.jpg.new-", 0) == 0;
            return step == vxp::file_step::rename && preview ? ENOSPC : vxtest::file_step_hook_guard::no_waiting(step);
        }};
    };
    asked.clear();
    answer_boxes({vxp::box_ok});
    {
        RefusedPreview refused;
        add();
    }
    EXPECT_EQ(test::read_text(set() + "/keep.jpg"), "the old preview");
    ASSERT_EQ(asked.size(), 2u) << "the question, then the report";
    EXPECT_EQ(asked[1], "failed renaming file " + set() + "/keep.jpg (No space left on device)");
    std::vector<std::string> left;
    for (const auto &e : fs::directory_iterator(set()))
        if (e.path().filename().string().rfind(".vxsave~", 0) == 0) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{});
}

// Add to Gallery into a folder on a full disk: the preview cannot be written, and the box gives
// the file and the system's reason under its own sentence; no model is written and nothing of the
// Add is left in the folder. Where no disk of the test's own can be mounted, every write into the
// folder fails as on a full one.
TEST_F(GalleryAddTest, AGalleryOnAFullDiskSaysWhichFileFailedAndWhy) {
    select(engine::group_by_name("keep"));
    const std::string folder = program + "/Models/Full";
    const vxtest::mounted_tmpfs disk(folder, "64k");
    struct FullFolder {
        explicit FullFolder(std::string f)
            : folder(std::move(f)), seam([this](vxp::file_step step, const std::string &path) {
                  const bool inside = path.rfind(folder + "/", 0) == 0;
                  return step == vxp::file_step::write && inside ? ENOSPC : vxtest::file_step_hook_guard::no_waiting(step);
              }) {}
        std::string folder;
        vxtest::file_step_hook_guard seam;
    };
    std::optional<FullFolder> full;
    std::vector<std::string> left_before;
    if (disk.why_not().empty()) {
        ASSERT_TRUE(disk.fill_leaving());
        left_before = {"filler"};
    } else {
        full.emplace(folder);
    }
    gallery->set_menu_node(folder);
    answer_boxes({});
    form->part<GalleryAdd>()->mnuModelGalleryAdd_Click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Failed saving to gallery. Note: Only 16 and 32 bit color supported!\n\nfailed writing file " +
                            folder + "/keep.jpg (No space left on device)");
    std::vector<std::string> left;
    for (const auto &e : fs::directory_iterator(folder)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, left_before);
}

TEST_F(GalleryAddTest, AGroupWhoseNameIsNoFileNameWritesNothing) {
    std::uint32_t keep = engine::group_by_name("keep");
    engine::group_set_name(keep, "../escape");
    select(keep);
    answer_boxes({});
    add();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("../escape"), std::string::npos);
    EXPECT_FALSE(fs::exists(program + "/Models/escape.kelmar"));
    EXPECT_FALSE(fs::exists(program + "/Models/escape.jpg"));
    // A name of 200,000 characters read from a world is cut in the box, the sentence kept.
    engine::group_set_name(keep, "../" + std::string(200000, 'n'));
    asked.clear();
    add();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "\"../" + std::string(vxp::box_name_chars - 4, 'n') + "\xE2\x80\xA6\" cannot be the name of a file.");
}

}  // namespace
}  // namespace braxel
