#pragma once
// The undo record: an action type code and the one typed action object of that code's class. The
// classes of the recorded edits register a factory for their code; a record asked to make its
// object for a code nobody registered (or an unused code) makes nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace braxel {

// One recorded edit. Undo brings the world back to the state before the edit, Redo to the state
// after it; neither repaints or touches the caption, and errors pass to the command. The
// destructor of a derived class runs its end-of-life action (for instance destroying entities the
// record holds deleted) unless the record was abandoned.
class UndoAction {
public:
    virtual ~UndoAction() = default;
    virtual void Undo() = 0;
    virtual void Redo() = 0;

    // The world no longer matches what the record captured (its Undo or Redo stopped halfway):
    // its end-of-life action must not run.
    void Abandon() { abandoned_ = true; }
    bool abandoned() const { return abandoned_; }

private:
    bool abandoned_ = false;
};

// The codes of the recorded edits, with the name of the variable that holds the object of each.
struct ActionCodeInfo {
    std::int32_t code;
    const char *holder;
    const char *class_name;
};
// Every used code, in code order (9, 25 and 45 are not used).
const ActionCodeInfo *action_code_info(std::int32_t code);
constexpr std::int32_t kPluginActionCode = 46;

using UndoActionFactory = std::function<std::unique_ptr<UndoAction>()>;
// Registers the factory of a code's class (a later registration replaces an earlier one); an
// empty factory removes it. Unused codes are refused.
bool register_undo_action(std::int32_t code, UndoActionFactory factory);

class ActionUndoRedo {
public:
    std::int32_t ActionType = 0;

    // Makes a new object of the class of ActionType and keeps it; any earlier object is released.
    // A code without a class makes nothing.
    void SetActionObjects();

    // The typed object, or nullptr. object_as<T>() is the holder variable of T's code.
    UndoAction *object() const { return object_.get(); }
    template <class T>
    T *object_as() const {
        return dynamic_cast<T *>(object_.get());
    }

private:
    std::unique_ptr<UndoAction> object_;
};

using UndoRecord = std::shared_ptr<ActionUndoRedo>;

// A new record of the code with its object made: the first three steps of recording an edit.
UndoRecord make_undo_record(std::int32_t code);

}  // namespace braxel
