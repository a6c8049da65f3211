#pragma once
// "card3d.txt" in the log folder: what the card's device offers, written once (a file already there
// is left as it is, so deleting it makes the next start write it again).
#include "vxplatform/card.h"

// True when the file was written now.
bool card3d_write_caps_file(const vxcard::device_caps &caps, const char *device_name);
