#pragma once
// The engine calls of the cameras, tracks and backgrounds that adapt: the silent background check
// and the six-value reads of a camera. The plain calls are generated from the table of exports.
#include "braxel_calls.h"

namespace braxel::engine {

// 1 for a live background, else 0; never a message.
int is_background(handle h);

}  // namespace braxel::engine
