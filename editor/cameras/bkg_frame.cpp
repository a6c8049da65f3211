/*
 * Carries values between the background panel's fields and the engine, which holds the only
 * lasting copy. Filling reads the engine into the fields and clears their bold marks. Enter writes
 * a field to the engine and then fills it again, so the panel ends up showing what the engine
 * really holds. The event handlers that read or write a background first ask for the selected one
 * and do nothing without it.
 */
#include "cameras/bkg_frame.h"

#include <charconv>
#include <cmath>

#include "errors/runtime.h"

#include "cameras/cam_parts.h"
#include "cameras/cam_tree.h"
#include "engine/world_calls.h"
#include "errors/trail.h"
#include "viewports/scene_camera_views.h"

namespace braxel {

namespace {
constexpr int kEnter = 13;

// Name and Map must not come here: they would fall to the default and read the bottom intensity.
// fill_field handles both beforehand.
double get(BkgField field, std::uint32_t b) {
    switch (field) {
    case BkgField::Dist: return engine::background_distance(b);
    case BkgField::IntStp: return engine::background_intensity_step(b);
    case BkgField::Bottom: return engine::background_bottom(b);
    default: return engine::background_bottom_intensity(b);
    }
}

// As with get, only the four numeric fields may be passed; KeyPress sorts out Name and Map first.
void put(BkgField field, std::uint32_t b, double v) {
    switch (field) {
    case BkgField::Dist: engine::background_set_distance(b, v); break;
    case BkgField::IntStp: engine::background_set_intensity_step(b, v); break;
    case BkgField::Bottom: engine::background_set_bottom(b, v); break;
    default: engine::background_set_bottom_intensity(b, v); break;
    }
}

// The handler's name for the trail: the control's name and the event's.
std::string handler(BkgField field, const char *event) {
    // Indexed by the enum's value, so the order must match BkgField: Dist is 2 and gives
    // "txtBkgDist_LostFocus".
    static const char *const names[] = {"txtBkgName", "txtBkgMap", "txtBkgDist", "txtBkgIntStp", "txtBkgBottom", "txtBkgBottomInt"};
    return std::string(names[static_cast<int>(field)]) + "_" + event;
}
}  // namespace

std::optional<double> parse_number(const std::string &text) {
    if (!is_numeric(text)) return std::nullopt;
    // A conversion that throws ends like a result that is not finite, with no value, so callers
    // need not catch anything.
    try {
        double v = text_to_double(text);
        if (std::isfinite(v)) return v;
    } catch (...) {
    }
    return std::nullopt;
}

std::string shown_number(double value) {
    char buf[64];
    // Fifteen digits hide the binary rounding tail: 0.1 + 0.2 is held as 0.30000000000000004 and
    // shows as "0.3". From 1e15 up the text takes an exponent, "1e+15". The decimal point does not
    // depend on the locale.
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    if (ec != std::errc()) return "0";
    return std::string(buf, ptr);
}

BkgFrame::BkgFrame(CamParts &parts, BkgFrameView &view) : p_(parts), view_(view) {}

// The handle counts only together with its type, since the selection may be of another kind; 0
// stands for no background.
std::uint32_t BkgFrame::selected() const {
    const SelectionState &s = p_.doc.selection();
    return s.CurrSelEntityType == kEntityBackground ? s.CurrSelEntityHandle : 0;
}

void BkgFrame::fill_field(BkgField field, std::uint32_t b) {
    switch (field) {
    case BkgField::Name: view_.set_text(field, GetEntityName(b)); break;
    case BkgField::Map: view_.set_text(field, GetEntityName(engine::background_bitmap(b))); break;
    default: view_.set_text(field, shown_number(get(field, b))); break;
    }
    view_.set_bold(field, false);
}

void BkgFrame::Fill(std::uint32_t b) {
    trap("Form1", "SetBackGndFrame", [&] {
        for (BkgField f : {BkgField::Name, BkgField::Bottom, BkgField::BottomInt, BkgField::Dist, BkgField::IntStp, BkgField::Map})
            fill_field(f, b);
    });
}

void BkgFrame::SetBackGndFrame() {
    if (std::uint32_t b = selected()) Fill(b);
}

void BkgFrame::SetBackGndFrameFilling() {
    // The destructor lowers the flag on every way out, an exception included; left raised, it
    // would keep Change from marking later edits bold.
    struct Raise {
        bool &flag;
        explicit Raise(bool &f) : flag(f) { flag = true; }
        ~Raise() { flag = false; }
    } raise(FillingBkgFrame);
    SetBackGndFrame();
}

void BkgFrame::NameChanged(std::uint32_t b) {
    // The test of b matters: with no background selected, selected() is 0 and would equal a zero
    // handle.
    if (b && selected() == b) fill_field(BkgField::Name, b);
}

void BkgFrame::Change(BkgField field) {
    if (!FillingBkgFrame) view_.set_bold(field, true);
}

// Text not committed with Enter is dropped here: 300 typed over 250 turns back to 250 when the
// focus leaves.
void BkgFrame::LostFocus(BkgField field) {
    trap_report("Form1", handler(field, "LostFocus").c_str(), [&] {
        // Only the panel of a selected background shows values; the map field is the button's.
        if (std::uint32_t b = selected(); b && field != BkgField::Map) fill_field(field, b);
    });
}

void BkgFrame::KeyPress(BkgField field, int character) {
    if (character != kEnter || field == BkgField::Map) return;
    trap_report("Form1", handler(field, "KeyPress").c_str(), [&] {
        std::uint32_t b = selected();
        if (!b) return;
        std::string text = view_.text(field);
        if (field == BkgField::Name) {
            // The node moves to the end of its root with the new label; nothing is recorded.
            if (CamTree *tree = p_.tree; tree && tree->HasNode(kEntityBackground, b)) {
                // The node's key is made from the kind and the handle, not the name, so it is the
                // same after the renaming.
                tree->RemoveNode(kEntityBackground, b);
                tree->nodes().add(kBackgroundRootKey, cam_tree_key(kEntityBackground, b), text, "Background");
            }
            engine::background_set_name(b, text);
            p_.unrecorded_change();
        } else if (std::optional<double> v = parse_number(text)) {
            put(field, b, *v);
            p_.unrecorded_change();
        }
        // This also runs when the text was no number: "abc" typed over 250 changes nothing in the
        // engine, and the field shows 250 again, no longer bold.
        fill_field(field, b);
        p_.repaint();
    });
}

void BkgFrame::cmbBkgMap_Click() {
    trap_report("Form1", "cmbBkgMap_Click", [&] {
        std::uint32_t b = selected();
        if (!b || !Chooser) return;
        std::string file = Chooser->GetOpenedBitmapFile(false);
        if (file.empty()) return;
        view_.set_text(BkgField::Map, file);
        // A file that does not load leaves the old bitmap (no bad handle reaches the engine).
        if (std::uint32_t bitmap = engine::bitmap_load(file, -1)) {
            engine::background_set_bitmap(b, bitmap);
            p_.unrecorded_change();
        }
        p_.repaint();
    });
}

}  // namespace braxel
