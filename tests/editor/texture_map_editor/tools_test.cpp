// The texture-coordinate editor's tools and commands replayed through its logic: drags of Move,
// Rotate and Scale under the axis keys, the hover test, clicks, bands with Ctrl and Shift, Mirror
// and Zoom Extent, their undo records, and the drag state kept sound.
#include <gtest/gtest.h>

#include <cmath>

#include "errors/run_error.h"
#include "selection/selection_commands.h"
#include "texture_map_fixture.h"
#include "undo/undo_stack.h"

namespace braxel::test {
namespace {

using UV = std::array<double, 2>;

// Opens the editor on T and gives the tests short ways to read coordinates and undo records. At
// the opening zoom the bitmap fills the 200 x 100 view, so 10 pixels are 0.05 in u but 0.1 in v;
// the expected numbers below rest on this.
class TextureToolsTest : public TextureMapTest {
protected:
    TextureToolsTest() {
        open_on_T();
        // q0's corners come first and q1's after them, so indexes 0 to 3 belong to q0 and 4 to 7
        // to q1. The expected lists and the choice of owners depend on this order.
        for (std::uint32_t pt : t_points()) p.push_back(pt);
    }
    // q0's points selected by a band, the view's pixels of T's points being
    // p0 (0, 0), p1 (0, 50), p2 (100, 50), p3 (100, 0); p4 (150, 25), p5 (150, 125), p6 (300, 125), p7 (300, 25).
    void select_q0() {
        // The tool stays on kTexSelect afterwards, so a test of another tool has to set it after
        // this call.
        editor->SetToolMode(kTexSelect);
        drag(-5, -5, 105, 55);
        // A failed ASSERT leaves only this helper, not the test that called it. The comparison
        // covers the order of the points as well as their membership.
        ASSERT_EQ(editor->TexSelPts.points(), (std::vector<std::uint32_t>{p[0], p[1], p[2], p[3]}));
    }
    std::vector<UV> all_uv() {
        std::vector<UV> out;
        for (std::uint32_t pt : p) out.push_back(uv(pt));
        return out;
    }
    int records() { return history().count(); }
    // Position 1 is the most recent record; an empty history gives null. A test keeps this value
    // and compares it with a later one to learn whether a step pushed a record.
    UndoRecord newest() { return history().count() ? history().at(1) : nullptr; }
    // Needs a record in the history, as there is no check for an empty one here.
    ActionCode top_code() { return history().at(1)->ActionType; }

    std::vector<std::uint32_t> p;
};

// Each case drags from p2, checks where p0 went and undoes the drag, so the next case starts from
// the same coordinates.
TEST_F(TextureToolsTest, DragsMoveTurnAndScaleTheSelectedPointsUnderTheAxisKeys) {
    select_q0();
    struct Case {
        const char *name;
        int mode;
        std::vector<int> keys;
        float to_x, to_y;
        UV p0;  // where (0, 0) goes; the press at (0.5, 0.5) is the fixed point
    };
    // The move of 10 by 10 pixels gives 10/200 = 0.05 and 10/100 = 0.1; X and Y held together
    // cancel both. A turn takes one degree per pixel down, in coordinates and not in pixels: the
    // offset (-0.5, -0.5) becomes (0.5, -0.5), so p0 lands on (1, 0). The scale is 1 + dy/200: 100
    // pixels down give 1.5 and 0.5 - 0.5 * 1.5 = -0.25, 200 up give 0, and 550 up give -1.75, used
    // as 1.75, hence 0.5 - 0.875 = -0.375.
    const Case cases[] = {
        {"move", kTexMove, {}, 110, 60, {0.05, 0.1}},
        {"move X", kTexMove, {'X'}, 110, 60, {0.05, 0.0}},
        {"move 1", kTexMove, {'1'}, 110, 60, {0.05, 0.0}},
        {"move Y", kTexMove, {'Y'}, 110, 60, {0.0, 0.1}},
        {"move 2", kTexMove, {'2'}, 110, 60, {0.0, 0.1}},
        {"move X and Y", kTexMove, {'X', 'Y'}, 110, 60, {0.0, 0.0}},
        {"rotate 90", kTexRotate, {}, 100, 140, {1.0, 0.0}},
        {"rotate 90 with X", kTexRotate, {'X'}, 100, 140, {1.0, 0.0}},
        {"scale 1.5", kTexScale, {}, 100, 150, {-0.25, -0.25}},
        {"scale 1.5 with X", kTexScale, {'X'}, 100, 150, {-0.25, 0.0}},
        {"scale to 0 collapses", kTexScale, {}, 100, -150, {0.5, 0.5}},
        {"scale never mirrors", kTexScale, {}, 100, -500, {-0.375, -0.375}},
    };
    const std::vector<UV> before = all_uv();
    for (const Case &c : cases) {
        editor->SetToolMode(c.mode);
        // Taken before the drag, since the check after it needs the record that was on top then.
        UndoRecord last = newest();
        with_keys(c.keys, [&] { drag(100, 50, c.to_x, c.to_y); });
        // A record is expected even for X and Y together, where no coordinate changes.
        ASSERT_NE(newest(), last) << c.name;
        EXPECT_EQ(top_code(), kActionChngTextureCoords) << c.name;
        EXPECT_NEAR(uv(p[0])[0], c.p0[0], 1e-12) << c.name;
        EXPECT_NEAR(uv(p[0])[1], c.p0[1], 1e-12) << c.name;
        EXPECT_EQ(uv(p[4]), before[4]) << c.name << ": an unselected point stays";
        undo_last();
        // Compared exactly, without a tolerance: the undo has to put the old values back, and a
        // reverse turn or scale with rounding errors would fail.
        EXPECT_EQ(all_uv(), before) << c.name << ": the undo restores every point";
    }
    EXPECT_EQ(engine_boxes(), 0);
}

TEST_F(TextureToolsTest, TheHoverUsesTheEventsPositionAndTheFirstPointInReachWins) {
    select_q0();
    editor->SetToolMode(kTexMove);
    cursor.move_to(500, 500);  // the screen position plays no part
    // One pixel right of and below p2 at (100, 50), which is within reach.
    editor->PicMain_MouseMove(0, 101, 51);
    EXPECT_TRUE(editor->SelPtUnderMouse);
    EXPECT_EQ(shown.cursor, "Move");
    editor->PicMain_MouseMove(0, 105, 50);  // 5 pixels off
    EXPECT_FALSE(editor->SelPtUnderMouse);
    EXPECT_EQ(shown.cursor, "Pointer");
    // Two active points within reach: the earlier in the list.
    double near[2] = {0.51, 0.5};
    // Puts p4 at pixel (102, 50), two pixels right of p2, so that one position can be in reach of
    // both.
    engine::point_set_bitmap_xy(p[4], q1, near);
    editor->SetSelPts_And_OwnerPols({p[2], p[4]}, {q0, q1});
    // The pointer is 1.5 pixels from p2 and 0.5 from p4, yet p2 is returned: list order decides,
    // not distance. Swapping the list below swaps the answer.
    EXPECT_EQ(editor->PtMouseIsClosestTo(101.5, 50), p[2]);
    editor->SetSelPts_And_OwnerPols({p[4], p[2]}, {q1, q0});
    EXPECT_EQ(editor->PtMouseIsClosestTo(101.5, 50), p[4]);
}

TEST_F(TextureToolsTest, AClickOnAPointPushesARecordThatChangesNothing) {
    select_q0();
    editor->SetToolMode(kTexRotate);
    int pushed = records();
    // With 0 steps the drag sends a hover, a press and a release, but no move with the button
    // down.
    drag(100, 50, 100, 50, 0);
    ASSERT_EQ(records(), pushed + 1);
    auto *coords = history().at(1)->object_as<ActionChngTextureCoords>();
    ASSERT_NE(coords, nullptr);
    // Equal start and end coordinates make undo and redo of this record leave the points where
    // they are.
    EXPECT_EQ(coords->Ini, coords->Fnl);
    EXPECT_EQ(coords->Points.size(), 4u);
}

TEST_F(TextureToolsTest, BandsSelectInEveryDirectionAndCtrlAddsShiftRemoves) {
    // Around p1 (0, 50) and p2 (100, 50), from each corner.
    const float corners[4][4] = {{-1, 45, 101, 55}, {101, 55, -1, 45}, {-1, 55, 101, 45}, {101, 45, -1, 55}};
    // No key is held, so each band replaces the selection left by the one before. The points come
    // out in T's order whichever corner the band starts from.
    for (const auto &c : corners) {
        drag(c[0], c[1], c[2], c[3]);
        EXPECT_EQ(editor->TexSelPts.points(), (std::vector<std::uint32_t>{p[1], p[2]})) << c[0] << "," << c[1];
    }
    // A band exactly through both: the border counts.
    drag(0, 50, 100, 50);
    EXPECT_EQ(editor->TexSelPts.count(), 2);
    // A click takes only a point exactly at the pixel; elsewhere it empties the selection.
    drag(100, 50, 100, 50, 0);
    EXPECT_EQ(editor->TexSelPts.points(), (std::vector<std::uint32_t>{p[2]}));
    int pushed = records();
    // Emptying the selection is a selection change too, so it is recorded like a band that finds
    // points.
    drag(60, 60, 60, 60, 0);
    EXPECT_EQ(editor->TexSelPts.count(), 0);
    EXPECT_EQ(records(), pushed + 1);
    EXPECT_EQ(top_code(), kActionSelectCoords);

    // The steps run in order on one selection: each after list is the starting point of the next
    // step.
    struct Step {
        std::vector<int> keys;
        float x0, y0, x1, y1;
        std::vector<std::uint32_t> after;
        // Red, green and blue of the band: yellow replaces, green adds and red removes.
        std::array<int, 3> band;
    };
    const int ctrl = vxp::key_control, shift = vxp::key_shift;
    // With Ctrl and Shift together Ctrl wins, as the last step shows by adding p7 in green. That
    // step also lies beyond the 200 pixel width of the view, so points out of sight can be
    // selected.
    const Step steps[] = {
        {{}, -1, 45, 101, 55, {p[1], p[2]}, {255, 255, 0}},
        {{ctrl}, 145, 20, 155, 30, {p[1], p[2], p[4]}, {0, 255, 0}},
        {{ctrl}, -1, 45, 101, 55, {p[1], p[2], p[4]}, {0, 255, 0}},  // nothing added twice
        {{shift}, 95, 45, 105, 55, {p[1], p[4]}, {255, 0, 0}},
        {{shift}, 295, 20, 305, 30, {p[1], p[4]}, {255, 0, 0}},      // nothing there: no change
        {{ctrl, shift}, 295, 20, 305, 30, {p[1], p[4], p[7]}, {0, 255, 0}},
    };
    for (const Step &s : steps) {
        shown.bands.clear();
        pushed = records();
        with_keys(s.keys, [&] { drag(s.x0, s.y0, s.x1, s.y1); });
        EXPECT_EQ(editor->TexSelPts.points(), s.after) << s.x0;
        // A record is pushed even by the steps that leave the list as it was.
        EXPECT_EQ(records(), pushed + 1) << s.x0;
        ASSERT_FALSE(shown.bands.empty());
        // The last band drawn is the one at the release position; its corners are kept as dragged,
        // not sorted.
        const auto &b = shown.bands.back();
        EXPECT_EQ((std::array<int, 3>{b.red, b.green, b.blue}), s.band) << s.x0;
        EXPECT_EQ((std::array<int, 4>{b.l, b.t, b.r, b.b}),
                  (std::array<int, 4>{static_cast<int>(s.x0), static_cast<int>(s.y0), static_cast<int>(s.x1),
                                      static_cast<int>(s.y1)}));
    }
    // Undo and redo give back each list in turn.
    undo_last();
    EXPECT_EQ(editor->TexSelPts.points(), (std::vector<std::uint32_t>{p[1], p[4]}));
    redo_last();
    EXPECT_EQ(editor->TexSelPts.points(), (std::vector<std::uint32_t>{p[1], p[4], p[7]}));
}

TEST_F(TextureToolsTest, SelectedOnlyWorksOnTheSelectedPolygonsCorners) {
    // Selected Only reads the polygon selection, so q1 has to be in it before the button is
    // pressed.
    sel().SelPolsArray.assign(std::vector<std::uint32_t>{q1});
    editor->tbrBottom_ButtonClick("Selected Only", true);
    // A fresh band over everything takes q1's corners only.
    drag(-5, -5, 305, 130);
    EXPECT_EQ(editor->TexSelPts.points(), (std::vector<std::uint32_t>{p[4], p[5], p[6], p[7]}));
    // The plain band fills both lists alike; the next band makes them differ.
    EXPECT_EQ(editor->TexSelPtsPartOfSelPols.points(), editor->TexSelPts.points());
    // Ctrl over q0's corners adds them to the selected points without marking them here.
    with_keys({vxp::key_control}, [&] { drag(-5, -5, 105, 55); });
    EXPECT_EQ(editor->TexSelPts.count(), 8);
    EXPECT_EQ(editor->TexSelPtsPartOfSelPols.count(), 4);
    // Its undo restores the list it was made on only.
    undo_last();
    EXPECT_EQ(editor->TexSelPts.count(), 8);
    EXPECT_EQ(editor->TexSelPtsPartOfSelPols.count(), 4);
    // A drag moves the active points; its record covers every corner of the selected polygons.
    editor->SetSelPtsPartOfSelPols_And_OwnerPols({p[6]}, {q1});
    editor->SetToolMode(kTexMove);
    drag(300, 125, 310, 125);
    // 10 pixels of 200 add 0.05 to the 1.5 of p6. p0 is in TexSelPts but not in the active list,
    // so it stays.
    EXPECT_NEAR(uv(p[6])[0], 1.55, 1e-12);
    EXPECT_EQ(uv(p[0]), (UV{0.0, 0.0}));
    auto *coords = history().at(1)->object_as<ActionChngTextureCoords>();
    ASSERT_NE(coords, nullptr);
    EXPECT_EQ(coords->Points, (std::vector<std::uint32_t>{p[4], p[5], p[6], p[7]}));
}

TEST_F(TextureToolsTest, PanAndZoomStepFromThePress) {
    editor->SetToolMode(kTexPan);
    int pushed = records();
    // Two steps pass through (95, 47.5). The offset is measured from the press, so it ends at -10;
    // adding the two distances from the press would give -15.
    drag(100, 50, 90, 45, 2);
    EXPECT_EQ(editor->PanOffsetX, -10);
    EXPECT_EQ(editor->PanOffsetY, -5);
    // Panning changes the view only and leaves the undo history alone.
    EXPECT_EQ(records(), pushed);
    // A move with another button does nothing.
    editor->PicMain_MouseMove(2, 0, 0);
    EXPECT_EQ(editor->PanOffsetX, -10);
}

// --- The drag state -------------------------------------------------------------------------------------

TEST_F(TextureToolsTest, AChangeOfToolForgetsTheHoverSoABandSelectsAndPushesNoCoordinates) {
    select_q0();
    editor->SetToolMode(kTexMove);
    editor->PicMain_MouseMove(0, 100, 50);
    ASSERT_TRUE(editor->SelPtUnderMouse);
    // The tool is changed by its key with no pointer move after it, so only the change itself can
    // clear the hover flag.
    with_keys({'S'}, [&] { editor->Form_KeyDown(); });
    EXPECT_EQ(editor->MapToolMode, kTexSelect);
    EXPECT_FALSE(editor->SelPtUnderMouse);
    int pushed = records();
    // Sent by hand because drag() starts with a hover move, which would refresh the flag and hide
    // a stale one.
    vxp::set_key_down(1, true);
    editor->PicMain_MouseDown(1, 140, 20);
    editor->PicMain_MouseMove(1, 160, 30);
    vxp::set_key_down(1, false);
    editor->PicMain_MouseUp(1, 160, 30);
    // The band from (140, 20) to (160, 30) holds p4 at (150, 25) and replaces q0's points.
    EXPECT_EQ(editor->TexSelPts.points(), (std::vector<std::uint32_t>{p[4]}));
    ASSERT_EQ(records(), pushed + 1);
    EXPECT_EQ(top_code(), kActionSelectCoords);
}

TEST_F(TextureToolsTest, ADragKeepsThePointerThroughAToolChangeAndBlocksUndo) {
    int undos = 0;
    // Stands in for the Undo command and counts its runs, so the test can tell that Ctrl+Z did not
    // reach it.
    ctx.commands().add({"mnuUndo", 0, "", {}, [&] { ++undos; }});
    select_q0();
    editor->SetToolMode(kTexMove);
    cursor.move_to(100, 50);
    editor->PicMain_MouseMove(0, 100, 50);
    vxp::set_key_down(1, true);
    editor->PicMain_MouseDown(1, 100, 50);
    cursor.move_to(110, 50);
    editor->PicMain_MouseMove(1, 110, 50);
    // S would pick the select tool, but the button is still down: the move begun at the press has
    // to carry on.
    with_keys({'S'}, [&] { editor->Form_KeyDown(); });
    with_keys({vxp::key_control, 'Z'}, [&] { editor->Form_KeyDown(); });
    EXPECT_EQ(undos, 0);
    cursor.move_to(120, 50);
    editor->PicMain_MouseMove(1, 120, 50);
    vxp::set_key_down(1, false);
    // Read before the release, since the drag's one record is pushed there and not during the
    // moves.
    int pushed = records();
    editor->PicMain_MouseUp(1, 120, 50);
    // The drag went from 100 to 120, so 20/200 = 0.1: the part after the key presses counts too.
    EXPECT_NEAR(uv(p[0])[0], 0.1, 1e-12);
    ASSERT_EQ(records(), pushed + 1);
    EXPECT_EQ(top_code(), kActionChngTextureCoords);
    EXPECT_EQ(editor->TexSelPts.count(), 4) << "the release completed the drag, no selection";
    undo_last();
    EXPECT_EQ(uv(p[0]), (UV{0.0, 0.0}));
}

TEST_F(TextureToolsTest, DeadPointsAreDroppedSilently) {
    // Runs before a tool is set, as the band needs the select tool and has to take q1's points
    // along with q0's.
    drag(-5, -5, 305, 130);
    ASSERT_EQ(editor->TexSelPts.count(), 8);
    editor->SetToolMode(kTexMove);
    cursor.move_to(100, 50);
    editor->PicMain_MouseMove(0, 100, 50);
    vxp::set_key_down(1, true);
    editor->PicMain_MouseDown(1, 100, 50);
    // From here four of the eight ids in the selection and in the drag name points that no longer
    // exist.
    engine::polygon_delete(q1);  // dies under the drag
    cursor.move_to(110, 50);
    editor->PicMain_MouseMove(1, 110, 50);
    vxp::set_key_down(1, false);
    editor->PicMain_MouseUp(1, 110, 50);
    // Hovers where p4 used to be, then frames, undoes and redoes, so that several users of the
    // lists meet the dead ids.
    editor->PicMain_MouseMove(0, 150, 25);
    editor->ZoomExtent();
    undo_last();
    redo_last();
    EXPECT_EQ(editor->TexSelPts.count(), 4);
    EXPECT_EQ(engine_boxes(), 0) << (boxes->boxes().empty() ? "" : boxes->boxes()[0].text);
}

TEST(TexturePointListTest, APassingCapacityFailsWholeAndMembershipFollowsTheList) {
    TexturePointList list;
    // The second 6 is dropped and the first keeps its owner 1; a repeated id is no error.
    list.assign({5, 6, 7, 6}, {1, 1, 2, 2});
    EXPECT_EQ(list.points(), (std::vector<std::uint32_t>{5, 6, 7}));
    EXPECT_TRUE(list.contains(6));
    // 7 is already there, so append returns false and leaves its owner at 2, as the owners check
    // below shows.
    EXPECT_FALSE(list.append(7, 9));
    // Returns how many points were removed; 99 is not in the list and is ignored.
    EXPECT_EQ(list.remove({6, 99}), 1u);
    EXPECT_FALSE(list.contains(6));
    EXPECT_EQ(list.owners(), (std::vector<std::uint32_t>{1, 2}));
    // The ids 1, 2, 3 and so on are distinct, so dropping duplicates cannot bring the list back
    // within its capacity.
    std::vector<std::uint32_t> many(static_cast<std::size_t>(kMaxTexSelPts) + 1);
    for (std::size_t i = 0; i < many.size(); ++i) many[i] = static_cast<std::uint32_t>(i + 1);
    try {
        list.assign(many, many);
        FAIL() << "no error";
    } catch (const RunError &e) {
        EXPECT_EQ(e.number, 9);
    }
    // The failed assign left the former content in place: no part of the new list was taken.
    EXPECT_EQ(list.points(), (std::vector<std::uint32_t>{5, 7}));
    many.pop_back();
    // Exactly the capacity is still accepted; the append below is the first point too many.
    list.assign(many, many);
    EXPECT_EQ(list.count(), kMaxTexSelPts);
    EXPECT_THROW(list.append(0xFFFFFFu, 1), RunError);
    EXPECT_EQ(list.count(), kMaxTexSelPts);
}

TEST_F(TextureToolsTest, ABandPassingTheCapacityFailsWholeAndABandWithinItSelects) {
    // Polygons of T whose points all sit at the coordinate (0.9, 0.9), outside q0's band: with T's
    // eight, one more point than the lists hold.
    for (std::int32_t left = kMaxTexSelPts - 7; left > 0; left -= 64) {
        std::uint32_t big = engine::polygon_create();
        engine::polygon_set_group(big, T);
        const int n = std::min(left, 64);
        for (int i = 0; i < n; ++i) {
            const double a = 6.283185307179586 * i / n;
            engine::polygon_add_point(big, std::array<double, 6>{std::cos(a), std::sin(a), 0, 0, 0, 100}.data());
        }
        engine::add_polygon(big);
        const double far[2] = {0.9, 0.9};
        // (0.9, 0.9) is pixel (180, 90): outside the band of select_q0, which ends at (105, 55),
        // but inside the one to (305, 130).
        for (std::uint32_t pt = engine::polygon_first_point(big); pt; pt = engine::point_next(pt)) engine::point_set_bitmap_xy(pt, big, far);
    }
    select_q0();
    ASSERT_TRUE(editor->TexSelPtsPartOfSelPols.empty());
    const int pushed = records();
    // Only the text added after this point is searched, so earlier log lines cannot satisfy the
    // checks.
    const std::string log_before = log_text();

    drag(-5, -5, 305, 130);
    EXPECT_EQ(editor->TexSelPts.points(), (std::vector<std::uint32_t>{p[0], p[1], p[2], p[3]}));
    EXPECT_TRUE(editor->TexSelPtsPartOfSelPols.empty());
    EXPECT_EQ(records(), pushed) << "a failed selection pushes no record";
    const std::string reported = log_text().substr(log_before.size());
    EXPECT_NE(reported.find("SelectPts"), std::string::npos) << reported;
    // 9 is the number the list's RunError carries when the capacity is passed.
    EXPECT_NE(reported.find(" 9"), std::string::npos) << reported;

    // Ctrl over everything fails as whole.
    with_keys({vxp::key_control}, [&] { drag(-5, -5, 305, 130); });
    EXPECT_EQ(editor->TexSelPts.count(), 4);
    EXPECT_EQ(records(), pushed);

    // Four points fewer: the same band selects them all and is recorded.
    engine::polygon_delete(q1);
    drag(-5, -5, 305, 130);
    EXPECT_EQ(editor->TexSelPts.count(), kMaxTexSelPts - 3);
    EXPECT_EQ(records(), pushed + 1);
    EXPECT_EQ(top_code(), kActionSelectCoords);
    undo_last();
    EXPECT_EQ(editor->TexSelPts.points(), (std::vector<std::uint32_t>{p[0], p[1], p[2], p[3]}));
}

// --- Mirror, Zoom Extent ----------------------------------------------------------------------------

TEST_F(TextureToolsTest, MirrorFlipsTheActivePointsAboutTheirBoxByTheHeldKeys) {
    drag(145, 20, 305, 130);  // q1's corners
    ASSERT_EQ(editor->TexSelPts.count(), 4);
    const std::vector<UV> before = all_uv();
    struct Case {
        std::vector<int> keys;
        bool u, v;
    };
    // X or 1 flips u and Y or 2 flips v. Both together flip both, unlike a move, where they
    // cancel.
    const Case cases[] = {{{'X'}, true, false}, {{'1'}, true, false}, {{'Y'}, false, true},
                          {{'2'}, false, true}, {{'X', 'Y'}, true, true}};
    for (const Case &c : cases) {
        UndoRecord last = newest();
        with_keys(c.keys, [&] { editor->tbrBottom_ButtonClick("Mirror"); });
        ASSERT_NE(newest(), last);
        for (int i = 4; i < 8; ++i) {
            UV b = before[static_cast<std::size_t>(i)], a = uv(p[static_cast<std::size_t>(i)]);
            // q1's box runs from 0.75 to 1.5 in u and 0.25 to 1.25 in v. A flip about its centre
            // is the sum of the borders minus the value: 2.25 - 0.75 = 1.5, and 1.5 - 0.25 = 1.25.
            EXPECT_NEAR(a[0], c.u ? 2.25 - b[0] : b[0], 1e-12) << c.keys[0] << " point " << i;
            EXPECT_NEAR(a[1], c.v ? 1.5 - b[1] : b[1], 1e-12) << c.keys[0] << " point " << i;
        }
        undo_last();
        EXPECT_EQ(all_uv(), before);
    }
    // Without a key: nothing, no record.
    UndoRecord last = newest();
    editor->tbrBottom_ButtonClick("Mirror");
    EXPECT_EQ(newest(), last);
    // With a key and no active point: a record, nothing changes.
    drag(60, 60, 60, 60, 0);
    // Taken after the click, which pushed a selection record of its own.
    last = newest();
    with_keys({'X'}, [&] { editor->Mirror(); });
    EXPECT_NE(newest(), last);
    EXPECT_EQ(newest()->ActionType, kActionChngTextureCoords);
    EXPECT_EQ(all_uv(), before);
}

TEST_F(TextureToolsTest, ZoomExtentFramesTheActivePointsOrAllWithCtrl) {
    struct Case {
        const char *name;
        std::vector<int> selected;  // indexes into p
        bool ctrl;
        double zoom;
        int pan_x, pan_y;
    };
    // The box is fitted to 90% of the view and the tighter side wins. q1 is 150 x 100 pixels at
    // zoom 1, so min(180/150, 90/100) = 0.9. The image is then 180 wide, centred with its left at
    // 10, and the box centre falls at 1.125 * 180 + 10 = 212.5, so the pan is 100 - 212.5 =
    // -112.5, stored as -112. Halves go to the even number: -7.5 in the last case gives -8. A
    // single point has a box of no size and leaves the view alone.
    const Case cases[] = {
        {"q1, height limits", {4, 5, 6, 7}, false, 0.9, -112, -22},
        {"wide box, width limits", {0, 4}, false, 1.2, 30, 45},
        {"one point: unchanged", {2}, false, 1.0, 0, 0},
        {"one point with Ctrl: all of T", {2}, true, 0.6, -30, -8},
    };
    for (const Case &c : cases) {
        // Undoes the zoom and pan of the case before; SetupWithNewZoom then brings the image's
        // place in line with them.
        editor->MapZoom = 1;
        editor->PanOffsetX = editor->PanOffsetY = 0;
        editor->PanX = editor->PanY = 0;
        editor->SetupWithNewZoom();
        std::vector<std::uint32_t> pts, owners;
        for (int i : c.selected) pts.push_back(p[static_cast<std::size_t>(i)]), owners.push_back(i < 4 ? q0 : q1);
        editor->SetSelPts_And_OwnerPols(pts, owners);
        if (c.ctrl) with_keys({vxp::key_control}, [&] { editor->ZoomExtent(); });
        else editor->ZoomExtent();
        EXPECT_NEAR(editor->MapZoom, c.zoom, 1e-12) << c.name;
        EXPECT_EQ(editor->PanOffsetX, c.pan_x) << c.name;
        EXPECT_EQ(editor->PanOffsetY, c.pan_y) << c.name;
        // PanX holds the offset divided by the zoom, that is, the pan measured at zoom 1.
        EXPECT_DOUBLE_EQ(editor->PanX, c.pan_x / editor->MapZoom) << c.name;
    }
    // The framed box's centre lands in the middle of the view.
    editor->SetSelPts_And_OwnerPols({p[4], p[5], p[6], p[7]}, {q1, q1, q1, q1});
    editor->ZoomExtent();
    auto [x, y] = at(1.125, 0.75);
    // The pan is a whole number of pixels, so the centre can miss the middle by a fraction.
    EXPECT_NEAR(x, 100, 1);
    EXPECT_NEAR(y, 50, 1);
    // Selected Only without selected polygons, or a group without polygons: nothing, no engine call.
    const double zoom = editor->MapZoom;
    editor->tbrBottom_ButtonClick("Selected Only", true);
    editor->ZoomExtent();
    EXPECT_EQ(editor->MapZoom, zoom);
    editor->tbrBottom_ButtonClick("Selected Only", false);
    select_group(F);
    editor->ResetSelections();
    editor->ZoomExtent();
    EXPECT_EQ(editor->MapZoom, zoom);
    EXPECT_EQ(engine_boxes(), 0);
}

// --- With the rest of the editor ------------------------------------------------------------------------

TEST_F(TextureToolsTest, ANewPolygonSelectionEmptiesBothListsWhileOpen) {
    select_q0();
    EXPECT_TRUE(select->TextureEditorLoaded());
    // Called directly, as the code that changes the polygon selection would call it.
    select->PolygonsReselected();
    EXPECT_EQ(editor->TexSelPts.count(), 0);
    EXPECT_EQ(editor->TexSelPtsPartOfSelPols.count(), 0);
    // The record of a point selection hands its points over also while the editor is closed.
    select_q0();
    editor->Close();
    EXPECT_FALSE(select->TextureEditorLoaded());
    undo_last();
    // The record was made on empty lists, so its undo empties the selection and its redo brings
    // the four points back.
    EXPECT_EQ(editor->TexSelPts.count(), 0);
    redo_last();
    EXPECT_EQ(editor->TexSelPts.count(), 4);
}

TEST_F(TextureToolsTest, UndoingADragWithTheEditorClosedRestoresTheCoordinates) {
    select_q0();
    editor->SetToolMode(kTexMove);
    drag(100, 50, 120, 50);
    editor->Close();
    // The coordinates live in the engine's points, so the record can restore them with no window
    // open; 20 pixels of 200 are the 0.1 that the redo brings back.
    undo_last();
    EXPECT_EQ(uv(p[0]), (UV{0.0, 0.0}));
    redo_last();
    EXPECT_NEAR(uv(p[0])[0], 0.1, 1e-12);
    EXPECT_EQ(engine_boxes(), 0);
}

}  // namespace
}  // namespace braxel::test
