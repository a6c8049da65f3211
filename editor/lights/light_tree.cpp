/*
 * Mirrors the engine's lights as child nodes under one root and turns clicks, keys and label edits
 * on them into selection changes and renames. A node's key carries the light's handle and its
 * image carries the hidden state, so neither depends on the label. Populate rebuilds nodes and
 * markers from the engine; NodeClick moves the selection and then pushes a record of it. Names
 * shown after a rename are read back from the engine.
 */
#include "lights/light_tree.h"

#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "errors/err_log.h"
#include "errors/trail.h"
#include "groups/group_records.h"
#include "groups/group_tree.h"
#include "host/editor_document.h"
#include "locale/locale_resources.h"
#include "markers/light_markers.h"
#include "selection/selection_commands.h"
#include "viewports/scene_camera_views.h"

namespace braxel {

namespace {
constexpr int kRightButton = 2, kKeyF2 = 113;
constexpr int kLightRootMessage = 25;
// The binding's error for an export the library lacks.
constexpr int kMissingExport = 453;
}  // namespace

std::string light_key(std::uint32_t light) { return tree_key(kLightKeyPrefix, light); }

LightTree::LightTree(EditorDocument &doc, SelectionCommands &select, LightGrp &markers)
    : doc_(doc), select_(select), markers_(markers) {}

// Leaves the root alone in the tree; lights are added beneath it, so this comes before any
// AddNode. Markers are not touched.
void LightTree::Reset() {
    nodes_.clear();
    nodes_.add("", kLightRootKey, message(kLightRootMessage), kFolderImage);
}

void LightTree::Populate() {
    trap("Form1", "trwLight_Populate", [&] {
        markers_.RemoveAll();
        Reset();
        for (std::uint32_t l = engine::light_first(); l; l = engine::light_next(l)) {
            // Every light visited gets a marker, even one that is not to be saved; that marker is
            // hidden below and the light gets no node.
            markers_.Add(l, 0);
            int flag = 0;
            try {
                flag = engine::light_save_flag(l);
            } catch (const RunError &e) {
                // Only the missing export is tolerated; any other error goes on to the trap. The
                // return ends the whole fill, so the light in hand keeps its marker but gets no
                // node, and the lights after it get neither.
                if (e.number != kMissingExport) throw;
                if (ErrLog *log = app_err_log())
                    log->LogEvent("Wrong version of Vornix.dll found.\nFailed extracting information of light objects.",
                                  static_cast<int>(LogEventType::warning));
                return;
            }
            if (flag == 1) nodes_.add(kLightRootKey, light_key(l), GetEntityName(l), kLightImage);
            else markers_.HideUnhide(l, 1);
        }
    });
}

void LightTree::AddNode(std::uint32_t light) { nodes_.add(kLightRootKey, light_key(light), GetEntityName(light), kLightImage); }

void LightTree::RemoveNode(std::uint32_t light) { nodes_.remove(light_key(light)); }

// Answers 0 for an unknown key, for the root and for a key that holds no handle, so callers can
// test the result alone.
std::uint32_t LightTree::HandleOfKey(const std::string &key) const {
    const TreeNode *n = nodes_.find(key);
    if (!n || n->parent != kLightRootKey) return 0;
    return key_handle(key, kLightKeyPrefix).value_or(0);
}

std::vector<std::uint32_t> LightTree::Lights() const {
    std::vector<std::uint32_t> out;
    // Before the first Reset there is no root to ask for children, and the list is empty.
    if (!nodes_.contains(kLightRootKey)) return out;
    for (const std::string &k : nodes_.children(kLightRootKey))
        if (std::uint32_t l = HandleOfKey(k)) out.push_back(l);
    return out;
}

// Expects the light to have a node; LightHidden below looks the node up first and answers false
// when there is none.
bool LightTree::IsLightHidden(std::uint32_t light) const {
    return trap("Form1", "IsLightHidden", [&] { return nodes_.at(light_key(light)).image == kLightHiddenImage; });
}

bool LightTree::LightHidden(std::uint32_t light) const {
    const TreeNode *n = nodes_.find(light_key(light));
    return n && n->image == kLightHiddenImage;
}

// The image is the state itself: IsLightHidden and LightHidden read it back, so changing it
// changes their answers.
void LightTree::SetHiddenImage(std::uint32_t light, bool hidden) {
    nodes_.set_image(light_key(light), hidden ? kLightHiddenImage : kLightImage);
}

void LightTree::HighlightSelection() {
    const SelectionState &s = doc_.selection();
    // The previous light loses its bold before the current one gains it, so a light that is both
    // ends up bold. Either may have left the tree by a delete, hence the contains checks.
    if (s.PrevSelEntityType == kEntityLight) {
        std::string key = light_key(s.PrevSelEntityHandle);
        if (nodes_.contains(key)) nodes_.set_bold(key, false);
    }
    if (s.CurrSelEntityType == kEntityLight) {
        std::string key = light_key(s.CurrSelEntityHandle);
        if (nodes_.contains(key)) {
            nodes_.select(key, true);
            nodes_.set_bold(key, true);
        }
    }
}

void LightTree::click_root() {
    SelectionState &s = doc_.edit_selection();
    select_.set_light_panel(false);
    s.SetPrevSelEntityToCurrSelEntity();
    // Only the type is cleared and the old handle stays, so readers must check the type before
    // they use the handle.
    s.CurrSelEntityType = kEntityNone;
    select_.ThingsToDoOnSelectedEntityChange();
}

void LightTree::click_light(std::uint32_t light) {
    SelectionState &s = doc_.edit_selection();
    if (s.CurrSelEntityType == kEntityLight && s.CurrSelEntityHandle == light) return;
    s.SetPrevSelEntityToCurrSelEntity();
    s.CurrSelEntityType = kEntityLight;
    s.CurrSelEntityHandle = light;
    select_.ThingsToDoOnSelectedEntityChange();
    // The panel is filled before it is shown.
    if (FillPanel) FillPanel(light);
    select_.set_light_panel(true);
}

void LightTree::NodeClick(const std::string &key) {
    trap_report("Form1", "trwLight_NodeClick", [&] {
        const TreeNode &node = nodes_.at(key);
        if (node.parent.empty()) {
            if (key != kLightRootKey) return;
            click_root();
        } else {
            // The node's key names its light, whatever its label says.
            std::uint32_t light = HandleOfKey(key);
            if (!light) return;
            const SelectionState &s = doc_.selection();
            // click_light makes the same test, but its return would not stop this method: clicking
            // the selected light again would still push a record below.
            if (s.CurrSelEntityType == kEntityLight && s.CurrSelEntityHandle == light) return;
            click_light(light);
        }
        select_.PushEntityRecord();
    });
}

void LightTree::Collapse(const std::string &key) {
    trap_report("Form1", "trwLight_Collapse", [&] {
        // Collapsing a node also selects it, as a click would; Expand changes the image alone.
        NodeClick(key);
        if (key == kLightRootKey) nodes_.set_image(key, kFolderImage);
    });
}

void LightTree::Expand(const std::string &key) {
    trap_report("Form1", "trwLight_Expand", [&] {
        if (key == kLightRootKey) nodes_.set_image(key, kFolderOpenImage);
    });
}

void LightTree::KeyDown(int key_code) {
    if (key_code == kKeyF2 && !nodes_.selected().empty()) nodes_.start_edit(nodes_.selected());
}

void LightTree::MouseUp(int button) {
    if (button == kRightButton && doc_.world().WorldLoaded && PopupMenu) PopupMenu();
}

LightTree::LabelEditResult LightTree::AfterLabelEdit(const std::string &text) {
    LabelEditResult result;
    trap_report("Form1", "trwLight_AfterLabelEdit", [&] {
        const TreeNode &node = nodes_.at(nodes_.selected());
        // Set first, so that every early exit below hands back the old text.
        result.label = node.text;
        if (text.empty() || node.parent.empty()) {
            result.cancel = true;
            return;
        }
        std::uint32_t light = HandleOfKey(node.key);
        if (!light) return;
        std::string name = cut_name(trim_blanks(text));
        // A text of blanks passes the first check and turns out empty only after trimming.
        if (name.empty()) {
            result.cancel = true;
            return;
        }
        UndoRecord record = doc_.undo().Records.make(kActionRenameEntity);
        auto *rename = record->object_as<ActionRenameEntity>();
        // Must be read before the engine takes the new name, as undo needs the old one.
        std::string before = GetEntityName(light);
        engine::light_set_name(light, name);
        // The label is the name the engine stored (it keeps names unique).
        std::string stored = GetEntityName(light);
        nodes_.set_text(node.key, stored);
        result.label = stored;
        if (rename) {
            rename->SetPrevName(before);
            rename->SetEntityRenamed(kEntityLight, light);
            rename->SetNewName(stored);
            // Pushed after the rename has gone through, with the stored name rather than the typed
            // one, so redo asks for the name the light really got.
            doc_.undo().Push(record);
        }
    });
    return result;
}

// The rename behind LightMenu::ops(), which pushes no record of its own. A handle that is no
// longer a light is ignored; a light without a node, such as a deleted one, is still renamed in
// the engine.
void LightTree::RenameLight(std::uint32_t light, const std::string &name) {
    if (!engine::is_light(light)) return;
    engine::light_set_name(light, name);
    std::string key = light_key(light);
    if (nodes_.contains(key)) nodes_.set_text(key, GetEntityName(light));
}

}  // namespace braxel
