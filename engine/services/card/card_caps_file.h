#pragma once
// "card3d.txt" in the log folder: what the card's device offers, written once (a file already there
// is left as it is, so deleting it makes the next start write it again). Its fields and flags keep
// the file's established layout; each holds what the device offers through the card layer, and 0
// where the device has nothing that matches.
#include "vxplatform/card.h"

// True when the file was written now. NULL caps (no description of the device) write
// "No capabilities"; `software` says that the device draws on the processor, in system memory.
bool card3d_write_caps_file(const vxcard::device_caps *caps, bool software);
