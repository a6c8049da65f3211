/*
 * Checks the platform services that programs call in place of a desktop system's own: message
 * boxes, beeps, the clock, key states, the key store, folders and windows. Much of their state is
 * shared by the whole process, so a test first clears it, compares against a count taken at its
 * start, or works inside a scoped object such as a recorder or a fake clock. Boxes go through one
 * current handler, and the headless box on standard error answers when there is none or when it
 * throws.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/scratch_dir.h"
#include "vxplatform/clock.h"
#include "vxplatform/folders.h"
#include "vxplatform/keys.h"
#include "vxplatform/keystore.h"
#include "vxplatform/messages.h"
#include "vxplatform/sound.h"
#include "vxplatform/windows.h"

namespace {

TEST(MessageBoxes, RecorderSeesEveryBoxAndAnswersIt) {
    vxp::box_recorder recorder(vxp::box_cancel);
    vxp::box_request r{"text\nline two", "Caption", vxp::box_icon::warning, vxp::box_buttons::ok_cancel, true};
    EXPECT_EQ(vxp::show_box(r), vxp::box_cancel);
    ASSERT_EQ(recorder.boxes().size(), 1u);
    EXPECT_EQ(recorder.boxes()[0].text, "text\nline two");
    EXPECT_EQ(recorder.boxes()[0].caption, "Caption");
    EXPECT_TRUE(recorder.boxes()[0].system_modal);
}

TEST(MessageBoxes, HeadlessDefaultAnswersOkWithOneLineOnStandardError) {
    testing::internal::CaptureStderr();
    int answer = vxp::show_box({"a\nb", "Warning", vxp::box_icon::warning, vxp::box_buttons::ok, true});
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, vxp::box_ok);
    EXPECT_EQ(err, "[warning box] Warning: a\\nb\n");
}

// Each recorder puts back the handler it found, so recorders have to end in the reverse order of
// their creation. The outer one holds a single box at the end because the inner one passed nothing
// on.
TEST(MessageBoxes, RecordersNestAndRestoreTheOuterHandler) {
    vxp::box_recorder outer;
    {
        vxp::box_recorder inner;
        vxp::show_box({"inner", "c"});
        EXPECT_EQ(inner.boxes().size(), 1u);
    }
    vxp::show_box({"outer", "c"});
    ASSERT_EQ(outer.boxes().size(), 1u);
    EXPECT_EQ(outer.boxes()[0].text, "outer");
}

TEST(MessageBoxes, AHandlerThatThrowsFallsBackToTheHeadlessBox) {
    // The handler throws an int, so a fallback that caught only std::exception would miss it. The
    // previous handler is kept and put back by hand, as no recorder does it here.
    vxp::box_handler previous = vxp::set_box_handler([](const vxp::box_request &) -> int { throw 42; });
    testing::internal::CaptureStderr();
    int answer = vxp::show_box({"text", "Caption", vxp::box_icon::warning, vxp::box_buttons::ok, true});
    std::string err = testing::internal::GetCapturedStderr();
    vxp::set_box_handler(std::move(previous));
    EXPECT_EQ(answer, vxp::box_ok);
    EXPECT_EQ(err, "[warning box] Caption: text\n");
}

TEST(Beeps, AreCounted) {
    vxp::reset_beep_counts();
    vxp::beep_tone(200, 50);
    vxp::beep_default();
    vxp::beep_default();
    EXPECT_EQ(vxp::get_beep_counts().tones, 1u);
    EXPECT_EQ(vxp::get_beep_counts().default_beeps, 2u);
}

// Sleeping moves the fake time at once: 5000 + 10 slept + 5 advanced gives 5015. Only the 10
// counts as slept.
TEST(Clock, FakeClockMovesOnlyWhenToldOrSleptOn) {
    vxp::fake_clock clock(5000);
    EXPECT_EQ(vxp::tick_count(), 5000u);
    vxp::sleep_ms(10);
    clock.advance(5);
    EXPECT_EQ(vxp::tick_count(), 5015u);
    EXPECT_EQ(clock.total_slept(), 10u);
}

TEST(Clock, RealClockIsMonotonic) {
    std::uint32_t a = vxp::tick_count();
    vxp::sleep_ms(2);
    // Two milliseconds of sleep cross at least one tick, wherever within a tick the first reading
    // fell.
    EXPECT_GE(vxp::tick_count() - a, 1u);
}

TEST(Keys, DownAndPressedSinceLastQuery) {
    vxp::clear_keys();
    EXPECT_EQ(vxp::async_key_state(vxp::key_up), 0);
    vxp::set_key_down(vxp::key_up, true);
    // Bit 0x8000 says the key is down now and bit 0x0001 that it was pressed since the last query.
    // Reading clears the low bit, so the next call gives 0x8000. The mask keeps a sign-extended
    // result comparable.
    EXPECT_EQ(vxp::async_key_state(vxp::key_up) & 0xFFFF, 0x8001);
    EXPECT_EQ(vxp::async_key_state(vxp::key_up) & 0xFFFF, 0x8000);
    vxp::set_key_down(vxp::key_up, false);
    EXPECT_EQ(vxp::async_key_state(vxp::key_up), 0);
    // Key codes outside the table answer 0, as a key that is up does.
    EXPECT_EQ(vxp::async_key_state(-1), 0);
    EXPECT_EQ(vxp::async_key_state(1000), 0);
}

TEST(KeyStore, KeepsValuesAcrossReadsWithCaseFreeKeys) {
    vxtest::scratch_home home;
    EXPECT_FALSE(vxp::key_store_get("Software\\VORNIX\\X", "a").has_value());
    // The newline, the equals sign and the backslash all have a meaning in a file of name=value
    // lines, so they must be escaped to come back unchanged.
    ASSERT_TRUE(vxp::key_store_set("Software\\VORNIX\\X", "Name", "line1\nline2=\\end"));
    ASSERT_TRUE(vxp::key_store_set("Software\\VORNIX\\X\\Sub", "other", "v"));
    EXPECT_EQ(vxp::key_store_get("software/vornix/x", "NAME").value_or("?"), "line1\nline2=\\end");
    EXPECT_TRUE(vxp::key_store_delete_value("Software\\VORNIX\\X", "name"));
    EXPECT_FALSE(vxp::key_store_get("Software\\VORNIX\\X", "name").has_value());
    // Deleting a key takes its subkeys with it: the value under X\\Sub is gone although only X was
    // named.
    EXPECT_TRUE(vxp::key_store_delete_key("Software\\VORNIX\\X"));
    EXPECT_FALSE(vxp::key_store_get("Software\\VORNIX\\X\\Sub", "other").has_value());
}

TEST(Folders, SystemFolderFollowsStateHomeAndIsCreated) {
    vxtest::scratch_home home;
    std::string folder = vxp::system_folder();
    EXPECT_EQ(folder, home.state_folder());
    EXPECT_TRUE(vxtest::file_exists(folder));
    EXPECT_EQ(vxp::last_resort_folder(), "/tmp");
}

TEST(Windows, LifeOfAWindow) {
    int before = vxp::live_window_count();
    vxp::window_id w = vxp::create_window({"cls", "title", 1, 2, 300, 200, false, 0});
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(vxp::is_window(w));
    vxp::window_state s;
    ASSERT_TRUE(vxp::get_window(w, s));
    EXPECT_EQ(s.title, "title");
    EXPECT_EQ(s.width, 300);
    EXPECT_FALSE(s.visible);
    EXPECT_FALSE(s.host_owned);
    EXPECT_TRUE(vxp::show_window(w, true));
    EXPECT_TRUE(vxp::set_window_title(w, "new"));
    // A negative size is clamped, so the width of -3 is stored as 0 while the height of 40 is
    // kept.
    EXPECT_TRUE(vxp::move_window(w, 5, 6, -3, 40));
    // The state is a copy taken at the call and has to be fetched again after each change.
    ASSERT_TRUE(vxp::get_window(w, s));
    EXPECT_TRUE(s.visible);
    EXPECT_EQ(s.title, "new");
    EXPECT_EQ(s.width, 0);
    EXPECT_EQ(s.height, 40);
    EXPECT_FALSE(s.minimized);
    EXPECT_TRUE(vxp::minimize_window(w, true));
    ASSERT_TRUE(vxp::get_window(w, s));
    EXPECT_TRUE(s.minimized);
    EXPECT_EQ(s.height, 40) << "the size is kept for the restore";
    EXPECT_TRUE(vxp::maximize_window(w));
    ASSERT_TRUE(vxp::get_window(w, s));
    EXPECT_FALSE(s.minimized);
    EXPECT_TRUE(vxp::destroy_window(w));
    // Calls on a destroyed window's id report false and have no other effect the caller must
    // handle.
    EXPECT_FALSE(vxp::minimize_window(w, true));
    EXPECT_FALSE(vxp::is_window(w));
    EXPECT_FALSE(vxp::show_window(w, true));
    EXPECT_EQ(vxp::live_window_count(), before);
    vxp::window_id again = vxp::register_host_window({"viewport", "", 0, 0, 10, 10, true, 0});
    EXPECT_NE(again, w) << "ids are never reused";
    ASSERT_TRUE(vxp::get_window(again, s));
    EXPECT_TRUE(s.host_owned);
    EXPECT_FALSE(vxp::is_window(0));
}

}  // namespace
