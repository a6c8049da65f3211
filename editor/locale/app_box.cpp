/*
 * Shows a box titled with the locale's AppTitle, read anew on each call, and returns its answer.
 */
#include "locale/app_box.h"

#include "locale/locale_resources.h"

namespace braxel {

int app_box(const std::string &text, vxp::box_icon icon, vxp::box_buttons buttons) {
    vxp::box_request box;
    box.text = text;
    box.caption = app_locale().AppTitle;
    box.icon = icon;
    box.buttons = buttons;
    return vxp::show_box(box);
}

}  // namespace braxel
