/*
 * Puts plug-in changes on the editor's history as records that hold just an index, so an undo goes
 * through the host to the plug-in in that slot at that moment.
 */
#include "plugins/plugin_action.h"

#include <memory>

#include "plugins/plugin_host.h"

namespace braxel {

void ActionPlugin::Undo() { host_.UndoRedoPlugin(PluginIndex, "Undo"); }
void ActionPlugin::Redo() { host_.UndoRedoPlugin(PluginIndex, "Redo"); }

void register_plugin_records(ActionUndoRedo_Stack &stack, PluginHost &host) {
    // The maker keeps a reference to the host, which must outlive it.
    stack.Records.add(kActionPlugin, [&host] { return std::make_unique<ActionPlugin>(host); });
}

void AddPluginAction(ActionUndoRedo_Stack &stack, std::int32_t index) {
    auto record = std::make_shared<ActionUndoRedo>();
    record->ActionType = kActionPlugin;
    stack.Records.SetActionObjects(*record);
    if (auto *action = record->object_as<ActionPlugin>()) action->SetPluginIndex(index);
    stack.Push(std::move(record));
}

void ClearUndoRedoObject(ActionUndoRedo_Stack &stack) { stack.Reset(); }

}  // namespace braxel
