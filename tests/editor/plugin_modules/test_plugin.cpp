// A plug-in library for the loading tests: one IPlug class whose caption, version range and kind
// are fixed when it is built; its ProgID is its file title and ".clsPlugin".
#include <hobrin/interfaces.h>

namespace {

using namespace hobrin;
// Lets the one-line members below end in "value, ok": assignment binds tighter than the comma, so
// the result is stored first and the status returned after it.
constexpr status ok = vxp::automation::ok;

// The loader reaches this class through vxp_create_object and the interface alone, and the
// TEST_PLUGIN_ macros let one source build several libraries that differ in identity, version and
// kind. The plug-in index is its one piece of state.
class TestPlug final : public IPlug {
public:
    status NewWorldLoaded() override { return ok; }
    status SetHost(Object &) override { return ok; }
    status get_PluginType(Long *r) override { return *r = TEST_PLUGIN_KIND, ok; }
    status Undo() override { return ok; }
    status Redo() override { return ok; }
    status SelectedEntityChanged() override { return ok; }
    status ViewPortClick(Integer &) override { return ok; }
    // The mouse handlers answer false through their last argument, so the result is set even
    // though the event is ignored.
    status ViewPortMouseUp(Integer &, Integer &, Integer &, float &, float &, bool *r) override { return *r = false, ok; }
    status ViewPortMouseDown(Integer &, Integer &, Integer &, float &, float &, bool *r) override { return *r = false, ok; }
    status ViewPortMouseMove(Integer &, Integer &, Integer &, float &, float &, bool *r) override { return *r = false, ok; }
    status ViewPortPaint(Integer, Long) override { return ok; }
    status get_Caption(std::string *r) override { return *r = TEST_PLUGIN_CAPTION, ok; }
    status get_ViewMenuEntry(std::string *r) override { return *r = TEST_PLUGIN_CAPTION, ok; }
    status get_PluginActive(bool *r) override { return *r = false, ok; }
    status SetRootGroup(Long) override { return ok; }
    status get_CompatibleBraxelVersion(Long *r) override { return *r = TEST_PLUGIN_VERSION, ok; }
    status get_MyPluginIndex(Long *r) override { return *r = index_, ok; }
    status put_MyPluginIndex(Long v) override { return index_ = v, ok; }
    status SetApplicationLCID(Long) override { return ok; }
    status KeyPress(Integer, Integer) override { return ok; }
    // Tied to the kind: a library built with kind 0 offers an import and no export, which gives
    // "Import Mine 2" in the loading test.
    status get_CanImport(bool *r) override { return *r = TEST_PLUGIN_KIND == 0, ok; }
    status get_CanExport(bool *r) override { return *r = false, ok; }
    status Import(Long *r) override { return *r = 0, ok; }
    status Export(Long *r) override { return *r = 0, ok; }
    // Empties the caller's reference, so an object it held before the call is not taken for a
    // toolbar.
    status GetToolbarObject(Object *r) override { return r->reset(), ok; }
    status ResetToolbar() override { return ok; }
    status SaveToolbar() override { return ok; }
    status RestoreToolbar() override { return ok; }
    status get_CoolbarIndex(Long *r) override { return *r = 0, ok; }
    status put_CoolbarIndex(Long) override { return ok; }
    status get_CoolbarBandIndex(Long *r) override { return *r = 0, ok; }
    status put_CoolbarBandIndex(Long) override { return ok; }
    status get_ToolbarPluginRank(Long *r) override { return *r = 0, ok; }
    status put_ToolbarPluginRank(Long) override { return ok; }
    status SetPlugParent(Object &) override { return ok; }
    status ResetPlugParent() override { return ok; }

private:
    // Written by put_MyPluginIndex during set-up and read back by get_MyPluginIndex; 0 until then.
    Long index_ = 0;
};

}  // namespace

extern "C" {
// A const array at namespace scope has internal linkage in C++ unless an earlier declaration says
// extern. Without this line the definition below would not be exported from the library.
extern "C" VXP_CLASS_IDS const char *const vxp_class_ids[];
// The null pointer marks the end of the list, as the array carries no count.
const char *const vxp_class_ids[] = {TEST_PLUGIN_PROGID, nullptr};
// The id is not looked at, because the library lists a single class.
HOBRIN_API vxp::automation::object *vxp_create_object(const char *) { return new TestPlug; }
}
