#pragma once
// The identity of the plug-in framework library: its type library, classes, interfaces, ProgIDs,
// enumerations and record, and the numbering of its members' dispatch ids. Plug-ins and the editor
// compiled against these values find every class, interface and member of the library.
#include <cstdint>

namespace hobrin {

// The type library.
constexpr const char *kLibraryName = "Hobrin_Braxel";
constexpr const char *kLibId = "{C8E8A319-5284-40D7-8432-3236F822BFD7}";
constexpr int kLibMajor = 21;
constexpr int kLibMinor = 0;
constexpr const char *kHelpString = "Braxel Plugin Framework";
constexpr const char *kHelpFile = "Braxel Plugin Framework Help.chm";
// The registry key of the type library: "<LIBID>\21.0".
constexpr const char *kTypeLibKey = "{C8E8A319-5284-40D7-8432-3236F822BFD7}\\21.0";

// One class with its default interface, in the library's order of types (interface 2k, class 2k + 1).
struct ClassIdentity {
    const char *name;       // the class; its interface is the name with a leading underscore
    const char *progid;
    const char *clsid;
    const char *interface_name;
    const char *iid;
    int members;            // the interface's members, positions 0 to members - 1
};

inline constexpr ClassIdentity kPluginFrameworkClass{"PluginFramework", "Hobrin_Braxel.PluginFramework",
    "{1528445D-44C1-4E12-A037-E5BABD9F5641}", "_PluginFramework", "{42F9803B-31C2-4C10-84F3-0EF3DB9BC11E}", 648};
inline constexpr ClassIdentity kMultipleSelectionClass{"MultipleSelection", "Hobrin_Braxel.MultipleSelection",
    "{53D7463C-0CC2-4B12-999C-95CAECA9DF37}", "_MultipleSelection", "{0EFDADE5-1667-465B-A930-EA707DFBFCE6}", 19};
inline constexpr ClassIdentity kHostClass{"IBraxeltoHobrin", "Hobrin_Braxel.IBraxeltoHobrin",
    "{3BF1CCC7-D6F2-4037-B4A6-26696558A2C9}", "_IBraxeltoHobrin", "{3BEEACB1-8EA1-472A-A480-BDF409D60906}", 615};
inline constexpr ClassIdentity kPlugClass{"IPlug", "Hobrin_Braxel.IPlug", "{8395DEF6-1368-4C41-BCEA-C7DFBFB4A559}",
    "_IPlug", "{576BAB97-E5BF-4B8A-8D7D-A6557E39BD0B}", 36};
inline constexpr ClassIdentity kUndoRedoStackClass{"UndoRedoStack", "Hobrin_Braxel.UndoRedoStack",
    "{99CC7F9E-731F-4016-8CC0-648A4E41DFB3}", "_UndoRedoStack", "{CFA49E6F-94ED-44EC-B91F-E63A3728989A}", 3};
inline constexpr ClassIdentity kActionUndoRedoClass{"ActionUndoRedo", "Hobrin_Braxel.ActionUndoRedo",
    "{AF177709-1D99-4600-98BD-3DFBD5E247FE}", "_ActionUndoRedo", "{F2359909-52B4-4FD6-9B9A-805EDF5A9F20}", 2};

// The host's engine calls without late binding (EngineCalls, interfaces.h), asked for through the
// host object's query_interface; no class of the type library carries it.
constexpr const char *kEngineCallsIid = "{9C1F4E2A-6B3D-4A57-8E0C-2D71B5A4F3E6}";

// The six classes in the library's order.
inline constexpr const ClassIdentity *kClasses[] = {&kPluginFrameworkClass, &kMultipleSelectionClass, &kHostClass,
                                                   &kPlugClass, &kUndoRedoStackClass, &kActionUndoRedoClass};

// The enumerations and the record, with their type ids.
constexpr const char *kSelectedEntityTypeId = "{450884C9-FBE8-497A-A95C-88EAB94A80B2}";
constexpr const char *kVersionBraxelId = "{E1244EEC-3F20-4A48-983B-02842729249A}";
constexpr const char *kPluginTypeId = "{A4EC4EB7-1D38-41D6-B611-6893C9B940D9}";
constexpr const char *kLineSegIntTypeId = "{D4BA9A11-95A3-42D0-BB3A-6CE7972677F8}";
constexpr const char *kTypeSelectedEntityId = "{81199F75-72CD-4140-B841-DD2C317706F0}";

enum SelectedEntityType : std::int32_t {
    entityNone = 0, entityGroup = 1, entityCamera = 2, entityTrack = 3, entityLight = 4, entityBackground = 5,
    entityMultiple = 6, entityPolygon = 7,
};
enum VersionBraxel : std::int32_t { All = 0, V1x = 1, V2x = 2, V3x = 3, V4x = 4, V1x_ = 5, V2x_ = 6, V3x_ = 7, V4x_ = 8 };
enum PluginType : std::int32_t { PlgTypIMPORT_EXPORT = 0, PlgTypWORKSPACE = 1, PlgTypTOOLBAR = 2 };
enum LineSegIntType : std::int32_t {
    LSIT_None = -1, LSIT_CrossOver = 0, LSIT_L1P1WithL2 = 1, LSIT_L1P2WithL2 = 2, LSIT_L2P1WithL1 = 3,
    LSIT_L2P2WithL1 = 4, LSIT_L1P1WithL2P1 = 5, LSIT_L1P1WithL2P2 = 6, LSIT_L1P2WithL2P1 = 7, LSIT_L1P2WithL2P2 = 8,
};
// The log-event type of the host's LogMessage: only these three values are used.
enum MsgType : std::int32_t { msgError = 1, msgWarning = 2, msgInformation = 4 };

// The selected-entity pair (8 bytes); no member takes it, the selection members pass its two fields.
struct typeSelectedEntity {
    SelectedEntityType Type;
    std::int32_t Handle;
};
static_assert(sizeof(typeSelectedEntity) == 8);

// Dispatch ids: methods 0x6003xxxx, properties that are procedures 0x6803xxxx, public fields 0x4003xxxx.
constexpr std::int32_t method_id(std::int32_t low) { return 0x60030000 + low; }
constexpr std::int32_t property_id(std::int32_t low) { return 0x68030000 + low; }
constexpr std::int32_t field_id(std::int32_t low) { return 0x40030000 + low; }
// The host interface: member p has 0x600304CE + p.
constexpr std::int32_t host_dispid(int position) { return 0x600304CE + position; }
// The facade: 0x6003192B + p up to 584, one number left out, then 0x6003192C + p.
constexpr std::int32_t facade_dispid(int position) { return position <= 584 ? 0x6003192B + position : 0x6003192C + position; }

// The library's title, the caption of the boxes its geometry members show.
constexpr const char *kAppTitle = "PlugFramework_Braxel";

}  // namespace hobrin
