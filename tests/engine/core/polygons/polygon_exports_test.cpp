// The polygon and entity exports as a caller sees them: checks and captions, the move guard,
// splitting and joining, loose polygons, names, and the exports that wait for other subsystems.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/camera/camera.h"
#include "core/frame/handle_table.h"
#include "core/groups/group.h"
#include "core/memory/alloc.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "support/bitmap_maker.h"
#include "support/captured_reports.h"
#include "support/world_fixture.h"
#include "vornix.h"

namespace {

// A corner holds a position and nothing else. The fixture supplies the other three numbers an
// added point needs: 0 and 0 for u and v, and 100 for brightness in per cent.
struct corner {
    double x, y, z;
};

// The tests reach the engine mainly through handles, and use lookup to get at the structure behind
// a handle when an export cannot show the state they want to check.
class PolygonExports : public vxtest::world_test {
protected:
    // The ASSERT matters here: a fatal failure in SetUp makes gtest skip the test body, so no test
    // runs against a world that did not load. Mode 4 lets geometry be moved; the guard test
    // reloads with 0 to take that right away.
    void SetUp() override { ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0); }

    // A loose polygon made through the exports.
    vornix_handle make(const std::vector<corner> &corners) {
        const vornix_handle h = VORNIX_polygon_create();
        // The temporary array lives until the end of the full expression, so the pointer from
        // data() is good for the call but must not be kept after it.
        for (const corner &c : corners) VORNIX_polygon_add_point(h, std::array<double, 6>{c.x, c.y, c.z, 0, 0, 100}.data());
        // Called for its side effect, so the answer is dropped. Points added one by one leave the
        // plane and box to be worked out, and the moves and location queries in the tests depend
        // on the box.
        VORNIX_polygon_is_valid(h);  // plane and box
        return h;
    }
    // The same, added to the world (the main module's root list).
    vornix_handle add(const std::vector<corner> &corners) {
        const vornix_handle h = make(corners);
        // This list insertion is the one difference from make. A polygon on the root list belongs
        // to the world's own lists, while one from make stays loose.
        polygon_add_to_list(&world_lists.main_module->bsp_root->polygons, lookup<polygon>(h));
        return h;
    }
    // Reads the linked points directly, in list order, as x, y, z triples. Comparing two results
    // therefore notices a changed order or start corner as well as a changed position.
    static std::vector<double> corners_of(vornix_handle h) {
        std::vector<double> out;
        for (const point *p = lookup<polygon>(h)->points; p; p = p->next) out.insert(out.end(), {p->x, p->y, p->z});
        return out;
    }
    // Gives the texts in the order the boxes were recorded. Boxes pile up through a test until
    // boxes.clear(), so an exact comparison covers everything shown since the last clear.
    std::vector<std::string> box_texts() const {
        std::vector<std::string> out;
        for (const auto &b : boxes.boxes()) out.push_back(b.text);
        return out;
    }
};

// The corners run anticlockwise in the z = 0 plane. The box centre is (0.5, 0.5, 0), the point
// about which the turning test's expected numbers are worked out.
const std::vector<corner> unit_square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// The caption is stored apart from the call because the two need not agree: some exports answer
// with another export's name, and several captions end in a space.
struct caption_case {
    const char *caption;
    std::function<void()> call;
};

// Handle 0 must give one box and one log line from each export in the table. Callers may see these
// strings, so they are compared exactly: a caption with a trailing space yields
// "VORNIX_polygon_get_name" style text but with a space before the colon, as in
// "VORNIX_polygon_get_animation : polygon handle is NULL".
TEST_F(PolygonExports, ChecksNameTheExportOrItsCaption) {
    double p[3] = {0, 0, 0};
    const caption_case cases[] = {
        {"VORNIX_polygon_get_bitmap_name", [] { VORNIX_polygon_get_bitmap_handle(0); }},
        {"VORNIX_polygon_set_release_save_flag", [] { VORNIX_polygon_get_release_save_flag(0); }},
        {"VORNIX_polygon_delete_patches", [] { VORNIX_polygon_get_patch_type(0); }},
        {"VORNIX_polygon_shift_bitmap", [] { VORNIX_polygon_shift_bitmap_including_fractions(0, 1, 1, 1); }},
        {"VORNIX_polygon_is_point_inside_polygon ", [&] { VORNIX_polygon_is_point_inside_polygon(0, p); }},
        {"VORNIX_polygon_is_point_inside_polygon ", [&] { VORNIX_polygon_is_point_inside_polygon_concave(0, p); }},
        {"VORNIX_polygon_get_animation ", [] { VORNIX_polygon_get_animation(0); }},
        {"VORNIX_polygon_get_animation_frame ", [] { VORNIX_polygon_get_animation_frame(0); }},
        {"VORNIX_polygon_set_animation ", [] { VORNIX_polygon_set_animation(0, 0); }},
        {"VORNIX_polygon_set_animation_frame ", [] { VORNIX_polygon_set_animation_frame(0, 0); }},
        {"VORNIX_polygon_update_animation", [] { VORNIX_polygon_update_animation(0, 0); }},
        {"VORNIX_polygon_get_name", [] { VORNIX_polygon_get_name(0); }},
    };
    for (const caption_case &c : cases) {
        SCOPED_TRACE(c.caption);
        // A new capture and an emptied box list for each case keep the one-line and one-box checks
        // from counting messages of the case before.
        vxtest::captured_reports reports;
        boxes.clear();
        c.call();
        EXPECT_EQ(reports.text(), std::string(c.caption) + ": polygon handle is NULL\n");
        // An ASSERT rather than an EXPECT, because the next line indexes element 0 and would read
        // past the end if no box had been shown.
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].caption, c.caption);
    }
}

// A good value returns the new flag, while a bad one returns the box's answer, 1. The call with 2
// cannot tell these apart since the flag is 1 then; the call with -1 can, because it returns 1
// while the flag stays 0.
TEST_F(PolygonExports, SetRotatedTakesOnlyZeroOrOne) {
    const vornix_handle h = add(unit_square);
    EXPECT_EQ(VORNIX_polygon_set_rotated(h, 1), 1);
    EXPECT_EQ(VORNIX_polygon_set_rotated(h, 2), 1);
    EXPECT_EQ(box_texts(), std::vector<std::string>{"VORNIX_polygon_is_rotated: yes_no_flag==bad value\n"});
    EXPECT_EQ(VORNIX_polygon_set_rotated(h, 0), 0);
    EXPECT_EQ(VORNIX_polygon_set_rotated(h, -1), 1);
    EXPECT_EQ(VORNIX_polygon_is_rotated(h), 0) << "a bad value keeps the flag";
}

TEST_F(PolygonExports, SplitGivesTwoNewPiecesOnlyWhenThePlaneCrosses) {
    const vornix_handle h = add(unit_square);
    const std::vector<double> before = corners_of(h);
    // The outputs start at 77 so that the zeros checked below must have been written by the call,
    // not left over from the start.
    vornix_handle front = 77, back = 77;
    // The four numbers are a, b, c, d of ax + by + cz + d = 0. For this plane x + 5 is between 5
    // and 6 over the square, positive at every corner, so there is nothing to cut.
    const double far_plane[4] = {1, 0, 0, 5};  // x = -5: the square lies wholly in front
    EXPECT_EQ(VORNIX_polygon_split(h, far_plane, &front, &back), 0);
    EXPECT_EQ(front, 0u);
    EXPECT_EQ(back, 0u);

    // Here x - 0.5 is -0.5 at the two left corners and 0.5 at the two right ones. The cut adds
    // points at (0.5, 0) and (0.5, 1) to both sides, so each piece has two old corners and two new
    // ones.
    const double middle[4] = {1, 0, 0, -0.5};
    ASSERT_GE(VORNIX_polygon_split(h, middle, &front, &back), 0);
    ASSERT_NE(front, 0u);
    ASSERT_NE(back, 0u);
    EXPECT_EQ(corners_of(h), before) << "the source is unchanged";
    EXPECT_EQ(VORNIX_polygon_get_num_of_points(front), 4);
    EXPECT_EQ(VORNIX_polygon_get_num_of_points(back), 4);
    EXPECT_EQ(VORNIX_polygon_get_next(h), 0u) << "the pieces are in no list";

    vxtest::captured_reports reports;
    // A missing output pointer gives -1, which a caller can tell from the 0 of a plane that does
    // not cross.
    EXPECT_EQ(VORNIX_polygon_split(h, middle, nullptr, &back), -1);
    EXPECT_EQ(reports.text(), "VORNIX_polygon_split: NULL argument\n");
}

TEST_F(PolygonExports, PolygonsNeverAddedAreFreedWithTheWorld) {
    const vornix_handle added = add(unit_square);
    const vornix_handle square = make(unit_square);
    // This square shares the edge x = 1 with the unit square, which gives the join below a common
    // side to work on.
    const vornix_handle right = make({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}});
    const vornix_handle copy = VORNIX_polygon_duplicate(square);
    const vornix_handle joined = VORNIX_polygon_join(square, right);
    vornix_handle front = 0, back = 0;
    const double middle[4] = {1, 0, 0, -0.5};
    VORNIX_polygon_split(square, middle, &front, &back);
    const vornix_handle loose[] = {square, right, copy, joined, front, back};
    // Checked before the reload because a handle that was never made would also report kind 0
    // afterwards, and the test would then pass without having freed anything. It also covers the
    // split, whose result is not looked at above.
    for (vornix_handle h : loose) ASSERT_EQ(handle_table::kind_of(h), VORNIX_KIND_POLYGON);

    // Loading again replaces the world. Every handle from before must then be dead, both for the
    // loose polygons and for the one on the root list.
    VORNIX_engine_load_world(nullptr, "", "", 4);
    for (vornix_handle h : loose) EXPECT_EQ(handle_table::kind_of(h), 0) << h;
    EXPECT_EQ(handle_table::kind_of(added), 0);
}

TEST_F(PolygonExports, GeometryMovesOnlyInEditorModeOrOnLayerPolygons) {
    // This replaces the world that SetUp loaded, so both polygons have to be made after it.
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 0), 0);  // viewer mode
    const vornix_handle h = make(unit_square);
    const vornix_handle layer = make(unit_square);
    // The layer id is the only difference between the two polygons, so any difference in how the
    // guard treats them comes from it.
    lookup<polygon>(layer)->layer_id = LAYER_POLYGON_ID;
    const double offset[3] = {1, 2, 3};
    const double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const vornix_handle a = VORNIX_polygon_get_first_point(h), b = VORNIX_polygon_get_first_point(layer);
    // The text is the first line of the expected box, which for the move is the name of the
    // set-location export. The last field tells whether the same call succeeds on the layer
    // polygon.
    struct guarded {
        const char *text;
        std::function<int(vornix_handle)> call;
        bool layer_moves;
    };
    const guarded calls[] = {
        {"VORNIX_polygon_set_location:\n", [&](vornix_handle p) { return VORNIX_polygon_move(p, offset); }, true},
        {"VORNIX_polygon_set_location:\n", [&](vornix_handle p) { return VORNIX_polygon_set_location(p, offset); }, true},
        {"VORNIX_polygon_rotate:\n", [&](vornix_handle p) { return VORNIX_polygon_rotate(p, m); }, true},
        {"VORNIX_polygon_rotate_z:\n", [](vornix_handle p) { return VORNIX_polygon_rotate_z(p, 30); }, true},
        {"VORNIX_polygon_scale:\n", [](vornix_handle p) { return VORNIX_polygon_scale(p, 2, 2, 2); }, true},
        {"VORNIX_polygon_move_to_match_point:\n",
         [&](vornix_handle p) { return VORNIX_polygon_move_to_match_point(p, a, b); }, false},
    };
    for (const guarded &g : calls) {
        SCOPED_TRACE(g.text);
        vxtest::captured_reports reports;
        boxes.clear();
        const std::vector<double> before = corners_of(h);
        EXPECT_EQ(g.call(h), 1) << "the box's answer";
        EXPECT_EQ(corners_of(h), before);
        EXPECT_EQ(box_texts(), std::vector<std::string>{std::string(g.text) +
                                                        "Works only on object polygons or in editor mode !!\n"});
        EXPECT_EQ(reports.text(), "") << "a guard does not log";
        boxes.clear();
        // Success is a result of 0, so this compares "it worked" with the table. Matching a point
        // is the one call in the table that is refused for a layer polygon too.
        EXPECT_EQ(g.call(layer) == 0, g.layer_moves);
    }
    EXPECT_EQ(VORNIX_polygon_duplicate(layer), 0u) << "no layer allowance";
}

TEST_F(PolygonExports, MovesTurnsAndScalesAboutTheBoxCentre) {
    const vornix_handle h = add(unit_square);
    EXPECT_EQ(VORNIX_polygon_rotate_z(h, 90), 0);
    const std::vector<double> turned = corners_of(h);
    // A quarter turn about (0.5, 0.5) takes (x, y) to (1 - y, x): (0, 0) goes to (1, 0) and (1, 0)
    // to (1, 1). The comparison allows a small error because sine and cosine of 90 degrees in
    // radians are not exact.
    const std::vector<double> expected = {1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(turned[i], expected[i], 1e-12) << i;

    // The target is where the box centre goes, not an offset. The centre moves from (0.5, 0.5) to
    // (10, 10), so the first corner goes from (1, 0) to (10.5, 9.5).
    const double target[3] = {10, 10, 0};
    EXPECT_EQ(VORNIX_polygon_set_location(h, target), 0);
    double location[3];
    VORNIX_polygon_get_location(h, location);
    EXPECT_EQ((std::vector<double>{location[0], location[1], location[2]}), (std::vector<double>{10, 10, 0}));

    vxtest::captured_reports reports;
    const std::vector<double> before = corners_of(h);
    EXPECT_EQ(VORNIX_polygon_scale(h, 0, 1, 1), -1);
    EXPECT_EQ(VORNIX_polygon_scale(h, 1, NAN, 1), -1);
    // This would also catch a NaN that reached a point, since NaN compares unequal even to itself.
    EXPECT_EQ(corners_of(h), before) << "a collapse is refused";
    EXPECT_EQ(reports.count("VORNIX_polygon_scale: the scale factors must be finite and not 0\n"), 2);
    EXPECT_EQ(VORNIX_polygon_scale(h, 2, 2, 1), 0);
    EXPECT_EQ(corners_of(h)[0], 11) << "(10.5, 9.5) doubled about (10, 10)";
}

TEST_F(PolygonExports, CentreIsTheMeanOfThePointsAndLocationTheBoxCentre) {
    // A triangle separates the two notions: the mean of x is (0 + 3 + 0) / 3 = 1, while the box
    // runs from 0 to 3 and has its middle at 1.5. A square would give the same point for both.
    const vornix_handle h = add({{0, 0, 0}, {3, 0, 0}, {0, 3, 0}});
    double centre[3], location[3];
    EXPECT_NE(VORNIX_polygon_get_center(h, centre), 0);
    EXPECT_NE(VORNIX_polygon_get_location(h, location), 0);
    EXPECT_EQ((std::vector<double>{centre[0], centre[1], centre[2]}), (std::vector<double>{1, 1, 0}));
    EXPECT_EQ((std::vector<double>{location[0], location[1], location[2]}), (std::vector<double>{1.5, 1.5, 0}));

    vxtest::captured_reports reports;
    const vornix_handle empty = VORNIX_polygon_create();
    // The 7 proves that the call writes zero for an empty polygon. The result is nonzero here as
    // well, so it does not tell a caller that there were no points; the report does.
    centre[0] = 7;
    EXPECT_NE(VORNIX_polygon_get_center(empty, centre), 0);
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(reports.text(), "VORNIX_polygon_get_center: polygon have no points !\n");
}

TEST_F(PolygonExports, PointsAreAddedWithTheirBrightnessAndDeletedOnlyFromTheirPolygon) {
    const vornix_handle h = VORNIX_polygon_create();
    // The six numbers are x, y, z, u, v and brightness in per cent. The point stores brightness as
    // a level instead, with 100 becoming 8.5.
    const vornix_handle first = VORNIX_polygon_add_point(h, std::array<double, 6>{1, 2, 3, 0.5, 0.25, 100}.data());
    ASSERT_NE(first, 0u);
    const point *p = lookup<point>(first);
    EXPECT_EQ((std::vector<double>{p->x, p->y, p->z, p->u, p->v}), (std::vector<double>{1, 2, 3, 0.5, 0.25}));
    EXPECT_EQ(p->brightness, 8.5) << "100 % is the base level";
    EXPECT_EQ(p->u2, 0);
    EXPECT_EQ(p->v2, 0);
    const vornix_handle head = VORNIX_polygon_add_point_to_head(h, std::array<double, 6>{0, 0, 0, 0, 0, 50}.data());
    EXPECT_EQ(VORNIX_polygon_get_first_point(h), head);
    EXPECT_EQ(VORNIX_point_get_next_point(head), first);
    EXPECT_EQ(VORNIX_polygon_add_point(h, std::array<double, 6>{NAN, 0, 0, 0, 0, 100}.data()), 0u);
    {
        vxtest::captured_reports nulls;
        EXPECT_EQ(VORNIX_polygon_add_point(h, nullptr), 0u);
        EXPECT_EQ(VORNIX_polygon_add_point_to_head(h, nullptr), 0u);
        EXPECT_EQ(nulls.text(),
                  "VORNIX_polygon_add_point: NULL argument\nVORNIX_polygon_add_point_to_head: NULL argument\n");
    }
    // Still two: the NaN point and both null calls returned 0 and left the list as it was.
    EXPECT_EQ(VORNIX_polygon_get_num_of_points(h), 2);

    const vornix_handle other = make(unit_square);
    vxtest::captured_reports reports;
    // The point is real but belongs to the first polygon. The delete must look for it in the
    // polygon it was given, and the owner's count below shows that it was not unlinked there.
    EXPECT_EQ(VORNIX_polygon_delete_point(other, first), -1);
    EXPECT_EQ(reports.text(), "VORNIX_polygon_delete_point: internal error !!\n");
    EXPECT_EQ(VORNIX_polygon_get_num_of_points(h), 2);
}

// An add always goes to the end of the list, whatever changed the list before it: deleting the
// last point or another, adding at the head of an empty list, turning the polygon round.
TEST_F(PolygonExports, AddedPointsGoLastAfterEveryChangeOfTheList) {
    const vornix_handle h = VORNIX_polygon_create();
    // Hides the fixture's add inside this test. The x value serves as the point's label, so xs()
    // reads as the order of the list.
    auto add = [&](double x) { return VORNIX_polygon_add_point(h, std::array<double, 6>{x, 0, 0, 0, 0, 100}.data()); };
    auto xs = [&] {
        std::vector<double> out;
        for (vornix_handle p = VORNIX_polygon_get_first_point(h); p; p = VORNIX_point_get_next_point(p)) out.push_back(lookup<point>(p)->x);
        return out;
    };
    // In an empty list the new head is also the last point, so the next add has to come after it.
    VORNIX_polygon_add_point_to_head(h, std::array<double, 6>{1, 0, 0, 0, 0, 100}.data());
    add(2);
    const vornix_handle third = add(3);
    VORNIX_polygon_delete_point(h, third);  // the last one
    // The point that was last has just been deleted, so this one must be linked after 2. The list
    // becomes 1, 2, 4.
    add(4);
    EXPECT_EQ(xs(), (std::vector<double>{1, 2, 4}));
    VORNIX_polygon_delete_point(h, VORNIX_polygon_get_first_point(h));
    add(5);
    EXPECT_EQ(xs(), (std::vector<double>{2, 4, 5}));
    // Turning the polygon round reverses 2, 4, 5 into 5, 4, 2. The old first point is now the
    // last, and 6 has to follow it.
    polygon_flip_visible_side(lookup<polygon>(h));
    add(6);
    EXPECT_EQ(xs(), (std::vector<double>{5, 4, 2, 6}));
    while (vornix_handle p = VORNIX_polygon_get_first_point(h)) VORNIX_polygon_delete_point(h, p);
    // The list has been emptied point by point, so 7 must become the first point again and 8 must
    // follow it.
    add(7);
    add(8);
    EXPECT_EQ(xs(), (std::vector<double>{7, 8}));
    EXPECT_EQ(VORNIX_polygon_get_num_of_points(h), 2);
}

TEST_F(PolygonExports, OwnDataKeepsTheAddressOfTheCallersVariable) {
    const vornix_handle h = make(unit_square);
    EXPECT_EQ(VORNIX_polygon_get_my_own_data(h), nullptr);
    int word = 5;
    // The address is stored, not the value, so the variable has to outlive every use through the
    // polygon and through its copies, which share the same address.
    EXPECT_EQ(VORNIX_polygon_attach_my_own_data(h, &word), &word);
    word = 6;  // the caller's later value is read through the address given back
    ASSERT_EQ(VORNIX_polygon_get_my_own_data(h), &word);
    EXPECT_EQ(*VORNIX_polygon_get_my_own_data(h), 6);
    EXPECT_EQ(VORNIX_polygon_get_my_own_data(VORNIX_polygon_duplicate(h)), &word) << "a copy keeps it";
    vxtest::captured_reports reports;
    EXPECT_EQ(VORNIX_polygon_attach_my_own_data(0, &word), nullptr);
    EXPECT_EQ(VORNIX_polygon_get_my_own_data(0), nullptr);
}

TEST_F(PolygonExports, BrightnessOfPolygonsWithoutEnoughPointsIsRefused) {
    const vornix_handle empty = VORNIX_polygon_create();
    EXPECT_EQ(VORNIX_polygon_get_brightness(empty), -1.0);
    // One point is still too few for the uniform check, which answers -1 with the same "no points"
    // text. That keeps -1 apart from the real answers 0 and 1.
    VORNIX_polygon_add_point(empty, std::array<double, 6>{0, 0, 0, 0, 0, 100}.data());
    EXPECT_EQ(VORNIX_polygon_is_uniform_brightness(empty), -1);
    EXPECT_EQ(box_texts(), (std::vector<std::string>{"VORNIX_polygon_get_brightness: no points in polygon\n",
                                                     "VORNIX_polygon_is_uniform_brightness: no points in polygon\n"}));
    const vornix_handle h = add(unit_square);
    EXPECT_EQ(VORNIX_polygon_set_brightness(h, 150), 0);
    EXPECT_NEAR(VORNIX_polygon_get_brightness(h), 150, 1e-9);
    EXPECT_EQ(VORNIX_polygon_is_uniform_brightness(h), 1);
    // One corner at 80 against three at 150 is enough to make the polygon uneven.
    VORNIX_point_set_brightness(VORNIX_polygon_get_first_point(h), 80);
    EXPECT_EQ(VORNIX_polygon_is_uniform_brightness(h), 0);
}

TEST_F(PolygonExports, AnimationFrameWithoutAnimationIsAnError) {
    const vornix_handle h = add(unit_square);
    vxtest::captured_reports reports;
    EXPECT_EQ(VORNIX_polygon_set_animation_frame(h, 2), -1);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    // The caption is plain "Error", unlike the null-handle boxes, which carry an export's name.
    // The log line is the box text with a newline added.
    EXPECT_EQ(boxes.boxes()[0].caption, "Error");
    EXPECT_EQ(boxes.boxes()[0].text, "VORNIX_polygon_set_animation_frame: polygon has no animation");
    EXPECT_EQ(reports.text(), "VORNIX_polygon_set_animation_frame: polygon has no animation\n");
}

TEST_F(PolygonExports, ASecondHandleIsCheckedBeforeThePatchIsAdded) {
    const vornix_handle h = add(unit_square);
    vxtest::captured_reports reports;
    // 12345 is not the handle of anything made here. The missing "not available yet" report below
    // shows that the call stopped at the handle check and went no further.
    EXPECT_EQ(VORNIX_polygon_add_patch(h, 12345), -1) << "a bad second handle stops at its check";
    EXPECT_EQ(reports.count("not available yet"), 0);
    EXPECT_EQ(VORNIX_polygon_get_first_patch(h), 0u);
}

TEST_F(PolygonExports, TranslucencyTakesGlassTypesOnly) {
    const vornix_handle h = add(unit_square);
    EXPECT_EQ(VORNIX_polygon_get_translucent(h), 0) << "a new polygon is opaque";
    EXPECT_EQ(VORNIX_polygon_set_translucent(h, 82), 0);
    EXPECT_EQ(VORNIX_polygon_get_translucent(h), 82);
    vxtest::captured_reports reports;
    // A refused type must leave the earlier 82 in place, which is why a valid type is set first.
    // Zero is accepted as well and makes the polygon opaque again.
    EXPECT_EQ(VORNIX_polygon_set_translucent(h, 2), -1);
    EXPECT_EQ(reports.text(), "VORNIX_polygon_set_translucent: 2 is not a glass type; the polygon keeps its blending\n");
    EXPECT_EQ(VORNIX_polygon_get_translucent(h), 82);
    EXPECT_EQ(VORNIX_polygon_set_translucent(h, 0), 0);
    EXPECT_EQ(VORNIX_polygon_get_translucent(h), 0);
}

TEST_F(PolygonExports, WrapChecksTheBitmapBeforeTheNumbers) {
    const vornix_handle h = add(unit_square);
    const std::vector<double> before = corners_of(h);
    // The second maximum equals the second minimum, a range of no size. With the bitmap handle
    // also 0, the single report tells which check came first.
    const double min[2] = {0, 0}, flat[2] = {10, 0};
    vxtest::captured_reports reports;
    EXPECT_EQ(VORNIX_polygon_wrap_a_bitmap_fixed(h, 0, 0, 1, min, flat), -1);
    EXPECT_EQ(reports.text(), "VORNIX_polygon_wrap_a_bitmap_fixed: bitmap handle is NULL\n");
    EXPECT_EQ(corners_of(h), before);
}

TEST(PolygonWrap, UFollowsYAndVFollowsX) {
    // No world is loaded for this test, so the polygon is on no list and the test has to free it
    // itself.
    polygon *p = init_poly();
    const double values[8] = {5, 10, 0, 0, 0, 8.5, 0, 0};
    polygon_add_point(p, values);
    const double min[2] = {0, 0}, max[2] = {10, 10};
    // x = 5 is halfway through 0 to 10 and is repeated twice, 0.5 * 2 = 1; y = 10 is the full
    // range, repeated once, 1 * 1 = 1. The first factor thus goes with x and the second with y.
    polygon_wrap_bitmap_coords(p, 2, 1, min, max);
    EXPECT_EQ(p->points->u, 1);
    EXPECT_EQ(p->points->v, 1);
    free_polygon(p);
}

TEST_F(PolygonExports, DeletingTheMarkedPolygonClearsTheMark) {
    const vornix_handle h = add(unit_square);
    // The mark is a bare pointer, so a delete that left it alone would leave it pointing at freed
    // memory. Note that delete reports success with 1, not 0.
    world_lists.marked_polygon = lookup<polygon>(h);
    EXPECT_EQ(VORNIX_polygon_delete(h), 1);
    EXPECT_EQ(world_lists.marked_polygon, nullptr);
    EXPECT_EQ(VORNIX_polygon_get_first_polygon(), 0u);
}

TEST_F(PolygonExports, NamesAndLookups) {
    const vornix_handle h = add(unit_square);
    vxtest::captured_reports reports;
    EXPECT_EQ(VORNIX_polygon_set_name(h, ""), -1);
    EXPECT_EQ(reports.text(), "VORNIX_polygon_set_name: can set an empty name\n");
    EXPECT_EQ(VORNIX_polygon_set_name(h, "Floor"), 0);
    // The name was stored as "Floor", so finding it shows that the lookup ignores case.
    EXPECT_EQ(VORNIX_polygon_get_handle_using_name("FLOOR"), h);
    EXPECT_EQ(VORNIX_polygon_get_handle_using_id_num(lookup<polygon>(h)->id), h);
    EXPECT_EQ(VORNIX_polygon_get_handle_using_name(nullptr), 0u);
    // One box in the whole test: the empty name above was logged without showing a box.
    EXPECT_EQ(box_texts(), std::vector<std::string>{"VORNIX_polygon_get_handle_using_name: got a NULL pointer\n"});
}

TEST_F(PolygonExports, EntityNamesAreCutToTheBuffer) {
    camera *c = world_lists.cameras;
    ASSERT_NE(c, nullptr);
    // The camera owns its name, so the old string is released and the new one comes from the same
    // allocator.
    j_free(c->name);
    c->name = j_strdup("camera0");
    const vornix_handle g = VORNIX_group_create("door");
    const vornix_handle h = add(unit_square);
    char buffer[16];
    struct name_case {
        vornix_handle entity;
        int length;
        const char *text;
        int result;
    };
    // The length counts the terminating zero: 4 bytes hold "cam" and its end, and the result is 3,
    // the characters written. A length of 1 leaves room for the terminator alone. A new polygon
    // has an empty name.
    const name_case cases[] = {
        {c->handle, 4, "cam", 3}, {c->handle, 16, "camera0", 7}, {c->handle, 1, "", 0},
        {g, 16, "door", 4},       {h, 16, "", 0},
    };
    for (const name_case &n : cases) {
        // Filling with x means that a matching string proves the call wrote its own terminator.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(VORNIX_entity_get_name(n.entity, buffer, n.length), n.result);
        EXPECT_STREQ(buffer, n.text);
    }
    EXPECT_EQ(boxes.boxes().size(), 0u);
    {
        vxtest::captured_reports reports;
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(VORNIX_entity_get_name(c->handle, buffer, 0), 0);
        EXPECT_EQ(VORNIX_entity_get_name_to_chase(c->handle, buffer, -3), 0);
        EXPECT_EQ(buffer[0], 'x') << "no room: nothing written";
        EXPECT_EQ(reports.text(), "VORNIX_entity_get_name: bad buffer\nVORNIX_entity_get_name_to_chase: bad buffer\n");
    }
    // A point is a live handle of a kind this export does not serve. It too returns 0, the same as
    // an empty name or a bad buffer, and differs by showing a box.
    EXPECT_EQ(VORNIX_entity_get_name(VORNIX_polygon_get_first_point(h), buffer, 16), 0);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "entity not supported with this function");
    EXPECT_EQ(boxes.boxes()[0].caption, "VORNIX_entity_get_name");
}

TEST_F(PolygonExports, EveryNamedKindGivesItsName) {
    const double points[6] = {0, 0, 0, 1, 0, 0};
    const vornix_handle animation = VORNIX_3D_animation_create_for_editing("dog", 1, 1);
    // Frame names are set while the animation is open for editing. The sequence found later is
    // called "walk", the frame name "walk1" without its number.
    ASSERT_EQ(VORNIX_3D_animation_set_frame_name(animation, 0, "walk1"), 0);
    ASSERT_EQ(VORNIX_3D_animation_finished_editing(animation), 0);
    dynamic_object *boat = dynamic_create_empty("boat");
    ASSERT_NE(boat, nullptr);
    struct name_case {
        vornix_handle entity;
        const char *text;
    };
    const name_case cases[] = {
        {boat->handle, "boat"},
        {VORNIX_track_create("road", 0, points, 2), "road"},
        {VORNIX_background_create("sky", vxtest::make_plain_bitmap("clouds")->handle), "sky"},
        {animation, "dog"},
        {VORNIX_3D_sequence_get_first(animation), "walk"},
    };
    for (const name_case &n : cases) {
        ASSERT_NE(n.entity, 0u) << n.text;
        char buffer[16] = "xxxxxxxxxxxxxxx";
        EXPECT_EQ(VORNIX_entity_get_name(n.entity, buffer, sizeof buffer), static_cast<int>(std::strlen(n.text)));
        EXPECT_STREQ(buffer, n.text);
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(PolygonExports, ChaseNamesComeFromCamerasAndGroupsOnly) {
    const vornix_handle g = VORNIX_group_create("ship");
    VORNIX_group_set_name_to_chase(g, "camera1");
    camera *c = world_lists.cameras;
    c->chase_name = j_strdup("ship");
    char buffer[8];
    // "camera1" has seven characters, so with its terminator it fills the eight bytes exactly and
    // is not cut.
    EXPECT_EQ(VORNIX_entity_get_name_to_chase(g, buffer, 8), 7);
    EXPECT_STREQ(buffer, "camera1");
    EXPECT_EQ(VORNIX_entity_get_name_to_chase(c->handle, buffer, 3), 2);
    EXPECT_STREQ(buffer, "sh");
    EXPECT_EQ(VORNIX_entity_get_name_to_chase(g, buffer, 1), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(boxes.boxes().size(), 0u);
    EXPECT_EQ(VORNIX_entity_get_name_to_chase(add(unit_square), buffer, 8), 0);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Currently only works with camera and group handles");
    EXPECT_EQ(boxes.boxes()[0].caption, "VORNIX_entity_get_name_to_chase");
}

}  // namespace
