#pragma once
// The library's classes, as the factory makes them.
#include <vector>

#include "hobrin/interfaces.h"

namespace hobrin {

using vxp::automation::interface_info;
using vxp::automation::member_info;
using vxp::automation::vt;

constexpr int kFirstService = 607;
// The host interface's engine mirror: positions 45 to the end.
constexpr int kFirstEngineMirror = 45;

// The forward of a facade member to the host member of its name (the table's thunk of every
// editor service, and of every engine member to come).
status forward_thunk(vxp::automation::object &self, std::vector<Value> &arguments, Value &result,
                     const member_info &info);

vxp::automation::object *new_plugin_framework();
vxp::automation::object *new_multiple_selection();
vxp::automation::object *new_undo_stack();
vxp::automation::object *new_empty_plug();
vxp::automation::object *new_empty_host();
vxp::automation::object *new_empty_action();

// A member of a class with empty bodies, answered from its table row: the arguments are checked
// and left as they are, the result is the zero of its kind.
status answer_empty(const member_info &info, std::vector<Value> &arguments, Value &result);

}  // namespace hobrin
