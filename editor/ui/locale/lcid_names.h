#pragma once
// English language and country names of Windows-style locale ids, from a table of ours mapped onto
// Qt's locale names.
#include <cstdint>
#include <string>

namespace braxel {

// type 0x1001: the English name of the language; 0x1002: of the country. "" when unknown.
std::string locale_info_from_table(std::int32_t lcid, std::int32_t type);

}  // namespace braxel
