// The twelve handle checks and the guards, as a caller of the exports sees them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/frame/checks.h"
#include "core/frame/handle_table.h"
#include "core/world/world_state.h"
#include "support/engine_logs.h"
#include "vornix.h"
#include "vxplatform/messages.h"

namespace {

// One row per handle family: the exported check, the kind number that family's handles are issued
// under, and the exact texts expected from it. The log and box texts for NULL are separate fields
// because they can differ: the track check logs "Track handle is NULL" but shows "track handle is
// NULL".
struct check_case {
    const char *name;
    int (*check)(vornix_handle, const char *);
    int kind;
    const char *null_log;  // nullptr: NULL is valid
    const char *null_box;
    // Expected in the box only. The log line for a wrong kind is the same for each family, so the
    // test spells it out itself.
    const char *wrong_box;
    // Goes between "Illegal " and " handle" in the text for ids that name no record.
    const char *kind_word;
};

// Compared character by character with what the checks show, so the spelling here has to stay
// equal to the engine's text.
const char *standard =
    "Fatal, got a different kind of handle\nCheck if you accidantlly gave the wrong handle !";

// The rows feed each HandleChecks test. Group is the one row with null texts, since handle 0 is
// valid there, and object is the one row with its own wrong-kind text. The kind numbers are not
// contiguous: 1011 is followed by 1013.
const check_case cases[] = {
    {"camera", VORNIX_camera_is_camera, 1001, "Camera handle is NULL", "Camera handle is NULL", standard, "camera"},
    {"object", VORNIX_object_is_object, 1002, "Object handle is NULL", "Object handle is NULL",
     "Fatal, It is not an object handle !.Got a different kind of handle\nCheck if you accidantlly gave the wrong handle !",
     "object"},
    {"group", VORNIX_group_is_group, 1003, nullptr, nullptr, standard, "group"},
    {"bitmap", VORNIX_bitmap_is_bitmap, 1004, "bitmap handle is NULL", "bitmap handle is NULL", standard, "bitmap"},
    {"track", VORNIX_track_is_track, 1005, "Track handle is NULL", "track handle is NULL", standard, "track"},
    {"animation", VORNIX_animation_is_animation, 1006, "animation handle is NULL", "animation handle is NULL",
     standard, "animation"},
    {"background", VORNIX_background_is_background, 1007, "background handle is NULL",
     "background handle is NULL", standard, "background"},
    {"polygon", VORNIX_polygon_is_polygon, 1008, "polygon handle is NULL", "polygon handle is NULL", standard,
     "polygon"},
    {"point", VORNIX_point_is_point, 1009, "point handle is NULL", "point handle is NULL", standard, "point"},
    {"light", VORNIX_light_is_light, 1010, "light handle is NULL", "light handle is NULL", standard, "light"},
    {"anim3d", VORNIX_3D_animation_is_3D_animation, 1011, "animation3d handle is NULL",
     "animation3d handle is NULL", standard, "anim3d"},
    {"seq3d", VORNIX_3D_sequence_is_3D_sequence, 1013, "sequence3d handle is NULL", "sequence3d handle is NULL",
     standard, "seq3d"},
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing case is printed by its
// name and not as raw bytes.
void PrintTo(const check_case &c, std::ostream *os) { *os << c.name; }

// Runs one family's check and watches the two places it reports to, the message boxes and
// error.log. GoogleTest builds a new object for each test, so seen_ starts at 0 each time.
class HandleChecks : public ::testing::TestWithParam<check_case> {
protected:
    vxtest::log_home home;
    vxp::box_recorder boxes;
    // Serves only as an address to hand to issue(). No engine record stands behind it, so a check
    // that read the record's fields would go wrong here.
    int record = 0;

    // The lines written to error.log since the previous call.
    std::string new_log_lines() {
        // The helper returns the whole log each time, so the new part is what lies beyond the
        // length remembered from the previous call.
        const std::string all = vxtest::reported_lines(home.dir().path());
        // This marker stands for a log that does not exist yet. Returning before seen_ changes
        // matters: storing the marker's 14 characters would cut the first 14 from the first real
        // line.
        if (all == "<no error.log>") return "";
        // substr throws when seen_ is past the end, so the log may grow during a test but must not
        // be emptied.
        std::string added = all.substr(seen_);
        seen_ = all.size();
        return added;
    }

private:
    std::size_t seen_ = 0;
};

TEST_P(HandleChecks, NullWithACallerName) {
    const check_case &c = GetParam();
    // The group family: handle 0 passes as valid, so neither a box nor a log line may appear.
    if (!c.null_log) {
        EXPECT_EQ(c.check(0, "caller_fn"), 1);
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(new_log_lines(), "");
        return;
    }
    EXPECT_EQ(c.check(0, "caller_fn"), 0);
    // The log carries the caller's name as a prefix, while the box shows the bare text and has the
    // name as its caption.
    EXPECT_EQ(new_log_lines(), std::string("caller_fn: ") + c.null_log + "\n");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, c.null_box);
    EXPECT_EQ(boxes.boxes()[0].caption, "caller_fn");
    EXPECT_TRUE(boxes.boxes()[0].system_modal);
}

TEST_P(HandleChecks, NullWithoutACallerNameIsSilent) {
    const check_case &c = GetParam();
    // The answer is the same as with a caller name; leaving the name out only suppresses the
    // reports.
    EXPECT_EQ(c.check(0, nullptr), c.null_log ? 0 : 1);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(new_log_lines(), "");
}

TEST_P(HandleChecks, LiveHandleOfItsOwnKindIsValid) {
    const check_case &c = GetParam();
    vornix_handle h = handle_table::issue(&record, c.kind);
    EXPECT_EQ(c.check(h, "caller_fn"), 1);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(new_log_lines(), "");
    handle_table::release(h);
}

TEST_P(HandleChecks, LiveHandleOfAnotherKind) {
    const check_case &c = GetParam();
    // Picks a live handle whose kind differs from the one under test: 1001 for each family except
    // camera itself, which gets 1010.
    vornix_handle other = handle_table::issue(&record, c.kind == 1001 ? 1010 : 1001);
    EXPECT_EQ(c.check(other, "caller_fn"), 0);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, c.wrong_box);
    EXPECT_EQ(boxes.boxes()[0].caption, "caller_fn");
    // The object family logs this general text too, although its box shows a longer one of its
    // own.
    EXPECT_EQ(new_log_lines(),
              "caller_fn: Fatal, got a different kind of handle\nCheck if you accidantlly gave the wrong handle !\n");
    // The second call must be judged alone. The boxes are emptied by hand, and the log call above
    // has already moved seen_ past the first report.
    boxes.clear();
    EXPECT_EQ(c.check(other, nullptr), 0);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(new_log_lines(), "");
}

TEST_P(HandleChecks, IdsThatNameNoRecordAreIllegal) {
    const check_case &c = GetParam();
    // This id was once valid for exactly this kind, so the refusal below can only come from its
    // having been released.
    vornix_handle freed = handle_table::issue(&record, c.kind);
    handle_table::release(freed);
    const std::string illegal = std::string("Illegal ") + c.kind_word +
                                " handle\nIllegal memory address !!!\nThis is garbage memory instead of a handle";
    // Two numbers that were not issued here and one released id; all three must get the same
    // answer and text. Streaming h into the assertions tells which one failed.
    for (vornix_handle h : {vornix_handle{4}, vornix_handle{0xDEADBEEF}, freed}) {
        boxes.clear();
        EXPECT_EQ(c.check(h, "caller_fn"), 0) << h;
        ASSERT_EQ(boxes.boxes().size(), 1u) << h;
        EXPECT_EQ(boxes.boxes()[0].text, illegal);
        EXPECT_EQ(boxes.boxes()[0].caption, "caller_fn");
        EXPECT_EQ(new_log_lines(), "caller_fn: " + illegal + "\n");
        boxes.clear();
        EXPECT_EQ(c.check(h, nullptr), 0);
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(new_log_lines(), "");
    }
}

// The lambda supplies the last part of each test's name, such as "camera". GoogleTest requires
// these names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllFamilies, HandleChecks, ::testing::ValuesIn(cases),
                         [](const auto &info) { return std::string(info.param.name); });

// One row per guard, with the answer expected in each of three states: no world, a world in viewer
// mode, and a world in editor mode. rest is what follows the export's name in the box text.
struct guard_case {
    const char *name;
    int (*guard)(const char *);
    bool refuses_without_world;
    bool refuses_in_viewer_mode;
    bool refuses_in_editor_mode;
    const char *rest;
};

// The table holds pointers to functions taking just a name, so this and the next function adapt
// guards to that shape. polygon_move fixes the second argument to false, the case that can be
// refused; PolygonMoveGuard covers true.
int viewer(const char *n) { return viewer_mode_guard(n); }
int polygon_move(const char *n) { return polygon_move_guard(n, false); }

// Reading a row: "viewer" is false, false, true, so it lets calls through without a world and in
// viewer mode, and refuses only in editor mode.
const guard_case guards[] = {
    {"world", world_guard, true, false, false,
     ":\nYou must call VORNIX_engine_load_world()\n before calling this function !!\n"},
    {"editor", editor_mode_guard, true, true, false, ":\nWorks only in editor mode !!\n"},
    {"viewer", viewer, false, false, true, ":\nWorks only in viewer mode !!\n"},
    {"polygon_move", polygon_move, true, true, false, ":\nWorks only on object polygons or in editor mode !!\n"},
    {"chase", chase_by_name_guard, false, false, true,
     ": In editor mode use\nVORNIX_camera_(s/g)et_name_to_chase() instead\n"},
};

void PrintTo(const guard_case &g, std::ostream *os) { *os << g.name; }

class Guards : public ::testing::TestWithParam<guard_case> {
protected:
    // world_status is global and outlives the test, so both fields are put back for whatever test
    // runs next.
    void TearDown() override {
        world_status.loaded = 0;
        world_status.editor_mode = 0;
    }
    vxp::box_recorder boxes;

    // Calls the guard once in the current state. A guard answers 0 to let the export go on, or the
    // answer of the box it showed to refuse.
    void expect(bool refuses) {
        boxes.clear();
        const guard_case &g = GetParam();
        int r = g.guard("VORNIX_some_export");
        if (!refuses) {
            EXPECT_EQ(r, 0);
            EXPECT_TRUE(boxes.boxes().empty());
            return;
        }
        EXPECT_EQ(r, vxp::box_ok);
        // A fatal assertion leaves only this helper, not the calling test, but it does keep the
        // next lines from indexing an empty list.
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, std::string("VORNIX_some_export") + g.rest);
        EXPECT_EQ(boxes.boxes()[0].caption, "Warning");
    }
};

TEST_P(Guards, RefuseExactlyInTheirStates) {
    const guard_case &g = GetParam();
    world_status.loaded = 0;
    expect(g.refuses_without_world);
    world_status.loaded = 1;
    world_status.editor_mode = 0;
    expect(g.refuses_in_viewer_mode);
    world_status.editor_mode = 1;
    expect(g.refuses_in_editor_mode);
}

INSTANTIATE_TEST_SUITE_P(All, Guards, ::testing::ValuesIn(guards),
                         [](const auto &info) { return std::string(info.param.name); });

// The same state in which the "polygon_move" row is refused; only the second argument differs.
TEST(PolygonMoveGuard, ObjectAndLayerPolygonsMoveInViewerMode) {
    vxp::box_recorder boxes;
    world_status.loaded = 1;
    world_status.editor_mode = 0;
    EXPECT_EQ(polygon_move_guard("f", true), 0);
    EXPECT_TRUE(boxes.boxes().empty());
    // A plain TEST has no TearDown, so the global is reset by hand.
    world_status.loaded = 0;
}

// The editor flag alone does not count: with loaded at 0 the mode query answers 0 even though
// editor_mode is 1.
TEST(ModeQueries, FollowTheLoadedWorld) {
    world_status.loaded = 0;
    world_status.editor_mode = 1;
    EXPECT_EQ(VORNIX_engine_is_editor_mode(), 0);
    EXPECT_EQ(VORNIX_engine_is_engine_empty(), 1);
    world_status.loaded = 1;
    EXPECT_EQ(VORNIX_engine_is_editor_mode(), 1);
    EXPECT_EQ(VORNIX_engine_is_engine_empty(), 0);
    world_status.loaded = 0;
    world_status.editor_mode = 0;
}

// Handle 0 has the group kind, in line with the group check accepting NULL, whereas a released
// handle has kind 0.
TEST(EntityKind, NullIsTheWorldGroup) {
    int r;
    EXPECT_EQ(entity_get_kind(0), VORNIX_KIND_GROUP);
    vornix_handle h = handle_table::issue(&r, VORNIX_KIND_LIGHT);
    EXPECT_EQ(entity_get_kind(h), VORNIX_KIND_LIGHT);
    handle_table::release(h);
    EXPECT_EQ(entity_get_kind(h), 0);
}

}  // namespace
