// The selected track over the viewports: its overlay, the centres, the selection of its points by
// click and band with record 38, and the insertion and deletion of points, on the cameras part
// installed as the main window installs it.
#include <gtest/gtest.h>

#include <vxplatform/messages.h>
#include <vxplatform/windows.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>

#include "cameras/custom_track.h"
#include "cameras/track_dialog.h"
#include "cameras/track_point_edits.h"
#include "cameras/track_points.h"
#include "editor/cameras/cameras_fixture.h"
#include "engine/overlay_calls.h"
#include "files/world_files.h"
#include "locale/locale_resources.h"

namespace braxel {
namespace {

using maths::Pixel;
using maths::Vec3;

class TrackPointsTest : public test::CamerasTest {
protected:
    TrackPointsTest() {
        points = ctx.part<TrackPoints>();
        edits = ctx.part<TrackPointEdits>();
        views.PicBoxFocused = 0;
        edits->AskClearHistory = [this] {
            ++asked;
            return answer;
        };
    }
    // A track of the points, chosen in the tree (the tree is filled again first).
    std::uint32_t make_track(const std::string &name, std::vector<Vec3> pts, bool cyclic) {
        std::uint32_t t = engine::track_create(name, cyclic, pts.empty() ? nullptr : pts.front().data(), static_cast<int>(pts.size()));
        engine::track_set_save_flag(t, 1);
        refill();
        return t;
    }
    void choose(std::uint32_t t) { click(kEntityTrack, t); }
    // The cameras tab in the point sub-mode.
    void point_mode(bool on = true) {
        tabs().Tab = 2;
        tabs().TrackPointText = on ? message(6) : kTrackItemText;
    }
    WorkspaceTabs &tabs() { return select->tabs(); }
    void current(int index = 0) {
        engine::camera_set_current(views.ViewportCams[static_cast<std::size_t>(index)].lngSceneCamera,
                                   vv.windows[static_cast<std::size_t>(index)]);
    }
    Pixel pixel_of(const Vec3 &p, int index = 0) {
        current(index);
        int px[2] = {0, 0};
        EXPECT_EQ(engine::point_3d_to_2d(p.data(), px), 0);
        return {px[0], px[1]};
    }
    // A gesture from one pixel to another in viewport 0 with the keys held.
    void gesture(int x0, int y0, int x1, int y1, int keys = 0) {
        current();
        views.MouseDownX = static_cast<float>(x0);
        views.MouseDownY = static_cast<float>(y0);
        views.MouseUpX = static_cast<float>(x1);
        views.MouseUpY = static_cast<float>(y1);
        select->MouseUp(0, 1, keys);
    }
    void click_at(const Pixel &p, int keys = 0) { gesture(p[0], p[1], p[0], p[1], keys); }
    void hover(const Pixel &p) {
        current();
        select->MouseMove(0, static_cast<float>(p[0]), static_cast<float>(p[1]));
    }
    std::vector<int> &selected() { return sel().SelTrackPts; }
    Vec3 point(std::uint32_t t, int i) {
        Vec3 p{};
        engine::track_point(t, i, p.data());
        return p;
    }
    // The painted picture of viewport 0: the 16-bit pixel at a place.
    std::uint16_t painted(int x, int y) {
        vxp::picture_view pv;
        EXPECT_TRUE(vxp::get_window_picture(vv.windows[0], pv));
        if (x < 0 || y < 0 || x >= pv.width || y >= pv.height) return 0;
        return static_cast<const std::uint16_t *>(pv.pixels)[y * pv.stride_bytes / 2 + x];
    }
    void paint() { views.picWindow_Paint(0); }

    TrackPoints *points = nullptr;
    TrackPointEdits *edits = nullptr;
    int asked = 0;
    int answer = vxp::box_yes;
    // A square of a fifth of the world's size, so that its points lie far apart in every view.
    const double side = views.Env.WorldSize / 5;
    const std::vector<Vec3> quad{{0, 0, 0}, {side, 0, 0}, {side, side, 0}, {0, side, 0}};
};

constexpr std::uint16_t kWhite = 0xFFFF, kBlue = 0x001F, kRed = 0xF800;

TEST_F(TrackPointsTest, TheCentresAreTheBoxMiddleAndTheMeanOfTheSelection) {
    std::uint32_t t = make_track("line", {{0, 0, 0}, {1, 0, 0}, {10, 0, 0}}, false);
    choose(t);
    EXPECT_EQ(sel().TrackCenter, (Vec3{5, 0, 0}));  // the box's middle, not the mean
    sel().SelTrackPts = {0, 1};
    points->ComputeSelTrackPtsAvgCenter();
    EXPECT_EQ(sel().SelTrackPtsAvgCenter, (Vec3{0.5, 0, 0}));
    sel().SelTrackPts.clear();
    points->ComputeSelTrackPtsAvgCenter();
    EXPECT_EQ(sel().SelTrackPtsAvgCenter, (Vec3{0.5, 0, 0}));  // nothing to measure: kept
    std::uint32_t empty = make_track("empty", {}, false);
    choose(empty);
    EXPECT_EQ(sel().TrackCenter, (Vec3{0, 0, 0}));
}

TEST_F(TrackPointsTest, AClickSelectsWithinTwoPixelsAndKeysChooseTheMode) {
    std::uint32_t t = make_track("sq", quad, true);
    choose(t);
    point_mode();
    Pixel p0 = pixel_of(quad[0]), p1 = pixel_of(quad[1]), p2 = pixel_of(quad[2]);
    struct Row {
        const char *what;
        std::vector<int> before;
        Pixel at;
        int keys;
        std::vector<int> after;
    };
    const Row rows[] = {
        {"on the point", {}, p0, 0, {0}},
        {"two pixels off in x and y", {}, {p0[0] + 2, p0[1] - 2}, 0, {0}},
        {"three pixels off", {}, {p0[0] + 3, p0[1]}, 0, {}},
        {"fresh replaces", {0, 2}, p1, 0, {1}},
        {"Ctrl appends", {2}, p1, kCtrlKeyMask, {2, 1}},
        {"Ctrl keeps a point once", {1}, p1, kCtrlKeyMask, {1}},
        {"Shift removes", {2, 1, 0}, p1, kShiftKeyMask, {2, 0}},
        {"Shift on an unselected point", {2}, p1, kShiftKeyMask, {2}},
        {"Ctrl wins over Shift", {2}, p1, kCtrlKeyMask | kShiftKeyMask, {2, 1}},
        {"a fresh miss empties", {0, 1, 2}, {p2[0] + 20, p2[1] + 20}, 0, {}},
    };
    for (const Row &r : rows) {
        selected() = r.before;
        int pushed = history().count();
        click_at(r.at, r.keys);
        EXPECT_EQ(selected(), r.after) << r.what;
        EXPECT_EQ(history().count(), pushed + 1) << r.what << ": the record is pushed also without a change";
    }
}

TEST_F(TrackPointsTest, ABandSelectsInIndexOrderAndUndoRestoresTheFormerSelection) {
    std::uint32_t t = make_track("sq", quad, false);
    choose(t);
    point_mode();
    selected() = {3, 1, 0, 2};
    Pixel a = pixel_of(quad[0]), c = pixel_of(quad[2]);
    click_at(pixel_of(quad[1]));
    EXPECT_EQ(selected(), std::vector<int>{1});
    undo_step();
    EXPECT_EQ(selected(), (std::vector<int>{3, 1, 0, 2}));
    EXPECT_EQ(sel().SelTrackPtsAvgCenter, (Vec3{side / 2, side / 2, 0}));
    redo_step();
    EXPECT_EQ(selected(), std::vector<int>{1});
    EXPECT_EQ(sel().SelTrackPtsAvgCenter, quad[1]);
    gesture(std::min(a[0], c[0]) - 1, std::min(a[1], c[1]) - 1, std::max(a[0], c[0]) + 1, std::max(a[1], c[1]) + 1);
    EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(TrackPointsTest, PointsBehindTheCameraAreNeitherSelectedNorMarked) {
    current();
    Vec3 eye{}, dir{};
    std::uint32_t cam = views.ViewportCams[0].lngSceneCamera;
    engine::camera_location(cam, eye.data());
    engine::camera_direction(cam, dir.data());
    Vec3 behind{eye[0] - dir[0] * 50, eye[1] - dir[1] * 50, eye[2] - dir[2] * 50};
    std::uint32_t t = make_track("cross", {quad[0], behind}, false);
    choose(t);
    point_mode();
    gesture(0, 0, 319, 239);
    EXPECT_EQ(selected(), std::vector<int>{0});
    // Drawn: no marker where the point behind would mirror to.
    int mirrored[2] = {0, 0};
    current();
    EXPECT_NE(engine::point_3d_to_2d(behind.data(), mirrored), 0);
    paint();
    Pixel front = pixel_of(quad[0]);
    EXPECT_EQ(painted(front[0] - 2, front[1] - 2), kRed) << "selected";
    EXPECT_NE(painted(mirrored[0] - 2, mirrored[1] - 2), kBlue);
}

TEST_F(TrackPointsTest, OnASegmentCutByTheViewThePointGoesUnderTheCursor) {
    current();
    Vec3 eye{}, dir{};
    std::uint32_t cam = views.ViewportCams[0].lngSceneCamera;
    engine::camera_location(cam, eye.data());
    engine::camera_direction(cam, dir.data());
    // From a point in view to one behind the camera, off to the side.
    Vec3 behind{eye[0] - dir[0] * 50 + side, eye[1] - dir[1] * 50 + side, eye[2] - dir[2] * 50};
    std::uint32_t t = make_track("cut", {quad[0], behind}, false);
    choose(t);
    point_mode();
    edits->tlbrBtnInsert_ButtonClick(true);
    int a[2] = {0, 0}, b[2] = {0, 0};
    current();
    ASSERT_EQ(engine::edge_3d_to_2d(quad[0].data(), behind.data(), a, b), 3);
    Pixel at{(3 * a[0] + b[0]) / 4, (3 * a[1] + b[1]) / 4};
    hover(at);
    ASSERT_TRUE(edits->Place.possible);
    Vec3 p = edits->Place.location;
    int px[2] = {0, 0};
    current();
    ASSERT_EQ(engine::point_3d_to_2d(p.data(), px), 0) << "in front of the camera";
    EXPECT_LE(std::abs(px[0] - at[0]), 3);
    EXPECT_LE(std::abs(px[1] - at[1]), 3);
    // On the segment: its distances to the ends add up to the segment's length.
    auto dist = [](const Vec3 &u, const Vec3 &v) { return std::hypot(u[0] - v[0], u[1] - v[1], u[2] - v[2]); };
    EXPECT_NEAR(dist(quad[0], p) + dist(p, behind), dist(quad[0], behind), 1e-6 * dist(quad[0], behind));
}

TEST_F(TrackPointsTest, TheSelectionBelongsToItsTrack) {
    std::uint32_t a = make_track("a", quad, false);
    std::uint32_t b = make_track("b", {{0, 0, 0}, {5, 0, 0}}, false);
    choose(a);
    point_mode();
    click_at(pixel_of(quad[3]));
    ASSERT_EQ(selected(), std::vector<int>{3});
    choose(b);
    EXPECT_TRUE(selected().empty()) << "another track in the tree";
    // Record 38 of track a acts only while a is selected; b lacks index 3.
    undo_step();  // the tree's selection record: back to a, its points emptied
    EXPECT_EQ(pair(), (std::pair<int, std::uint32_t>{kEntityTrack, a}));
    EXPECT_TRUE(selected().empty());
    undo_step();  // record 38: a's selection before
    EXPECT_TRUE(selected().empty());
    redo_step();
    EXPECT_EQ(selected(), std::vector<int>{3});
    // The same record with b selected changes nothing; with a shorter a, index 3 is dropped.
    undo_step();
    redo_step();
    engine::track_set_points(a, quad.front().data(), 3);
    undo_step();
    redo_step();
    EXPECT_TRUE(selected().empty());
}

TEST_F(TrackPointsTest, TheOverlayDrawsTheTrackEverywhereAndTheSelectionInThePointMode) {
    std::uint32_t t = make_track("sq", quad, true);
    choose(t);
    Pixel p0 = pixel_of(quad[0]), p1 = pixel_of(quad[1]);
    tabs().Tab = 0;
    paint();
    EXPECT_EQ(painted(p0[0] - 2, p0[1] - 2), kBlue) << "the marker's outline";
    EXPECT_EQ(painted((p0[0] + p1[0]) / 2, (p0[1] + p1[1]) / 2), kWhite) << "the segment";
    sel().SelTrackPts = {0};
    sel().SelTrackPtsTrack = t;
    paint();
    EXPECT_EQ(painted(p0[0] - 2, p0[1] - 2), kBlue) << "no red off the point mode";
    point_mode();
    paint();
    EXPECT_EQ(painted(p0[0] - 2, p0[1] - 2), kRed);
    EXPECT_EQ(painted(p1[0] - 2, p1[1] - 2), kBlue);
}

TEST_F(TrackPointsTest, ALanguageChangeRefillsTheComboKeepingItsChoice) {
    point_mode();
    events.language_changed.publish();
    EXPECT_EQ(tabs().TrackPointItems, (std::vector<std::string>{"Track", message(6)}));
    EXPECT_EQ(tabs().TrackPointText, message(6));
    point_mode(false);
    events.language_changed.publish();
    EXPECT_EQ(tabs().TrackPointText, "Track");
}

// --- Insertion and deletion ------------------------------------------------------------------------

TEST(TrackHoverGeometry, NearTheVisiblePartOfASegment) {
    struct Row {
        Pixel m, a, b;
        bool near;
        Pixel foot;
    } rows[] = {
        {{50, 2}, {0, 0}, {100, 0}, true, {50, 0}},
        {{50, 3}, {0, 0}, {100, 0}, false, {50, 0}},
        {{101, 0}, {0, 0}, {100, 0}, true, {101, 0}},   // just beyond an end, inside the ellipse
        {{104, 0}, {0, 0}, {100, 0}, false, {104, 0}},  // on the line, past the ellipse
        {{5, 5}, {5, 5}, {5, 5}, false, {0, 0}},        // zero projected length: skipped
    };
    for (const Row &r : rows) {
        Pixel f{0, 0};
        EXPECT_EQ(near_visible_segment(r.m, r.a, r.b, 2, f), r.near) << r.m[0] << "," << r.m[1];
        if (r.near) {
            EXPECT_EQ(f, r.foot);
        }
    }
}

TEST(TrackHoverGeometry, TheSegmentPointNearestARay) {
    // A ray along z through (3, 0): the segment from (0, 0, 0) to (10, 0, 0) is met at 3.
    EXPECT_EQ(segment_point_nearest_line({0, 0, 0}, {10, 0, 0}, {3, 0, 50}, {0, 0, -1}), (Vec3{3, 0, 0}));
    // Beyond the segment's end it stays at the end.
    EXPECT_EQ(segment_point_nearest_line({0, 0, 0}, {10, 0, 0}, {30, 0, 50}, {0, 0, -1}), (Vec3{10, 0, 0}));
    const double four[] = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0};
    std::vector<double> kept;
    std::vector<std::uint32_t> gone;
    ASSERT_EQ(without_points(four, 4, {3, 0, 3, 9}, kept, gone), 2u);
    EXPECT_EQ(std::vector<double>(kept.begin(), kept.begin() + 6), (std::vector<double>{1, 0, 0, 2, 0, 0}));
}

TEST(TrackPointDeletion, WithoutPointsKeepsTheOthersInOrderForAnyListOfIndexes) {
    // 70 points (more than two words of the unordered path's bits), each point's x its index.
    std::vector<double> xyz;
    for (int i = 0; i < 70; ++i) xyz.insert(xyz.end(), {double(i), 1, 2});
    struct Row {
        std::vector<int> doomed;
    };
    const Row rows[] = {
        {{}},                              // nothing goes
        {{0, 2, 4, 6, 69}},                // ascending, single points
        {{1, 2, 3, 20, 22, 60}},           // ascending: kept runs of one, of many, none between
        {{69}},                            // only the last
        {{-3, 1, 1, 2, 40, 41, 42, 70}},   // ascending with repeats and indexes out of range
        {{69, 0, 33, 33, -1, 100, 31}},    // any order, repeats, out of range
        {{5, 3}},                          // descending
        {{3, 10, 70}},                     // ascending until its last entry, out of range
        {{4, 8, 8, 30}},                   // ascending until a repeat in the middle
    };
    std::vector<int> all(70);
    for (int i = 0; i < 70; ++i) all[static_cast<std::size_t>(i)] = i;
    for (const Row &r : rows) {
        std::vector<double> kept;
        std::vector<std::uint32_t> gone;
        std::vector<double> want;
        for (int i = 0; i < 70; ++i)
            if (std::find(r.doomed.begin(), r.doomed.end(), i) == r.doomed.end()) want.insert(want.end(), {double(i), 1, 2});
        const std::size_t left = without_points(xyz.data(), 70, r.doomed, kept, gone);
        ASSERT_EQ(left * 3, want.size()) << r.doomed.size();
        EXPECT_EQ(std::vector<double>(kept.begin(), kept.begin() + static_cast<long>(want.size())), want);
    }
    std::vector<double> kept;
    std::vector<std::uint32_t> gone;
    EXPECT_EQ(without_points(xyz.data(), 70, all, kept, gone), 0u);
}

TEST_F(TrackPointsTest, InsertionPutsAPointOnTheSegmentUnderTheCursor) {
    std::uint32_t t = make_track("sq", quad, true);
    choose(t);
    point_mode();
    // Only an undone record in the history: it names points by their old indexes and goes
    // without a question.
    history().Reset();
    push_other();
    undo_step();
    ASSERT_EQ(history().count(), 1);
    edits->tlbrBtnInsert_ButtonClick(true);
    Pixel p1 = pixel_of(quad[1]), p2 = pixel_of(quad[2]);
    Pixel mid{(p1[0] + p2[0]) / 2, (p1[1] + p2[1]) / 2};
    hover(mid);
    ASSERT_TRUE(edits->Place.possible);
    EXPECT_EQ(edits->Place.after, 1);
    click_at(mid);
    ASSERT_EQ(engine::track_num_points(t), 5);
    const double pixel = side / 20;  // far more than a pixel's reach on the ground
    EXPECT_NEAR(point(t, 2)[0], side, 1e-6);
    EXPECT_NEAR(point(t, 2)[1], side / 2, pixel);
    click_at(mid);  // no move between: a second point at the same place
    EXPECT_EQ(engine::track_num_points(t), 6);
    EXPECT_EQ(point(t, 2), point(t, 3));
    EXPECT_TRUE(selected().empty());
    EXPECT_TRUE(history().SaveRequired()) << "an unrecorded change";
    EXPECT_EQ(asked, 0) << "nothing to undo: nothing asked";
    EXPECT_EQ(history().count(), 0) << "the undone record went";

    // The closing segment of the cyclic track appends after the last point.
    Pixel p3 = pixel_of(quad[3]), p0 = pixel_of(quad[0]);
    hover({(p3[0] + p0[0]) / 2, (p3[1] + p0[1]) / 2});
    EXPECT_EQ(edits->Place.after, 5);
    click_at({(p3[0] + p0[0]) / 2, (p3[1] + p0[1]) / 2});
    EXPECT_EQ(engine::track_num_points(t), 7);
    EXPECT_NEAR(point(t, 6)[0], 0, 1e-6);
    EXPECT_NEAR(point(t, 6)[1], side / 2, pixel);

    // Away from every segment: nothing offered.
    hover({p0[0] + 40, p0[1] + 40});
    EXPECT_FALSE(edits->Place.possible);
}

TEST_F(TrackPointsTest, InsertionAsksWhenThereIsSomethingToUndo) {
    std::uint32_t t = make_track("sq", quad, false);
    std::uint32_t other = make_track("other", {{0, 0, 0}, {5, 0, 0}}, false);
    choose(t);
    point_mode();
    edits->tlbrBtnInsert_ButtonClick(true);
    Pixel p0 = pixel_of(quad[0]), p1 = pixel_of(quad[1]);
    Pixel mid{(p0[0] + p1[0]) / 2, (p0[1] + p1[1]) / 2};
    hover(mid);
    for (int refused : {vxp::box_no, vxp::box_cancel}) {
        answer = refused;
        int records = history().count();
        click_at(mid);
        EXPECT_EQ(engine::track_num_points(t), 4);
        EXPECT_EQ(history().count(), records);
    }
    EXPECT_EQ(asked, 2);
    answer = vxp::box_yes;
    click_at(mid);
    EXPECT_EQ(engine::track_num_points(t), 5);
    EXPECT_EQ(history().count(), 0);
    // Another track chosen: the place was the first track's.
    choose(other);
    choose(t);
    click_at(mid);
    EXPECT_EQ(engine::track_num_points(t), 5);
}

TEST_F(TrackPointsTest, DeletionAsksEveryTimeAndTakesTheSelectedPoints) {
    std::uint32_t t = make_track("sq", quad, false);
    choose(t);
    point_mode();
    edits->cmdTrkPtDelete_Click();
    EXPECT_EQ(asked, 0) << "nothing selected: nothing asked";
    selected() = {1, 3};
    history().Reset();
    answer = vxp::box_no;
    edits->cmdTrkPtDelete_Click();
    EXPECT_EQ(asked, 1) << "asked also with an empty history";
    EXPECT_EQ(engine::track_num_points(t), 4);
    EXPECT_EQ(selected(), (std::vector<int>{1, 3}));
    answer = vxp::box_yes;
    EXPECT_EQ(edits->GetTrkPtSelIndxesInDescendingOrder(), (std::vector<int>{3, 1}));
    edits->cmdTrkPtDelete_Click();
    ASSERT_EQ(engine::track_num_points(t), 2);
    EXPECT_EQ(point(t, 0), quad[0]);
    EXPECT_EQ(point(t, 1), quad[2]);
    EXPECT_TRUE(selected().empty());
    EXPECT_TRUE(history().SaveRequired());
}

// A track of fewer than two points cannot be saved and read back: Delete refuses to leave one, says
// why before message 42 is asked, and changes nothing. Down to exactly two it deletes, and the two
// come back bit for bit from a saved and reopened world.
TEST_F(TrackPointsTest, DeletionNeverLeavesATrackFewerThanTwoPoints) {
    const std::vector<Vec3> pts{{0.1, -0.0, 1e-300}, {side, 0, 0}, {side, side, 2.5e-310}, {0, side, -7.25}, {3, 2, 1}};
    std::uint32_t t = make_track("five", pts, true);
    std::uint32_t other = make_track("other", quad, false);
    choose(t);
    point_mode();
    vxp::box_recorder boxes;
    struct Row {
        const char *what;
        std::vector<int> selected;
    };
    const Row refused[] = {
        {"all but one", {0, 1, 2, 4}},
        {"every point", {4, 3, 2, 1, 0}},
        {"all but one, listed with repeats and an index beyond the track", {3, 1, 1, 0, 9, 4}},
    };
    for (const Row &row : refused) {
        SCOPED_TRACE(row.what);
        push_other();
        const int records = history().count();
        const bool dirty = history().SaveRequired();
        boxes.clear();
        asked = 0;
        selected() = row.selected;
        edits->cmdTrkPtDelete_Click();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "A track needs at least 2 points. No points have been deleted.");
        EXPECT_EQ(boxes.boxes()[0].buttons, vxp::box_buttons::ok);
        EXPECT_EQ(asked, 0) << "refused before message 42";
        EXPECT_EQ(history().count(), records);
        EXPECT_EQ(history().SaveRequired(), dirty);
        EXPECT_EQ(selected(), row.selected);
        ASSERT_EQ(engine::track_num_points(t), 5);
        for (int i = 0; i < 5; ++i)
            for (int a = 0; a < 3; ++a)
                EXPECT_EQ(std::bit_cast<std::uint64_t>(point(t, i)[a]),
                          std::bit_cast<std::uint64_t>(pts[static_cast<std::size_t>(i)][a]));
    }

    boxes.clear();
    selected() = {1, 4, 2};
    edits->cmdTrkPtDelete_Click();
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(engine::track_num_points(t), 2);
    EXPECT_TRUE(selected().empty());

    std::filesystem::create_directories(TEST_OUTPUT_DIR);
    const std::string file = std::string(TEST_OUTPUT_DIR) + "/track_of_two_points.wld";
    ASSERT_EQ(engine::save(file, root, kWorldSaveFlags), 0) << engine::last_error();
    ASSERT_TRUE(worlds->LoadWorld(fixture("empty.wld")));
    EXPECT_FALSE(engine::is_track(other));
    ASSERT_TRUE(worlds->LoadWorld(file));
    t = engine::track_by_name("five");
    ASSERT_NE(t, 0u);
    ASSERT_EQ(engine::track_num_points(t), 2);
    EXPECT_EQ(engine::track_is_cyclic(t), 1);
    for (int i = 0; i < 2; ++i)
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(std::bit_cast<std::uint64_t>(point(t, i)[a]), std::bit_cast<std::uint64_t>(pts[i == 0 ? 0 : 3][a]))
                << "point " << i << " coordinate " << a;
}

TEST_F(TrackPointsTest, DeletionKeepsTheOtherPointsBitForBitThroughUndoAndASavedAndReopenedWorld) {
    // Forty points with values a world file writes and reads back exactly: negative zero, a
    // subnormal, huge and tiny magnitudes, and halves that differ from point to point.
    std::vector<Vec3> pts;
    for (int i = 0; i < 40; ++i) pts.push_back({i * 0.5 - 7.25, -1000.0 * i, i % 3 ? i * 0.125 : -0.0});
    pts[5] = {0.1, 1e300, 2.5e-310};
    pts[6] = {-1e-300, -0.0, 123456789.25};
    struct Row {
        const char *name;
        std::vector<int> selected;
    };
    std::vector<int> every_other;
    for (int i = 0; i < 40; i += 2) every_other.push_back(i);
    const Row rows[] = {
        {"every_other", every_other},
        {"ends_and_middle", {0, 1, 2, 17, 38, 39}},
        {"any_order", {39, 2, 17, 2, 0, 38, 1}},  // the row above, shuffled, with a repeat
        {"only_runs_kept", {3, 4, 5, 6, 20}},
        {"stale_entries", {41, 7, 7, -3, 12, 40}},  // beyond the track and repeated: passed over
    };
    auto kept_of = [&](const std::vector<int> &gone) {
        std::vector<Vec3> kept;
        for (int i = 0; i < 40; ++i)
            if (std::find(gone.begin(), gone.end(), i) == gone.end()) kept.push_back(pts[static_cast<std::size_t>(i)]);
        return kept;
    };
    // Every coordinate compared by its bits, so that -0 and 0 differ.
    auto expect_points = [&](std::uint32_t t, const std::vector<Vec3> &want, const char *name) {
        ASSERT_EQ(engine::track_num_points(t), static_cast<int>(want.size())) << name;
        for (std::size_t i = 0; i < want.size(); ++i)
            for (int a = 0; a < 3; ++a)
                EXPECT_EQ(std::bit_cast<std::uint64_t>(point(t, static_cast<int>(i))[a]), std::bit_cast<std::uint64_t>(want[i][a]))
                    << name << " point " << i << " coordinate " << a;
    };
    point_mode();
    for (const Row &row : rows) {
        std::uint32_t t = make_track(row.name, pts, true);
        choose(t);
        selected() = row.selected;
        push_other();  // a history for the deletion to clear
        edits->cmdTrkPtDelete_Click();
        EXPECT_EQ(history().count(), 0) << row.name;
        undo_step();
        expect_points(t, kept_of(row.selected), row.name);
    }
    std::filesystem::create_directories(TEST_OUTPUT_DIR);
    const std::string file = std::string(TEST_OUTPUT_DIR) + "/tracks_after_deletion.wld";
    ASSERT_EQ(engine::save(file, root, kWorldSaveFlags), 0) << engine::last_error();
    ASSERT_TRUE(worlds->LoadWorld(file));
    for (const Row &row : rows) {
        std::uint32_t t = engine::track_by_name(row.name);
        ASSERT_NE(t, 0u) << row.name;
        EXPECT_EQ(engine::track_is_cyclic(t), 1) << row.name;
        expect_points(t, kept_of(row.selected), row.name);
    }
}

// --- Circular and custom tracks ---------------------------------------------------------------------

TEST_F(TrackPointsTest, ACircularTrackLiesOnTheWorldsCircleAndUndoes) {
    TrackDialog &dialog = *ctx.part<TrackDialog>();
    engine::track_create("track01", false, quad.front().data(), 2);
    refill();
    const double r = views.Env.WorldSize / 10;
    struct Row {
        std::int64_t n;
        std::vector<Vec3> some;  // points 0, 1 and the last, on a circle of radius 1
        double centre_x;         // the middle of the points' box
    } rows[] = {
        {8, {{1, 0, 0}, {0.70710678118, 0.70710678118, 0}, {0.70710678118, -0.70710678118, 0}}, 0},
        {3, {{1, 0, 0}, {-0.5, 0.86602540378, 0}, {-0.5, -0.86602540378, 0}}, 0.25},
    };
    for (const Row &row : rows) {
        dialog.Form_Load();
        dialog.cmdCircular_Click();
        dialog.updwnNumOfPts_Change(row.n);
        std::uint32_t t = dialog.cmdOk_Click();
        ASSERT_NE(t, 0u);
        EXPECT_TRUE(dialog.Closed);
        ASSERT_EQ(engine::track_num_points(t), row.n);
        EXPECT_EQ(engine::track_is_cyclic(t), 1);
        int idx[] = {0, 1, static_cast<int>(row.n) - 1};
        for (int k = 0; k < 3; ++k)
            for (int a = 0; a < 3; ++a) EXPECT_NEAR(point(t, idx[k])[a], r * row.some[k][a], 1e-6 * r) << row.n << " point " << idx[k];
        EXPECT_EQ(pair(), (std::pair<int, std::uint32_t>{kEntityTrack, t}));
        EXPECT_NEAR(sel().TrackCenter[0], r * row.centre_x, 1e-6 * r) << "the centre is refreshed";
    }
    EXPECT_EQ(label(kEntityTrack, engine::track_by_name("Track02")), "Track02") << "track01 is taken in any case";
    // The menu's command: eight points whatever the dialog showed, and the cameras tab.
    dialog.updwnNumOfPts_Change(5);
    ctx.commands().run("mnuCircular");
    std::uint32_t t = doc.selection().CurrSelEntityHandle;
    EXPECT_EQ(engine::track_num_points(t), 8);
    EXPECT_EQ(tabs().Tab, 2);
    EXPECT_TRUE(tabs().view().frame_visible(WorkspaceFrame::Track)) << "the track panel in front";
    undo_step();
    EXPECT_TRUE(children(kTrackRootKey).size() == 3u);
    EXPECT_NE(pair().second, t);
    redo_step();
    EXPECT_EQ(pair(), (std::pair<int, std::uint32_t>{kEntityTrack, t}));
    dialog.updwnNumOfPts_Change(1);
    EXPECT_EQ(dialog.Value, 3);
}

TEST(CircularPoints, ACountBeyondMemoryIsRefusedBeforeAnything) {
    EXPECT_THROW(circular_track_points(TrackDialog::kMaxPoints * 1000000LL, 100), RunError);
    EXPECT_EQ(circular_track_points(4, 10)[3 * 1 + 1], 10);
}

TEST_F(TrackPointsTest, ACustomTrackIsLaidOnTheGeometry) {
    CustomTrack &custom = *ctx.part<CustomTrack>();
    test::CamerasTest::square(group("floor"), -2 * side, -2 * side, 4 * side);
    Pixel a = pixel_of({0, 0, 0}), b = pixel_of({side, 0, 0}), c = pixel_of({side, side, 0});
    const double pixel = side / 20;
    vxp::box_recorder boxes(vxp::box_yes);
    auto release = [&](const Pixel &p, int button) {
        current();
        views.MouseUpX = static_cast<float>(p[0]);
        views.MouseUpY = static_cast<float>(p[1]);
        select->MouseUp(0, button, 0);
    };
    ctx.commands().run("mnuCustom");
    ASSERT_TRUE(custom.active());
    release(a, 1);
    EXPECT_EQ(custom.NumOfCustomTrkPts(), 1);
    release(a, 2);  // too few points
    EXPECT_FALSE(custom.active());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "We need to have atleast 2 points. No track has been created.");
    EXPECT_EQ(children(kTrackRootKey).size(), 0u);

    ctx.commands().run("mnuCustom");
    for (int k = 0; k < 4; ++k) release({2, 2}, 1);  // empty space: message 61 from the third on
    EXPECT_EQ(boxes.boxes().size(), 3u);
    EXPECT_EQ(boxes.boxes()[2].text, message(61));
    release(a, 1);
    EXPECT_EQ(custom.EmptySpaceClickCount, 0);
    release(b, 4);  // the middle button lays too
    release(c, 1);
    custom.DropLastPoint();
    release(c, 1);
    paint();
    EXPECT_EQ(painted(c[0] - 2, c[1] - 2), kRed) << "the laid point's marker";
    release(c, 2);  // asks cyclic: yes
    EXPECT_FALSE(custom.active());
    std::uint32_t t = pair().second;
    ASSERT_EQ(pair().first, kEntityTrack);
    EXPECT_EQ(engine::track_num_points(t), 3);
    EXPECT_EQ(engine::track_is_cyclic(t), 1);
    EXPECT_NEAR(point(t, 1)[0], side, pixel);
    EXPECT_NEAR(sel().TrackCenter[0], side / 2, pixel);
    undo_step();
    EXPECT_TRUE(children(kTrackRootKey).empty());
    redo_step();
    EXPECT_EQ(children(kTrackRootKey).size(), 1u);

    // Escape ends a drawing without a track; a world that goes ends it too.
    ctx.commands().run("mnuCustom");
    release(a, 1);
    custom.ResetCustomTrk();  // Escape's command
    EXPECT_FALSE(custom.active());
    EXPECT_EQ(children(kTrackRootKey).size(), 1u);
    ctx.commands().run("mnuCustom");
    release(a, 1);
    EXPECT_TRUE(worlds->LoadWorld(fixture("empty.wld")));
    EXPECT_FALSE(custom.active());
    EXPECT_EQ(custom.NumOfCustomTrkPts(), 0);
}

TEST_F(TrackPointsTest, ACustomTrackAnsweredNoIsOpenAndItsUndoneCreationIsFreedWhenDiscarded) {
    test::CamerasTest::square(group("floor"), -2 * side, -2 * side, 4 * side);
    const Pixel a = pixel_of({0, 0, 0}), b = pixel_of({side, 0, 0}), c = pixel_of({side, side, 0});
    vxp::box_recorder boxes(vxp::box_no);
    auto release = [&](const Pixel &p, int button) {
        current();
        views.MouseUpX = static_cast<float>(p[0]);
        views.MouseUpY = static_cast<float>(p[1]);
        select->MouseUp(0, button, 0);
    };
    auto draw = [&] {
        ctx.commands().run("mnuCustom");
        for (const Pixel &p : {a, b, c}) release(p, 1);
        release(c, 2);
        return pair().second;
    };
    const std::uint32_t open = draw();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Should the track be cyclic?");
    ASSERT_EQ(pair().first, kEntityTrack);
    EXPECT_EQ(engine::track_num_points(open), 3);
    EXPECT_EQ(engine::track_is_cyclic(open), 0) << "No gives an open track";
    EXPECT_EQ(engine::track_save_flag(open), 1);
    EXPECT_EQ(history().at(1)->ActionType, kActionCreate);

    // A done creation leaving the history frees nothing.
    for (int i = 0; i < history().GetStackSize(); ++i) push_other();
    EXPECT_TRUE(engine::is_track(open));
    EXPECT_EQ(label(kEntityTrack, open), engine::entity_name(open));

    // An undone creation that a new edit discards is freed for good.
    const std::uint32_t undone = draw();
    ASSERT_NE(undone, open);
    undo_step();
    EXPECT_TRUE(engine::is_track(undone)) << "kept while Redo may bring it back";
    EXPECT_NE(pair().second, undone);
    push_other();
    EXPECT_FALSE(engine::is_track(undone));
    EXPECT_TRUE(engine::is_track(open));
    EXPECT_EQ(children(kTrackRootKey).size(), 1u);
}

}  // namespace
}  // namespace braxel
