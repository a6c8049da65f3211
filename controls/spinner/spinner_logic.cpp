/*
 * Turns arrow clicks, pointer drags and typed text into one bounded number and its display text.
 * Arrow changes and drags add steps to the current value, Commit parses the typed text, and all
 * three go through SetValueChecked, which applies the snap rule and raises Changed. setValue then
 * stores the number and pushes its rounded text to the view. Typed text waits in text_ until Enter
 * or loss of focus commits it. ReadProperties and WriteProperties move the settings between a
 * property bag and the same fields, and bounds and snap must be in place before a stored value is
 * judged.
 */
#include "spinner/spinner_logic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "vxplatform/numbers.h"

namespace twirlex {
namespace {

// The most digits after the point the text box shows: a double holds no more.
constexpr int kMostDecimals = 15;

// No range test here: ReadProperties checks the font size itself after this returns.
double number_or(const value &v, double fallback) {
    auto n = number_of(v);
    return n ? *n : fallback;
}

// Text "true" or "false" counts in any letter case; other content goes through number_of, where
// nonzero is true, so a stored -1 reads as true.
bool flag_or(const value &v, bool fallback) {
    if (auto *s = std::get_if<std::string>(&v)) {
        std::string lower;
        for (char c : *s) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == "true") return true;
        if (lower == "false") return false;
    }
    auto n = number_of(v);
    return n ? *n != 0.0 : fallback;
}

// A whole number within [lo, hi], halves to even; the fallback for anything else.
template <class Int>
Int whole_or(const value &v, Int fallback, double lo, double hi) {
    auto n = number_of(v);
    if (!n) return fallback;
    double r = vxp::numbers::round_half_even(*n);
    // Written as a negated range test so that NaN fails it too, and placed before the cast, which
    // is undefined for a number Int can't hold. For a 16-bit field 2.5 gives 2, while 32767.5
    // rounds to 32768 and gives the fallback.
    if (!(r >= lo && r <= hi)) return fallback;
    return static_cast<Int>(r);
}

// A number where text was expected becomes its written form, so a stored 12 reads as "12".
std::string text_or(const value &v, const std::string &fallback) {
    if (auto *s = std::get_if<std::string>(&v)) return *s;
    if (auto n = number_of(v)) return vxp::numbers::general_number(*n);
    return fallback;
}

}  // namespace

// The member initializers give the starting state. view_ begins at the do-nothing headless_, so
// methods call it without a null test.
SpinnerLogic::SpinnerLogic() = default;

// Because failures end here, the caller's remaining steps still run, such as UpDown_Change putting
// the arrows back to rest. An unset callback is skipped.
void SpinnerLogic::raise(const std::function<void()> &event, const char *name) {
    if (!event) return;
    // A host handler's failure is the host's: it must not unwind through the control.
    try {
        event();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "twirlex: the host's %s handler failed: %s\n", name, e.what());
    } catch (...) {
        std::fprintf(stderr, "twirlex: the host's %s handler failed\n", name);
    }
}

// Rounds for display and leaves value_ at full precision. With accuracy 2, 0.125 shows as 0.12; a
// negative accuracy counts as 0 and 20 as 15.
std::string SpinnerLogic::display_text(double value) const {
    int decimals = std::clamp<std::int32_t>(accuracy_, 0, kMostDecimals);
    return vxp::numbers::general_number(vxp::numbers::round_half_even(value, decimals), separator_);
}

// Stores without testing the bounds and raises no event; SetValueChecked is the way in for
// candidates that need judging. text_ is set before the view is told, so an edit notice coming
// back from the text box brings the same text.
void SpinnerLogic::setValue(double v) {
    value_ = v;
    text_ = display_text(v);
    view_->show_text(text_);
}

void SpinnerLogic::setFont(const FontRecord &font) {
    font_ = font;
    font_.Size = vxp::numbers::round_half_even(font.Size, 4);
    view_->show_font(font_);
}

void SpinnerLogic::show_bold(bool bold) {
    bold_ = bold;
    view_->show_bold(bold);
}

// With Min 0 and Max 10, a candidate of 11 gives 10 under Snap 0, 0 under Snap 1 or 3, and leaves
// the value alone under Snap 2. Changed is raised in every case, also when the candidate was
// refused or is not a number.
void SpinnerLogic::SetValueChecked(double x) {
    auto take = [&](double v) { setValue(v); };
    if (std::isnan(x)) {
        // Not a number compares neither above nor below: it would slip past both bounds.
    } else if (x > max_) {
        if (snap_ == SpnBtnSnp_None) take(max_);
        else if (snap_ == SpnBtnSnp_MaxToMin || snap_ == SpnBtnSnp_BothWays) take(min_);
    } else if (x < min_) {
        if (snap_ == SpnBtnSnp_None) take(min_);
        else if (snap_ == SpnBtnSnp_MinToMax || snap_ == SpnBtnSnp_BothWays) take(max_);
    } else {
        take(x);
    }
    raise(events_.Changed, "Changed");
}

void SpinnerLogic::UpDown_Change(std::int32_t up_down_value) {
    if (up_down_value == 0) return;  // the echo of the reset below
    SetValueChecked(up_down_value * increment_ + value_);
    // Shows the value again even if the candidate was refused, which replaces any uncommitted
    // typing.
    setValue(value_);
    view_->reset_up_down();
}

void SpinnerLogic::UpDown_MouseDown() {
    // The position is taken before the host's handler runs, so the first move is measured from the
    // press.
    last_ = vxp::cursor().position();
    hasLast_ = true;
    raise(events_.MouseDown, "MouseDown");
}

// Dragging needs the left button alone and the pointer above or below the arrows. Each move adds
// the distance since the previous one: from y 300 to 297 with increment 0.5 raises 10 to 11.5.
void SpinnerLogic::UpDown_MouseMove(int buttons, double y, double height) {
    vxp::cursor_service &pointer = vxp::cursor();
    vxp::screen_point current = pointer.position();
    // A move with no earlier press has nothing to measure from, so it starts at the current
    // position and counts as no distance.
    if (!hasLast_) {
        last_ = current;
        hasLast_ = true;
    }
    bool drag = buttons == kLeftButton && (y < 0 || y > height);
    if (drag) {
        dragPointer_ = true;
        view_->show_drag_pointer(true);
        SetValueChecked(static_cast<double>(last_.y - current.y) * increment_ + value_);
    } else {
        dragPointer_ = false;
        view_->show_drag_pointer(false);
    }
    // Near the screen's top or bottom the pointer jumps to the other end, so a drag can go on; the
    // jump itself counts for nothing because the last position is taken after it. Where the
    // window system refuses the jump, the pointer stays and the drag stops at the edge.
    std::int32_t h = pointer.screen_height();
    if (current.y > h - 10) {
        if (pointer.set_position({current.x, 10})) current.y = 10;
    } else if (current.y < 10) {
        if (pointer.set_position({current.x, h - 10})) current.y = h - 10;
    }
    // Updated on moves inside the arrows too, so a drag counts from where the pointer last was,
    // not from the press.
    last_ = current;
}

// Changed may come many times during a drag; ChangedStatic follows once, at release.
void SpinnerLogic::UpDown_MouseUp() {
    raise(events_.MouseUp, "MouseUp");
    raise(events_.ChangedStatic, "ChangedStatic");
}

// Keeps the text without parsing it; value_ stays as it was until Commit.
void SpinnerLogic::Text_Edited(const std::string &text) { text_ = text; }

// Bold marks typing that is not committed yet; 13 is Enter.
void SpinnerLogic::Text_KeyPress(int code) {
    if (code == 13) Commit();
    else show_bold(true);
}

void SpinnerLogic::Commit() {
    if (text_.empty()) return;
    double v = 0;
    // Texts beyond a double's range, "nan" and "inf" are not numbers here: they stay, bold.
    if (vxp::numbers::parse_number(text_, v, separator_) != vxp::numbers::parse_result::ok) return;
    SetValueChecked(v);
    show_bold(false);
    raise(events_.ChangedStatic, "ChangedStatic");
}

void SpinnerLogic::EnterFocus() { view_->focus_and_select_all(); }

// Both sizes have a floor: a width of 400 twips grows to 525, leaving 285 for the text and 240 for
// the arrows. Feeding a result back in gives the same result, which the widget relies on when it
// resizes itself and asks again.
SpinnerLayout SpinnerLogic::Layout(double width, double height, double up_down_width) const {
    SpinnerLayout l;
    l.height = std::max(height, kMinimumTwips);
    l.width = std::max(width, up_down_width + kMinimumTwips);
    l.text_width = l.width - up_down_width;
    l.text_height = l.height;
    l.up_down_left = l.text_width;
    l.up_down_width = up_down_width;
    l.up_down_height = l.height;
    return l;
}

void SpinnerLogic::InitProperties() {
    min_ = -1e31;
    max_ = 1e31;
    increment_ = 1;
    setValue(0);
    accuracy_ = 2;
    // Starts from the current font, so the fields other than the name keep their values.
    FontRecord f = font_;
    f.Name = "MS Sans Serif";
    setFont(f);
}

// Each setting falls back to its own default when missing or unusable, so one bad entry doesn't
// spoil the rest.
void SpinnerLogic::ReadProperties(const PropertyBag &bag) {
    const FontRecord &base = kBaseFont;
    FontRecord f;
    f.Name = text_or(bag.ReadProperty("FontName", base.Name), base.Name);
    f.Bold = flag_or(bag.ReadProperty("FontBold", base.Bold), base.Bold);
    f.Charset = whole_or<std::int16_t>(bag.ReadProperty("FontCharset", std::int32_t{base.Charset}), base.Charset,
                                       -32768, 32767);
    f.Italic = flag_or(bag.ReadProperty("FontItalic", base.Italic), base.Italic);
    double size = number_or(bag.ReadProperty("FontSize", base.Size), base.Size);
    f.Size = std::isfinite(size) && size > 0 ? size : base.Size;
    f.Strikethrough = flag_or(bag.ReadProperty("FontStrikethrough", base.Strikethrough), base.Strikethrough);
    f.Underline = flag_or(bag.ReadProperty("FontUnderline", base.Underline), base.Underline);
    f.Weight = whole_or<std::int16_t>(bag.ReadProperty("FontWeight", std::int32_t{base.Weight}), base.Weight,
                                      -32768, 32767);
    setFont(f);

    double min = number_or(bag.ReadProperty("MinVal", -1e31), -1e31);
    double max = number_or(bag.ReadProperty("MaxVal", 1e31), 1e31);
    double increment = number_or(bag.ReadProperty("ValIncr", 1.0), 1.0);
    double v = number_or(bag.ReadProperty("Val", 0.0), 0.0);
    keptText_ = text_or(bag.ReadProperty("TlTipTxt", std::string()), std::string());
    std::int32_t snap = whole_or<std::int32_t>(bag.ReadProperty("Snp", std::string("0")), 0, -2147483648.0,
                                               2147483647.0);
    std::int32_t accuracy = whole_or<std::int32_t>(bag.ReadProperty("Accuracy", std::string("2")), 2,
                                                   -2147483648.0, 2147483647.0);
    // Snap, accuracy and bounds go in before the value is judged: a stored 12 with Max 10 and Snap
    // 0 becomes 10.
    snap_ = snap;
    accuracy_ = accuracy;
    setMin(min);
    setMax(max);
    setIncrement(increment);
    SetValueChecked(v);
    // If the stored value was refused, this still redraws the old one with the new accuracy.
    setValue(value_);
}

// The last argument is the default for that key and has to match the one ReadProperties assumes.
void SpinnerLogic::WriteProperties(PropertyBag &bag) const {
    const FontRecord &base = kBaseFont;
    bag.WriteProperty("MinVal", min_, -1e31);
    bag.WriteProperty("MaxVal", max_, 1e31);
    bag.WriteProperty("ValIncr", increment_, 1.0);
    bag.WriteProperty("Val", value_, 0.0);
    bag.WriteProperty("TlTipTxt", keptText_, std::string());
    bag.WriteProperty("Snp", snap_, std::string("0"));
    bag.WriteProperty("Accuracy", accuracy_, std::string("2"));
    bag.WriteProperty("FontName", font_.Name, base.Name);
    bag.WriteProperty("FontBold", font_.Bold, base.Bold);
    bag.WriteProperty("FontCharset", std::int32_t{font_.Charset}, std::int32_t{base.Charset});
    bag.WriteProperty("FontItalic", font_.Italic, base.Italic);
    bag.WriteProperty("FontSize", vxp::numbers::round_half_even(font_.Size, 4), base.Size);
    bag.WriteProperty("FontStrikethrough", font_.Strikethrough, base.Strikethrough);
    bag.WriteProperty("FontUnderline", font_.Underline, base.Underline);
    bag.WriteProperty("FontWeight", std::int32_t{font_.Weight}, std::int32_t{base.Weight});
}

}  // namespace twirlex
