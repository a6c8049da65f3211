// The library as a component server: the classes it names (by ProgID, by CLSID, and its type
// library's key) for self-registration, and the factory that makes an object of each.
#include <cctype>
#include <string>

#include "facade_class.h"

namespace hobrin {
namespace {

bool same(const std::string &a, const char *b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return i == a.size() && !b[i];
}

vxp::automation::object *make(const ClassIdentity &c) {
    if (&c == &kPluginFrameworkClass) return new Facade;
    if (&c == &kMultipleSelectionClass) return new_multiple_selection();
    if (&c == &kHostClass) return new_empty_host();
    if (&c == &kPlugClass) return new_empty_plug();
    if (&c == &kUndoRedoStackClass) return new_undo_stack();
    return new_empty_action();
}

}  // namespace

vxp::automation::object *new_plugin_framework() { return new Facade; }

}  // namespace hobrin

extern "C" {

// The ProgIDs and CLSIDs of the six classes, the type library's key and the six interface ids.
extern "C" VXP_CLASS_IDS const char *const vxp_class_ids[];
const char *const vxp_class_ids[] = {
    "Hobrin_Braxel.PluginFramework", "Hobrin_Braxel.MultipleSelection", "Hobrin_Braxel.IBraxeltoHobrin",
    "Hobrin_Braxel.IPlug", "Hobrin_Braxel.UndoRedoStack", "Hobrin_Braxel.ActionUndoRedo",
    "{1528445D-44C1-4E12-A037-E5BABD9F5641}", "{53D7463C-0CC2-4B12-999C-95CAECA9DF37}",
    "{3BF1CCC7-D6F2-4037-B4A6-26696558A2C9}", "{8395DEF6-1368-4C41-BCEA-C7DFBFB4A559}",
    "{99CC7F9E-731F-4016-8CC0-648A4E41DFB3}", "{AF177709-1D99-4600-98BD-3DFBD5E247FE}",
    hobrin::kTypeLibKey,
    // The interfaces, for their calls across components.
    "{42F9803B-31C2-4C10-84F3-0EF3DB9BC11E}", "{0EFDADE5-1667-465B-A930-EA707DFBFCE6}",
    "{3BEEACB1-8EA1-472A-A480-BDF409D60906}", "{576BAB97-E5BF-4B8A-8D7D-A6557E39BD0B}",
    "{CFA49E6F-94ED-44EC-B91F-E63A3728989A}", "{F2359909-52B4-4FD6-9B9A-805EDF5A9F20}", nullptr};

HOBRIN_API vxp::automation::object *vxp_create_object(const char *id) {
    std::string key = id ? id : "";
    try {
        for (const hobrin::ClassIdentity *c : hobrin::kClasses)
            if (hobrin::same(key, c->progid) || hobrin::same(key, c->clsid)) return hobrin::make(*c);
    } catch (...) {
        vxp::automation::fail(7, hobrin::kLibraryName);
        return nullptr;
    }
    vxp::automation::fail(429, hobrin::kLibraryName, "ActiveX component can't create object: " + key);
    return nullptr;
}
}
