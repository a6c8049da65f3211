#pragma once
// The spin box's state and every rule of it, without Qt: the widget forwards its events here and
// shows what this class holds (text, bold, pointer, layout). The four events are callbacks; a
// callback's exception is written to standard error and dropped, so none reaches the caller.
#include <cstdint>
#include <functional>
#include <string>

#include "spinner/api.h"
#include "spinner/font_record.h"
#include "spinner/property_bag.h"
#include "spinner/snap.h"
#include "vxplatform/cursor.h"

namespace twirlex {

// What the logic pushes to its widget. Every member has a default that does nothing, so the
// logic runs headless without one.
class TWIRLEX_API SpinnerView {
public:
    virtual ~SpinnerView() = default;
    virtual void show_text(const std::string &text) {}
    virtual void show_bold(bool bold) {}
    virtual void show_drag_pointer(bool custom) {}
    virtual void reset_up_down() {}        // the up-down back to its resting value 0
    virtual void focus_and_select_all() {}
    virtual void show_font(const FontRecord &font) {}
};

// Mouse buttons as the events report them.
constexpr int kLeftButton = 1, kRightButton = 2, kMiddleButton = 4;

// Twips per pixel (at a device pixel ratio of 1), the up-down's width, the smallest height.
constexpr double kTwipsPerPixel = 15;
constexpr double kUpDownWidthTwips = 240;
constexpr double kMinimumTwips = 285;

struct SpinnerLayout {
    double width = 0, height = 0;          // the control
    double text_width = 0, text_height = 0;
    double up_down_left = 0, up_down_width = 0, up_down_height = 0;
};

class TWIRLEX_API SpinnerLogic {
public:
    struct Events {
        std::function<void()> Changed, MouseDown, MouseUp, ChangedStatic;
    };

    SpinnerLogic();  // Initialize
    void set_view(SpinnerView *view) { view_ = view; }
    void set_events(Events events) { events_ = std::move(events); }
    // The user's decimal separator (the widget passes its locale's).
    void set_decimal_separator(std::string separator) { separator_ = std::move(separator); }
    const std::string &decimal_separator() const { return separator_; }

    // Properties: a get returns what a let stored; lets test nothing and raise nothing.
    double Min() const { return min_; }
    double Max() const { return max_; }
    double Value() const { return value_; }
    double Increment() const { return increment_; }
    std::int32_t Snap() const { return snap_; }
    std::int32_t DecimalAccuracy() const { return accuracy_; }
    void setMin(double v) { min_ = v; }
    void setMax(double v) { max_ = v; }
    void setValue(double v);  // also shows it
    void setIncrement(double v) { increment_ = v; }
    void setSnap(std::int32_t v) { snap_ = v; }
    void setDecimalAccuracy(std::int32_t v) { accuracy_ = v; }  // the text waits for the next Value
    const FontRecord &font() const { return font_; }
    void setFont(const FontRecord &font);

    // What the text box shows and how.
    const std::string &text() const { return text_; }
    bool bold() const { return bold_; }
    bool drag_pointer() const { return dragPointer_; }
    // `value` as the text box shows it: rounded to the decimals (0 to 15), in the user's locale.
    std::string display_text(double value) const;

    // The range rule: the candidate, judged against Min and Max by Snap, then Changed.
    void SetValueChecked(double candidate);

    // Handlers of the constituents' events.
    void UpDown_Change(std::int32_t up_down_value);
    void UpDown_MouseDown();
    // `buttons`: the buttons down (kLeftButton...); `y`: the pointer in the up-down's own
    // coordinates, twips; `height`: the up-down's height, twips.
    void UpDown_MouseMove(int buttons, double y, double height);
    void UpDown_MouseUp();
    void Text_Edited(const std::string &text);  // the user changed the text
    void Text_KeyPress(int code);               // a key that gives a character code
    void Text_LostFocus() { Commit(); }
    void EnterFocus();
    void Commit();

    // Layout, in twips, from the size the host gives the control.
    SpinnerLayout Layout(double width, double height, double up_down_width = kUpDownWidthTwips) const;

    // Life cycle.
    void InitProperties();
    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;

    const std::string &kept_text() const { return keptText_; }

private:
    void raise(const std::function<void()> &event, const char *name);
    void show_bold(bool bold);

    SpinnerView headless_;
    SpinnerView *view_ = &headless_;
    Events events_;
    std::string separator_ = ".";

    double min_ = -1e31, max_ = 1e31, value_ = 0, increment_ = 1;
    std::int32_t snap_ = SpnBtnSnp_None, accuracy_ = 2;
    std::string keptText_;
    FontRecord font_;

    std::string text_;
    bool bold_ = false;
    bool dragPointer_ = false;
    bool hasLast_ = false;
    vxp::screen_point last_;
};

}  // namespace twirlex
