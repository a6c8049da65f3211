// The polygon name box's commit fed any bytes: the text is typed, committed with Enter, left and
// escaped. No crash, and the name the engine holds reads back in at most 254 characters.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <vxplatform/messages.h>

#include "engine/world_calls.h"
#include "errors/err_log.h"
#include "host/editor_document.h"
#include "host/workspace_tabs.h"
#include "locale/locale_resources.h"
#include "mesh/polygon_panel.h"
#include "vornix.h"

#include "fuzz_editor.h"

namespace {

using namespace braxel;

// Holds one triangle with corners (0, 0), (1, 0) and (0, 1), selected once for the whole run. The
// name an input commits therefore stays in the engine when the next one starts.
struct World {
    World() {
        fuzz_log_to_scratch(log);
        vxp::set_box_handler([](const vxp::box_request &) { return vxp::box_ok; });
        SetUserLCID(409);
        VORNIX_engine_load_world(nullptr, nullptr, nullptr, 4);
        std::uint32_t group = engine::group_create("named");
        polygon = engine::polygon_create();
        engine::polygon_set_group(polygon, group);
        for (int i = 0; i < 3; ++i) {
            const double values[6] = {double(i == 1), double(i == 2), 0, 0, 0, 100};
            engine::polygon_add_point(polygon, values);
        }
        engine::add_polygon(polygon);
        doc.edit_selection().SelPolsArray.assign({polygon});
    }
    ErrLog log;
    EditorDocument doc;
    NullWorkspaceTabsView tabs;
    // Takes references to doc and tabs, so it must be declared after them.
    PolygonPanel panel{doc, doc.edit_selection(), tabs, nullptr};
    std::uint32_t polygon = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static World w;
    w.log.ClearLogFile();
    std::string text(reinterpret_cast<const char *>(data), size);
    w.panel.txtSelPolName_Change(text);
    w.panel.txtSelPolName_KeyPress(13);
    std::string name = engine::entity_name(w.polygon);
    if (name.size() > 254) std::abort();
    // The added "x" makes the typed text differ from the one just committed. Leaving the box
    // without Enter must drop it: if the engine holds "abc", typing "abcx" and leaving has to show
    // "abc" again.
    w.panel.txtSelPolName_Change(text + "x");
    w.panel.txtSelPolName_LostFocus();
    if (w.panel.NameText != name) std::abort();
    // Escape (27) is pressed last, when the box has already been left and no edit is pending.
    w.panel.txtSelPolName_KeyPress(27);
    return 0;
}
