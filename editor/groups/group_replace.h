#pragma once
// The edit tab's Reduce Polys and Triangulate buttons: each replaces the selected group by a new
// group made from it (a simplified triangle copy from the reduction dialog, or the engine's copy in
// triangles). The new group takes the old one's place under its father, in the group tree and in
// the selection; the old one is fake-deleted, and one replacement record makes the exchange
// undoable. The reduction dialog is reached through an interface.
#include <cstdint>
#include <functional>
#include <string>

namespace braxel {

class EditorDocument;
class GroupDeletes;

// The polygon reduction dialog, shown modally for one group. It works on its own copy and leaves
// the group given unchanged; when it closes it hands over its result, enabled and made a child of
// the given group's father, or 0 when it leaves none. The engine's render group and the 3D-card use
// are left for the caller to set back.
class ReductionDialog {
public:
    virtual ~ReductionDialog() = default;
    virtual std::uint32_t simplify(std::uint32_t group) = 0;
};

// The dialog while none is set (a window without one): it leaves no group. The reduction part sets
// the real one (reduction/reduction_install.h).
class NoReductionDialog : public ReductionDialog {
public:
    std::uint32_t simplify(std::uint32_t) override { return 0; }
};

class GroupReplace {
public:
    GroupReplace(EditorDocument &doc, GroupDeletes &deletes);
    GroupReplace(const GroupReplace &) = delete;
    GroupReplace &operator=(const GroupReplace &) = delete;

    // Hooks set by the install: whether the toolbar's "3D Card Toggle" button is pressed, the
    // keyboard focus given back to the focused viewport, the repaint of the viewports.
    std::function<bool()> CardButtonPressed;
    std::function<void()> FocusViewport;
    std::function<void()> UpdateCameras;
    // The engine's calls, its own by default: the copy of a group in triangles (0 when it makes
    // none), the 3D card's use (1 on, 0 off) and the group the renderer considers.
    std::function<std::uint32_t(std::uint32_t)> CopyMadeOfTriangles;
    std::function<void(int)> UseCard;
    std::function<void(std::uint32_t)> SetGroupToRender;

    // The dialog (one that leaves no group until the reduction part sets its own); never null.
    ReductionDialog &dialog() { return *dialog_; }
    void set_dialog(ReductionDialog *dialog) { dialog_ = dialog ? dialog : &none_; }

    // The group the dialog left when it last closed, 0 when it left none.
    std::uint32_t SimplifiedGroup = 0;

    // The buttons' handlers: with a single group selected, the replacement; otherwise nothing.
    // Both report their own errors.
    void cmdReducePols_Click();
    void cmdTriangulate_Click();

private:
    // The name, the node, the record, the fake delete and the selection of the new group `made`
    // that replaces `old`, named after `name`.
    void replace(std::uint32_t old, std::uint32_t made, const std::string &name);

    EditorDocument &doc_;
    GroupDeletes &deletes_;
    NoReductionDialog none_;
    ReductionDialog *dialog_ = &none_;
};

}  // namespace braxel
