// The mirror dialog: the preview per option, the point order of odd mirrors, the copy with its
// name, node and selection, Cancel and the close box, and the record's undo and redo.
#include <algorithm>

#include "deform_fixture.h"

namespace braxel::test {
namespace {

Vec3 sub(const Vec3 &a, const Vec3 &b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 add(const Vec3 &a, const Vec3 &b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
// The order of the factors sets the sign: {1,0,0} with {0,1,0} gives {0,0,1}, and swapped they
// give {0,0,-1}. facings() reads a polygon's turn from that sign.
Vec3 cross(const Vec3 &a, const Vec3 &b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

class MirrorTest : public DeformTest {
protected:
    MirrorTest() {
        mirror.close = [this] { ++closes; };
        select(kEntityGroup, red);
    }
    // +1 for each polygon whose turn faces away from the group's centre, -1 for one facing it.
    std::vector<int> facings(std::uint32_t group) {
        const Vec3 c = location(group);
        std::vector<int> out;
        for (std::uint32_t p : polygons_of(group)) {
            std::vector<Vec3> pts;
            // The points form a chain that ends at handle 0.
            for (std::uint32_t pt = engine::polygon_first_point(p); pt; pt = engine::point_next(pt)) pts.push_back(xyz(pt));
            // The first three points stand for the whole polygon, so it must have at least three
            // and they must not lie on one line.
            Vec3 a = sub(pts[1], pts[0]), b = sub(pts[2], pts[0]), mid{};
            for (const Vec3 &q : pts) mid = add(mid, q);
            Vec3 n = cross(a, b);
            double away = 0;
            // mid is still a sum here, hence the division. The dot product with the way from the
            // centre to the polygon's middle gives the side: a middle 5 above the centre on Z with
            // n = {0,0,1} gives 5, so 1; the reverse turn gives -5, so -1. Zero also counts as -1.
            for (int i = 0; i < 3; ++i) away += n[i] * (mid[i] / static_cast<double>(pts.size()) - c[i]);
            out.push_back(away > 0 ? 1 : -1);
        }
        return out;
    }
    // Each factor scales the distance from c on its axis: with c at 10, a point at 13 and a factor
    // of -1 it lands on 7, and a factor of 1 leaves it at 13.
    static std::vector<Vec3> mirrored(const std::vector<Vec3> &pts, const Vec3 &c, const Vec3 &f) {
        std::vector<Vec3> out;
        for (const Vec3 &p : pts) out.push_back({c[0] + f[0] * (p[0] - c[0]), c[1] + f[1] * (p[1] - c[1]), c[2] + f[2] * (p[2] - c[2])});
        return out;
    }
    // Mirrors are compared as sets of positions, since a changed point order is no error there;
    // facings() checks the turn separately.
    std::vector<Vec3> sorted(std::vector<Vec3> v) {
        std::sort(v.begin(), v.end(), [](const Vec3 &a, const Vec3 &b) {
            for (int i = 0; i < 3; ++i)
                if (std::abs(a[i] - b[i]) > 1e-6) return a[i] < b[i];
            return false;
        });
        return v;
    }
    MirrorDialog mirror{dw};
    int closes = 0;
};

TEST_F(MirrorTest, EachOptionMirrorsAboutTheCentreAndOddOnesKeepTheFacesOutward) {
    // Turn the cube off the axes' symmetry first, so a wrong axis shows.
    Vec3 off{10, 0, 0};
    set_xyz(red_corner(), add(xyz(red_corner()), off));
    const std::vector<Vec3> start = positions(red);
    const std::vector<int> faces = facings(red);
    // Centre, start and facings are taken once, after the corner has moved and before any mirror,
    // and serve all seven passes.
    const Vec3 c = location(red);
    for (int option = 0; option < 7; ++option) {
        SCOPED_TRACE(option);
        Vec3 f = MirrorDialog::option_scale(option);
        mirror.Form_Load();
        mirror.opnAxis_Click(option);
        EXPECT_EQ(sorted(positions(red)), sorted(mirrored(start, c, f)));
        // Flipping one axis or three reverses every polygon's turn, so the facings stay equal only
        // if the point order is reversed along with the positions.
        EXPECT_EQ(facings(red), faces);
        mirror.cmdOk_Click();
        undo_last();
        expect_positions(positions(red), start);
        redo_last();
        EXPECT_EQ(sorted(positions(red)), sorted(mirrored(start, c, f)));
        EXPECT_EQ(facings(red), faces);
        // Puts the group back for the next option; otherwise the next pass would mirror an already
        // mirrored group and miss the positions worked out from start.
        undo_last();
    }
    EXPECT_EQ(closes, 7);
}

TEST_F(MirrorTest, SwitchingOptionsLeavesOnlyTheLastAndCancelOrTheCloseBoxPutsTheGroupBack) {
    const std::vector<Vec3> start = positions(red);
    mirror.Form_Load();
    EXPECT_NE(positions(red), start);  // across X at once
    // Four switches in a row: if Cancel took back only the last of several piled-up mirrors, the
    // group would not be at start.
    for (int option : {3, 6, 1, 4}) mirror.opnAxis_Click(option);
    mirror.cmdCancel_Click();
    expect_positions(positions(red), start);
    mirror.Form_Load();
    mirror.opnAxis_Click(5);
    mirror.Form_Unload();
    expect_positions(positions(red), start);
    // Neither way out leaves an undo record behind.
    EXPECT_EQ(undo.count(), 0);
    EXPECT_EQ(mirror.AxisScale, (Vec3{0, 0, 0}));
}

TEST_F(MirrorTest, AKeptCopyEntersTheTreeSelectedAndItsUndoSelectsTheGroupAgain) {
    const std::vector<Vec3> start = positions(red);
    mirror.Form_Load();
    mirror.chkCopy_Click(true);
    // With the copy ticked the group itself goes back to its start, and the copy is there by name
    // before OK is pressed.
    expect_positions(positions(red), start);
    std::uint32_t copy = engine::group_by_name("red_Mirror");
    ASSERT_NE(copy, 0u);
    EXPECT_EQ(engine::group_father(copy), world.RootGroup);
    mirror.cmdOk_Click();
    EXPECT_EQ(nodes, std::vector<std::uint32_t>{copy});
    EXPECT_EQ(selection.CurrSelEntityHandle, copy);
    EXPECT_EQ(refreshes, 1);
    ASSERT_EQ(undo.count(), 1);

    undo_last();
    EXPECT_EQ(fake_deleted, std::vector<std::uint32_t>{copy});
    EXPECT_EQ(selection.CurrSelEntityHandle, red);
    EXPECT_EQ(refreshes, 2);
    redo_last();
    // The redo brings back the same handle, so code that kept it from before the undo still finds
    // the group.
    EXPECT_EQ(engine::group_father(copy), world.RootGroup);
    EXPECT_EQ(selection.CurrSelEntityHandle, copy);
    EXPECT_EQ(follow_ups, 1);
    expect_positions(positions(red), start);
}

TEST_F(MirrorTest, UntickingTheCopyOrClosingLeavesNoCopy) {
    const std::vector<Vec3> start = positions(red);
    mirror.Form_Load();
    mirror.opnAxis_Click(2);
    mirror.chkCopy_Click(true);
    mirror.chkCopy_Click(false);
    EXPECT_EQ(engine::group_by_name("red_Mirror"), 0u);
    // Without the copy the mirror is on the group itself again. Option 2 flips Z alone.
    EXPECT_EQ(sorted(positions(red)), sorted(mirrored(start, location(red), {1, 1, -1})));
    mirror.chkCopy_Click(true);
    mirror.Form_Unload();
    EXPECT_EQ(engine::group_by_name("red_Mirror"), 0u);
    expect_positions(positions(red), start);
    EXPECT_EQ(undo.count(), 0);
}

TEST_F(MirrorTest, OnlyASingleGroupOpensTheDialog) {
    int shown = 0;
    for (int type : {kEntityNone, kEntityCamera, kEntityMultiple}) {
        select(type, type == kEntityCamera ? camera : 0);
        mirror.MirrorObjects([&] { ++shown; });
    }
    EXPECT_EQ(shown, 0);
    // One message for each refused selection, and the callback that shows the dialog did not run
    // for them.
    ASSERT_EQ(informed.size(), 3u);
    EXPECT_EQ(informed[0], message(87) + ": " + message(63));
    select(kEntityGroup, red);
    mirror.MirrorObjects([&] { ++shown; });
    EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace braxel::test
