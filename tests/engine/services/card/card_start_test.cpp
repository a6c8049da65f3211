// Starting the card on one of several devices: which device, the fallback to the software device,
// the display mode of full screen and its return, the driver dialog at start, the devices the
// detailed start asks for, restarts at another size, and the log window over a full-screen card.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/camera/camera.h"
#include "core/log/log_files.h"
#include "core/log/log_window.h"
#include "core/settings/engine_settings.h"
#include "core/world/world_state.h"
#include "services/card/card3d.h"
#include "services/card/card_devices.h"
#include "services/card/card_frame.h"
#include "services/card/card_framework.h"
#include "support/card_window.h"
#include "support/engine_logs.h"
#include "support/recording_card.h"
#include "support/report_capture.h"
#include "vornix.h"
#include "vxplatform/choice_dialog.h"
#include "vxplatform/display.h"
#include "vxplatform/messages.h"
#include "vxplatform/offscreen_gl.h"

namespace {

// Offers two recorders, one as a card and one as the emulation device, on a display whose mode is
// known. Each test picks which of them the start can find, then reads the outcome from the device
// in use, the boxes and the display mode.
class CardStart : public ::testing::Test {
protected:
    vxtest::log_home home;
    int logs_open = open_log_files();
    vxp::box_recorder boxes;
    vxtest::recording_card hard, soft;
    vxtest::card_window card_window;
    vxp::window_id window = card_window.id;
    // Saved as a member, so it is read before the constructor body changes the mode.
    vxp::display_mode desktop = vxp::display_get_mode();

    CardStart() {
        engine_state.world = world_block_record{};
        // A fixed 16-bit desktop, so the mode strings the tests expect do not depend on what an
        // earlier test or the host had set.
        vxp::display_host_set_mode({1024, 768, 16});
    }
    // The card is closed before its devices and driver list are taken away. The dialog callback is
    // removed because a test may have pointed it at a local object, and the saved mode goes back
    // last, after closing has had its chance to change the display.
    ~CardStart() override {
        card3d_close();
        card3d_use_devices_for_tests({});
        card3d_free_driver_list();
        vxp_set_choice_dialog_callback(nullptr, nullptr);
        vxp::display_host_set_mode(desktop);
    }

    // The card and the emulation device, in that order.
    void offer_both() { card3d_use_devices_for_tests({{"Card", false, &hard}, {"Emulation", true, &soft}}); }

    static std::string mode_of_display() {
        const vxp::display_mode m = vxp::display_get_mode();
        return std::to_string(m.width) + " x " + std::to_string(m.height) + " x " + std::to_string(m.bits_per_pixel);
    }
    // Starts of the card on `device` since the last look (each start sends the one alpha reference).
    static int starts(vxtest::recording_card &device) {
        // Counts the restarts a test caused. Emptying the list afterwards means a start is counted
        // once, and the other calls recorded until then are dropped with it.
        const int n = static_cast<int>(std::count(device.calls.begin(), device.calls.end(),
                                                  vxtest::state_call(vxcard::state::alpha_ref, 1)));
        device.clear_calls();
        return n;
    }
};

TEST_F(CardStart, TheCardIsPreferredAndFailingItFallsBackToSoftwareOnlyWhenAllowed) {
    struct row {
        const char *what;
        bool card_opens, allow;
        int result;
        // The device the card must end up on, or null when the start must fail.
        vxcard::device *used;
        const char *caption, *box;
    };
    const row rows[] = {
        {"both open", true, true, 0, &hard, nullptr, nullptr},
        {"the card fails, emulation allowed", false, true, 0, &soft, "Error3",
         "No 3D Device\n\nSwitching to software rasterizer."},
        {"the card fails, no emulation", false, false, -1, nullptr, "Error2", "No 3D Device\n\nThis sample will now exit."},
    };
    for (const row &r : rows) {
        // The card from the previous row is closed first, so each row is a start from nothing and
        // its boxes are its own.
        card3d_close();
        boxes.clear();
        // The emulation device is listed first: the card still wins.
        card3d_use_devices_for_tests({{"Emulation", true, &soft}, {"Card", false, r.card_opens ? &hard : nullptr}});
        // Set before the start, because the fallback is decided there. A null device in the list
        // above stands for a card that fails to open.
        VORNIX_3D_card_allow_software_emulation(r.allow ? 1 : 0);
        EXPECT_EQ(VORNIX_3D_card_use(1), r.result) << r.what;
        EXPECT_EQ(card3d.device, r.used) << r.what;
        // A null caption marks the row in which no box may appear.
        if (!r.caption) {
            EXPECT_TRUE(boxes.boxes().empty()) << r.what;
            continue;
        }
        // An assert, since the reads below need the box to exist.
        ASSERT_EQ(boxes.boxes().size(), 1u) << r.what;
        EXPECT_EQ(boxes.boxes()[0].caption, r.caption) << r.what;
        EXPECT_EQ(boxes.boxes()[0].text, r.box) << r.what;
    }
}

TEST_F(CardStart, ADesktopOfEightBitsCannotHoldACardWindow) {
    // Replaces the 16-bit mode the fixture set, which would let a windowed start through.
    vxp::display_host_set_mode({1024, 768, 8});
    card3d_use_device_for_tests(&hard);
    EXPECT_EQ(VORNIX_3D_card_use(1), -1);
    EXPECT_EQ(VORNIX_3D_card_is_used(), 0);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Error2");
    // Searching backwards from position 0 can match just at the start of the text, so this checks
    // how the message begins and leaves its ending open.
    EXPECT_EQ(boxes.boxes()[0].text.rfind("This sample requires a 16-bit (or higher) display mode\nto run in a window.", 0), 0u);
    EXPECT_EQ(card3d_driver_list().drivers.size(), 0u) << "the list is not kept";
}

TEST_F(CardStart, FullScreenSetsTheNearestDisplayModeAndLeavingGivesTheDesktopBack) {
    card3d_use_device_for_tests(&hard);
    ASSERT_EQ(VORNIX_3D_card_use(1), 0);
    EXPECT_EQ(mode_of_display(), "1024 x 768 x 16") << "a window leaves the display alone";

    ASSERT_EQ(VORNIX_3D_card_set_full_screen_mode(810, 610), 0);
    // 810 by 610 is not a display mode. The nearest one is taken, and the render size below
    // follows that mode and not the size asked for.
    EXPECT_EQ(mode_of_display(), "800 x 600 x 16");
    EXPECT_EQ(card3d_get_render_width(), 800);
    EXPECT_EQ(card3d_get_render_height(), 600);

    ASSERT_EQ(VORNIX_3D_card_set_window_mode(), 0);
    EXPECT_EQ(mode_of_display(), "1024 x 768 x 16");
    EXPECT_EQ(card3d_get_render_width(), 40);

    VORNIX_3D_card_use(0);
    // The second argument asks for full screen, followed by width, height and depth. At 24 bits
    // the nearest area to 1000 x 700 is 1024 x 768, so here just the depth differs from the
    // desktop.
    ASSERT_EQ(VORNIX_3D_card_use_detailed(0, 1, 1000, 700, 24, 0), 0);
    EXPECT_EQ(mode_of_display(), "1024 x 768 x 24") << "the nearest area of that depth";
    EXPECT_EQ(card3d_get_render_width(), 1024);
    VORNIX_3D_card_use(0);
    // Turning the card off from full screen restores the desktop too, without going through window
    // mode first.
    EXPECT_EQ(mode_of_display(), "1024 x 768 x 16");
}

TEST_F(CardStart, TheDetailedStartAsksForAKindOfDevice) {
    // The devices on offer, the kind asked for and the result the detailed start must give.
    struct row {
        const char *what;
        bool with_card;
        int secondary, result;
    };
    const row rows[] = {
        {"only the emulation device", false, 0, -1},
        {"a card of the primary display", true, 0, 0},
        {"an added card", true, 1, -1},
    };
    // With emulation allowed, the first row's failure cannot come from that setting. The detailed
    // start wants a real card even where the plain start would accept the software device.
    VORNIX_3D_card_allow_software_emulation(1);
    for (const row &r : rows) {
        card3d_close();
        if (r.with_card)
            offer_both();
        else
            card3d_use_devices_for_tests({{"Emulation", true, &soft}});
        vxtest::report_capture reports;
        // The last argument picks the kind: 0 for a card of the primary display, 1 for an added
        // one. No added card is offered in the third row, so it fails although a card is there.
        EXPECT_EQ(VORNIX_3D_card_use_detailed(0, 0, 0, 0, 0, r.secondary), r.result) << r.what;
        if (r.result == 0)
            EXPECT_EQ(card3d.device, &hard) << r.what;
        else
            EXPECT_NE(reports.text().find("0x81000005"), std::string::npos) << r.what << ": " << reports.text();
    }
}

// A host that picks one item by its text in one list, then answers.
struct scripted_host {
    int list;
    std::string item;
    int answer;
    // Lets a test see how often the dialog was opened, and so that a restart did not open it
    // again.
    int shown = 0;
};

// Gets its host back through the user pointer, chooses the item whose text matches and returns the
// scripted answer. If no item matches, nothing is chosen and the answer alone goes back.
int scripted(void *user, const vxp_choice_dialog *dialog) {
    auto &host = *static_cast<scripted_host *>(user);
    ++host.shown;
    for (int i = 0; i < dialog->item_count(dialog->model, host.list); ++i)
        if (host.item == dialog->item(dialog->model, host.list, i)) dialog->choose(dialog->model, host.list, i);
    return host.answer;
}

TEST_F(CardStart, TheDriverDialogChoosesAtStartWhenItIsNotHidden) {
    offer_both();
    // Stores 0 in the hide flag, which is hidden by default, so the next starts go through the
    // dialog.
    VORNIX_3D_card_hide_driver_selection_window(0);
    ASSERT_EQ(VORNIX_3D_card_use(1), 0) << "no host: Cancel, and the card starts as it was";
    EXPECT_EQ(VORNIX_3D_card_is_full_screen_mode(), 0);
    VORNIX_3D_card_use(0);

    // Picks a display mode from list 2 and answers OK. The callback keeps the address of this
    // object, so it has to stay alive for the starts below.
    scripted_host host{2, "800 x 600 x 16", VXP_ANSWER_OK};
    vxp_set_choice_dialog_callback(scripted, &host);
    ASSERT_EQ(VORNIX_3D_card_use(1), 0);
    EXPECT_EQ(host.shown, 1);
    // The plain start asked for no mode, so full screen and its size can come just from the
    // dialog's choice.
    EXPECT_EQ(VORNIX_3D_card_is_full_screen_mode(), 1);
    EXPECT_EQ(card3d_get_render_width(), 800);
    EXPECT_EQ(mode_of_display(), "800 x 600 x 16");

    // Restarts of the card (another size, the z-buffer) never show it.
    ASSERT_EQ(VORNIX_3D_card_set_window_mode(), 0);
    // Still 1: the switch back to a window restarted the card without asking.
    EXPECT_EQ(host.shown, 1);
}

TEST_F(CardStart, AnotherAcceleratorResolutionRestartsACardInUse) {
    card3d_use_device_for_tests(&hard);
    // With the card off there is nothing to restart, so the call succeeds and the device hears
    // nothing.
    EXPECT_EQ(VORNIX_engine_set_3D_accelerator_resolution(300, 200), 0) << "off: only stored";
    EXPECT_EQ(starts(hard), 0);

    // This start takes the window's size and not the stored 300 by 200, which is why 40 by 30
    // counts as the same size below.
    ASSERT_EQ(VORNIX_3D_card_use(1), 0);
    EXPECT_EQ(starts(hard), 1);
    EXPECT_EQ(VORNIX_engine_set_3D_accelerator_resolution(40, 30), 0);
    EXPECT_EQ(starts(hard), 0) << "the same size";

    EXPECT_EQ(VORNIX_engine_set_3D_accelerator_resolution(50, 40), 0);
    EXPECT_EQ(starts(hard), 1);
    vxp::window_state state;
    // The window must have been resized along with the card; otherwise the next frame would find a
    // different size and start the card again.
    ASSERT_TRUE(vxp::get_window(window, state));
    EXPECT_EQ(state.width, 50) << "the engine's own window takes the size";
    EXPECT_EQ(card3d_get_render_width(), 50);
    EXPECT_EQ(card3d_get_render_height(), 40);

    ASSERT_EQ(VORNIX_3D_card_set_full_screen_mode(800, 600), 0);
    // Drops the start made by the switch to full screen, so the next count belongs to the
    // resolution change alone.
    starts(hard);
    EXPECT_EQ(VORNIX_engine_set_3D_accelerator_resolution(1024, 768), 0);
    EXPECT_EQ(starts(hard), 1);
    EXPECT_EQ(VORNIX_3D_card_is_full_screen_mode(), 1);
    EXPECT_EQ(card3d_get_render_width(), 1024);
    EXPECT_EQ(mode_of_display(), "1024 x 768 x 16");
}

TEST_F(CardStart, TheLogWindowIsNotPaintedUnderAFullScreenCard) {
    card3d_use_device_for_tests(&hard);
    // The caption belongs to the log window record, so it is released before the record is
    // overwritten with a new one.
    log_window_free_caption();
    log_window = log_window_record{};
    log_window.visible = 1;
    log_window.target = 10;
    std::vector<std::string> painted;
    // The hook writes into a local vector, so it must be removed before this test returns.
    set_log_window_paint_hook([&](const log_window_display &d) { painted.push_back(d.text); });
    const auto captions = [&] {
        std::vector<std::string> out;
        // Cuts the percentage off: the last space before the percent sign ends the caption, so a
        // text such as "General 8%" gives "General".
        for (const std::string &text : painted) out.push_back(text.substr(0, text.rfind(' ', text.find('%'))));
        // Emptied on each look, so the next one shows just what was painted since.
        painted.clear();
        return out;
    };

    // Neither the full-screen start (its bitmaps go up without progress) nor a progress call paints.
    ASSERT_EQ(VORNIX_3D_card_set_full_screen_mode(800, 600), 0);
    // Under the full-screen card the value comes back unchanged and nothing is painted, while the
    // same kind of call returns 1 once the card is in a window.
    EXPECT_EQ(VORNIX_engine_set_log_window_progress(7), 7);
    // The message after the check is evaluated only on failure, when the list has an entry, so
    // reading its front is valid.
    EXPECT_TRUE(painted.empty()) << painted.front();

    // A windowed start shows its bitmaps' progress, then the resting caption, and minimises the window.
    ASSERT_EQ(VORNIX_3D_card_set_window_mode(), 0);
    EXPECT_EQ(captions(), (std::vector<std::string>{"3D Graphics card", "General"}));
    EXPECT_EQ(log_window.window, 0u);
    EXPECT_EQ(VORNIX_engine_set_log_window_progress(8), 1);
    EXPECT_EQ(captions(), (std::vector<std::string>{"General"}));

    // The hook goes first, so that destroying the window cannot call into the local vector. The
    // record is then reset for later tests.
    set_log_window_paint_hook(nullptr);
    destroy_log_window();
    log_window_free_caption();
    log_window = log_window_record{};
}

TEST_F(CardStart, NamingAnotherLibraryWhileTheCardRunsKeepsTheOneItsDeviceCameFrom) {
    VORNIX_3D_card_allow_software_emulation(1);
    ASSERT_EQ(VORNIX_3D_card_use(1), 0);
    // Changed while the card is running, so the name in the environment no longer matches the
    // library its device came from.
    setenv("VORNIX_CARD_LIBRARY", "/nonexistent/libvxcard.so", 1);
    // Lists the devices again, from the library still in use.
    EXPECT_EQ(VORNIX_3D_card_use_detailed(0, 0, 0, 0, 0, 0), -1) << "the machine's device is the software one";
    EXPECT_EQ(VORNIX_3D_card_use(0), 0) << "the device is released by the code that made it";
    vxtest::report_capture reports;
    // With the card off, the new name is the one looked up. No library is there, so this start
    // fails with the code for a missing library.
    EXPECT_EQ(VORNIX_3D_card_use(1), -1);
    EXPECT_NE(reports.text().find("0x81000004"), std::string::npos) << reports.text();
}

// The software device of the machine (OpenGL on the processor).
TEST_F(CardStart, TheSoftwareDeviceDrawsInTheDesktopsDepthAndFullScreenOntoTheDisplay) {
    VORNIX_3D_card_allow_software_emulation(1);
    struct row {
        int desktop_bits, picture_bits;
    };
    // A 24-bit desktop gets a 32-bit picture, while 16 and 32 keep their own depth.
    for (const row r : {row{16, 16}, row{24, 32}, row{32, 32}}) {
        vxp::display_host_set_mode({1024, 768, r.desktop_bits});
        ASSERT_EQ(VORNIX_3D_card_use(1), 0) << r.desktop_bits;
        EXPECT_TRUE(card3d.device->software());
        EXPECT_EQ(vxp::gl_colour_bits(), r.picture_bits) << r.desktop_bits;
        // Turned off so the next pass starts again and picks up its new desktop depth.
        VORNIX_3D_card_use(0);
    }

    // Full screen takes its depth from this setting, so it decides the last part of the mode
    // checked below.
    render_settings.card.requested_depth = 32;
    // The card is off after the loop, so this call starts it as well as choosing the mode.
    ASSERT_EQ(VORNIX_3D_card_set_full_screen_mode(640, 480), 0);
    EXPECT_EQ(mode_of_display(), "640 x 480 x 32");
    EXPECT_EQ(vxp::gl_colour_bits(), 32);
    const double location[3] = {10, 0, 0}, direction[3] = {-1, 0, 0};
    camera *cam = camera_init("viewer", 40, 30, 90, 0, 0, location, direction, 1);
    ASSERT_NE(cam, nullptr);
    // Pure red, a colour the filler below does not have.
    render_settings.background_rgb[0] = 255, render_settings.background_rgb[1] = 0, render_settings.background_rgb[2] = 0;
    // Fills the display with another colour first, so a pixel the frame fails to cover would keep
    // it and lower the count.
    vxp::display_picture().assign(vxp::display_picture().size(), 0x123456);
    ASSERT_EQ(card3d_before_each_render(window, cam), 0);
    card3d_after_each_render();
    const std::vector<std::uint32_t> &screen = vxp::display_picture();
    // One entry per pixel of the new mode, 307200 in all, and each of them must have turned red.
    ASSERT_EQ(screen.size(), 640u * 480u);
    EXPECT_EQ(std::count(screen.begin(), screen.end(), 0xFF0000u), static_cast<long>(screen.size()))
        << "the frame covers the display";
    free_camera(cam);
}

}  // namespace
