// The driver list: which devices and modes enumeration keeps, the selection passes, the choice of a
// full-screen mode, and the driver dialog's lists and OK/Cancel rules.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "services/card/card_driver_dialog.h"
#include "services/card/card_drivers.h"
#include "services/card/card_errors.h"
#include "vxplatform/choice_dialog.h"

namespace {

using kind = card_device_kind;

// The default depths let a device render every 16-, 24- and 32-bit mode, so a test lists depths
// only when it wants modes filtered out.
card_found_device found(const std::string &name, kind k, std::vector<int> depths = {16, 24, 32}) {
    card_found_device d;
    d.name = name;
    d.kind = k;
    d.depths = std::move(depths);
    return d;
}

// Here `windowed` is what the driver claims it can do. Whether a device ends up windowed is
// decided later by the list builder, from the desktop's depth and from whether the driver is the
// primary one.
card_found_driver driver_of(const std::string &name, bool primary, bool windowed, std::vector<card_found_device> devices,
                            std::vector<card_mode> modes) {
    card_found_driver d;
    d.name = name;
    d.primary = primary;
    d.can_render_windowed = windowed;
    d.devices = std::move(devices);
    d.modes = std::move(modes);
    return d;
}

// Each mode goes through card3d_make_mode, so it carries the name the engine builds, such as "640
// x 480 x 16", and the tests can compare modes by name.
std::vector<card_mode> modes(std::initializer_list<std::array<int, 3>> list) {
    std::vector<card_mode> out;
    for (const auto &m : list) out.push_back(card3d_make_mode(m[0], m[1], m[2]));
    return out;
}

// Keeps the order of the device's modes, so comparing the result checks which modes were kept and
// also their order.
std::vector<std::string> names(const card_device &device) {
    std::vector<std::string> out;
    for (const card_mode &m : device.modes) out.push_back(m.name);
    return out;
}

// The second argument of card3d_build_driver_list is the desktop's depth, 16 bits here. The three
// drivers cover a primary one, a secondary one, and one that must vanish.
TEST(CardDriverList, EnumerationKeepsTheModesADeviceRendersAndDropsWhatCannotBeUsed) {
    // One mode for each rule: an 8-bit mode to be dropped, 16- and 32-bit modes to be matched
    // against a device's depths, and a 15-bit mode that every device keeps.
    const auto display = modes({{640, 480, 8}, {640, 480, 16}, {800, 600, 16}, {1024, 768, 32}, {320, 200, 15}});
    const std::vector<card_found_driver> found_drivers = {
        driver_of("Primary", true, true,
                  {found("Emulation", kind::emulation), found("Sixteen", kind::hardware, {16}),
                   found("ThirtyTwo", kind::hardware, {32}), found("TwentyFour", kind::hardware, {24})},
                  display),
        driver_of("Added", false, true,
                  {found("Added software", kind::emulation), found("Added card", kind::hardware, {16})}, display),
        driver_of("Empty", false, true, {found("Nothing", kind::hardware, {24})}, modes({{640, 480, 16}})),
    };
    card_driver_list list;
    ASSERT_EQ(card3d_build_driver_list(found_drivers, 16, list), 0u);

    // "Empty" offers only 640 x 480 x 16 and its device renders only 24 bits, so no mode is left
    // for the device and no device for the driver.
    ASSERT_EQ(list.drivers.size(), 2u) << "a driver whose devices render none of its modes is left out";
    const card_driver &primary = list.drivers[0];
    // "TwentyFour" survives although the display has no 24-bit mode: the unchecked 320 x 200 x 15
    // is enough to keep it.
    ASSERT_EQ(primary.devices.size(), 4u);
    // 8-bit modes never; depths other than 16, 24 and 32 are not checked.
    EXPECT_EQ(names(primary.devices[0]),
              (std::vector<std::string>{"640 x 480 x 16", "800 x 600 x 16", "1024 x 768 x 32", "320 x 200 x 15"}));
    // The depths {16} drop 1024 x 768 x 32 but not the 15-bit mode. The next device, with {32},
    // shows the opposite cut.
    EXPECT_EQ(names(primary.devices[1]), (std::vector<std::string>{"640 x 480 x 16", "800 x 600 x 16", "320 x 200 x 15"}));
    EXPECT_EQ(names(primary.devices[2]), (std::vector<std::string>{"1024 x 768 x 32", "320 x 200 x 15"}));
    EXPECT_EQ(primary.devices[1].selected_mode, 0) << "640 x 480 x 16 when there is one";
    EXPECT_EQ(primary.devices[2].selected_mode, 0) << "else the first mode";
    // A window needs a mode of the desktop's depth; on the primary driver such a device starts windowed.
    EXPECT_TRUE(primary.devices[0].can_render_windowed && primary.devices[0].windowed);
    // Its modes are 32 and 15 bits deep and the desktop is 16, so it cannot have a window even
    // though its driver claims windowed rendering.
    EXPECT_FALSE(primary.devices[2].can_render_windowed || primary.devices[2].windowed);

    const card_driver &added = list.drivers[1];
    ASSERT_EQ(added.devices.size(), 1u) << "a secondary driver's software device is skipped";
    EXPECT_EQ(added.devices[0].name, "Added card");
    EXPECT_TRUE(added.devices[0].can_render_windowed);
    EXPECT_FALSE(added.devices[0].windowed) << "only the primary driver's devices start windowed";
    // The index counts the devices that were kept: "Added card" was second in the input and is 0
    // here because the software device before it was skipped.
    EXPECT_EQ(added.selected_device, 0);

    EXPECT_EQ(list.selected_driver, 0);
    // The default selection: the first hardware device that draws in a window on a 16-bit desktop.
    EXPECT_EQ(primary.selected_device, 1);
    // No device of the reference kind was among the input.
    EXPECT_FALSE(list.reference_seen);
}

// Driver and device names are cut separately: 60 characters go in and 39 come out for both.
TEST(CardDriverList, NamesAreBoundedToTheirFields) {
    card_driver_list list;
    const std::string longer(60, 'n');
    ASSERT_EQ(card3d_build_driver_list({driver_of(longer, true, true, {found(longer, kind::hardware)},
                                                  modes({{640, 480, 16}}))},
                                       16, list),
              0u);
    EXPECT_EQ(list.drivers[0].name.size(), 39u);
    EXPECT_EQ(list.drivers[0].devices[0].name.size(), 39u);
}

// A primary driver with the emulation device and a card that renders only 32 bits, and an added
// card on a secondary driver that cannot draw in a window.
card_driver_list selection_fixture(int desktop_depth) {
    // The depth of the desktop decides who can draw in a window. At 16 bits only the emulation
    // device can, through 640 x 480 x 16; at 32 bits the card can as well, through 800 x 600 x 32.
    // The added card never can, since its driver does not render windowed.
    const auto display = modes({{640, 480, 16}, {800, 600, 32}});
    card_driver_list list;
    card3d_build_driver_list(
        {driver_of("Primary", true, true, {found("Emulation", kind::emulation), found("Card", kind::hardware, {32})},
                   display),
         driver_of("Added", false, false, {found("Added card", kind::hardware, {16})}, display)},
        desktop_depth, list);
    return list;
}

TEST(CardDriverList, SelectionPassesPreferHardwareAndWindows) {
    // `code` is the expected return value, 0 for success. `device` and `windowed` describe the
    // selection afterwards, which is checked for the failing row too.
    struct row {
        int flags, desktop;
        std::uint32_t code;
        const char *device;
        bool windowed;
    };
    // With no flags a window outranks hardware: at 16 bits the card could only run full screen, so
    // emulation in a window wins. Once windows are ruled out, hardware is preferred again and the
    // card is taken full screen.
    const row rows[] = {
        {0, 16, 0, "Emulation", true},             // no card draws 16 bits in a window: software in a window
        {0, 32, 0, "Card", true},                  // hardware in a window
        {card_select_no_hardware, 32, 0, "Emulation", true},
        {card_select_no_window, 16, 0, "Card", false},  // hardware full screen
        {card_select_no_hardware | card_select_no_window, 16, 0, "Emulation", false},
        {card_select_emulation, 32, 0, "Emulation", true},
        {card_select_primary, 16, 0, "Card", false},
        {card_select_secondary, 16, 0, "Added card", false},
        {card_select_reference, 16, card_error::no_device_of_kind, "Card", false},  // unchanged
    };
    // Selecting writes to the list, so each row builds a fresh one and no row depends on the row
    // before.
    for (const row &r : rows) {
        card_driver_list list = selection_fixture(r.desktop);
        // Start from another choice so that every pass is seen to choose.
        list.selected_driver = 0;
        list.drivers[0].selected_device = 1;
        EXPECT_EQ(card3d_select_driver(list, r.flags, r.desktop), r.code) << r.flags;
        // A failed pass must leave the earlier selection standing, so a device is expected even in
        // the row that returns an error.
        const card_device *device = card3d_selected_device(list);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->name, r.device) << "flags " << r.flags << ", desktop " << r.desktop;
        EXPECT_EQ(device->windowed, r.windowed) << "flags " << r.flags << ", desktop " << r.desktop;
    }
}

// Three failures are told apart by what enumeration came across: no device at all, devices that
// fit no mode, and the same with a reference device among them.
TEST(CardDriverList, NothingToSelectNamesWhatWasSeen) {
    // Devices seen but none usable: each renders none of the display's modes.
    const auto display = modes({{640, 480, 16}});
    struct row {
        std::vector<card_found_device> devices;
        std::uint32_t code;
    };
    // The display has only a 16-bit mode, so the depths {32} and {24} leave every device in these
    // rows without a mode.
    const row rows[] = {
        {{}, card_error::enumeration_failed},
        {{found("Card", kind::hardware, {32})}, card_error::no_compatible_devices},
        {{found("Card", kind::hardware, {32}), found("Exact", kind::reference, {24})}, card_error::no_compatible_3d_devices},
    };
    for (const row &r : rows) {
        card_driver_list list;
        EXPECT_EQ(card3d_build_driver_list({driver_of("Primary", true, true, r.devices, display)}, 16, list), r.code);
        // After a failed build there is no selection to follow, and callers get a null pointer
        // that they must test for.
        EXPECT_EQ(card3d_selected_device(list), nullptr);
    }
}

// Nearness is the difference between width times height, not between the sides, and only modes of
// the requested depth compete.
TEST(CardDriverList, FullScreenTakesTheExactModeElseTheNearestAreaOfThatDepth) {
    card_device device;
    // The areas are 307200, 480000, 786432 and 479700 for the 16-bit modes. 900 x 533 lies just
    // 300 below 800 x 600, which makes the close cases possible: 810 x 610 is 494100, so 14100
    // from the one and 14400 from the other.
    device.modes = modes({{640, 480, 16}, {800, 600, 16}, {1024, 768, 16}, {900, 533, 16}, {1280, 1024, 32}});
    struct row {
        int width, height, bits;
        bool changed;
        const char *mode;
    };
    // `changed` is false in two different cases, when the best mode is already selected and when
    // the depth has no mode at all. The return value alone does not tell them apart.
    const row rows[] = {
        {640, 480, 16, false, "640 x 480 x 16"},     // already the mode
        {800, 600, 16, true, "800 x 600 x 16"},
        {810, 610, 16, true, "800 x 600 x 16"},
        {1000, 700, 16, true, "1024 x 768 x 16"},    // 86432 from 1024 x 768, 220000 from 800 x 600
        {800, 600, 32, true, "1280 x 1024 x 32"},    // the only 32-bit mode, however far
        {479850, 1, 16, true, "800 x 600 x 16"},     // 150 from both 800 x 600 and 900 x 533: the first
        {640, 480, 24, false, "640 x 480 x 16"},     // no 24-bit mode: nothing changes
        {20000, 20000, 16, true, "1024 x 768 x 16"}, // far beyond every mode: the largest of that depth
    };
    for (const row &r : rows) {
        // Every row starts from 640 x 480 x 16, otherwise `changed` would depend on the mode the
        // previous row left behind.
        device.selected_mode = 0;
        EXPECT_EQ(card3d_choose_display_mode(device, r.width, r.height, r.bits), r.changed)
            << r.width << " x " << r.height << " x " << r.bits;
        EXPECT_EQ(device.modes[static_cast<std::size_t>(device.selected_mode)].name, r.mode)
            << r.width << " x " << r.height << " x " << r.bits;
    }
}

class CardDriverDialog : public ::testing::Test {
protected:
    card_driver_list list;
    // Both primary devices render both modes. "Card" comes first and is hardware that can draw in
    // a window on this 16-bit desktop, so it is the selected device and starts windowed; the
    // dialog tests count on that.
    void SetUp() override {
        const auto display = modes({{640, 480, 16}, {800, 600, 16}});
        ASSERT_EQ(card3d_build_driver_list(
                      {driver_of("Primary", true, true, {found("Card", kind::hardware), found("Emulation", kind::emulation)},
                                 display),
                       driver_of("Added", false, true, {found("Added card", kind::hardware)}, display)},
                      16, list),
                  0u);
    }
    // The registered host data is a local variable of the test, so the callback must be removed
    // before a later test can reach a pointer to a dead object.
    void TearDown() override { vxp_set_choice_dialog_callback(nullptr, nullptr); }
};

// The lists depend on each other from left to right: the driver decides the devices, and the
// device decides the modes.
TEST_F(CardDriverDialog, ListsFollowTheChoicesAndWindowedModeComesFirstWhereOffered) {
    card3d_refresh_desktop_flags(list, 16);
    card_driver_dialog dialog(list);
    using d = card_driver_dialog;
    EXPECT_EQ(dialog.items(d::driver_list), (std::vector<std::string>{"Primary", "Added"}));
    EXPECT_EQ(dialog.items(d::device_list), (std::vector<std::string>{"Card", "Emulation"}));
    // With "Windowed mode" at item 0, the items are shifted by one against the device's modes:
    // item 2 is modes[1], 800 x 600 x 16.
    EXPECT_EQ(dialog.items(d::mode_list), (std::vector<std::string>{"Windowed mode", "640 x 480 x 16", "800 x 600 x 16"}));
    EXPECT_EQ(dialog.chosen(d::mode_list), 0) << "windowed";

    dialog.choose(d::mode_list, 2);
    EXPECT_EQ(dialog.chosen(d::mode_list), 2);
    // Picking a full-screen mode also clears the windowed flag of the current device.
    EXPECT_FALSE(dialog.current().windowed);

    // Another driver takes its own device and mode; a secondary driver offers no window.
    dialog.choose(d::driver_list, 1);
    EXPECT_EQ(dialog.items(d::device_list), (std::vector<std::string>{"Added card"}));
    // Without the window entry there is no shift, so item 0 is modes[0] here. Code that turns an
    // item into a mode has to know which of the two layouts applies.
    EXPECT_EQ(dialog.items(d::mode_list), (std::vector<std::string>{"640 x 480 x 16", "800 x 600 x 16"}));
    EXPECT_EQ(dialog.chosen(d::mode_list), 0);

    dialog.choose(d::driver_list, 0);
    // "Card" was switched to full screen above, yet "Emulation" still shows item 0, so the
    // windowed choice is kept for each device and not for the whole dialog.
    dialog.choose(d::device_list, 1);
    EXPECT_EQ(dialog.chosen(d::device_list), 1);
    EXPECT_EQ(dialog.chosen(d::mode_list), 0) << "the emulation device's own windowed flag";
    dialog.choose(d::mode_list, 7);  // no such item: nothing changes
    EXPECT_EQ(dialog.chosen(d::mode_list), 0);
}

// ok() returns 1 when the selection differs from the one the dialog opened with, and 2, the same
// answer as Cancel, when it does not.
TEST_F(CardDriverDialog, OkTakesAChangedChoiceOnly) {
    using d = card_driver_dialog;
    {
        card_driver_dialog dialog(list);
        EXPECT_EQ(dialog.ok(), 2) << "nothing changed";
    }
    {
        card_driver_dialog dialog(list);
        dialog.choose(d::device_list, 1);
        // What counts is where the choices end up, not whether anything was clicked on the way.
        dialog.choose(d::device_list, 0);
        EXPECT_EQ(dialog.ok(), 2) << "changed and changed back";
    }
    card_driver_dialog dialog(list);
    dialog.choose(d::device_list, 1);
    // Item 2 is 800 x 600 x 16 because the window entry comes first, and choosing it takes the
    // emulation device out of its window.
    dialog.choose(d::mode_list, 2);
    EXPECT_EQ(dialog.ok(), 1);
    // The result is read from the list and not from the dialog, which shows that ok() wrote the
    // choice back.
    const card_device *device = card3d_selected_device(list);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->name, "Emulation");
    EXPECT_EQ(device->modes[static_cast<std::size_t>(device->selected_mode)].name, "800 x 600 x 16");
    EXPECT_FALSE(device->windowed);
}

// A host that picks an item by its text in one list, then answers.
struct scripted_host {
    // The first three members are the script the host follows; the last two record what the dialog
    // showed it.
    int list;
    std::string item;
    int answer;
    std::vector<std::string> labels;
    std::string caption;
};

// A host sees the dialog only through function pointers that take the model, so the script works
// by item text and needs no knowledge of the dialog class. If no item matches, it chooses nothing
// and simply answers.
int scripted(void *user, const vxp_choice_dialog *dialog) {
    auto &host = *static_cast<scripted_host *>(user);
    host.caption = dialog->caption;
    for (int i = 0; i < dialog->list_count; ++i) host.labels.push_back(dialog->label(dialog->model, i));
    for (int i = 0; i < dialog->item_count(dialog->model, host.list); ++i)
        if (host.item == dialog->item(dialog->model, host.list, i)) dialog->choose(dialog->model, host.list, i);
    return host.answer;
}

TEST_F(CardDriverDialog, TheHostShowsItAndHeadlessItIsCancelled) {
    // No callback is registered yet, so the call comes back at once with the Cancel answer instead
    // of waiting for someone.
    EXPECT_EQ(card3d_show_driver_dialog(list, false, 16), 2) << "no host: Cancel";
    EXPECT_EQ(card3d_selected_device(list)->name, "Card");

    // The host does pick "Emulation" before cancelling. That "Card" is still selected afterwards
    // shows that choices stay in the dialog until OK.
    scripted_host cancel{card_driver_dialog::device_list, "Emulation", VXP_ANSWER_CANCEL, {}, ""};
    vxp_set_choice_dialog_callback(scripted, &cancel);
    EXPECT_EQ(card3d_show_driver_dialog(list, true, 16), 2);
    EXPECT_EQ(card3d_selected_device(list)->name, "Card");
    EXPECT_EQ(cancel.caption, "Select New Direct3D Driver");
    EXPECT_EQ(cancel.labels, (std::vector<std::string>{"Driver:", "Device:", "Mode:"}));

    // OK with a changed mode returns 1, and the full-screen pick reaches the list as a cleared
    // windowed flag.
    scripted_host ok{card_driver_dialog::mode_list, "800 x 600 x 16", VXP_ANSWER_OK, {}, ""};
    vxp_set_choice_dialog_callback(scripted, &ok);
    EXPECT_EQ(card3d_show_driver_dialog(list, true, 16), 1);
    EXPECT_FALSE(card3d_selected_device(list)->windowed);

    // A list without a selected driver gives -1 even though a host is still registered and would
    // answer OK.
    card_driver_list empty;
    EXPECT_EQ(card3d_show_driver_dialog(empty, true, 16), -1) << "no driver selected";
}

}  // namespace
