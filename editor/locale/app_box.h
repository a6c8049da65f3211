#pragma once
// A box with the program's title, shown as every box is: through the platform's one box, which
// holds its text to the size of a screen and which the editor's handler shows as plain text.
#include <string>

#include <vxplatform/messages.h>

namespace braxel {

// The answer (vxp::box_ok ...) of a box titled with the program's name.
int app_box(const std::string &text, vxp::box_icon icon, vxp::box_buttons buttons = vxp::box_buttons::ok);

}  // namespace braxel
