// The bridge over the real engine: a plug-in's calls through the facade and a host object, with the
// arrays, texts, numbers and results crossing as the bridge says, and the mends of its old faults
// (short arrays and buffers, lone doubles, addresses as numbers, the file buffer freed).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <vxplatform/messages.h>

#include "bridge_host.h"
#include "engine/binding.h"
#include "support/held_memory.h"
#include "support/scratch_dir.h"

namespace bridge_test {
namespace {

Value doubles(std::vector<double> v, std::int32_t lower = 0) {
    a::array arr = a::make_array(a::vt::Double, lower, lower + static_cast<std::int32_t>(v.size()) - 1);
    for (std::size_t i = 0; i < v.size(); ++i) arr.items[i] = v[i];
    return a::array_box(std::move(arr));
}
Value longs(std::size_t n, std::int32_t lower = 0) {
    return a::array_box(a::make_array(a::vt::Long, lower, lower + static_cast<std::int32_t>(n) - 1));
}
Value bytes(std::vector<std::uint8_t> v, std::int32_t lower = 0) {
    a::array arr = a::make_array(a::vt::Byte, lower, lower + static_cast<std::int32_t>(v.size()) - 1);
    for (std::size_t i = 0; i < v.size(); ++i) arr.items[i] = v[i];
    return a::array_box(std::move(arr));
}
std::vector<double> numbers(const Value &v) {
    std::vector<double> out;
    for (const Value &e : std::get<a::array_box>(a::deref(v)).get().items) {
        double d = 0;
        a::as_double(e, d);
        out.push_back(d);
    }
    return out;
}
Value ref(Value &v) { return a::byref{&v}; }

// One engine for the suite, closed at its end; each test starts on a new empty world.
class RealEngine : public ::testing::Test {
protected:
    static void SetUpTestSuite() { use_engine(VORNIX_LIBRARY); }
    static void TearDownTestSuite() {
        braxel::vornix::VORNIX_engine_close();
        use_engine("");
    }
    void SetUp() override {
        vxp::set_box_handler([this](const vxp::box_request &b) {
            boxes.push_back(b.text);
            return vxp::box_ok;
        });
        ASSERT_NE(braxel::vornix::VORNIX_engine_load_world(nullptr, nullptr, nullptr, 4), -1);
        f = facade();
    }
    void TearDown() override {
        f.reset();
        vxp::set_box_handler({});
    }
    // A facade member by name; the status, the result in `result`.
    status call(const char *name, std::vector<Value> args, Value *result = nullptr) {
        Value r;
        status st = f->call(name, args, r);
        if (result) *result = r;
        return st;
    }
    std::int32_t number(const char *name, std::vector<Value> args) {
        Value r;
        EXPECT_EQ(call(name, std::move(args), &r), a::ok) << name << ": " << a::get_error_info().description;
        std::int32_t n = 0;
        a::as_long(r, n);
        return n;
    }
    std::int32_t group(const char *name) { return number("VORNIX_group_create", {std::string(name)}); }

    Object f;
    std::vector<std::string> boxes;
};

TEST_F(RealEngine, ArraysAreCheckedLastToFirstFromIndexZeroWithEveryElementTheExportUses) {
    const std::int32_t g = group("G");
    struct Case {
        const char *name;
        std::vector<Value> args;  // arrays are passed by reference below
        int error;                // 0: the call passes
    };
    Value box6 = doubles({9, 9, 9, 9, 9, 9}), box5 = doubles({9, 9, 9, 9, 9}), from1 = doubles({1, 2, 3}, 1),
          below = doubles({7, 7, 1, 2, 3}, -2), two_dims = doubles({9, 9, 9, 9, 9, 9});
    std::get<a::array_box>(two_dims).get().dims = {{0, 2}, {0, 3}};
    Value pixel = longs(2), short_pixel = longs(1), save54 = longs(54), save53 = longs(53), never;
    const std::int32_t camera = number("VORNIX_camera_get_default_camera", {});
    const std::int32_t polygon = number("VORNIX_polygon_create", {});
    Value nine = doubles({1, 0, 0, 0, 1, 0, 0, 0, 1}), nine_two = nine, sixteen = doubles(std::vector<double>(16, 0)),
          sixteen_two = sixteen, start = doubles({0, 0, 0}), end = doubles({1, 1, 1}), hit = doubles({0, 0, 0}),
          polygon_hit = std::int32_t{0}, object_hit = std::int32_t{0}, v1 = doubles({1, 0, 0}), v2 = doubles({0, 1, 0}),
          cross = doubles({0, 0, 0});
    std::get<a::array_box>(nine_two).get().dims = {{0, 3}, {0, 3}};
    std::get<a::array_box>(sixteen_two).get().dims = {{0, 4}, {0, 4}};
    const Case cases[] = {
        {"VORNIX_group_get_bounding_box", {g, ref(box6)}, 0},
        {"VORNIX_group_get_bounding_box", {g, ref(box5)}, 9},    // short: 5 of the box's 6
        {"VORNIX_group_get_bounding_box", {g, ref(two_dims)}, 9},
        {"VORNIX_engine_3D_point_to_2D", {ref(from1), ref(pixel)}, 9},
        {"VORNIX_engine_3D_point_to_2D", {ref(below), ref(pixel)}, 0},  // lower bound below 0 stays allowed
        {"VORNIX_engine_3D_point_to_2D", {ref(below), ref(short_pixel)}, 9},
        {"VORNIX_engine_3D_point_to_2D", {ref(never), ref(pixel)}, 9},
        {"VORNIX_camera_save", {camera, ref(save54)}, 0},
        {"VORNIX_camera_save", {camera, ref(save53)}, 9},      // the record is 54 Longs
        {"VORNIX_engine_add_world", {std::string("x.wld"), std::string(), std::string(), ref(from1)}, 9},
        {"VORNIX_polygon_rotate", {polygon, ref(nine_two)}, 9},
        {"VORNIX_polygon_rotate", {polygon, ref(nine)}, 0},
        {"VORNIX_group_transform_using_matrix4x4", {g, ref(sixteen_two)}, 9},
        {"VORNIX_group_transform_using_matrix4x4", {g, ref(sixteen)}, 0},
        {"VORNIX_engine_is_movement_possible", {ref(start), ref(never), ref(polygon_hit), ref(hit), ref(object_hit)}, 9},
        {"VORNIX_math_cross", {ref(v1), ref(v2), ref(never)}, 9},
        {"VORNIX_math_cross", {ref(v1), ref(v2), ref(cross)}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Value> before;
        for (const Value &v : c.args) before.push_back(a::deref(v));
        const status st = call(c.name, c.args);
        if (c.error) {
            ASSERT_EQ(st, a::failed);
            EXPECT_EQ(a::get_error_info().number, c.error);
            for (std::size_t i = 0; i < c.args.size(); ++i) EXPECT_EQ(a::deref(c.args[i]), before[i]) << "nothing written";
        } else {
            EXPECT_EQ(st, a::ok) << a::get_error_info().description;
        }
    }
    EXPECT_EQ(numbers(below)[0], 7);  // the elements before index 0 are not the export's
    EXPECT_EQ(numbers(cross), (std::vector<double>{0, 0, 1}));
}

// Arguments of the usual kinds (Longs, Doubles, arrays of Doubles) and of others that must be
// converted give the same call: the same result and the same values written back, whatever kind
// the caller's variables hold.
TEST_F(RealEngine, ArgumentsOfOtherKindsReachTheExportConverted) {
    auto variants = [](std::vector<Value> items) {
        a::array arr = a::make_array(a::vt::Variant, 0, static_cast<std::int32_t>(items.size()) - 1);
        for (std::size_t i = 0; i < items.size(); ++i) arr.items[i] = items[i];
        return Value(a::array_box(std::move(arr)));
    };
    Value v1 = doubles({1, 0, 0}), v2 = doubles({0, 1, 0}), cross = doubles({0, 0, 0});
    Value w1 = variants({std::int32_t{1}, std::int16_t{0}, std::string("0")}),
          w2 = variants({0.0f, true, std::uint8_t{0}}), other = variants({std::int32_t{5}, 0.5, Value{}});
    ASSERT_EQ(call("VORNIX_math_cross", {ref(v1), ref(v2), ref(cross)}), a::ok);
    ASSERT_EQ(call("VORNIX_math_cross", {ref(w1), ref(w2), ref(other)}), a::ok) << a::get_error_info().description;
    EXPECT_EQ(numbers(cross), (std::vector<double>{0, 0, 1}));
    // True is -1: (1, 0, 0) x (0, -1, 0).
    EXPECT_EQ(numbers(other), (std::vector<double>{0, 0, -1}));
    // The written elements keep the kinds they held (a Long stays a Long).
    EXPECT_TRUE(std::holds_alternative<std::int32_t>(std::get<a::array_box>(other).get().items[0]));
    // A Double handle converts as a Long would.
    const std::int32_t g = group("G");
    Value box = doubles({0, 0, 0, 0, 0, 0});
    EXPECT_EQ(call("VORNIX_group_get_bounding_box", {static_cast<double>(g), ref(box)}), a::ok);
}

TEST_F(RealEngine, NumbersByReferenceAndTextResultsReachTheCaller) {
    const std::int32_t polygon = number("VORNIX_polygon_create", {});
    const std::int32_t point = number("VORNIX_polygon_add_point", {polygon, doubles({1, 2, 3, 0, 0, 1})});
    ASSERT_GT(point, 0);
    // A byte array from -2: the export's three bytes are those from index 0.
    EXPECT_EQ(call("VORNIX_point_set_rgb", {point, polygon, bytes({1, 2, 10, 20, 30}, -2)}), a::ok);
    Value rgb = bytes({0, 0, 0});
    EXPECT_EQ(call("VORNIX_point_get_rgb", {point, ref(rgb)}), a::ok);
    EXPECT_EQ(numbers(rgb), (std::vector<double>{10, 20, 30}));
    Value width = std::int32_t{-1}, height = std::int32_t{-1}, bits = std::int32_t{-1};
    Value r;
    ASSERT_EQ(call("VORNIX_engine_get_resolution", {ref(width), ref(height), ref(bits)}, &r), a::ok);
    std::int32_t w = 0, h = 0, b = 0;
    const int result = braxel::vornix::VORNIX_engine_get_resolution(&w, &h, &b);
    EXPECT_EQ(r, Value(result));
    EXPECT_EQ(width, Value(w));
    EXPECT_EQ(height, Value(h));
    EXPECT_EQ(bits, Value(b));
    const std::int32_t g = group("G");
    Value flag = std::int32_t{-5}, height_above = -5.0, through = std::int32_t{-5};
    EXPECT_EQ(call("VORNIX_group_get_falling_from_track_params", {g, ref(flag), ref(height_above), ref(through)}), a::ok);
    EXPECT_NE(flag, Value(std::int32_t{-5}));
    EXPECT_NE(height_above, Value(-5.0));
    // Text results: copies, "" for a null text.
    Value name;
    ASSERT_EQ(call("VORNIX_group_get_name", {g}, &name), a::ok);
    EXPECT_EQ(name, Value(std::string("G")));
    ASSERT_EQ(call("VORNIX_group_get_name", {g + 100000}, &name), a::ok);
    EXPECT_EQ(name, Value(std::string()));
    ASSERT_EQ(call("VORNIX_camera_get_name", {g}, &name), a::ok);
    EXPECT_EQ(name, Value(std::string()));
    Value e1, e2;
    ASSERT_EQ(call("VORNIX_engine_get_last_error", {}, &e1), a::ok);
    ASSERT_EQ(call("VORNIX_engine_get_last_error", {}, &e2), a::ok);
    EXPECT_EQ(e1, e2);
}

TEST_F(RealEngine, BytesArriveInOrderAndTextsCrossAsCopies) {
    const std::int32_t g = group("wall");
    Value rgb = bytes({255, 0, 0});
    EXPECT_EQ(call("VORNIX_group_set_color", {g, ref(rgb)}), a::ok);
    // A buffer of 255 blanks gets the name, its zero and the rest of the copy, and keeps its length.
    Value buffer = std::string(255, ' ');
    Value r;
    ASSERT_EQ(call("VORNIX_entity_get_name", {g, ref(buffer), 255}, &r), a::ok);
    const std::string &text = std::get<std::string>(buffer);
    EXPECT_EQ(text.size(), 255u);
    EXPECT_EQ(text.substr(0, 5), std::string("wall", 5));  // "wall" and its zero
    // A buffer shorter than its stated size: the export still has its room, the text its length.
    Value small = std::string("ab");
    ASSERT_EQ(call("VORNIX_entity_get_name", {g, ref(small), 200}), a::ok);
    EXPECT_EQ(std::get<std::string>(small), std::string("wa"));
    // Texts by value are copies; results are copies of the engine's texts.
    Value name = std::string("mine");
    EXPECT_GT(number("VORNIX_group_create", {ref(name)}), 0);
    EXPECT_EQ(std::get<std::string>(name), "mine");
    Value mode1, mode2;
    ASSERT_EQ(call("VORNIX_engine_get_stereoscopic_mode_name", {}, &mode1), a::ok);
    ASSERT_EQ(call("VORNIX_engine_get_stereoscopic_mode_name", {}, &mode2), a::ok);
    EXPECT_EQ(mode1, mode2);
    EXPECT_TRUE(std::holds_alternative<std::string>(mode1));
    // A null title tests the handle without a box; an empty one shows the engine's box.
    boxes.clear();
    EXPECT_EQ(number("VORNIX_group_is_group", {g + 100000, a::null_text_t{}}), 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(number("VORNIX_group_is_group", {g + 100000, std::string()}), 0);
    EXPECT_FALSE(boxes.empty());
}

TEST_F(RealEngine, TheWalksIncludingHiddenGroupsFindEveryGroupInsideOnce) {
    // The engine lists the newest group first: B, made before A, comes after it.
    const std::int32_t outside = group("C"), top = group("G"), second = group("B"), first = group("A");
    EXPECT_EQ(number("VORNIX_group_set_father_group", {first, top}), number("VORNIX_group_set_father_group", {second, top}));
    number("VORNIX_group_disable", {second, 1});
    Object host(new BridgeHost);
    auto walk = [&](int position, std::vector<Value> args) {
        Value r;
        EXPECT_EQ(host->invoke(hobrin::host_dispid(position), args, r), a::ok);
        return std::get<std::int32_t>(r);
    };
    EXPECT_EQ(walk(58, {top}), first);
    EXPECT_EQ(walk(59, {top, first}), second);
    EXPECT_EQ(walk(59, {top, second}), 0);
    EXPECT_EQ(walk(59, {top, outside}), 0);  // not inside the top group
    EXPECT_EQ(walk(59, {top, 0}), 0);
    // The engine's own walk leaves the hidden group out.
    EXPECT_EQ(number("VORNIX_group_get_first_included_group", {top}), first);
    EXPECT_NE(number("VORNIX_group_get_next_included_group", {top, first}), second);
}

TEST_F(RealEngine, ADoubleHeadingARowIsTakenOnlyFromAnArrayLongEnough) {
    const std::int32_t track = number("VORNIX_track_create", {std::string("t"), 0, doubles({0, 0, 0, 1, 1, 1}), 2});
    ASSERT_GT(track, 0);
    Value lone = 5.0, short_row = doubles({1, 2, 3, 4, 5}), row = doubles({1, 2, 3, 4, 5, 6});
    EXPECT_EQ(call("VORNIX_track_set_points_buffer", {track, ref(lone), 2}), a::failed);
    EXPECT_EQ(a::get_error_info().number, 9);
    EXPECT_EQ(call("VORNIX_track_set_points_buffer", {track, ref(short_row), 2}), a::failed);
    EXPECT_EQ(a::get_error_info().number, 9);
    EXPECT_EQ(call("VORNIX_track_set_points_buffer", {track, ref(row), 2}), a::ok);
    const std::int32_t camera = number("VORNIX_camera_get_default_camera", {});
    Value m1 = 0.0, m2 = 0.0;
    EXPECT_EQ(call("VORNIX_camera_get_transformation_matrix", {camera, ref(m1), ref(m2)}), a::failed);
    EXPECT_EQ(a::get_error_info().number, 9);
    EXPECT_EQ(m1, Value(0.0));
    Value full1 = doubles(std::vector<double>(16, -1)), full2 = doubles(std::vector<double>(16, -1));
    EXPECT_EQ(call("VORNIX_camera_get_transformation_matrix", {camera, ref(full1), ref(full2)}), a::ok);
    EXPECT_NE(numbers(full1), std::vector<double>(16, -1));
}

TEST_F(RealEngine, AddressesReachThePlugInAsIdsOfTheAddressTable) {
    const std::int32_t track = number("VORNIX_track_create", {std::string("t"), 0, doubles({0, 0, 0, 1, 1, 1}), 2});
    Value r;
    ASSERT_EQ(call("VORNIX_track_get_points", {track}, &r), a::ok);
    const void *points = braxel::vornix::VORNIX_track_get_points(static_cast<vornix_handle>(track));
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(a::address_of(static_cast<std::int32_t>(std::get<double>(r))), points);
    ASSERT_EQ(call("VORNIX_track_get_points", {track + 100000}, &r), a::ok);
    EXPECT_EQ(r, Value(0.0));  // NULL is 0
    // The caller's own address, attached and given back.
    const std::int32_t polygon = number("VORNIX_polygon_create", {});
    Value data = std::int32_t{77};
    ASSERT_EQ(call("VORNIX_polygon_attach_my_own_data", {polygon, ref(data)}), a::ok);
    ASSERT_EQ(call("VORNIX_polygon_get_my_own_data", {polygon}, &r), a::ok);
    const void *kept = braxel::vornix::VORNIX_polygon_get_my_own_data(static_cast<vornix_handle>(polygon));
    EXPECT_NE(std::get<std::int32_t>(r), 0);
    EXPECT_EQ(a::address_of(std::get<std::int32_t>(r)), kept);
}

TEST_F(RealEngine, TheFileBufferIsFreedAfterEachRead) {
    vxtest::scratch_dir dir;
    const std::string file = dir.file("data.bin");
    std::ofstream(file, std::ios::binary) << std::string(1 << 16, 'x');
    Value size = std::int32_t{0};
    ASSERT_EQ(call("VORNIX_utilities_file_to_memory", {file, ref(size)}), a::ok);
    EXPECT_EQ(size, Value(std::int32_t{1 << 16}));
    ASSERT_GE(vxtest::see_a_held_block(4u << 20), 4u << 20) << "the count of held memory does not move";
    const std::size_t before = vxtest::held_bytes();
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(call("VORNIX_utilities_file_to_memory", {file, ref(size)}), a::ok);
    EXPECT_LT(vxtest::held_bytes(), before + (1u << 20));  // a thousand buffers kept would be 64 MB
}

TEST_F(RealEngine, TheRenamedMemberAndTheRenderSwitchesReachTheirExports) {
    Value r;
    ASSERT_EQ(call("VORNIX_utilities_is_windows98", {}, &r), a::ok);
    EXPECT_EQ(r, Value(braxel::vornix::VORNIX_utilities_is_windows98_or_later()));
    EXPECT_EQ(call("VORNIX_engine_show_frames_per_second_rate", {1}), a::ok);
    EXPECT_EQ(call("VORNIX_engine_render_on_top_of_previous_rendering", {1}), a::ok);
    EXPECT_EQ(call("VORNIX_engine_render_on_top_of_previous_rendering", {0}), a::ok);
}

TEST_F(RealEngine, TheFacadesHelpersReachTheEngineThroughHostAndBridge) {
    // A polygon in the world, in a group, named.
    const std::int32_t g = group("G");
    const std::int32_t polygon = number("VORNIX_polygon_create", {});
    for (const std::vector<double> &corner : {std::vector<double>{0, 0, 0, 0, 0, 1}, {1, 0, 0, 1, 0, 1}, {1, 1, 0, 1, 1, 1}})
        ASSERT_GT(number("VORNIX_polygon_add_point", {polygon, doubles(corner)}), 0);
    EXPECT_EQ(number("VORNIX_engine_add_polygon", {polygon}), 0);
    ASSERT_EQ(call("VORNIX_polygon_set_group", {polygon, g}), a::ok);
    number("VORNIX_polygon_set_name", {polygon, std::string("wall")});
    Value name;
    ASSERT_EQ(call("GetEntityName", {polygon}, &name), a::ok);
    EXPECT_EQ(name, Value(std::string("wall")));
    // A name longer than the helper's buffer comes back cut to 254 characters.
    number("VORNIX_polygon_set_name", {polygon, std::string(300, 'n')});
    ASSERT_EQ(call("GetEntityName", {polygon}, &name), a::ok);
    EXPECT_EQ(name, Value(std::string(254, 'n')));
    // The helper's group colouring: every polygon of the group through the mirror's members.
    ASSERT_EQ(call("VORNIXGroupSetColor", {g, 10, 20, 30}), a::ok);
    Value red = std::int32_t{0}, green = std::int32_t{0}, blue = std::int32_t{0};
    ASSERT_EQ(call("VORNIX_polygon_get_color", {polygon, ref(red), ref(green), ref(blue)}), a::ok);
    EXPECT_EQ(red, Value(std::int32_t{10}));
    EXPECT_EQ(green, Value(std::int32_t{20}));
    EXPECT_EQ(blue, Value(std::int32_t{30}));
}

}  // namespace
}  // namespace bridge_test
