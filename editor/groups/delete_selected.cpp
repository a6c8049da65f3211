// The Delete command: what it deletes follows the selected kind and, for a group, the edit sub-mode.
#include "errors/trail.h"
#include "groups/group_deletes.h"
#include "host/editor_document.h"
#include "host/status_services.h"
#include "host/workspace_tabs.h"
#include "locale/locale_resources.h"
#include "selection/selection_commands.h"

namespace braxel {

namespace {
constexpr int kEditGeometry = 4, kPoint = 6, kPolygon = 10;

void run(const std::function<void()> &hook) {
    if (hook) hook();
}
}  // namespace

void GroupDeletes::DeleteSelected() {
    trap("Form1", "DeleteSelected", [&] {
        switch (select_.state().CurrSelEntityType) {
        case kEntityGroup: {
            WorkspaceTabs &tabs = select_.tabs();
            if (tabs.Tab == 1 && tabs.ObjText == message(kEditGeometry)) {
                if (tabs.EditGeomText == message(kPoint)) run(PointDelete);
                else if (tabs.EditGeomText == message(kPolygon)) run(PolygonDelete);
            } else {
                mnuGroupMenuDelete_Click();
            }
            break;
        }
        case kEntityCamera:
        case kEntityTrack:
        case kEntityBackground: run(CamTrkBkDelete); break;
        case kEntityLight: run(LightDelete); break;
        case kEntityMultiple: DeleteMultiple(); break;
        default: break;
        }
    });
}

void GroupDeletes::mnuGroupMenuDelete_Click() {
    trap_report("Form1", "mnuGroupMenuDelete_Click", [&] {
        SelectionState &s = select_.state();
        if (s.CurrSelEntityType != kEntityGroup) return;
        std::uint32_t group = s.CurrSelEntityHandle;
        // The tree check comes first: a group without its node changes nothing.
        require_node(group);
        s.SelPtsPolArray.clear();
        s.SelPtsArray.clear();
        s.SelPolsArray.clear();
        DeleteGroup(group);
        // The deleted group is the previous entity, so the follow-up leaves it (name box emptied,
        // outline and highlight gone) and then nothing is selected.
        s.SetPrevSelEntityToCurrSelEntity();
        s.CurrSelEntityType = kEntityNone;
        select_.ThingsToDoOnSelectedEntityChange();
        select_.tabs().tabWorkspace_ResetGroupsTabToNewObj();
        status_.UpdateStatusBar();
        doc_.repaint();
    });
}

}  // namespace braxel
