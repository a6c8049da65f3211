#pragma once
// The background panel: the selected background's name, bitmap, distance, intensity step, bottom
// and bottom intensity. A field committed with Enter goes straight to the engine (no undo record);
// leaving a field shows the engine's value again. A field typed into since its last fill is bold.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace braxel {

class CamParts;

enum class BkgField { Name, Map, Dist, IntStp, Bottom, BottomInt };

// What the panel needs of its widgets. Texts set from here raise no change event.
class BkgFrameView {
public:
    virtual ~BkgFrameView() = default;
    virtual void set_text(BkgField field, const std::string &text) = 0;  // the map's tool tip follows its text
    virtual std::string text(BkgField field) = 0;
    virtual void set_bold(BkgField field, bool bold) = 0;
};

// The panel of a window without widgets: texts and bold marks remembered.
class RecordingBkgFrameView : public BkgFrameView {
public:
    void set_text(BkgField field, const std::string &text) override { texts[field] = text; }
    std::string text(BkgField field) override { return texts[field]; }
    void set_bold(BkgField field, bool bold) override { bolds[field] = bold; }
    std::map<BkgField, std::string> texts;
    std::map<BkgField, bool> bolds;
};

// The open dialog for one bitmap (".bmp", ".jpg"); an empty answer: cancelled.
class BitmapFileChooser {
public:
    virtual ~BitmapFileChooser() = default;
    virtual std::string GetOpenedBitmapFile(bool multiple) = 0;
};

// The value of a text typed as a number (the editor's numeric test: a sign, digits with one
// decimal point, an exponent, blanks around; or &H / &O forms); nothing for any other text or a
// value that is not finite.
std::optional<double> parse_number(const std::string &text);
// A double as its shortest general decimal text of at most 15 significant digits ("-5500", "0.3").
std::string shown_number(double value);

class BkgFrame {
public:
    BkgFrame(CamParts &parts, BkgFrameView &view);
    BkgFrame(const BkgFrame &) = delete;
    BkgFrame &operator=(const BkgFrame &) = delete;

    BitmapFileChooser *Chooser = nullptr;
    // True only while the tree fills the panel: the fields' change handling leaves them plain.
    bool FillingBkgFrame = false;

    // Fills every field from the current background (nothing unless a background is selected).
    void SetBackGndFrame();
    // The same with FillingBkgFrame raised meanwhile.
    void SetBackGndFrameFilling();
    // Fills every field from the background.
    void Fill(std::uint32_t background);
    // The background's name changed elsewhere: the name field follows when it shows it.
    void NameChanged(std::uint32_t background);

    // The fields' events (the map field has none; it shows what the Bitmap button chose).
    void Change(BkgField field);
    void KeyPress(BkgField field, int character);
    void LostFocus(BkgField field);
    void cmbBkgMap_Click();

private:
    std::uint32_t selected() const;  // the current background, 0 when the selection is another kind
    void fill_field(BkgField field, std::uint32_t background);

    CamParts &p_;
    BkgFrameView &view_;
};

}  // namespace braxel
