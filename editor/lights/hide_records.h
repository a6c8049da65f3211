#pragma once
// The records of hiding (29) and showing (30): the entity or the lists changed, and the selections
// before and after. They replay through the hide primitives; a list is loaded into CurrentSelection
// and hidden or shown as a multiple selection.
#include <cstdint>
#include <utility>

#include "lights/visibility.h"
#include "undo/undo_record.h"

namespace braxel {

// A kind, a handle and, for several entities (kind 6), their lists.
struct HiddenEntity {
    int kind = 0;
    std::uint32_t handle = 0;
    HiddenLists lists;
    // What the command knew of lists.groups when it picked it (the list stays as made).
    GroupListStamp groups_stamp;
};

class EditorDocument;

class ActionHide : public UndoAction {
public:
    explicit ActionHide(Visibility &v) : v_(v) {}
    void SetEntityHidden(int kind, std::uint32_t handle, HiddenLists lists = {}) { Hidden = {kind, handle, std::move(lists), {}}; }
    void SetEntitySelBeforeHide(int kind, std::uint32_t handle, HiddenLists lists = {}) { Before = {kind, handle, std::move(lists), {}}; }
    void SetEntitySelAfterHide(int kind, std::uint32_t handle, HiddenLists lists = {}) { After = {kind, handle, std::move(lists), {}}; }
    void Undo() override;
    void Redo() override;

    HiddenEntity Hidden, Before, After;

private:
    Visibility &v_;
};

class ActionUnhide : public UndoAction {
public:
    explicit ActionUnhide(Visibility &v) : v_(v) {}
    void SetEntityUnHidden(int kind, std::uint32_t handle, HiddenLists lists = {}) { Unhidden = {kind, handle, std::move(lists), {}}; }
    void Undo() override;
    void Redo() override;

    HiddenEntity Unhidden, Before;

private:
    Visibility &v_;
};

// Registers both records' makers with the document's history.
void register_hide_records(EditorDocument &doc, Visibility &v);

}  // namespace braxel
