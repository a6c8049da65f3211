#pragma once
// A numeric box with an up-down beside it that is not bound to it: the box's value is its value
// text, the last finite number typed. A text on its way to a number (empty, a lone sign or point,
// an open exponent) stays as typed, so that "-1200" can be typed over a selection; any other
// non-numeric text is replaced by the value text at once. An arrow adds its steps to the value
// text, which the box then shows; leaving the box shows the value text.
#include <string>

namespace braxel {

// The number of a text when it is numeric and finite (a huge exponent or "1e999" is refused).
bool finite_number(const std::string &text, double &value);

struct ValueText {
    std::string Text = "0";  // the box
    std::string Tag = "0";   // the value text

    // The box's change handler: a finite number becomes the value text; the start of one stays in
    // the box alone; anything else is replaced.
    void Change(const std::string &text);
    // Focus leaves the box: it shows its value text.
    void LostFocus() { Text = Tag; }
    // An arrow click: `steps` (±1, or more when accelerated) times `step` added to the value text.
    void Arrow(double steps, double step = 1);
    double value() const;
};

}  // namespace braxel
