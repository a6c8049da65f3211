// Starting and leaving the card path, its exports and the card settings a world load resets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "core/camera/camera.h"
#include "core/log/log_files.h"
#include "core/math/vector.h"
#include "core/polygons/polygon.h"
#include "core/settings/engine_settings.h"
#include "core/world/world_state.h"
#include "services/card/card3d.h"
#include "services/card/card_caps_file.h"
#include "services/card/card_frame.h"
#include "services/card/card_math.h"
#include "support/card_window.h"
#include "support/engine_logs.h"
#include "support/file_write_faults.h"
#include "support/recording_card.h"
#include "support/report_capture.h"
#include "support/scratch_dir.h"
#include "vornix.h"
#include "vxplatform/messages.h"

namespace {

// Pulls the whole file through the stream buffer in one go, line breaks included. A file that
// cannot be opened comes back as an empty string, just like an empty file, so a test that must
// tell the two apart asks file_exists as well.
std::string read_all(const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Members are built from top to bottom, so the log home exists before the logs are opened in it,
// and the window exists before its id is copied. The recorder lives in the fixture, which lets the
// card keep a pointer to it until the destructor body has closed the card.
class CardLife : public ::testing::Test {
protected:
    vxtest::log_home home;
    int logs_open = open_log_files();
    vxp::box_recorder boxes;
    vxtest::recording_card card;
    vxtest::card_window card_window;
    vxp::window_id window = card_window.id;

    // The engine state is global and outlives a test, so each one begins with a fresh world block
    // and the card settings at their defaults.
    CardLife() { engine_state.world = world_block_record{}; }
    ~CardLife() override {
        // Closing comes first, while the recorder the card may be running on is still a live
        // member. Clearing the test device afterwards keeps a pointer to this fixture's recorder
        // from reaching the next test.
        card3d_close();
        card3d_use_device_for_tests(nullptr);
    }
};

// No recorder is installed here, so the start looks for the machine's own device, which is the
// software one. The first start is refused because the setting is off by default; the second
// differs from it just by the permission.
TEST_F(CardLife, TheSoftwareDeviceStartsOnlyWithEmulationAllowed) {
    {
        // The capture ends with this block, so it holds the refused start and nothing from the
        // later one.
        vxtest::report_capture reports;
        EXPECT_EQ(VORNIX_engine_use_3D_accelerator_card(1), -1);
        EXPECT_EQ(VORNIX_3D_card_is_used(), 0);
        EXPECT_NE(reports.text().find("software emulation is not allowed"), std::string::npos) << reports.text();
    }
    EXPECT_EQ(VORNIX_3D_card_allow_software_emulation(1), 1);
    ASSERT_EQ(VORNIX_3D_card_use(1), 0);
    EXPECT_EQ(VORNIX_engine_is_3D_accelerator_card_used(), 1);
    int w = 0, h = 0;
    VORNIX_engine_get_3D_accelerator_resolution(&w, &h);
    // The size is that of the fixture's window, 40 by 30, as nothing else was asked for.
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    EXPECT_EQ(VORNIX_3D_card_use(0), 0);
    EXPECT_EQ(VORNIX_3D_card_is_used(), 0);
    // Both variables still hold 40 and 30 here, so the zeros below prove that the query writes its
    // outputs even with the card off.
    VORNIX_engine_get_3D_accelerator_resolution(&w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST_F(CardLife, WithoutTheCardLibraryRenderingStaysInSoftware) {
    setenv("VORNIX_CARD_LIBRARY", "/nonexistent/libvxcard.so", 1);
    vxtest::report_capture reports;
    // Emulation is allowed first, so the failure below has to come from the missing library and
    // not from the refusal tested above.
    VORNIX_3D_card_allow_software_emulation(1);
    EXPECT_EQ(VORNIX_3D_card_use(1), -1);
    EXPECT_EQ(VORNIX_3D_card_is_used(), 0);
    EXPECT_NE(reports.text().find("0x81000004"), std::string::npos) << reports.text();
}

TEST_F(CardLife, CapabilitiesAreWrittenOnceInTheirLayoutWithTheDevicesValues) {
    // These values go into the recorder before the start, since the start is what writes the file
    // compared below.
    card.card_caps.colour_bits = 16;
    card.card_caps.depth_bits = 24;
    card.card_caps.max_texture_width = card.card_caps.max_texture_height = 4096;
    card.card_caps.bilinear = false;  // the linear filters then print 0
    card3d_use_device_for_tests(&card);
    const std::string path = std::string(log_folder()) + "/card3d.txt";
    ASSERT_EQ(VORNIX_3D_card_use(1), 0);
    // Every heading and field in its place; a flag the device offers holds its bit in its list.
    EXPECT_EQ(read_all(path), read_all(vxtest::fixture("card/card3d_recording_device.txt")));
    // The temporary stream closes at the end of this statement, so the marker is on disk before
    // the restart. A start that wrote the file again would replace it.
    std::ofstream(path) << "kept";
    // The card is turned off so that the next call is a real start and has the chance to write.
    VORNIX_3D_card_use(0);
    ASSERT_EQ(VORNIX_3D_card_use(1), 0);
    EXPECT_EQ(read_all(path), "kept");
}

// The capabilities file is made whole or not at all: a write that fails in any way leaves no
// half-written file, which would be kept for good, and the next start writes it whole.
TEST_F(CardLife, ACapabilitiesFileThatCannotBeWrittenIsLeftForTheNextStart) {
    const std::string path = std::string(log_folder()) + "/card3d.txt";
    for (const vxtest::write_fault &fault : vxtest::write_faults) {
        SCOPED_TRACE(fault.name);
        // A pass ends with a complete file, so it is removed here and the next fault starts with
        // no file in place.
        std::remove(path.c_str());
        // The outcome travels as text: the lambda turns the writer's true or false into a string,
        // which comes back through the call that holds the fault in place.
        const std::string said = vxtest::under(fault, 1000, [&] {
            return card3d_write_caps_file(&card.card_caps, false) ? std::string("written") : std::string("not written");
        });
        EXPECT_EQ(said, "not written");
        EXPECT_FALSE(vxtest::file_exists(path)) << read_all(path).size() << " bytes kept";
        // The same call without the fault must succeed, which shows that a failed write leaves
        // nothing behind to block a later one.
        ASSERT_TRUE(card3d_write_caps_file(&card.card_caps, false));
        // A position of 0 means the heading opens the file. Together with the regeneration note
        // looked for next, it guards against a file holding just a fragment.
        EXPECT_EQ(read_all(path).find("3D card capabilities"), 0u);
        EXPECT_NE(read_all(path).find("To regenerate this file"), std::string::npos);
    }
}

TEST_F(CardLife, SettingsAreStoredAppliedAndResetByALoad) {
    // The query hands back the flag that the hide call stored, so 1 means hidden and 0 means the
    // dialog will be shown, the reverse of what its name suggests. The hide call returns the value
    // it has just stored.
    EXPECT_EQ(VORNIX_3D_card_is_driver_selection_window_visible(), 1) << "hidden by default";
    EXPECT_EQ(VORNIX_3D_card_hide_driver_selection_window(0), 0);
    EXPECT_EQ(VORNIX_3D_card_is_driver_selection_window_visible(), 0) << "the stored flag, as callers expect";
    EXPECT_EQ(VORNIX_3D_card_hide_driver_selection_window(1), 1);
    EXPECT_EQ(VORNIX_3D_card_is_driver_selection_window_visible(), 1);

    // One mode with the filter flags it must leave for the two texture stages, and whether the
    // call must report its argument.
    struct row {
        int mode;
        bool stage0, stage1, logged;
    };
    // Mode 8 filters the first stage, 16 the second, 0 neither and 1 both. Mode 5 is reported and
    // still turns both on; it follows mode 0, so the two flags it is checked for were off just
    // before the call.
    for (const row &r : {row{8, true, false, false}, row{16, false, true, false}, row{0, false, false, false},
                         row{5, true, true, true}, row{1, true, true, false}}) {
        vxtest::report_capture reports;
        VORNIX_3D_card_set_bilinear_filtering(r.mode);
        EXPECT_EQ(render_settings.card.bilinear[0], r.stage0) << r.mode;
        EXPECT_EQ(render_settings.card.bilinear[1], r.stage1) << r.mode;
        // Comparing the search result with the flag checks both directions: a missing message
        // fails for mode 5, and a stray one fails for the other modes.
        EXPECT_EQ(reports.text().find("VORNIX_3D_card_set_bilinear_filtering: invakid argument") != std::string::npos,
                  r.logged);
    }

    // Applied at once while the card is on.
    card3d_use_device_for_tests(&card);
    ASSERT_EQ(VORNIX_3D_card_use(1), 0);
    // The start sends filter states of its own, so they are dropped before the call whose effect
    // is being looked for.
    card.clear_calls();
    VORNIX_3D_card_set_bilinear_filtering(8);
    // Mode 8 leaves the second stage unfiltered, so its magnifying filter must go out as point
    // sampling without waiting for a restart.
    EXPECT_NE(std::find(card.calls.begin(), card.calls.end(),
                        vxtest::stage_call(1, vxcard::stage_state::mag_filter, vxcard::filter_point)),
              card.calls.end());

    // These two calls, with mode 8 above, move the settings off their defaults; otherwise the
    // reset below could not be told from no change.
    VORNIX_3D_card_hide_driver_selection_window(0);
    VORNIX_3D_card_allow_software_emulation(1);
    // A load starts a new world block: the card settings go back to their defaults, the card stays on.
    engine_state.world = world_block_record{};
    EXPECT_EQ(VORNIX_3D_card_is_driver_selection_window_visible(), 1);
    EXPECT_EQ(render_settings.card.bilinear[0], 1);
    EXPECT_EQ(render_settings.card.bilinear[1], 1);
    EXPECT_EQ(render_settings.card.allow_software_emulation, 0);
    EXPECT_EQ(render_settings.card.requested_depth, 16);
    EXPECT_EQ(VORNIX_3D_card_is_used(), 1);
}

TEST_F(CardLife, FullScreenRestartsAtTheAskedSizeWithTheLastDepth) {
    card3d_use_device_for_tests(&card);
    ASSERT_EQ(VORNIX_3D_card_use(1), 0);
    EXPECT_EQ(VORNIX_3D_card_is_full_screen_mode(), 0);
    // The card is already running in a window, so this call has to restart it in the other mode at
    // the new size.
    ASSERT_EQ(VORNIX_3D_card_set_full_screen_mode(800, 600), 0);
    EXPECT_EQ(VORNIX_3D_card_is_full_screen_mode(), 1);
    EXPECT_EQ(card3d_get_render_width(), 800);
    EXPECT_EQ(card3d_get_render_height(), 600);
    // The call names a width and height but no depth, so the stored depth of 16 stays in force.
    EXPECT_EQ(render_settings.card.requested_depth, 16);
    ASSERT_EQ(VORNIX_3D_card_set_window_mode(), 0);
    EXPECT_EQ(VORNIX_3D_card_is_full_screen_mode(), 0);
    // Back in a window the render size comes from the window again, not from the 800 by 600 just
    // left.
    EXPECT_EQ(card3d_get_render_width(), 40);
    // The last argument asks for an added card. The recorder is offered as a card of the primary
    // display, so the start fails.
    EXPECT_EQ(VORNIX_3D_card_use_detailed(0, 0, 0, 0, 0, 1), -1) << "no added card";
    EXPECT_EQ(VORNIX_3D_card_use_detailed(4, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(VORNIX_3D_card_is_used(), 0);
}

TEST_F(CardLife, QueriesThatNeedTheCardWarnOutsideIt) {
    // Null at the start, so a slot the call fills can be told from one it leaves alone.
    void *objects[7] = {};
    EXPECT_EQ(VORNIX_3D_card_is_multiple_texture_blending_supported(), 0);
    EXPECT_EQ(VORNIX_3D_card_get_directx_internals(&objects[0], &objects[1], &objects[2], &objects[3], &objects[4],
                                                   &objects[5], &objects[6]),
              0);
    // One box for each refused query, in call order. The assert also guards the two indexed reads
    // below.
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].text,
              "VORNIX_3D_card_is_multiple_texture_blending_supported() :\n\n3D card rendering mode must be used first !");
    EXPECT_EQ(boxes.boxes()[1].text,
              "VORNIX_3D_card_get_directx_internals() :\n\n3D card rendering mode must be used first !");
    EXPECT_EQ(objects[0], nullptr);

    card3d_use_device_for_tests(&card);
    ASSERT_EQ(VORNIX_3D_card_use(1), 0);
    EXPECT_EQ(VORNIX_3D_card_is_multiple_texture_blending_supported(), 1);
    EXPECT_EQ(VORNIX_3D_card_is_antialiasing_supported(), 0);
    // The seventh pointer is null, so the call must skip that output and still fill the other six.
    EXPECT_NE(VORNIX_3D_card_get_directx_internals(&objects[0], &objects[1], &objects[2], &objects[3], &objects[4],
                                                   &objects[5], nullptr),
              0);
    for (int i = 0; i < 6; ++i) EXPECT_NE(objects[i], nullptr) << i;
    EXPECT_EQ(objects[6], nullptr) << "a pointer not given is left alone";
}

}  // namespace

namespace {

// Adds a running card on the recorder and a camera to the base fixture, so a test can go straight
// to drawing frames.
class CardWindow : public CardLife {
protected:
    camera *cam = nullptr;
    void SetUp() override {
        // The camera sits at x = 10 and looks down the x axis at the origin. The fog test relies
        // on this position for its distances.
        const double location[3] = {10, 0, 0}, direction[3] = {-1, 0, 0};
        cam = camera_init("viewer", 40, 30, 90, 0, 0, location, direction, 1);
        ASSERT_NE(cam, nullptr);
        card3d_use_device_for_tests(&card);
        ASSERT_EQ(VORNIX_3D_card_use(1), 0);
    }
    // Runs before the fixture's destructor, so the camera is freed while the card is still open.
    void TearDown() override { free_camera(cam); }
    // Starts of the card since the last look: the initial states hold the only alpha reference.
    int starts() {
        const int n = static_cast<int>(
            std::count(card.calls.begin(), card.calls.end(), vxtest::state_call(vxcard::state::alpha_ref, 1)));
        card.clear_calls();
        return n;
    }
};

TEST_F(CardWindow, AMoveOnlyMovesAndAResizeOrDepthSwitchStartsAgain) {
    // Accounts for the start made in SetUp and empties the list, so the counts below begin at
    // zero.
    EXPECT_EQ(starts(), 1);
    // A frame is opened by the first call and closed by the second. The window is compared with
    // the running card in the first, so that is where a restart happens.
    ASSERT_EQ(card3d_before_each_render(window, cam), 0);
    card3d_after_each_render();
    EXPECT_EQ(starts(), 0);

    vxp::set_window_position(window, 100, 50);
    ASSERT_EQ(card3d_before_each_render(window, cam), 0);
    card3d_after_each_render();
    EXPECT_EQ(starts(), 0) << "a move keeps the device";
    EXPECT_EQ(card3d.window_x, 100);

    // Just the width changes, from 40 to 50, which is enough for a restart.
    vxp::set_client_size(window, 50, 30);
    ASSERT_EQ(card3d_before_each_render(window, cam), 0);
    card3d_after_each_render();
    EXPECT_EQ(starts(), 1) << "a new size starts the card again";
    EXPECT_EQ(card3d_get_render_width(), 50);

    // Flips the setting whatever its present value, so the frame is sure to see a change.
    render_settings.zbuffer_mode = render_settings.zbuffer_mode ? 0 : 1;
    ASSERT_EQ(card3d_before_each_render(window, cam), 0);
    card3d_after_each_render();
    EXPECT_EQ(starts(), 1) << "switching the z-buffer starts the card again";

    vxp::minimize_window(window, true);
    // On -1 no frame was opened, so the closing call is not made.
    EXPECT_EQ(card3d_before_each_render(window, cam), -1) << "an iconic window skips the frame";
    EXPECT_EQ(card3d_before_each_render(window, nullptr), -1);
}

TEST_F(CardWindow, AFrameClearsSetsTheMatricesAndDrawsInOneScene) {
    card.clear_calls();
    ASSERT_EQ(card3d_before_each_render(window, cam), 0);
    card3d_after_each_render();
    const std::vector<std::string> order = {"clear", "view", "projection", "begin", "end"};
    auto at = card.calls.begin();
    for (const std::string &call : order) {
        // Each search begins where the last one ended, so the calls must come in this order,
        // though others may lie between them. Once one is missing, the iterator stays at the end
        // and the later names are reported too.
        at = std::find(at, card.calls.end(), call);
        EXPECT_NE(at, card.calls.end()) << call << " missing or out of order";
    }
}

TEST_F(CardWindow, VertexFogFollowsTheAtmosphere) {
    // A square at distance 10 from the camera, whose fog ends at 40.
    polygon *square = init_poly();
    for (double y : {-1.0, 1.0})
        for (double z : {-1.0, 1.0}) {
            // The sign of z flips with y so that the points run round the edge: (-1, 1), (-1, -1),
            // (1, -1), (1, 1). Without the flip the outline would cross itself.
            const double values[8] = {0, y, y > 0 ? z : -z, 0, 0, 8.5, 0, 0};
            polygon_add_point(square, values);
        }
    square->fade_distance = 40;
    std::vector<double> clip(4 * CLIP_POINT_SIZE);
    int n = 0;
    // Lays the linked points out back to back, one block of CLIP_POINT_SIZE doubles each, the form
    // the draw call takes.
    for (point *q = square->points; q; q = q->next) clip_point_from_point(clip.data() + CLIP_POINT_SIZE * n++, q);
    const auto draw = [&] {
        // Cleared for each frame, so the state searches below see what this frame sent and nothing
        // older.
        card.clear_calls();
        EXPECT_EQ(card3d_before_each_render(window, cam), 0);
        card3d_draw_polygon(cam, clip.data(), 4, square, 0);
        card3d_after_each_render();
    };

    render_settings.atmospheric_effect_intensity = 0;
    draw();
    // Four points make a fan of two triangles, sent as six separate vertices.
    ASSERT_EQ(card.vertices.size(), 6u);
    // The top byte carries the fog factor. With the effect off it is 255, which means no fog.
    for (const vxcard::world_vertex &v : card.vertices) EXPECT_EQ(v.specular, 0xFF000000u);

    render_settings.atmospheric_effect_intensity = 1;
    render_settings.atmosphere_rgb[0] = 10, render_settings.atmosphere_rgb[1] = 20, render_settings.atmosphere_rgb[2] = 30;
    draw();
    const auto sent = [&](const std::string &call) {
        return std::find(card.calls.begin(), card.calls.end(), call) != card.calls.end();
    };
    EXPECT_TRUE(sent(vxtest::state_call(vxcard::state::fog_enable, 1)));
    // 10, 20 and 30 are 0x0A, 0x14 and 0x1E, packed with red in the highest of the three bytes.
    EXPECT_TRUE(sent(vxtest::state_call(vxcard::state::fog_colour, 0x0A141E)));
    ASSERT_EQ(card.vertices.size(), 6u);
    // Every corner is 10 away along x and 1 along y and z, so the distance is the root of 102,
    // about 10.1, and one expected factor serves all six vertices.
    const double d = std::sqrt(100.0 + 1 + 1);  // from (10, 0, 0) to a corner
    for (const vxcard::world_vertex &v : card.vertices)
        EXPECT_EQ(v.specular >> 24, static_cast<std::uint32_t>(card3d_fog_factor(true, d, 40)));

    render_settings.atmospheric_effect_intensity = 0;
    draw();
    // The previous frame left fog on in the device, so turning the effect off has to be sent and
    // not merely left out.
    EXPECT_TRUE(sent(vxtest::state_call(vxcard::state::fog_enable, 0)));
    free_polygon(square);
}

}  // namespace
