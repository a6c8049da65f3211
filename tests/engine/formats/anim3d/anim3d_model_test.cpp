// Loading models, the sequences their frame names give, the model accessors and saving.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "core/files/file_helpers.h"
#include "core/memory/alloc.h"
#include "core/records/intrusive_list.h"
#include "anim3d_support.h"
#include "support/report_capture.h"

namespace vxtest {
namespace {

// Writes small models to files, loads them and checks the records that come out: frames,
// sequences, polygons and the values read back through the accessors. A model description becomes
// bytes, then a file, then an animation3d whose handle the VORNIX_ calls take, while the model_
// functions work on the record itself. Sequences come from the frame names, either on loading or
// when editing is finished. Several tests compare the shared world_lists with an exact content, so
// they need a fixture that starts without animations. Refused input has to leave those lists as
// they were.
class anim3d_model : public anim3d_world {};

TEST_F(anim3d_model, frame_names_give_one_sequence_per_run_of_names) {
    std::vector<std::string> frames = names("stand0", 1, 5);
    for (const std::string &n : names("run", 1, 6)) frames.push_back(n);
    polygon *list = nullptr;
    animation3d *a = load("soldier.md2", one_triangle_model(frames), &list);
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->name, "soldier");
    EXPECT_EQ(a->frame_count, 11);
    // A sequence is named after its frames without their closing digits, so "stand01" to "stand05"
    // fall together as "stand", and "run1" starts a new one.
    ASSERT_EQ(intrusive_list<sequence3d>::count(a->sequences), 2);
    const sequence3d *stand = a->sequences, *run = a->sequences->next;
    EXPECT_STREQ(stand->name, "stand");
    EXPECT_STREQ(run->name, "run");
    ASSERT_EQ(stand->frame_count, 5);
    ASSERT_EQ(run->frame_count, 6);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(stand->frame_indices[k], k);
    // Frame indices count through the whole model, not within the sequence, so the first "run"
    // frame is 5.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(run->frame_indices[k], 5 + k);
    EXPECT_EQ(stand->durations[0], 100);
    // A loaded frame lasts 100 ms, and six of them make 600.
    EXPECT_EQ(run->total_duration, 600);
    EXPECT_EQ(world_lists.last_animation3d, a);

    // One polygon per triangle, named after frame 0 and the triangle, centred on frame 0's box.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->next, nullptr);
    // Frame name "stand01" followed by triangle number 0.
    EXPECT_STREQ(list->name, "stand010");
    ASSERT_EQ(list->num_points, 3);
    const point *q = list->points->next;  // corner 1: (0, -10, 0) decoded, box centre (0, -5, 5)
    EXPECT_DOUBLE_EQ(q->x, 0);
    EXPECT_DOUBLE_EQ(q->y, -5);
    EXPECT_DOUBLE_EQ(q->z, -5);
    EXPECT_DOUBLE_EQ(q->u, 1.0);  // s 64 of a skin 64 wide
    // The polygons go to the caller's list and not to the animation, so the test frees them.
    polygon_list_free(list);
}

// A model's frame names are its own (no world file holds them) and stay byte for byte; the
// polygons named after them are world records and get world-safe names.
TEST_F(anim3d_model, polygons_named_after_frames_get_world_safe_names) {
    polygon *list = nullptr;
    animation3d *a = load("old.md2", one_triangle_model({"st\xff" "nd1", "st\xff" "nd2"}), &list);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(list, nullptr);
    // The byte 0xff becomes an underscore and the triangle number 0 is added to "nd1". The checks
    // below show that the frame and the sequence keep the byte.
    EXPECT_STREQ(list->name, "st_nd10");
    std::string frame;
    model_get_frame_name(a, 0, frame);
    EXPECT_EQ(frame, "st\xff" "nd1");
    EXPECT_STREQ(a->sequences->name, "st\xff" "nd");
    polygon_list_free(list);
}

TEST_F(anim3d_model, the_same_file_loads_once) {
    const md2_spec spec = one_triangle_model({"idle1", "idle2"});
    animation3d *a = load("dog.md2", spec);
    // Loading the same path again gives back the record already there, so the pointers are equal
    // and the list still holds one animation.
    animation3d *b = anim3d_load_md2_file(home.file("dog.md2").c_str(), nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(intrusive_list<animation3d>::count(world_lists.animations3d), 1);
}

TEST_F(anim3d_model, damaged_models_are_refused_and_nothing_is_added) {
    struct damage {
        const char *what;
        std::function<void(std::vector<unsigned char> &)> apply;
    };
    // Overwrites 4 bytes at a byte offset. Copying with memcpy avoids writing an int through a
    // pointer that may not be aligned.
    auto put = [](std::vector<unsigned char> &b, std::size_t at, std::int32_t v) { std::memcpy(&b[at], &v, 4); };
    // The header takes 68 bytes and the three texture coordinates 12, so the triangle starts at
    // 80: three 2 byte vertex indices, then three 2 byte texture indices. Byte 82 is thus in the
    // second vertex index and byte 88 in the second texture index. The frame offset 0x7ffffff0 is
    // 16 below 2^31, so adding the size of the frames to it in 32 bits would overflow.
    const damage cases[] = {
        {"no IDP2", [](auto &b) { b[0] = 'X'; }},
        {"skin width 0", [&](auto &b) { put(b, 8, 0); }},
        {"skin height negative", [&](auto &b) { put(b, 12, -4); }},
        {"triangles beyond the file", [&](auto &b) { put(b, 32, 1000); }},
        {"frames beyond the file", [&](auto &b) { put(b, 40, 3); }},
        {"frame offset outside", [&](auto &b) { put(b, 56, 0x7ffffff0); }},
        {"vertex index outside the frame", [](auto &b) { b[68 + 12 + 2] = 9; }},
        {"texture index outside", [](auto &b) { b[68 + 12 + 8] = 7; }},
        {"cut short", [](auto &b) { b.resize(b.size() - 1); }},
        {"header only", [](auto &b) { b.resize(40); }},
    };
    for (const damage &d : cases) {
        // Built afresh for each case, so that one damage cannot hide behind the one before it.
        std::vector<unsigned char> bytes = make_md2(one_triangle_model({"a1", "a2"}));
        d.apply(bytes);
        polygon *list = nullptr;
        EXPECT_EQ(anim3d_load_md2_file(write("bad.md2", bytes).c_str(), &list), nullptr) << d.what;
        EXPECT_EQ(list, nullptr) << d.what;
        // The cases share one file name, and a known path gives back its record. An animation left
        // behind by a refused load could therefore also be found by the next case.
        EXPECT_EQ(world_lists.animations3d, nullptr) << d.what;
    }
}

TEST_F(anim3d_model, anim3d_files_whose_sizes_disagree_are_refused) {
    animation3d *made = anim3d_create_for_editing("m", 2, 3);
    ASSERT_NE(made, nullptr);
    // The model block is the complete content of an .anim3d file, so its bytes can be written out
    // as they are.
    const std::vector<unsigned char> good(made->model, made->model + made->model_size);
    struct damage {
        const char *what;
        std::size_t at;
        std::int32_t value;
    };
    // With 2 triangles and 3 frames a frame takes 2 * 60 + 16 = 136 bytes and the whole model 48 +
    // 3 * 136 = 456. Each case changes one header field, to 457 or to a frame size of 140 for
    // example, so that it contradicts the others.
    const damage cases[] = {
        {"total", 28, 48 + 3 * (2 * 60 + 16) + 1},
        {"frame count", 32, 4},
        {"triangle count", 36, 3},
        {"frame size", 40, 2 * 60 + 20},
        {"first frame", 44, 52},
    };
    for (const damage &d : cases) {
        std::vector<unsigned char> bytes = good;
        std::memcpy(&bytes[d.at], &d.value, 4);
        EXPECT_EQ(anim3d_load_md2_file(write("bad.anim3d", bytes).c_str(), nullptr), nullptr) << d.what;
    }
    std::vector<unsigned char> cut = good;
    // The header still gives 456 bytes while the file now has 452.
    cut.resize(cut.size() - 4);
    EXPECT_EQ(anim3d_load_md2_file(write("cut.anim3d", cut).c_str(), nullptr), nullptr);
    // The unchanged bytes load, which shows that the refusals above come from the changes and not
    // from the way the file was made.
    EXPECT_NE(anim3d_load_md2_file(write("good.anim3d", good).c_str(), nullptr), nullptr);
}

TEST_F(anim3d_model, setting_a_corner_keeps_it_on_the_frame_byte_grid) {
    md2_spec spec = one_triangle_model({"f1"});
    spec.frames[0].scale = {0.5f, 0.5f, 0.5f};
    spec.frames[0].translate = {1, 1, 1};
    const vornix_handle a = load("grid.md2", spec)->handle;
    struct case_ {
        float set[3];
        float got[3];
    };
    // A byte b stands for 1 + 0.5 * b, so the grid runs from 1 to 1 + 255 * 0.5 = 128.5. The x and
    // y seen by the caller have the opposite sign to the stored ones, z has the same. So x = -3.3
    // is 3.3 in the model, which is cut to 4 steps and comes back as 1 + 4 * 0.5 = 3, shown as -3.
    // In the last row x = 50 is -50 in the model and lands on step 0.
    const case_ cases[] = {
        {{-3.3f, -3.3f, 3.3f}, {-3.0f, -3.0f, 3.0f}},       // trunc((3.3 - 1) / 0.5) = 4 steps
        {{-1000, -1000, 1000}, {-128.5f, -128.5f, 128.5f}},  // beyond the grid: its last step, not a wrapped byte
        {{50, 50, -50}, {-1.0f, -1.0f, 1.0f}},               // below it: step 0
    };
    for (const case_ &c : cases) {
        ASSERT_EQ(VORNIX_3D_animation_set_triangle_xyz(a, 0, 1, 0, c.set), 0);
        float got[3];
        ASSERT_EQ(VORNIX_3D_animation_get_triangle_xyz(a, 0, 1, 0, got), 0);
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(got[k], c.got[k]) << c.set[k];
    }
    float xyz[3];
    // The arguments after the handle are triangle, corner and frame. Each of these three calls
    // puts one of them just past its end.
    EXPECT_EQ(VORNIX_3D_animation_get_triangle_xyz(a, 1, 0, 0, xyz), -1);
    EXPECT_EQ(VORNIX_3D_animation_get_triangle_xyz(a, 0, 3, 0, xyz), -1);
    EXPECT_EQ(VORNIX_3D_animation_get_triangle_xyz(a, 0, 0, 1, xyz), -1);
}

TEST_F(anim3d_model, an_md2_model_saves_as_an_anim3d_file_that_loads_the_same) {
    md2_spec spec = one_triangle_model({"sit1", "sit2", "jump1"});
    // One frame gets a scale and an origin of its own, different on each axis, so the comparison
    // fails if saving used another frame's values or mixed up the axes.
    spec.frames[2].scale = {0.25f, 2, 3};
    spec.frames[2].translate = {5, -6, 7};
    animation3d *md2 = load("dog.md2", spec);
    // The name given ends in .md2, but the file written is dog.anim3d, so the source model is not
    // overwritten.
    ASSERT_EQ(VORNIX_3D_animation_save(md2->handle, home.file("dog.md2").c_str()), 0);
    ASSERT_TRUE(file_exists(home.file("dog.anim3d").c_str()));
    animation3d *copy = anim3d_load_md2_file(home.file("dog.anim3d").c_str(), nullptr);
    ASSERT_NE(copy, nullptr);
    // A different record proves that the new file was read and the model already loaded was not
    // simply handed back.
    ASSERT_NE(copy, md2);
    ASSERT_EQ(model_get_number_of_frames(copy), 3);
    ASSERT_EQ(model_get_number_of_triangles(copy), 1);
    for (int f = 0; f < 3; ++f) {
        std::string a, b;
        model_get_frame_name(md2, f, a);
        model_get_frame_name(copy, f, b);
        EXPECT_EQ(a, b);
        for (int c = 0; c < 3; ++c) {
            // The five values are x, y, z, u and v.
            float p[5], q[5];
            ASSERT_EQ(model_get_triangle_point(md2, 0, c, f, p), 0);
            ASSERT_EQ(model_get_triangle_point(copy, 0, c, f, q), 0);
            for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(p[k], q[k]) << f << " " << c << " " << k;
        }
    }
    EXPECT_STREQ(copy->sequences->name, "sit");
    EXPECT_STREQ(copy->sequences->next->name, "jump");
}

TEST_F(anim3d_model, a_model_made_for_editing_gets_its_sequences_when_finished) {
    // A missing name, no triangles and a negative frame count each give handle 0.
    EXPECT_EQ(VORNIX_3D_animation_create_for_editing(nullptr, 1, 1), 0u);
    EXPECT_EQ(VORNIX_3D_animation_create_for_editing("x", 0, 1), 0u);
    EXPECT_EQ(VORNIX_3D_animation_create_for_editing("x", 1, -1), 0u);
    const vornix_handle a = VORNIX_3D_animation_create_for_editing("bird", 2, 3);
    ASSERT_NE(a, 0u);
    // Sequences depend on the frame names, which are not set yet, so there are none before editing
    // is finished.
    EXPECT_EQ(VORNIX_3D_sequence_get_first(a), 0u);
    const char *frame_names[] = {"fly1", "fly2", "landing_long_name_cut"};
    for (int f = 0; f < 3; ++f) EXPECT_EQ(VORNIX_3D_animation_set_frame_name(a, f, frame_names[f]), 0);
    // A frame name keeps 16 characters. These are the 16 bytes a frame has beside its triangles,
    // which take 60 bytes each: 3 corners of 5 floats.
    EXPECT_STREQ(VORNIX_3D_animation_get_frame_name(a, 2), "landing_long_nam");
    EXPECT_EQ(VORNIX_3D_animation_get_frame_name(a, 3), nullptr);
    const float p[3] = {1.5f, -2, 3}, uv[2] = {0.25f, 0.75f};
    EXPECT_EQ(VORNIX_3D_animation_set_triangle_xyz(a, 1, 2, 1, p), 0);
    EXPECT_EQ(VORNIX_3D_animation_set_triangle_bmp_uv(a, 1, 2, 1, uv), 0);
    float all[5];
    ASSERT_EQ(VORNIX_3D_animation_get_triangle_point(a, 1, 2, 1, all), 0);
    EXPECT_FLOAT_EQ(all[0], 1.5f);
    EXPECT_FLOAT_EQ(all[4], 0.75f);
    ASSERT_EQ(VORNIX_3D_animation_finished_editing(a), 0);
    // "fly1" and "fly2" form one sequence. The third name has no closing digits and stands alone
    // under its full shortened name.
    const vornix_handle fly = VORNIX_3D_sequence_get_first(a);
    EXPECT_STREQ(VORNIX_3D_sequence_get_name(fly), "fly");
    EXPECT_EQ(VORNIX_3D_sequence_get_number_of_frames(fly), 2);
    EXPECT_STREQ(VORNIX_3D_sequence_get_name(VORNIX_3D_sequence_get_next(fly)), "landing_long_nam");
    EXPECT_EQ(VORNIX_3D_animation_get_using_name("BIRD"), a);
}

// A model's size is (triangles x 60 + 16) x frames + 48 bytes in a 32-bit field: counts whose size
// does not fit are refused before anything is made, also those whose product wraps round 2^64 to
// a small block (2147477667 triangles in 572663901 frames would give 354020 bytes).
TEST_F(anim3d_model, a_model_too_large_for_its_size_field_is_refused) {
    constexpr int most = std::numeric_limits<int>::max();
    const std::size_t before = get_total_allocated_bytes();
    // The last two pairs are the smallest that do not fit. One triangle in 28256364 frames needs
    // 76 * 28256364 + 48 = 2147483712 bytes, while one frame fewer gives 2147483636, below the
    // limit of 2147483647. For 35791394 triangles in one frame the triangles alone would fit with
    // 2147483640 bytes, and the 16 and 48 added to them go over.
    struct {
        int triangles, frames;
    } too_large[] = {{2147477667, 572663901}, {most, most}, {most, 1}, {1, 28256364}, {35791394, 1}};
    for (const auto &c : too_large) {
        SCOPED_TRACE(std::to_string(c.triangles) + " triangles, " + std::to_string(c.frames) + " frames");
        // Made anew for each pair, so every refusal has to bring its own report.
        report_capture reports;
        EXPECT_EQ(VORNIX_3D_animation_create_for_editing("huge", c.triangles, c.frames), 0u);
        EXPECT_NE(reports.text().find("VORNIX_3D_animation_create_for_editing: "), std::string::npos);
    }
    EXPECT_EQ(VORNIX_3D_animation_get_first(), 0u);
    // The count of allocated bytes shows that no block was left behind by the refused calls.
    EXPECT_EQ(get_total_allocated_bytes(), before);
}

// Frame durations of any size add up to a total that stays at the largest int.
TEST_F(anim3d_model, duration_totals_saturate) {
    constexpr int most = std::numeric_limits<int>::max();
    const vornix_handle a = load("eel.md2", one_triangle_model({"swim1", "swim2", "swim3"}))->handle;
    const vornix_handle swim = VORNIX_3D_sequence_get_first(a);
    for (int f = 0; f < 3; ++f) ASSERT_EQ(VORNIX_3D_sequence_set_frame_duration(swim, f, most), 0);
    EXPECT_EQ(sequence_named(lookup<animation3d>(a), "swim")->total_duration, most);
    ASSERT_EQ(VORNIX_3D_sequence_set_frame_duration(swim, 0, 5), 0);
    ASSERT_EQ(VORNIX_3D_sequence_set_frame_duration(swim, 1, 7), 0);
    // 5 + 7 and the largest int would overflow, so the total stays at the limit.
    EXPECT_EQ(sequence_named(lookup<animation3d>(a), "swim")->total_duration, most);
    ASSERT_EQ(VORNIX_3D_sequence_set_frame_duration(swim, 2, 8), 0);
    // The total is added up again from the durations, 5 + 7 + 8. Correcting the old total by a
    // difference would go wrong here, because a total held at the limit no longer tells the real
    // sum.
    EXPECT_EQ(sequence_named(lookup<animation3d>(a), "swim")->total_duration, 20);
    ASSERT_EQ(VORNIX_3D_sequence_set_frame_duration(swim, 2, most), 0);
    const vornix_handle copy = VORNIX_3D_sequence_duplicate(a, swim, "copy");
    EXPECT_EQ(sequence_named(lookup<animation3d>(a), "copy")->total_duration, most);

    const vornix_handle o = VORNIX_object_create("eel");
    ASSERT_EQ(VORNIX_object_set_3D_animation(o, a), 0);
    // The transition lasts the given time plus a frame of the sequence being left, so its total
    // has to stop at the limit too.
    ASSERT_EQ(VORNIX_object_set_3D_sequence(o, copy, most), 0);
    EXPECT_EQ(record(o)->sequence_3d->total_duration, most);
}

TEST_F(anim3d_model, deleting_an_animation_or_sequence_first_takes_it_from_the_objects_playing_it) {
    const vornix_handle a = load("cat.md2", one_triangle_model({"walk1", "walk2", "run1"}))->handle;
    const vornix_handle o = VORNIX_object_create("cat");
    // Giving an object an animation also starts the first sequence, here "walk".
    ASSERT_EQ(VORNIX_object_set_3D_animation(o, a), 0);
    const vornix_handle walk = VORNIX_3D_sequence_get_using_name(a, "WALK");
    const vornix_handle run = VORNIX_3D_sequence_get_using_name(a, "run");
    EXPECT_EQ(VORNIX_object_get_3D_sequence(o), walk);
    EXPECT_EQ(VORNIX_object_replace_3D_sequence_when_finished(o, run, 0), 0);
    ASSERT_EQ(VORNIX_3D_sequence_delete(a, run), 0);
    // The object holds a plain pointer to the waiting sequence. It has to be cleared before the
    // record is freed, or the next advance would follow it into freed memory.
    EXPECT_EQ(record(o)->next_sequence_3d, nullptr);
    EXPECT_EQ(VORNIX_3D_sequence_delete(a, run), 0);  // a dead handle fails its check
    ASSERT_EQ(VORNIX_3D_animation_delete(a), 0);
    EXPECT_EQ(VORNIX_object_get_3D_animation(o), 0u);
    EXPECT_EQ(VORNIX_object_get_3D_sequence(o), 0u);
    EXPECT_EQ(VORNIX_object_update_3D_animation_frame(o), -1);
    VORNIX_object_advance_all();  // nothing left to switch to, nothing read from the freed records
    EXPECT_EQ(VORNIX_3D_animation_get_first(), 0u);
}

TEST_F(anim3d_model, a_handle_of_another_kind_is_refused) {
    const vornix_handle a = load("cow.md2", one_triangle_model({"eat1"}))->handle;
    const vornix_handle s = VORNIX_3D_sequence_get_first(a);
    // Animations and sequences share one handle type, so the compiler cannot catch a mix-up. The
    // kind is checked at run time, and a wrong one gives null.
    EXPECT_EQ(VORNIX_3D_animation_get_name(s), nullptr);
    EXPECT_EQ(VORNIX_3D_sequence_get_name(a), nullptr);
    EXPECT_EQ(VORNIX_3D_animation_is_3D_animation(a, nullptr), 1);
    EXPECT_EQ(VORNIX_3D_sequence_is_3D_sequence(s, nullptr), 1);
}

}  // namespace
}  // namespace vxtest
