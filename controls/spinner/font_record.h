#pragma once
// The text box's font as the eight values a form stores. The name goes to the font system as it
// is (which substitutes what it has); the character set is kept as data only.
#include <cstdint>
#include <string>

namespace twirlex {

struct FontRecord {
    std::string Name = "MS Sans Serif";
    bool Bold = false;
    std::int16_t Charset = 0;
    bool Italic = false;
    double Size = 8.25;  // points, held to 4 decimals
    bool Strikethrough = false;
    bool Underline = false;
    std::int16_t Weight = 400;

    bool operator==(const FontRecord &) const = default;
};

// The control's own base font: the defaults of the stored font keys.
inline const FontRecord kBaseFont{};

}  // namespace twirlex
