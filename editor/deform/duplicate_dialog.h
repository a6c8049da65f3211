#pragma once
// The duplicate dialog as plain logic: the number of copies (1 to 99, shown in a bordered label)
// and the offset's three value texts. Ok makes copy i of each source group at i times the offset,
// under the root group, in the tree and selected, and records their creation (code 20); a failure
// part way takes every copy back out and leaves the selection as it was, with no record.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "deform/deform_world.h"
#include "deform/value_text.h"

namespace braxel {

class DuplicateDialog {
public:
    explicit DuplicateDialog(DeformWorld &world) : w_(world) {}

    // The controls (design state at every load).
    int updwnCopies = 1;
    std::string lblCopies = "1";
    std::array<ValueText, 3> txtOffset{};

    std::function<void()> close;

    // Opens the dialog through `show` for a group or several entities, else message 38.
    void DuplicatGrp(const std::function<void()> &show);
    void Form_Load();
    // The copies' up-down moved by `delta` (clamped to 1..99).
    void updwnCopies_Change(int delta);
    void txtOffset_Change(int index, const std::string &text);
    void txtOffset_LostFocus(int index);
    void updwnOffset_Change(int index, int delta);
    void cmdOk_Click();
    void cmdCancel_Click();

private:
    DeformWorld &w_;
};

}  // namespace braxel
