#pragma once
// The driver selection dialog: three lists (drivers, the chosen driver's devices, the chosen device's
// modes, with "Windowed mode" first where the device can draw in a window on the desktop) over the
// driver list, shown by the host (headless: Cancel). OK takes the new choice only when it differs.
#include <string>
#include <vector>

#include "services/card/card_drivers.h"

class card_driver_dialog {
public:
    enum list_kind { driver_list = 0, device_list = 1, mode_list = 2, list_count = 3 };

    // Starts from the list's current driver, device, mode and windowed flag.
    explicit card_driver_dialog(card_driver_list &list);

    static const char *caption();
    static const char *label(int list);
    const std::vector<std::string> &items(int list) const { return items_[list < 0 || list > 2 ? 0 : list]; }
    int chosen(int list) const;
    // The user picks an item: the lists after it are filled again from the new choice.
    void choose(int list, int index);
    // OK: 1 when the choice changed (it becomes the list's selection), else 2 (as Cancel).
    int ok();

    struct choice {
        int driver = -1, device = -1, mode = -1;
        bool windowed = false;
        bool operator==(const choice &) const = default;
    };
    const choice &current() const { return now_; }

private:
    bool windowed_offered() const;
    void take_device();
    void fill();
    card_device *device_of(const choice &c);

    card_driver_list &list_;
    choice old_, now_;
    std::vector<std::string> items_[list_count];
};

// Shows the dialog for the selected driver with the selected device's windowed flag set to
// `windowed`: 1 when the user confirmed a new choice, 2 otherwise, -1 with no driver selected.
int card3d_show_driver_dialog(card_driver_list &list, bool windowed, int desktop_depth);
