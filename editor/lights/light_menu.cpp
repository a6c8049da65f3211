/*
 * Carries out the commands of the lights tree's context menu and keeps the engine's lights, their
 * markers, the tree nodes and the selection in step. CreateLight and DeleteLight push undo
 * records, while FakeDeleteLight and UnDeleteLight do the bare work without recording, so that the
 * records can replay them through ops(). A deleted light keeps its handle, and the on/off state it
 * had waits in was_disabled_ until it is undeleted.
 */
#include "lights/light_menu.h"

#include "engine/world_calls.h"
#include "errors/trail.h"
#include "groups/delete_records.h"
#include "host/editor_document.h"
#include "lights/light_tree.h"
#include "markers/light_markers.h"
#include "selection/selection_commands.h"
#include "viewports/scene_camera_views.h"

namespace braxel {

LightMenu::LightMenu(EditorDocument &doc, SelectionCommands &select, LightTree &tree, LightMenuView &view)
    : doc_(doc), select_(select), tree_(tree), view_(view) {}

void LightMenu::mnuLightMenu_HideObsoleteItems() {
    trap("Form1", "mnuLightMenu_HideObsoleteItems", [&] {
        const TreeNode &n = tree_.nodes().at(tree_.nodes().selected());
        bool root = n.key == kLightRootKey;
        // The root has no parent and no light behind its key, so the hidden state is asked for
        // light nodes alone.
        bool hidden = !n.parent.empty() && tree_.IsLightHidden(tree_.HandleOfKey(n.key));
        view_.set_item_visible("mnuLightMenuNew", root);
        view_.set_item_visible("mnuLightMenuDelete", !root);
        view_.set_item_visible("mnuLightMenuHide", !root && !hidden);
        view_.set_item_visible("mnuLightMenuUnhide", !root && hidden);
        view_.set_item_visible("mnuLightMenuHideAll", root);
        view_.set_item_visible("mnuLightMenuShowAll", root);
    });
}

bool LightMenu::PrepareViewportPopup() {
    bool ready = false;
    trap_report("Form1", "picWin_MouseUp", [&] {
        mnuLightMenu_HideObsoleteItems();
        // Set last, so a failure while the items are chosen leaves the answer false.
        ready = true;
    });
    return ready;
}

std::string LightMenu::GetNewLightName() const {
    return trap("Form1", "GetNewLightName", [] {
        // Counts up from 1 and takes the first name the engine does not know: with the names for 1
        // and 3 in use it returns the one for 2. Deleted lights still hold their names here, so
        // undeleting one meets no clash.
        for (std::int32_t n = 1;; ++n) {
            std::string candidate = "Light" + ZeroPadNumber(n, 2);
            if (engine::light_by_name(candidate) == 0) return candidate;
        }
    });
}

std::uint32_t LightMenu::CreateLight(int kind) {
    return trap("Form1", "CreateLight", [&]() -> std::uint32_t {
        std::string name = GetNewLightName();
        const double origin[3] = {0, 0, 0};
        std::uint32_t light = engine::light_create(name, origin);
        // Nothing has been touched yet, so a failed create leaves no marker, node, selection or
        // record behind.
        if (!light) return 0;
        engine::light_set_save_flag(light, 1);
        // 58 has its lowest bit clear, so adding the directional bit gives 59.
        if (kind == kDirectionalLight) engine::light_set_type(light, kLightTypeDefault | kLightTypeDirectional);
        tree_.markers().Add(light, kind == kDirectionalLight ? 1 : 0);
        engine::light_set_target(light, doc_.root_group());
        tree_.AddNode(light);
        // Read back after the target is set, so that the marker points where the engine now aims
        // the light.
        maths::Vec3 dir{};
        engine::light_direction(light, dir.data());
        tree_.markers().SetDirection(light, dir);
        SelectionState &s = doc_.edit_selection();
        // Must run before the two lines below overwrite the current selection.
        s.SetPrevSelEntityToCurrSelEntity();
        s.CurrSelEntityType = kEntityLight;
        s.CurrSelEntityHandle = light;
        // Needs the node that AddNode made above.
        tree_.nodes().select(light_key(light));
        select_.ThingsToDoOnSelectedEntityChange();
        doc_.repaint();
        UndoRecord record = doc_.undo().Records.make(kActionCreate);
        if (auto *create = record->object_as<ActionCreate>()) {
            create->SetCreatedEntity(kEntityLight, light);
            doc_.undo().Push(record);
        }
        return light;
    });
}

void LightMenu::mnuLightMenuNew_Click() {
    trap_report("Form1", "mnuLightMenuNew_Click", [&] { CreateLight(kOmniLight); });
}

void LightMenu::mnuLightMenuDelete_Click() {
    trap_report("Form1", "mnuLightMenuDelete_Click", [&] {
        SelectionState &s = doc_.edit_selection();
        if (s.CurrSelEntityType != kEntityLight) return;
        DeleteLight(s.CurrSelEntityHandle);
        // Both types are cleared before NodeClick, because click_root copies the current selection
        // into the previous one and would otherwise carry the deleted light along.
        s.CurrSelEntityType = kEntityNone;
        s.PrevSelEntityType = kEntityNone;
        tree_.nodes().select(kLightRootKey);
        tree_.NodeClick(kLightRootKey);
        doc_.repaint();
    });
}

void LightMenu::DeleteLight(std::uint32_t light) {
    trap("Form1", "DeleteLight", [&] {
        FakeDeleteLight(light);
        UndoRecord record = doc_.undo().Records.make(kActionDelete);
        if (auto *del = record->object_as<ActionDelete>()) {
            del->SetDeletedEntity(kEntityLight, light);
            doc_.undo().Push(record);
        }
    });
}

void LightMenu::FakeDeleteLight(std::uint32_t light) {
    trap("Form1", "FakeDeleteLight", [&] {
        // Read before light_disable below, which would make every light look switched off.
        was_disabled_[light] = engine::light_is_disabled(light) == 1;
        tree_.markers().HideUnhide(light, 1);
        engine::light_set_save_flag(light, 0);
        engine::light_disable(light, 1);
        if (tree_.HasNode(light)) tree_.RemoveNode(light);
    });
}

void LightMenu::UnDeleteLight(std::uint32_t light) {
    trap("Form1", "UnDeleteLight", [&] {
        auto found = was_disabled_.find(light);
        // A light with no kept state comes back switched on.
        bool off = found != was_disabled_.end() && found->second;
        tree_.markers().HideUnhide(light, 0);
        engine::light_set_save_flag(light, 1);
        engine::light_disable(light, off ? 1 : 0);
        if (!tree_.HasNode(light)) tree_.AddNode(light);
    });
}

EntityKindOps LightMenu::ops() {
    // The entries capture this menu, so it must outlive every copy of the table.
    EntityKindOps o;
    o.fake_delete = [this](std::uint32_t l) { FakeDeleteLight(l); };
    o.undelete = [this](std::uint32_t l, std::uint32_t) { UnDeleteLight(l); };
    o.rename = [this](std::uint32_t l, const std::string &name) { tree_.RenameLight(l, name); };
    return o;
}

}  // namespace braxel
