// What the card path sends to the device: initial states, the state cache, the triangle buffer and
// the turbo batches, checked against a recording device.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "services/card/card_pipeline.h"
#include "support/recording_card.h"
#include "support/report_capture.h"

using vxcard::stage_state;
using vxcard::state;
using vxtest::stage_call;
using vxtest::state_call;

namespace {

// Makes points that differ in x by their index. A fan of n points gives n - 2 triangles, or 3(n -
// 2) vertices in the buffer; the counts in the tests below follow from that.
std::vector<vxcard::world_vertex> fan(int points) {
    std::vector<vxcard::world_vertex> v(points);
    for (int i = 0; i < points; ++i) v[i].x = static_cast<float>(i);
    return v;
}

// Each test builds its own pipeline on this recorder. The pipeline is a local, so it is gone
// before the recorder it refers to.
class CardPipeline : public ::testing::Test {
protected:
    vxtest::recording_card card;
};

TEST_F(CardPipeline, InitialStatesGoOutInOrder) {
    card_pipeline pipe(card);
    // The first two flags choose the filters of the two stages: true gives the first stage linear
    // filters throughout, false gives the second point filters and no mip filter.
    pipe.send_initial_states(true, false, true);
    const std::vector<std::string> expected = {
        state_call(state::alpha_blend, 0),
        state_call(state::src_blend, vxcard::blend_one),
        state_call(state::dest_blend, vxcard::blend_zero),
        state_call(state::alpha_ref, 1),
        state_call(state::alpha_test, 0),
        state_call(state::alpha_func, vxcard::compare_greater_equal),
        stage_call(0, stage_state::alpha_op, vxcard::op_select_arg1),
        stage_call(0, stage_state::alpha_arg1, vxcard::arg_texture),
        stage_call(1, stage_state::tex_coord_index, 1),
        state_call(state::texture_address, 1),
        state_call(state::dither, 1),
        state_call(state::colour_key, 0),
        stage_call(0, stage_state::mag_filter, vxcard::filter_linear),
        stage_call(0, stage_state::min_filter, vxcard::filter_linear),
        stage_call(0, stage_state::mip_filter, vxcard::filter_linear),
        stage_call(1, stage_state::mag_filter, vxcard::filter_point),
        stage_call(1, stage_state::min_filter, vxcard::filter_point),
        stage_call(1, stage_state::mip_filter, vxcard::filter_none),
        state_call(state::z_enable, 1),
        state_call(state::z_write, 1),
        state_call(state::z_func, vxcard::compare_less_equal),
        state_call(state::antialias, 1),
    };
    // Compares the whole list, so an extra, missing or swapped call fails, not just a wrong value.
    EXPECT_EQ(card.calls, expected);
}

TEST_F(CardPipeline, StatesAreSentOnlyOnChangeAndAfterTheQueuedTriangles) {
    card_pipeline pipe(card);
    pipe.send_initial_states(true, true, false);
    const auto square = fan(4);
    card_fill plain;
    // The first fan brings the device to the plain states and queues 6 vertices. Clearing the
    // calls afterwards leaves the list empty for the repeat.
    pipe.add_fan(square.data(), 4, plain);
    card.clear_calls();

    pipe.add_fan(square.data(), 4, plain);
    EXPECT_TRUE(card.calls.empty()) << "the same states again send nothing";
    // Two squares of two triangles each: 2 x 2 x 3 = 12 vertices, still waiting and not yet drawn.
    EXPECT_EQ(pipe.queued(), 12);

    card_fill glass = plain;
    glass.glass_code = 0x34;  // source colour, inverse source colour
    pipe.add_fan(square.data(), 4, glass);
    // Guards the three indexed reads below.
    ASSERT_GE(card.calls.size(), 3u);
    // Queued triangles carry no states of their own. If a blend change went out ahead of them, the
    // plain squares would be drawn as glass.
    EXPECT_EQ(card.calls[0], "triangles 12") << "the queued triangles leave before the first change";
    EXPECT_EQ(card.calls[1], state_call(state::src_blend, vxcard::blend_src_colour));
    EXPECT_EQ(card.calls[2], state_call(state::dest_blend, vxcard::blend_inv_src_colour));
    EXPECT_NE(std::find(card.calls.begin(), card.calls.end(), state_call(state::alpha_blend, 1)), card.calls.end());
    // The glass square itself is still in the buffer, so a single draw has gone out so far.
    EXPECT_EQ(std::count_if(card.calls.begin(), card.calls.end(), [](auto &c) { return c.starts_with("triangles"); }),
              1);
    // Polygons are counted when they are added, not when they are drawn: three squares make 6,
    // though the device has received just 4 triangles.
    EXPECT_EQ(pipe.frame_polygons, 6);
}

TEST_F(CardPipeline, TexturesTransparencyAndFilteringFollowThePolygon) {
    card_pipeline pipe(card);
    pipe.send_initial_states(true, true, false);
    vxcard::texture *wall = card.create_texture(64, 64, 1, vxcard::texel_format::rgb565);
    card.clear_calls();

    card_fill textured;
    textured.texture = wall;
    textured.transparent = true;
    textured.filter = 8;  // the first stage only
    pipe.set_fill(textured);
    // Looks in the fixture's recorder alone, which is why the second recorder below is searched
    // directly.
    const auto has = [&](const std::string &call) {
        return std::find(card.calls.begin(), card.calls.end(), call) != card.calls.end();
    };
    EXPECT_TRUE(has("texture0 set"));
    EXPECT_TRUE(has(stage_call(0, stage_state::colour_op, vxcard::op_modulate)));
    EXPECT_TRUE(has(state_call(state::alpha_blend, 1)));
    EXPECT_TRUE(has(state_call(state::alpha_test, 1)));
    // Both stages began with linear filters, so a filter of 8 changes the second to point and must
    // send nothing for the first.
    EXPECT_TRUE(has(stage_call(1, stage_state::mag_filter, vxcard::filter_point)));
    EXPECT_FALSE(has(stage_call(0, stage_state::mag_filter, vxcard::filter_point)));

    card.clear_calls();
    // Going back to a default fill has to undo each state the textured one turned on, or the next
    // plain polygon would be drawn with them.
    pipe.set_fill(card_fill{});  // colour fill
    EXPECT_TRUE(has("texture0 none"));
    EXPECT_TRUE(has(stage_call(0, stage_state::colour_op, vxcard::op_select_arg1)));
    EXPECT_TRUE(has(state_call(state::alpha_test, 0)));
    EXPECT_TRUE(has(state_call(state::alpha_blend, 0)));

    // Without texture alpha a transparent bitmap is keyed on its black texels instead.
    vxtest::recording_card keyed;
    // The capability is set before the pipeline is built on this recorder, so the pipeline cannot
    // have seen the other value.
    keyed.card_caps.texture_alpha = false;
    card_pipeline keyed_pipe(keyed);
    keyed_pipe.send_initial_states(true, true, false);
    keyed.clear_calls();
    keyed_pipe.set_fill(textured);
    EXPECT_NE(std::find(keyed.calls.begin(), keyed.calls.end(), state_call(state::colour_key, 1)), keyed.calls.end());
    // Keying takes the place of blending here, so the blend state must not be switched on as well.
    EXPECT_EQ(std::find(keyed.calls.begin(), keyed.calls.end(), state_call(state::alpha_blend, 1)), keyed.calls.end());
}

TEST_F(CardPipeline, ARefusedTextureIsReportedAndLeavesTheStatesAlone) {
    card_pipeline pipe(card);
    pipe.send_initial_states(true, true, false);
    card.refuse_textures = true;
    card_fill textured;
    textured.texture = card.create_texture(8, 8, 1, vxcard::texel_format::rgb565);
    card.clear_calls();
    vxtest::report_capture reports;
    pipe.set_fill(textured);
    EXPECT_NE(reports.text().find("card3d_set_fill_mode_for_polygon: failed setting texture"), std::string::npos);
    // The modulate operation combines a texture with the colour. It must not go out when no
    // texture was set, so the refusal has to end the change before the stage states.
    EXPECT_EQ(std::find(card.calls.begin(), card.calls.end(), stage_call(0, stage_state::colour_op, vxcard::op_modulate)),
              card.calls.end());
}

TEST_F(CardPipeline, TheBufferNeverHoldsMoreThanItsSize) {
    card_pipeline pipe(card);
    pipe.send_initial_states(true, true, false);
    card.clear_calls();
    const card_fill plain;
    // 2999 triangles fill all but three slots; the next square does not fit and flushes first.
    const auto big = fan(3001);
    const auto square = fan(4);
    pipe.add_fan(big.data(), 3001, plain);
    pipe.add_fan(square.data(), 4, plain);
    // A fan larger than the whole buffer goes out in full buffers.
    const auto huge = fan(4000);
    pipe.add_fan(huge.data(), 4000, plain);
    pipe.flush();
    // The big fan gives 2999 x 3 = 8997 vertices. Adding 6 would make 9003, over the limit of
    // 9000, so the 8997 leave first. The huge fan then pushes out the waiting 6 and is split
    // itself: 3998 x 3 = 11994 = 9000 + 2994, with the last part leaving at the flush.
    EXPECT_EQ(card.draws, (std::vector<int>{8997, 6, 9000, 2994}));
    EXPECT_TRUE(std::all_of(card.draws.begin(), card.draws.end(), [](int n) { return n <= 9000; }));
    // The count follows the triangles added, 6999 in all, and does not depend on how they were
    // split into draws.
    EXPECT_EQ(pipe.frame_polygons, 2999 + 2 + 3998);
}

TEST_F(CardPipeline, TurboBuffersGoOutInBatches) {
    card_pipeline pipe(card);
    pipe.send_initial_states(true, true, false);
    card.clear_calls();
    // 30000 vertices are 10000 separate triangles. Their positions do not matter here, so they
    // keep their initial values.
    const std::vector<vxcard::world_vertex> triangles(30000);
    pipe.draw_triangles(card_fill{}, triangles.data(), 3);
    pipe.flush_turbo(triangles.data() + 3, 29997);
    // The first triangle is a draw of its own. The other 29997 vertices go out as three full
    // batches and a rest of 2997; since 9000 is a multiple of 3, no triangle is cut between two
    // batches.
    EXPECT_EQ(card.draws, (std::vector<int>{3, 9000, 9000, 9000, 2997}));
    EXPECT_EQ(pipe.frame_polygons, 10000);

    vxtest::report_capture reports;
    // An empty batch is treated as an internal error and reported. The exact comparison also rules
    // out a second message.
    pipe.flush_turbo(triangles.data(), 0);
    EXPECT_EQ(reports.text(), "card3d_flush_triangles_turbo_mode: Internal error !");
}

}  // namespace
