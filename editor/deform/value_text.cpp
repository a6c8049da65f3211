/*
 * Keeps a numeric box usable while it is being typed in, by holding the last finite number in Tag
 * apart from the shown Text.
 */
#include "deform/value_text.h"

#include <cmath>

#include "errors/runtime.h"
#include "gizmo/transform_parameters.h"

namespace braxel {

bool finite_number(const std::string &text, double &value) {
    if (!is_numeric(text)) return false;
    try {
        value = text_to_double(text);
    } catch (...) {
        return false;
    }
    return std::isfinite(value);
}

void ValueText::Change(const std::string &text) {
    double v = 0;
    if (finite_number(text, v)) {
        Text = Tag = text;
        return;
    }
    // One more digit makes it a number: the typing is not done yet.
    Text = finite_number(text + "1", v) ? text : Tag;
}

// Counts from Tag, not from the shown text: with Tag "5" and a lone "-" in the box, two steps of 1
// give 7. A sum that overflows changes nothing.
void ValueText::Arrow(double steps, double step) {
    double v = value() + steps * step;
    if (!std::isfinite(v)) return;
    Tag = Text = dialog_number(v);
}

double ValueText::value() const {
    double v = 0;
    return finite_number(Tag, v) ? v : 0;
}

}  // namespace braxel
