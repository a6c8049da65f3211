#pragma once
// Symbols of libvxplatform that its users (the engine, the editor, plug-ins, tests) may call.
#define VXP_API __attribute__((visibility("default")))
