/*
 * Finds a Windows locale id in a fixed table by a linear search and returns the English name that
 * Qt holds for its language or its country, so the table needs enumerators and no strings.
 */
#include "ui/locale/lcid_names.h"

#include <QLocale>

namespace braxel {
namespace {

struct LcidEntry {
    std::int32_t lcid;
    QLocale::Language language;
    QLocale::Territory territory;
};

// Ids are matched whole, and each appears once. German thus has separate rows for 0x0407, 0x0807
// and 0x0C07, and a bare language id such as 0x0007 finds nothing.
constexpr LcidEntry kTable[] = {
    {0x0401, QLocale::Arabic, QLocale::SaudiArabia},   {0x0404, QLocale::Chinese, QLocale::Taiwan},
    {0x0405, QLocale::Czech, QLocale::Czechia},         {0x0406, QLocale::Danish, QLocale::Denmark},
    {0x0407, QLocale::German, QLocale::Germany},        {0x0408, QLocale::Greek, QLocale::Greece},
    {0x0409, QLocale::English, QLocale::UnitedStates},  {0x040B, QLocale::Finnish, QLocale::Finland},
    {0x040C, QLocale::French, QLocale::France},         {0x040D, QLocale::Hebrew, QLocale::Israel},
    {0x040E, QLocale::Hungarian, QLocale::Hungary},     {0x0410, QLocale::Italian, QLocale::Italy},
    {0x0411, QLocale::Japanese, QLocale::Japan},        {0x0412, QLocale::Korean, QLocale::SouthKorea},
    {0x0413, QLocale::Dutch, QLocale::Netherlands},     {0x0414, QLocale::NorwegianBokmal, QLocale::Norway},
    {0x0415, QLocale::Polish, QLocale::Poland},         {0x0416, QLocale::Portuguese, QLocale::Brazil},
    {0x0419, QLocale::Russian, QLocale::Russia},        {0x041D, QLocale::Swedish, QLocale::Sweden},
    {0x041F, QLocale::Turkish, QLocale::Turkey},        {0x0804, QLocale::Chinese, QLocale::China},
    {0x0807, QLocale::German, QLocale::Switzerland},    {0x0809, QLocale::English, QLocale::UnitedKingdom},
    {0x080A, QLocale::Spanish, QLocale::Mexico},        {0x0816, QLocale::Portuguese, QLocale::Portugal},
    {0x0C07, QLocale::German, QLocale::Austria},        {0x0C09, QLocale::English, QLocale::Australia},
    {0x0C0A, QLocale::Spanish, QLocale::Spain},         {0x0C0C, QLocale::French, QLocale::Canada},
    {0x1009, QLocale::English, QLocale::Canada},        {0x100C, QLocale::French, QLocale::Switzerland},
};

}  // namespace

std::string locale_info_from_table(std::int32_t lcid, std::int32_t type) {
    for (const LcidEntry &e : kTable) {
        if (e.lcid != lcid) continue;
        // Qt's static name functions give English regardless of the current locale. For 0x0C07,
        // type 0x1001 gives "German" and 0x1002 gives "Austria".
        if (type == 0x1001) return QLocale::languageToString(e.language).toStdString();
        if (type == 0x1002) return QLocale::territoryToString(e.territory).toStdString();
        // The id is known but the type is not, so the search ends with the same empty string as
        // for an unknown id.
        return "";
    }
    return "";
}

}  // namespace braxel
