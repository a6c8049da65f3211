#pragma once
// The undo record of a plug-in's change. The editor keeps no data of the change: the record names
// the plug-in that made it, and its Undo and Redo ask that plug-in to undo or redo its own last
// change. A plug-in pushes one with the host service AddPluginAction for each change it records.
#include <cstdint>

#include "undo/undo_record.h"
#include "undo/undo_stack.h"

namespace braxel {

class PluginHost;

class ActionPlugin : public UndoAction {
public:
    explicit ActionPlugin(PluginHost &host) : host_(host) {}
    // Calls Undo (Redo) of the plug-in at the stored index. An index below 0 or above the
    // plug-in count fails with 9, index 0 and an empty entry with 91; the plug-in's own error
    // passes unchanged.
    void Undo() override;
    void Redo() override;
    // Stored as given: nothing checks that it names a loaded plug-in.
    void SetPluginIndex(std::int32_t index) { PluginIndex = index; }

    std::int32_t PluginIndex = 0;

private:
    PluginHost &host_;
};

// Registers the record's maker for its code with the history.
void register_plugin_records(ActionUndoRedo_Stack &stack, PluginHost &host);
// Pushes a new plug-in record of `index` on the history (which counts a change).
void AddPluginAction(ActionUndoRedo_Stack &stack, std::int32_t index);
// Forgets every record of the history, the editor's own and all plug-ins'; no plug-in is told.
void ClearUndoRedoObject(ActionUndoRedo_Stack &stack);

}  // namespace braxel
