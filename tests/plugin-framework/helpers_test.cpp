// The facade's picking, drawing and text helpers against a recording host: the engine members they
// call (through the host) and what they do with the answers.
#include <vxplatform/gdi.h>

#include "hobrin_fixture.h"

namespace hobrin::test {
namespace {

// The raw pointer is for scripting answers and reading the record, while host_ref holds the
// reference to the same object. host must stay declared before host_ref, because members are
// initialised in that order and host_ref is built from it.
struct Helpers : ::testing::Test {
    Object facade = make(kPluginFrameworkClass.progid);
    RecordingHost *host = new RecordingHost;
    Object host_ref{host};
    void SetUp() override {
        // SetHost takes its argument by reference and byref stores the address of h, so h has to
        // be a named variable that outlives the call.
        Value h(host_ref);
        ASSERT_EQ(call(facade, "SetHost", {byref(h)}), a::ok);
    }
    // The names come back in call order and in lower case, since RecordingHost lowers them before
    // recording. Comparing the full list therefore also proves that no extra call was made.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const HostCall &c : host->calls) out.push_back(c.name);
        return out;
    }
};

TEST_F(Helpers, GetClickedGroup) {
    struct Case {
        std::int32_t polygon;  // what the projection writes
        std::vector<std::string> calls;
        std::int32_t group;
    } cases[] = {
        {0, {"vornixcamerasetcurrent", "vornixengine2dpointto3d"}, 0},
        {55, {"vornixcamerasetcurrent", "vornixengine2dpointto3d", "vornixpolygongetgroup"}, 66},
    };
    for (const Case &c : cases) {
        host->calls.clear();
        // Position 4 receives the polygon and position 3 an object handle. The 9 is a decoy: if
        // the facade read the wrong position, the group call below would carry 9 instead of 55.
        host->answers["vornixengine2dpointto3d"].writes = {{4, c.polygon}, {3, std::int32_t(9)}};
        host->answers["vornixengine2dpointto3d"].result = std::int32_t(1);
        // The group answer 66 is scripted for the polygon 0 case too, so the 0 expected there
        // can't come from this call; it shows that the facade stopped before asking for a group.
        host->answers["vornixpolygongetgroup"].result = std::int32_t(66);
        Value r;
        // Four different numbers make a swapped argument visible: the window 101 and camera 202
        // arrive here in that order, and the host must get them as 202, 101.
        std::vector<Value> args{std::int32_t(101), std::int32_t(202), std::int32_t(10), std::int32_t(20)};
        ASSERT_EQ(facade->call("GetClickedGroup", args, r), a::ok);
        EXPECT_EQ(r, Value(c.group));
        EXPECT_EQ(names(), c.calls);
        // The camera first, then the window; the point; a three-element array and two zeros.
        EXPECT_EQ(host->calls[0].values, (std::vector<Value>{std::int32_t(202), std::int32_t(101)}));
        EXPECT_EQ(host->calls[1].values[0], Value(std::int32_t(10)));
        EXPECT_EQ(numbers_of(host->calls[1].values[2]), (std::vector<double>{0, 0, 0}));
        // The host records arguments before it applies the scripted writes, so this is the zero
        // the facade passed in, even in the case where 55 is written to the same position
        // afterwards.
        EXPECT_EQ(host->calls[1].values[4], Value(std::int32_t(0)));
        if (c.polygon) {
            EXPECT_EQ(host->calls[2].values[0], Value(c.polygon));
        }
    }
    // A failing host call reaches the caller.
    host->answers["vornixcamerasetcurrent"].failure = {5, "no", "host"};
    // The camera call comes first, so its failure ends the helper at once. Number 5 must come
    // through unchanged in the error information.
    EXPECT_EQ(call(facade, "GetClickedGroup", {1, 2, 3, 4}), a::failed);
    EXPECT_EQ(a::get_error_info().number, 5);
}

struct Picture {
    vxp::gdi_id bitmap = vxp::create_bitmap(40, 40, 16);
    vxp::gdi_id dc = vxp::create_compatible_dc(0);
    vxp::gdi_id pen = vxp::create_pen(0xFFFFFF, 1);
    Picture() {
        vxp::select_object(dc, bitmap);
        vxp::select_object(dc, pen);
    }
    ~Picture() {
        // The dc is deleted first so that the bitmap and the pen are no longer selected into it
        // when they are deleted themselves.
        vxp::delete_dc(dc);
        vxp::delete_object(bitmap);
        vxp::delete_object(pen);
    }
    // The corner pixel (39, 39) stands for the background, and each pixel that differs from it
    // counts. A drawing under test must therefore leave that corner alone.
    int lit() const {
        int n = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) n += vxp::get_pixel(dc, x, y) != vxp::get_pixel(dc, 39, 39);
        return n;
    }
};

TEST_F(Helpers, DrawLineAndPoint) {
    for (std::int32_t rc : {-1, 1, 0, 2}) {
        // Each return code gets a fresh picture, so pixels from an earlier round can't be counted
        // again.
        Picture pic;
        host->answers["vornixengine3dedgeto2d"].result = rc;
        // The projected ends are (5, 5) and (15, 5). Without the last pixel the line covers x = 5
        // to 14, which is the count of 10 expected below.
        host->answers["vornixengine3dedgeto2d"].writes = {{2, longs({5, 5})}, {3, longs({15, 5})}};
        Value from = doubles({1, 2, 3}), to = doubles({4, 5, 6}), dc(static_cast<std::int32_t>(pic.dc)), r;
        std::vector<Value> args{byref(from), byref(to), dc};
        ASSERT_EQ(facade->call("Draw_line", args, r), a::ok);
        // Silent for -1 and 1; else a line without its last pixel.
        EXPECT_EQ(pic.lit(), rc == -1 || rc == 1 ? 0 : 10) << rc;
        // This holds for the silent codes as well: the projection is asked for first, and its
        // answer decides whether anything is drawn.
        EXPECT_EQ(numbers_of(host->calls.back().values[0]), (std::vector<double>{1, 2, 3}));
    }
    for (std::int32_t rc : {0, 1}) {
        Picture pic;
        // The brush has the pen's colour, so the inside of the square counts as lit along with its
        // outline.
        vxp::gdi_id brush = vxp::create_solid_brush(0xFFFFFF);
        vxp::select_object(pic.dc, brush);
        host->answers["vornixengine3dpointto2d"].result = rc;
        // The square reaches 3 pixels to each side of the projected point: 10 - 3 = 7 and 20 - 3 =
        // 17, 10 + 3 = 13 and 20 + 3 = 23.
        host->answers["vornixengine3dpointto2d"].writes = {{1, longs({10, 20})}};
        Value pt = doubles({1, 2, 3}), dc(static_cast<std::int32_t>(pic.dc)), r;
        std::vector<Value> args{byref(pt), dc};
        ASSERT_EQ(facade->call("Draw_Point", args, r), a::ok);
        if (rc == 0) {
            // Rectangle(7, 17, 13, 23): a 6 x 6 square without its right and bottom edge.
            EXPECT_EQ(pic.lit(), 36);
            EXPECT_NE(vxp::get_pixel(pic.dc, 7, 17), vxp::get_pixel(pic.dc, 39, 39));
            EXPECT_NE(vxp::get_pixel(pic.dc, 12, 22), vxp::get_pixel(pic.dc, 39, 39));
            EXPECT_EQ(vxp::get_pixel(pic.dc, 13, 23), vxp::get_pixel(pic.dc, 39, 39));
        } else {
            EXPECT_EQ(pic.lit(), 0);
        }
        vxp::delete_object(brush);
    }
    // A pixel at the edge of 32 bits: the square's corner overflows (6).
    host->answers["vornixengine3dpointto2d"].result = std::int32_t(0);
    // 2147483646 + 3 is 2147483649, which is beyond the largest 32-bit value, 2147483647.
    host->answers["vornixengine3dpointto2d"].writes = {{1, longs({2147483646, 0})}};
    Value pt = doubles({1, 2, 3});
    EXPECT_EQ(call(facade, "Draw_Point", {byref(pt), std::int32_t(0)}), a::failed);
    EXPECT_EQ(a::get_error_info().number, 6);
}

TEST_F(Helpers, GetEntityNameAndGroupColour) {
    struct Case {
        // The three cases are a name padded with NULs to 255 characters, a buffer of NULs alone,
        // and 300 characters written where 255 were announced. The name ends at the first NUL and
        // is cut at 255.
        std::string written;
        std::string name;
    } cases[] = {{std::string("wall") + std::string(251, '\0'), "wall"},
                 {std::string(255, '\0'), ""},
                 {std::string(300, 'n'), std::string(255, 'n')}};
    for (const Case &c : cases) {
        host->answers["vornixentitygetname"].writes = {{1, c.written}};
        Value r;
        std::vector<Value> args{std::int32_t(12)};
        ASSERT_EQ(facade->call("GetEntityName", args, r), a::ok);
        EXPECT_EQ(r, Value(c.name));
        const HostCall &call_made = host->calls.back();
        EXPECT_EQ(call_made.values[2], Value(std::int32_t(255)));
    }
    // A group without polygons: no colour call.
    host->calls.clear();
    host->answers["vornixgroupgetfirstpolygon"].result = std::int32_t(0);
    ASSERT_EQ(call(facade, "VORNIXGroupSetColor", {7, 1, 2, 3}), a::ok);
    EXPECT_EQ(names(), (std::vector<std::string>{"vornixgroupgetfirstpolygon"}));
    // Every polygon the group walk yields gets the colour, one host call per step.
    host->calls.clear();
    host->answers["vornixgroupgetfirstpolygon"].result = std::int32_t(100);
    int walked = 0;
    // The recording host runs this before it reads the scripted result, so the value set here
    // answers the very call in progress. The first step yields polygon 101, the second yields 0,
    // which ends the walk.
    host->answers["vornixgroupgetnextpolygon"].during = [&] {
        ++walked;
        host->answers["vornixgroupgetnextpolygon"].result = std::int32_t(walked < 2 ? 101 : 0);
    };
    ASSERT_EQ(call(facade, "VORNIXGroupSetColor", {7, 1, 2, 3}), a::ok);
    EXPECT_EQ(names(), (std::vector<std::string>{"vornixgroupgetfirstpolygon", "vornixpolygonsetcolorfill",
                                                 "vornixgroupgetnextpolygon", "vornixpolygonsetcolorfill",
                                                 "vornixgroupgetnextpolygon"}));
    EXPECT_EQ(host->calls[1].values, (std::vector<Value>{std::int32_t(100), std::int32_t(1), std::int32_t(2), std::int32_t(3)}));
    // The walk hands back the polygon it has just coloured: the second step passes group 7 and
    // polygon 101, not the first polygon 100.
    EXPECT_EQ(host->calls[4].values, (std::vector<Value>{std::int32_t(7), std::int32_t(101)}));
    // No host: 91.
    Object bare = make(kPluginFrameworkClass.progid);
    // The fixture's own facade was given a host in SetUp, so a new one is needed to see the error
    // without a host.
    EXPECT_EQ(call(bare, "GetEntityName", {1}), a::failed);
    EXPECT_EQ(a::get_error_info().number, 91);
}

}  // namespace
}  // namespace hobrin::test
