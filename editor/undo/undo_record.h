#pragma once
// The undo record: an action type code and the one typed action object of that code's class. The
// classes of the recorded edits register a maker for their code with the document's factory; a
// record asked to make its object for a code nobody registered (or an unused code) makes nothing.
#include <cstdint>
#include <functional>
#include <map>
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

// The codes of the recorded edits. The numbers are fixed: plug-ins push records by number, and the
// history keeps them. 9, 25 and 45 are not used.
enum ActionCode : std::int32_t {
    kActionSelectObj = 1,
    kActionMove = 2,
    kActionRotate = 3,
    kActionScaleObj = 4,
    kActionDelete = 5,
    kActionMoveGrpPoints = 6,
    kActionRotateGrpPoints = 7,
    kActionScaleGrpPoints = 8,
    kActionMoveGrpPols = 10,
    kActionRotateGrpPols = 11,
    kActionScaleGrpPols = 12,
    kActionDeleteGrpPols = 13,
    kActionChngFatherGrp = 14,
    kActionGroupGrps = 15,
    kActionUngroup = 16,
    kActionExtrude = 17,
    kActionBevel = 18,
    kActionSelectPols = 19,
    kActionCreate = 20,
    kActionSelectPts = 21,
    kActionReplaceGrp = 22,
    kActionApplyTexture = 23,
    kActionChngTextureCoords = 24,
    kActionSelectCoords = 26,
    kActionRenameEntity = 27,
    kActionCutPols = 28,
    kActionHideSel = 29,
    kActionUnHideSel = 30,
    kActionChngFog = 31,
    kActionChngPolRotatedProp = 32,
    kActionChngPolLightDimu = 33,
    kActionChngPolTranslucency = 34,
    kActionChngPolTransIndx = 35,
    kActionFlipPols = 36,
    kActionAlign = 37,
    kActionSelectTrkPts = 38,
    kActionMoveTrkPts = 39,
    kActionRotateTrkPts = 40,
    kActionScaleTrkPts = 41,
    kActionDetachPols = 42,
    kActionMirror = 43,
    kActionWeldSelPts = 44,
    kActionPlugin = 46,
};

// Each used code with the name of the variable that holds the object of its class.
struct ActionCodeInfo {
    ActionCode code;
    const char *holder;
    const char *class_name;
};
// Every used code, in code order; nullptr for a number that is not a used code.
const ActionCodeInfo *action_code_info(std::int32_t code);
constexpr ActionCode kPluginActionCode = kActionPlugin;

class ActionUndoRedo {
public:
    ActionCode ActionType{};

    // The typed object, or nullptr. object_as<T>() is the holder variable of T's code.
    UndoAction *object() const { return object_.get(); }
    template <class T>
    T *object_as() const {
        return dynamic_cast<T *>(object_.get());
    }
    // Keeps a new object (any earlier one is released).
    void set_object(std::unique_ptr<UndoAction> object) { object_ = std::move(object); }

private:
    std::unique_ptr<UndoAction> object_;
};

using UndoRecord = std::shared_ptr<ActionUndoRedo>;

// Makes the object of a code's class for one document: each factory is made with what its records
// act on (the document's selection, its transforms), so a record never looks for its world
// elsewhere. A code nobody registered (or an unused code) makes a record without an object.
class UndoRecordFactory {
public:
    using MakeAction = std::function<std::unique_ptr<UndoAction>()>;
    // Registers the maker of a code's class (a later registration replaces an earlier one); an
    // empty maker removes it. Unused codes are refused.
    bool add(ActionCode code, MakeAction make);
    // A new record of the code with its object made: the first three steps of recording an edit.
    UndoRecord make(ActionCode code) const;
    // Makes a new object of the class of the record's ActionType and keeps it; any earlier object
    // is released. A code without a class makes nothing.
    void SetActionObjects(ActionUndoRedo &record) const;

private:
    std::map<ActionCode, MakeAction> makers_;
};

}  // namespace braxel
