#pragma once
// The bridge from the host's engine mirror to the engine: each mirror member (positions 45 to 614 of
// the host interface) calls one export with the plug-in's arguments and hands back its result. The
// plug-in host composes it into its host object; the bridge keeps no state and is the only code
// that serves plug-ins from the exports.
//
// One call: the export is bound (53, 453 as the editor's binding raises them, retried at every
// call until it binds); the arrays are checked from the last to the first (9 when one is missing,
// has other than one dimension, lacks index 0 or any element from 0 that the export uses; nothing
// is called or written then); the numbers, texts (UTF-8 copies, a null text as NULL) and arrays
// are copied in; the export is called; what it wrote into by-reference numbers, text buffers and
// arrays is copied back into the caller's variables; the result is handed back: a text up to its
// NUL (NULL as ""), an address as an id of the address table (vxp::automation::address_id), the
// palette and file-buffer addresses narrowed to their low 16 and 8 bits (the file buffer is freed
// at once). No member traps an engine failure, checks a handle or repaints.
#include <cstdint>
#include <vector>

#include <vxplatform/automation.h>

namespace braxel::engine {

class EngineBridge {
public:
    static constexpr int first_position = 45;
    static constexpr int last_position = 614;

    // Calls the mirror member at `position` with `arguments` (in its order, by-reference ones and
    // arrays as references to the caller's values). ok, or a failure with the error record set.
    vxp::automation::status call(int position, std::vector<vxp::automation::value> &arguments,
                                 vxp::automation::value &result) const;

    // The same call when it can neither fail nor convert: the export bound, the right number of
    // arguments, each a Long or Double by value or an array of at most 16 Doubles where the member
    // takes that. True then, with `outcome` as `call` would answer and the same writes and result.
    // False otherwise, before anything is read into the export or written (the host's
    // hobrin::EngineCalls; `call` then makes the call, every error with its usual number and text).
    bool call_directly(int position, std::vector<vxp::automation::value> &arguments, vxp::automation::value &result,
                       vxp::automation::status &outcome) const;

    // What the bridge knows of a member (tests and tools): the export it calls (nullptr for the
    // group walks and for a position without a member), and how each parameter crosses: a letter
    // of the table's marshalling kinds (engine_bridge.cpp) and whether the export writes it.
    struct parameter {
        char kind = 0;
        bool written = false;
    };
    static const char *export_name(int position);
    static parameter parameter_of(int position, std::size_t index);
};

// The host's group walks of positions 58 and 59: the groups inside `top` by the plain inclusion
// test (hidden ones too), in the engine's group order.
std::int32_t first_included_group_including_hidden(std::int32_t top);
std::int32_t next_included_group_including_hidden(std::int32_t top, std::int32_t last_found);

}  // namespace braxel::engine
