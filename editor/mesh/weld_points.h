#pragma once
// Weld of the selected points: a cubic grid whose pitch is the threshold is laid over space, and
// every group of selected positions in one cell moves to their mean, rounded to six decimals.
// Points only move: nothing is removed. A weld is one undo step; a weld that ends without one
// (nothing within the threshold, a threshold too small, an error) leaves every point where it was.
#include <cstdint>
#include <string>
#include <vector>

namespace braxel {

class EditorDocument;
class SelectionState;
class StatusServices;

// The weld's information boxes (the application's title, an OK button).
class WeldMessages {
public:
    virtual ~WeldMessages() = default;
    virtual void info_box(const std::string &text) = 0;
};

class WeldCommand {
public:
    WeldCommand(EditorDocument &doc, SelectionState &selection, StatusServices &status)
        : doc_(doc), selection_(selection), status_(status) {}

    WeldMessages *Messages = nullptr;  // none: the boxes are not shown

    // The text txtWeldTh last held when it lost the focus: always a number.
    std::string RememberedText = "0.1";

    // The box loses the focus with `text`: the text it shows afterwards (a non-number gives back
    // the remembered text, a number becomes it).
    std::string txtWeldTh_LostFocus(const std::string &text);
    // Weld with the box's text, read as the focus rule reads it; the text the box shows afterwards.
    std::string cmdWeld_Click(const std::string &text);

    // Welds the selected points; true when some cell held two or more positions. The threshold
    // becomes its absolute value.
    bool WeldPointsByThreshold(double &threshold);

private:
    // The last weld wrote its points in one list, which brought their polygons up to date.
    bool owners_validated_ = false;
    EditorDocument &doc_;
    SelectionState &selection_;
    StatusServices &status_;
};

}  // namespace braxel
