// Chase type names read and written: keywords, falling suffixes and the codes they stand for.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "core/chase/chase_codes.h"
#include "support/report_capture.h"

namespace {

// Runs the two chase-name converters over tables of cases. One table gives a text with the code,
// falling flag, height and exact report it must produce; the other gives a code, flag and height
// with the text they must become. Written names are then read back, so the two directions have to
// agree on spelling. The reader hands back flag and height through pointers, and the tests set
// both before the call.
struct reading {
    const char *name;
    int code;
    int falling;
    double height;
    const char *report;
};

// A suffix without a number, as in FALLabc, keeps the code but leaves falling at 0. An unknown
// keyword with a good suffix gives CHASE_NONE and still sets flag and height, both 1 for
// CHASE_BOUNCE_FALL1.
const reading readings[] = {
    {"chase_track_fall2.5", CHASE_TRACK, 1, 2.5, ""},
    {"CHASE_TRACK_AIRPLANE", CHASE_TRACK_AIRPLANE, 0, 0, ""},
    {"No_Chase", CHASE_NONE, 0, 0, ""},
    {"CHASE_PHYSICS_FALL -3", CHASE_PHYSICS, 1, -3, ""},
    {"CHASE_LOCATION_FALL+7", CHASE_LOCATION, 1, 7, ""},
    {"CHASE_BOUNCE", CHASE_NONE, 0, 0,
     "chase_convert_string_to_number: Chasing type CHASE_BOUNCE is not supported yet\n"},
    {"CHASE_PRECISE_FALLabc", CHASE_PRECISE, 0, 0,
     "chase_convert_string_to_number: coudnt extract the number after FALL\n"},
    {"CHASE_BOUNCE_FALL1", CHASE_NONE, 1, 1,
     "chase_convert_string_to_number: Chasing type CHASE_BOUNCE_FALL1 is not supported yet\n"},
};

TEST(ChaseCodes, NamesAreReadWithoutCaseWithTheirFallingSuffix) {
    for (const reading &r : readings) {
        SCOPED_TRACE(r.name);
        vxtest::report_capture reports;
        // No row expects 99, so a height of 0 proves that the call wrote it.
        double height = 99;
        int falling = 0;
        EXPECT_EQ(chase_convert_string_to_number(r.name, &height, &falling), r.code);
        EXPECT_EQ(falling, r.falling);
        EXPECT_EQ(height, r.height);
        EXPECT_EQ(reports.text(), r.report);
    }
}

TEST(ChaseCodes, TheFallingFlagIsNeverClearedAndANullNameIsSilent) {
    vxtest::report_capture reports;
    double height = 5;
    int falling = 1;
    EXPECT_EQ(chase_convert_string_to_number("CHASE_TRACK", &height, &falling), CHASE_TRACK);
    EXPECT_EQ(falling, 1);
    EXPECT_EQ(height, 0) << "the height starts at 0";
    EXPECT_EQ(chase_convert_string_to_number(nullptr, &height, &falling), CHASE_NONE);
    EXPECT_EQ(reports.text(), "");
}

struct writing {
    int code;
    int falling;
    double height;
    const char *name;
};

// A falling value of 2 writes no suffix, and code 7 becomes NO_CHASE.
const writing writings[] = {
    {CHASE_TRACK, 1, 2.5, "CHASE_TRACK_FALL2.5"},
    {CHASE_TRACK, 0, 2.5, "CHASE_TRACK"},
    {7, 0, 0, "NO_CHASE"},
    {CHASE_FLEXIBLE, 1, 1e7, "CHASE_FLEXIBLE_FALL1E+07"},
    {CHASE_PHYSICS, 2, 3, "CHASE_PHYSICS"},
};

TEST(ChaseCodes, CodesAreWrittenAsKeywordsWithTheFallHeight) {
    for (const writing &w : writings) {
        SCOPED_TRACE(w.name);
        char buffer[CHASE_NAME_BUFFER_SIZE];
        chase_convert_number_to_string(buffer, sizeof buffer, w.code, w.falling, w.height);
        EXPECT_STREQ(buffer, w.name);
        double height = 0;
        int falling = 0;
        // Code 7 was written as NO_CHASE, so it can only come back as CHASE_NONE.
        const int known = chase_keyword(w.code) ? w.code : CHASE_NONE;
        EXPECT_EQ(chase_convert_string_to_number(buffer, &height, &falling), known) << "written names read back";
    }
}

TEST(ChaseCodes, HeightsUseADecimalPointWhateverTheLocale) {
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale installed";
    char buffer[CHASE_NAME_BUFFER_SIZE];
    chase_convert_number_to_string(buffer, sizeof buffer, CHASE_TRACK, 1, 2.5);
    double height = 0;
    int falling = 0;
    chase_convert_string_to_number("CHASE_TRACK_FALL2.5", &height, &falling);
    // The locale belongs to the whole process, so it is put back before the checks; later tests
    // would otherwise format numbers with a decimal comma.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_STREQ(buffer, "CHASE_TRACK_FALL2.5");
    EXPECT_EQ(height, 2.5);
}

}  // namespace
