/*
 * Keeps a working copy of the choice held in a driver list, offers it as three dependent lists of
 * text, and writes it back only on confirmation. A pick changes now_, resets the levels below it
 * from the selections stored in the driver list, and refills the items; ok then compares now_ with
 * old_. The free functions near the end turn an untyped pointer back into the model, so that the
 * platform's dialog can drive it through callbacks.
 */
#include "services/card/card_driver_dialog.h"

#include "vxplatform/choice_dialog.h"

namespace {
constexpr const char *windowed_item = "Windowed mode";
}

// Keeps a reference to the list, which must outlive the dialog and not be rebuilt meanwhile.
// Without a selected driver or device the fields concerned stay at -1.
card_driver_dialog::card_driver_dialog(card_driver_list &list) : list_(list) {
    now_.driver = list.selected_driver;
    if (card_driver *driver = card3d_selected_driver(list)) now_.device = driver->selected_device;
    if (card_device *device = card3d_selected_device(list)) {
        now_.mode = device->selected_mode;
        now_.windowed = device->windowed;
    }
    old_ = now_;
    fill();
}

const char *card_driver_dialog::caption() { return "Select New Direct3D Driver"; }

const char *card_driver_dialog::label(int list) {
    switch (list) {
    case driver_list: return "Driver:";
    case device_list: return "Device:";
    case mode_list: return "Mode:";
    default: return "";
    }
}

// Both indexes are checked, so the -1 of an unset choice gives null. The pointer leads into list_
// itself, which is how ok changes the real device.
card_device *card_driver_dialog::device_of(const choice &c) {
    if (c.driver < 0 || c.driver >= static_cast<int>(list_.drivers.size())) return nullptr;
    card_driver &driver = list_.drivers[static_cast<std::size_t>(c.driver)];
    if (c.device < 0 || c.device >= static_cast<int>(driver.devices.size())) return nullptr;
    return &driver.devices[static_cast<std::size_t>(c.device)];
}

// Reads renders_desktop_depth as stored, so card3d_refresh_desktop_flags must have run for the
// current desktop before the dialog is filled.
bool card_driver_dialog::windowed_offered() const {
    if (now_.driver < 0 || now_.driver >= static_cast<int>(list_.drivers.size())) return false;
    const card_driver &driver = list_.drivers[static_cast<std::size_t>(now_.driver)];
    if (now_.device < 0 || now_.device >= static_cast<int>(driver.devices.size())) return false;
    return driver.can_render_windowed && driver.primary &&
           driver.devices[static_cast<std::size_t>(now_.device)].renders_desktop_depth;
}

void card_driver_dialog::fill() {
    for (auto &items : items_) items.clear();
    for (const card_driver &driver : list_.drivers) items_[driver_list].push_back(driver.name);
    if (now_.driver >= 0 && now_.driver < static_cast<int>(list_.drivers.size()))
        for (const card_device &device : list_.drivers[static_cast<std::size_t>(now_.driver)].devices)
            items_[device_list].push_back(device.name);
    // The windowed item goes in before the modes and shifts them down by one row; chosen and
    // choose both allow for that shift.
    if (windowed_offered()) items_[mode_list].push_back(windowed_item);
    if (const card_device *device = device_of(now_))
        for (const card_mode &mode : device->modes) items_[mode_list].push_back(mode.name);
}

int card_driver_dialog::chosen(int list) const {
    switch (list) {
    case driver_list: return now_.driver;
    case device_list: return now_.device;
    // With the windowed item on offer, mode 2 stands in row 3, otherwise in row 2. A windowed
    // choice without that item has no row and gives -1.
    case mode_list: {
        const bool offered = windowed_offered();
        if (now_.windowed) return offered ? 0 : -1;
        return now_.mode < 0 ? -1 : now_.mode + (offered ? 1 : 0);
    }
    default: return -1;
    }
}

void card_driver_dialog::take_device() {
    const card_device *device = device_of(now_);
    now_.mode = device ? device->selected_mode : -1;
    now_.windowed = device && device->windowed;
}

void card_driver_dialog::choose(int list, int index) {
    // Checking against the items on show also keeps the indexes used below within list_.
    if (index < 0 || index >= static_cast<int>(items(list).size())) return;
    switch (list) {
    case driver_list:
        // Picking the current driver again must not throw away the device and mode already chosen
        // under it.
        if (index == now_.driver) return;
        now_.driver = index;
        now_.device = list_.drivers[static_cast<std::size_t>(index)].selected_device;
        take_device();
        break;
    case device_list:
        now_.device = index;
        take_device();
        break;
    case mode_list:
        if (windowed_offered()) {
            if (index == 0) {
                // now_.mode keeps its value, so the full screen mode is still stored along with
                // the windowed flag.
                now_.windowed = true;
                break;
            }
            --index;
        }
        now_.mode = index;
        now_.windowed = false;
        break;
    default: return;
    }
    fill();
}

int card_driver_dialog::ok() {
    if (now_ == old_) return 2;
    card_device *device = device_of(now_);
    if (!device) return 2;
    // Nothing in this class writes to list_ before this point, so a cancelled dialog has no choice
    // to undo.
    list_.selected_driver = now_.driver;
    list_.drivers[static_cast<std::size_t>(now_.driver)].selected_device = now_.device;
    device->selected_mode = now_.mode;
    device->windowed = now_.windowed;
    return 1;
}

namespace {
card_driver_dialog &model_of(void *model) { return *static_cast<card_driver_dialog *>(model); }
const char *label_of(void *, int list) { return card_driver_dialog::label(list); }
int count_of(void *model, int list) { return static_cast<int>(model_of(model).items(list).size()); }
const char *item_of(void *model, int list, int index) {
    // The text belongs to items_ and lasts until the next choice refills it; an index out of range
    // gives an empty string.
    const auto &items = model_of(model).items(list);
    return index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(index)].c_str() : "";
}
int chosen_of(void *model, int list) { return model_of(model).chosen(list); }
void choose_in(void *model, int list, int index) { model_of(model).choose(list, index); }
}  // namespace

int card3d_show_driver_dialog(card_driver_list &list, bool windowed, int desktop_depth) {
    if (!card3d_selected_driver(list)) return -1;
    // The flags and the windowed state must be set before the model is built: its constructor
    // fills the mode list from the first and takes the second into old_, so that state alone does
    // not count as a change. Both stay in the list after a cancel.
    card3d_refresh_desktop_flags(list, desktop_depth);
    if (card_device *device = card3d_selected_device(list)) device->windowed = windowed;
    card_driver_dialog model(list);
    vxp_choice_dialog dialog{card_driver_dialog::caption(), card_driver_dialog::list_count, &model, label_of,
                             count_of, item_of, chosen_of, choose_in};
    if (vxp_show_choice_dialog(&dialog) != VXP_ANSWER_OK) return 2;
    return model.ok();
}
