#pragma once
// The spin box as a component class: its names, ids and members' dispatch ids.
#include <cstdint>

namespace twirlex {

constexpr const char *kProgId = "Twirlex.Spinner";
constexpr const char *kLibraryName = "Twirlex";
constexpr const char *kLibraryVersion = "16.0";
constexpr const char *kLibId = "{735E0424-473E-4C51-BAF1-C5CED2107AE7}";
constexpr const char *kClsId = "{8CF1F0BE-58BE-4578-A65C-78D8AA9CBEEE}";
constexpr const char *kInterfaceId = "{EA813EED-0DFD-4CD9-A816-1E6C7CB2FC4F}";      // _Spinner
constexpr const char *kEventInterfaceId = "{27081005-EFA0-4C74-9EA6-1002E06EB3A4}";  // __Spinner
constexpr const char *kSnapEnumId = "{DC51CCFC-8E59-49F0-B8D2-98BB068FBEEF}";     // SpnBtnSnp
// Asked of the object for its widget (a QWidget *), which the host places on its form.
constexpr const char *kWidgetInterfaceId = "twirlex.widget";

enum Dispid : std::int32_t {
    kDispDecimalAccuracy = 0x68030000,
    kDispSnap = 0x68030001,
    kDispIncrement = 0x68030002,
    kDispValue = 0x68030003,
    kDispMax = 0x68030004,
    kDispMin = 0x68030005,
};

enum EventId : std::int32_t { kEventChanged = 1, kEventMouseDown = 2, kEventMouseUp = 3, kEventChangedStatic = 4 };

}  // namespace twirlex
