// The chase editor against the real engine: the setters, the read-back of each type for a camera
// and a group, the lists, Apply's writes read back, the inputs' typing and arrow steps, and
// arbitrary texts in every input.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "cameras/chase_editor.h"
#include "engine/world_calls.h"
#include "files/world_files.h"
#include "editor/cameras/cameras_fixture.h"
#include "host/chase_opener.h"
#include "locale/locale_resources.h"

namespace braxel {
namespace {

using maths::Vec3;

// The entities stand on both sides of the rules the target list is tested for: a saved and an
// unsaved camera, a dynamic and a static group. They are made in the constructor because an editor
// takes its values and lists from the engine when it is opened.
class ChaseEditorTest : public test::CamerasTest {
protected:
    ChaseEditorTest() {
        camera = cam("eye");
        other = cam("other");
        unsaved = cam("scratch", 0);
        mover = group("mover");
        engine::group_set_dynamic(mover);
        still = group("still");
        engine::group_set_static(still);
        body = group("body");
        // The only group here given geometry, since the fall test measures its box. The other two
        // serve for names, flags and stored values.
        square(body, 0, 0, 10);
        engine::group_set_dynamic(body);
        path = track("path");
        // track() only creates the track, so the save flag is set here. The track "hidden" in a
        // later test goes without it on purpose.
        engine::track_set_save_flag(path, 1);
        refill();
    }
    // Writes the pair straight into the shared selection state, without a click in the tree, so no
    // selection handler runs. An editor that is already open sees the change, which the setters'
    // test relies on.
    void choose(int kind, std::uint32_t h) {
        sel().CurrSelEntityType = kind;
        sel().CurrSelEntityHandle = h;
    }
    // An editor opened on the selection, its Apply making groups dynamic as the window does.
    std::unique_ptr<ChaseEditor> open() {
        auto e = std::make_unique<ChaseEditor>(sel());
        // The hook only counts its calls and changes no group. That is enough here because mover
        // and body were already made dynamic in the constructor.
        e->MakeDynamic = [this] { ++made_dynamic; };
        e->Form_Load();
        return e;
    }
    // Adapts the engine's getters, which fill three doubles through a pointer. Their return code
    // is dropped and the vector starts at zero, so a getter that writes nothing reads as (0, 0,
    // 0).
    static Vec3 v3(std::function<int(double *)> read) {
        Vec3 v{};
        read(v.data());
        return v;
    }
    std::uint32_t camera = 0, other = 0, unsaved = 0, mover = 0, still = 0, body = 0, path = 0;
    // Counts over all editors opened in one test; open() does not reset it, so expectations are
    // running totals.
    int made_dynamic = 0;
};

TEST_F(ChaseEditorTest, TheSettersWriteTheSelectedCameraOrGroupAndNothingElse) {
    choose(kEntityCamera, camera);
    auto editor = open();  // kept alive: the setters live inside it
    ChaseSetters &set = editor->setters();
    // Length 5, so the direction becomes (0.6, 0.8, 0), and a magnitude of 10 gives the stored
    // force (6, 8, 0).
    Vec3 direction{3, 4, 0};
    set.SetPhysicForce(direction, 10);
    EXPECT_EQ(direction, (Vec3{0.6, 0.8, 0})) << "the caller's direction is normalised";
    EXPECT_EQ(v3([&](double *f) { return engine::camera_force(camera, f); }), (Vec3{6, 8, 0}));
    // A zero direction has no length to divide by. The force must come out as zero, whatever the
    // magnitude, and not as NaN.
    Vec3 zero{0, 0, 0};
    set.SetPhysicForce(zero, 7);
    EXPECT_EQ(v3([&](double *f) { return engine::camera_force(camera, f); }), (Vec3{0, 0, 0}));
    set.SetTrackToChase("PATH");
    EXPECT_EQ(engine::camera_track(camera), path) << "a camera finds its track in any case";
    set.SetTrackToChase(message(108));
    EXPECT_EQ(engine::camera_track(camera), 0u) << "NO_TRACK takes the camera off";
    set.SetSoftness(7);
    EXPECT_EQ(engine::camera_chase_softness(camera), 1) << "the engine holds softness to 1";

    // The same setters object is used on, with only the selection changed: the setters must look
    // up the selected entity at each call and not remember the one the editor was opened on.
    choose(kEntityGroup, mover);
    set.SetTrackToChase("NO_TRACK");
    EXPECT_EQ(engine::group_track_name(mover), "NO_TRACK") << "a group keeps the name as given";
    set.SetChaseOffset({1, 2, 3});
    EXPECT_EQ(v3([&](double *o) { return engine::group_chase_offset(mover, o); }), (Vec3{1, 2, 3}));

    // A track, or nothing, selected: the engine is left alone.
    for (auto [kind, h] : std::vector<std::pair<int, std::uint32_t>>{{kEntityTrack, path}, {kEntityNone, 0}}) {
        // The camera and the mover were the former selections. Checking both against 55 shows a
        // setter that wrongly falls back to one of them.
        choose(kind, h);
        set.SetChaseDistance(55);
        set.SetChaseType(kChaseFlexible);
        EXPECT_NE(engine::camera_chase_distance(camera), 55);
        EXPECT_NE(engine::group_chase_distance(mover), 55);
    }
}

TEST_F(ChaseEditorTest, OpeningReadsTheStoredTypeWithItsValuesAndLists) {
    engine::camera_set_chase_type(camera, kChaseFlexible);
    engine::camera_set_name_to_chase(camera, "mover");
    engine::camera_set_chase_distance(camera, 40);
    engine::camera_set_chase_softness(camera, 0.25);
    engine::camera_set_chase_offset(camera, Vec3{1, -2, 3.5}.data());
    choose(kEntityCamera, camera);
    auto e = open();
    EXPECT_EQ(e->Caption, "Edit Chase for: eye");
    // TypeIndex is the row in the type combo: 0 is no chase, 1 location, 2 precise, 3 flexible and
    // 4 track. The clicks in the later tests pass the same row numbers.
    EXPECT_EQ(e->TypeIndex, 3);
    EXPECT_EQ(e->Shown, ChaseEditor::Frame::LocPrcFlex);
    EXPECT_FALSE(e->ApplyEnabled);
    EXPECT_EQ(e->TargetText, "mover");
    // No camera itself, no unsaved camera, no static group; NO_CHASE first.
    EXPECT_EQ(e->TargetItems.front(), "NO_CHASE");
    auto has = [&](const std::string &n) { return std::count(e->TargetItems.begin(), e->TargetItems.end(), n) != 0; };
    EXPECT_TRUE(has("other") && has("mover") && has("body"));
    EXPECT_FALSE(has("eye") || has("scratch") || has("still"));
    struct Row {
        ChaseInput input;
        const char *text;
    } rows[] = {{kDistance, "40"}, {kSoftness, "0.25"}, {kOffsetX, "1"}, {kOffsetY, "-2"}, {kOffsetZ, "3.5"}};
    // Text is what the input shows and ValueText the last valid number behind it. They agree right
    // after opening and part only when something invalid is typed.
    for (const Row &r : rows) {
        EXPECT_EQ(e->Inputs[r.input].Text, r.text);
        EXPECT_EQ(e->Inputs[r.input].ValueText, r.text);
    }

    // Physics of a group: the force split into direction and magnitude.
    engine::group_set_chase_type(mover, kChasePhysics);
    // The length of (0, 3, 4) is 5, so the editor must show magnitude 5 and direction (0, 0.6,
    // 0.8). The engine stores only the product.
    engine::group_set_physics_force(mover, Vec3{0, 3, 4}.data());
    choose(kEntityGroup, mover);
    e = open();
    EXPECT_EQ(e->Shown, ChaseEditor::Frame::Physics);
    EXPECT_EQ(e->Inputs[kForceMag].Text, "5");
    EXPECT_EQ(e->Inputs[kForceDirY].Text, "0.6");
    EXPECT_EQ(e->Inputs[kForceDirZ].Text, "0.8");
    // Another type shows the stored values of that type; location disables distance and softness.
    e->cmbChaseType_Click(1);
    EXPECT_TRUE(e->ApplyEnabled);
    EXPECT_EQ(e->Shown, ChaseEditor::Frame::LocPrcFlex);
    EXPECT_FALSE(e->Inputs[kDistance].Enabled);
    EXPECT_FALSE(e->Inputs[kSoftness].Enabled);
    EXPECT_EQ(std::count(e->TargetItems.begin(), e->TargetItems.end(), "mover"), 0) << "not the group itself";
}

TEST_F(ChaseEditorTest, AStoredNameTheListLacksIsAddedAndWrittenBackUnchanged) {
    engine::camera_set_chase_type(camera, kChaseLocation);
    engine::camera_set_name_to_chase(camera, "still");  // a static group: not offered
    std::uint32_t hidden = engine::track_create("hidden", false, Vec3{0, 0, 0}.data(), 1);  // not saved
    engine::group_set_chase_type(mover, kChaseTrack);
    engine::group_set_track_name(mover, "hidden");
    choose(kEntityCamera, camera);
    auto e = open();
    EXPECT_EQ(e->TargetText, "still");
    // The missing name goes to the end of the list, so NO_CHASE keeps its place at the front.
    EXPECT_EQ(e->TargetItems.back(), "still");
    // Applied without any edit. If the stored name had not been added to the list, this write
    // could replace it with another choice.
    e->cmdApply_Click();
    EXPECT_EQ(engine::camera_name_to_chase(camera), "still");
    choose(kEntityGroup, mover);
    e = open();
    EXPECT_EQ(e->TrackText, "hidden");
    e->cmdOk_Click();
    EXPECT_TRUE(e->Closed);
    // Compared by handle, which shows that the name written back still resolves to the unsaved
    // track.
    EXPECT_EQ(engine::group_track(mover), hidden);
}

TEST_F(ChaseEditorTest, ApplyWritesEachTypeAndAGroupFallsHalfItsDepth) {
    choose(kEntityCamera, camera);
    auto e = open();
    e->cmbChaseType_Click(2);  // CHASE_PRECISE
    e->cmbCamChaseCamOrObj_Click("other");
    e->txt_Change(kDistance, "12.5");
    e->txt_Change(kSoftness, "0.9");  // disabled for this type: not written
    e->txt_Change(kOffsetZ, "-4");
    e->cmdApply_Click();
    EXPECT_FALSE(e->ApplyEnabled);
    EXPECT_EQ(engine::camera_chase_type(camera), kChasePrecise);
    EXPECT_EQ(engine::camera_name_to_chase(camera), "other");
    EXPECT_EQ(engine::camera_chase_distance(camera), 12.5);
    EXPECT_NE(engine::camera_chase_softness(camera), 0.9);
    EXPECT_EQ(v3([&](double *o) { return engine::camera_chase_offset(camera, o); })[2], -4);
    EXPECT_EQ(made_dynamic, 0) << "a camera";

    choose(kEntityGroup, body);
    double depth[3] = {0, 0, 0};
    // Measured before Apply, as the reference for the fall height: a box 10 deep along z would
    // give 5.
    engine::group_dimensions(body, depth);
    e = open();
    e->cmbChaseType_Click(4);  // CHASE_TRACK
    EXPECT_TRUE(e->FallVisible);
    e->cmbTrackToChase_Click("path");
    e->txt_Change(kTrkSpeed, "33");
    e->chkTrkFall_Click(true);
    e->cmdApply_Click();
    int falling = 0, through = 0;
    double height = 0;
    engine::group_falling_from_track_params(body, &falling, &height, &through);
    EXPECT_EQ(falling, 1);
    EXPECT_EQ(through, 1);
    EXPECT_DOUBLE_EQ(height, depth[2] / 2);
    EXPECT_NE(engine::group_chase_type_name(body).find("_FALL"), std::string::npos) << "the name carries the fall";
    EXPECT_EQ(engine::group_absolute_speed(body), 33);
    EXPECT_EQ(made_dynamic, 1);
    // Reopened: the fall is read back, the height kept.
    e = open();
    // The stored type name now carries the _FALL part, yet the editor must still find the plain
    // track row and show the fall in its check box.
    EXPECT_EQ(e->TypeIndex, 4);
    EXPECT_TRUE(e->FallChecked);
    e->chkTrkFall_Click(false);
    e->cmdApply_Click();
    engine::group_falling_from_track_params(body, &falling, &height, &through);
    EXPECT_EQ(falling, 0);
    // NO_CHASE leaves the dynamic flag alone.
    e->cmbChaseType_Click(0);
    e->cmdApply_Click();
    // The running total: 1 after the first track Apply, 2 after the one that cleared the fall, and
    // still 2 after NO_CHASE.
    EXPECT_EQ(made_dynamic, 2);
    EXPECT_EQ(engine::group_chase_type(body), kNoChase);
}

TEST_F(ChaseEditorTest, TypingAndArrowsKeepTheLastValidNumber) {
    engine::camera_set_chase_type(camera, kChasePhysics);
    engine::camera_set_absolute_speed(camera, 200);
    engine::camera_set_elasticity(camera, 0.01);
    engine::camera_set_friction(camera, 0);
    choose(kEntityCamera, camera);
    auto e = open();
    e->updwn_Change(kSpeed, 1);
    EXPECT_EQ(e->Inputs[kSpeed].Text, "201");
    EXPECT_TRUE(e->ApplyEnabled);
    EXPECT_EQ(engine::camera_absolute_speed(camera), 200) << "nothing written before Apply";
    // One step is 0.01, so 0.01 goes down to exactly "0". Friction, stepped down from 0 below,
    // gives -0.01: it is not held at zero.
    e->updwn_Change(kElasticity, -1);
    EXPECT_EQ(e->Inputs[kElasticity].ValueText, "0");
    e->updwn_Change(kFriction, -1);
    EXPECT_EQ(e->Inputs[kFriction].ValueText, "-0.01");
    e->updwn_Change(kForceDirY, 1);
    EXPECT_EQ(e->Inputs[kForceDirY].Text, "0.1");
    EXPECT_EQ(e->Inputs[kForceDirX].Text, "0");
    e->cmdApply_Click();
    // Empty and non-numeric texts, a number beyond the range of a double, the spelled-out
    // non-finite values, hexadecimal, and a number with letters after it.
    for (const char *bad : {"", "abc", "1e400", "nan", "inf", "0x10", "12abc"}) {
        // A valid number is typed and applied again in each round, which turns Apply off. The last
        // check of the round then shows that the bad text alone does not turn it on.
        e->txt_Change(kMaxSpeed, "250");
        e->cmdApply_Click();
        e->txt_Change(kMaxSpeed, bad);
        EXPECT_EQ(e->Inputs[kMaxSpeed].ValueText, "250") << bad;
        EXPECT_FALSE(e->ApplyEnabled) << bad;
    }
    // The input still shows "12abc" here. Stepping from the kept 250 gives 251, where a parse of
    // the leading digits would have given 13.
    e->updwn_Change(kMaxSpeed, 1);
    EXPECT_EQ(e->Inputs[kMaxSpeed].Text, "251") << "the arrow steps from the last number";
    // Softness steps without a tail of digits.
    engine::camera_set_chase_type(camera, kChaseFlexible);
    engine::camera_set_chase_softness(camera, 0.1);
    e = open();
    e->updwn_Change(kSoftness, 1);
    e->updwn_Change(kSoftness, 1);
    EXPECT_EQ(e->Inputs[kSoftness].Text, "0.12");
}

TEST_F(ChaseEditorTest, ArbitraryTextsNeverBringANonFiniteValueToTheEngine) {
    // A fixed seed, so that a failing sequence can be run again.
    std::mt19937 rng(40);
    std::uniform_int_distribution<int> byte(0, 255), length(0, 12), input(0, kChaseInputCount - 1), type(0, 6);
    // Fragments that join into numbers at the limits of a double: "1e308" followed by "9" reads
    // 1e3089, which overflows, and "1e-320" is subnormal.
    const std::string pieces[] = {"1e308", "-1e308", "9", ".", "e", "-", "+", "nan", "inf", "0x", " ", "1e-320"};
    for (auto [kind, h] : std::vector<std::pair<int, std::uint32_t>>{{kEntityCamera, camera}, {kEntityGroup, mover}}) {
        choose(kind, h);
        for (int round = 0; round < 300; ++round) {
            // A new editor in each round reads back what the earlier rounds applied, so odd stored
            // values pass through loading as well as typing.
            auto e = open();
            e->cmbChaseType_Click(type(rng));
            for (int k = 0; k < 6; ++k) {
                std::string text;
                for (int n = length(rng); n > 0; --n)
                    text += byte(rng) < 128 ? pieces[static_cast<std::size_t>(byte(rng)) % 12] : std::string(1, static_cast<char>(byte(rng)));
                e->txt_Change(static_cast<ChaseInput>(input(rng)), text);
                // Arrow steps from -128 to 127, on an input drawn separately from the one just
                // typed into.
                e->updwn_Change(static_cast<ChaseInput>(input(rng)), byte(rng) - 128);
            }
            e->cmdApply_Click();
        }
    }
    for (std::uint32_t c : {camera}) {
        Vec3 f{}, o{};
        engine::camera_force(c, f.data());
        engine::camera_chase_offset(c, o.data());
        for (double x : {f[0], f[1], f[2], o[0], o[1], o[2], engine::camera_absolute_speed(c), engine::camera_chase_distance(c),
                         engine::camera_max_speed(c), engine::camera_elasticity(c)})
            EXPECT_TRUE(std::isfinite(x));
    }
    for (double x : {engine::group_absolute_speed(mover), engine::group_chase_distance(mover), engine::group_physics_maxspeed(mover),
                     engine::group_physics_elasticity(mover), engine::group_physics_friction(mover)})
        EXPECT_TRUE(std::isfinite(x));
}

TEST_F(ChaseEditorTest, ASavedWorldKeepsEachTypesValuesAndTheFall) {
    choose(kEntityCamera, camera);
    auto e = open();
    e->cmbChaseType_Click(3);  // CHASE_FLEXIBLE
    e->cmbCamChaseCamOrObj_Click("other");
    e->txt_Change(kDistance, "75");
    e->txt_Change(kSoftness, "0.3");
    e->txt_Change(kOffsetY, "-6");
    e->cmdApply_Click();
    choose(kEntityGroup, body);
    e = open();
    e->cmbChaseType_Click(4);  // CHASE_TRACK
    e->cmbTrackToChase_Click("path");
    e->txt_Change(kTrkSpeed, "42");
    e->txt_Change(kTrackOffsetX, "2.5");
    e->chkTrkFall_Click(true);
    e->cmdApply_Click();

    std::string file = pictures.file("chased.wld");
    ASSERT_EQ(engine::save(file, world.RootGroup, kWorldSaveFlags), 0);
    ASSERT_TRUE(worlds->LoadWorld(file));
    // Loading replaces the world, so the handles kept in the fixture no longer serve and the
    // entities are looked up by name.
    choose(kEntityCamera, engine::camera_by_name("eye"));
    e = open();
    EXPECT_EQ(e->TypeIndex, 3);
    EXPECT_EQ(e->TargetText, "other");
    EXPECT_EQ(e->Inputs[kDistance].Text, "75");
    EXPECT_EQ(e->Inputs[kSoftness].Text, "0.3");
    EXPECT_EQ(e->Inputs[kOffsetY].Text, "-6");
    choose(kEntityGroup, engine::group_by_name("body"));
    e = open();
    EXPECT_EQ(e->TypeIndex, 4);
    EXPECT_EQ(e->TrackText, "path");
    EXPECT_EQ(e->Inputs[kTrkSpeed].Text, "42");
    EXPECT_EQ(e->Inputs[kTrackOffsetX].Text, "2.5");
    EXPECT_TRUE(e->FallChecked) << "the fall came back with the world";
}

TEST_F(ChaseEditorTest, TheCameraPanelOpensTheEditorThroughTheCamerasPart) {
    ChaseOpener *opener = ctx.part<ChaseOpener>();
    // Both the part and its hook are checked before the call, so a missing one ends the test here.
    ASSERT_TRUE(opener && opener->EditChase);
    EXPECT_NO_THROW(opener->EditChase());  // a window without widgets shows nothing
}

}  // namespace
}  // namespace braxel
