// The names of one read: each name as a file writes it and the name stored for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memory/alloc.h"
#include "core/text/written_names.h"

namespace {

// Short enough for the rows' long names.
constexpr std::size_t group_length = 8;

struct met {
    name_kind kind;
    std::string written, stored;
};

// Names met in the order of each row, each with the name stored for it: two names written
// differently (not only in letter case) are stored differently within a kind, one name written
// twice the same both times.
TEST(WrittenNames, NamesWrittenApartAreStoredApart) {
    const auto group = name_kind::group, camera = name_kind::camera, polygon = name_kind::polygon,
               track = name_kind::track;
    const std::pair<const char *, std::vector<met>> rows[] = {
        {"two bytes of a code page",
         {{group, "g\xff", "g_"}, {group, "g\xfe", "g__2"}, {group, "g\xff", "g_"}, {group, "g\xfe", "g__2"}}},
        {"a reference met before its record",
         {{group, "g\xfe", "g_"}, {group, "g\xff", "g__2"}, {group, "g\xfe", "g_"}}},
        {"a safe name taken first", {{polygon, "g_", "g_"}, {polygon, "g\xff", "g__2"}, {polygon, "g_", "g_"}}},
        {"a safe name taken after", {{polygon, "g\xff", "g_"}, {polygon, "g_", "g__2"}, {polygon, "g\xff", "g_"}}},
        {"a numbered name taken too", {{track, "g\xff", "g_"}, {track, "g__2", "g__2"}, {track, "g\xfe", "g__3"}}},
        {"the words for none keep their meaning",
         {{track, "NO\xffTRACK", "NO_TRACK_2"}, {track, "NO_TRACK", "NO_TRACK"}, {camera, "NO_CHASE", "NO_CHASE"}}},
        {"names the rule keeps",
         {{group, "door", "door"}, {group, "caf\xC3\xA9", "caf\xC3\xA9"}, {group, "door", "door"}}},
        {"a line feed", {{polygon, "two\nlines", "two_lines"}, {polygon, "two\tlines", "two_lines_2"}}},
        {"letter case and a byte: one name to a lookup",
         {{track, "T\xff", "T_"}, {track, "t\xfe", "t__2"}, {track, "T\xfe", "t__2"}, {track, "t\xff", "t_"}}},
        {"safe names alike but for case stay as written",
         {{track, "T_", "T_"}, {track, "t_", "t_"}, {track, "Door", "Door"}}},
        {"a group's name cut at its length, and numbered within it",
         {{group, "abcdefghX", "abcdefgh"}, {group, "abcdefghY", "abcdef_2"}, {group, "ABCDEFGHx", "ABCDEFGH"}}},
        {"a name as long as a group's, then one cut to it",
         {{group, "abcdefgh", "abcdefgh"}, {group, "abcdefghY", "abcdef_2"}}},
        {"a character cut in two", {{group, "abcdefg\xC3\xA9", "abcdefg_"}}},
        {"a camera's long name stays whole", {{camera, "abcdefghX", "abcdefghX"}, {group, "abcdefghY", "abcdefgh"}}},
        {"each kind keeps its own names",
         {{camera, "caf\xe9", "caf_"},
          {polygon, "caf_", "caf_"},
          {track, "caf_", "caf_"},
          {polygon, "caf\xff", "caf__2"}}},
        {"cameras, objects and groups share theirs (a chase looks among all three)",
         {{camera, "caf\xe9", "caf_"}, {group, "caf_", "caf__2"}, {name_kind::object, "caf\xe9", "caf_"}}},
    };
    for (const auto &[what, names] : rows) {
        written_names table(group_length);
        for (const met &m : names) EXPECT_EQ(table.stored(m.kind, m.written), m.stored) << what << ": " << m.written;
    }
}

// A read that adds a world to another: its names that meet the other world's (as lookups compare,
// without regard to case) are numbered away from them, within their kinds, and a name that meets
// none stays as written.
TEST(WrittenNames, NamesOfTheWorldAddedToAreNumberedAway) {
    struct row {
        const char *what;
        std::vector<met> before;  // the names of the world added to (`written` unused)
        std::vector<met> read;
    };
    const auto group = name_kind::group, camera = name_kind::camera, polygon = name_kind::polygon,
               track = name_kind::track;
    const row rows[] = {
        {"a name met",
         {{track, "", "path"}},
         {{track, "path", "path_2"}, {track, "gate", "gate"}, {track, "path", "path_2"}}},
        {"met but for case", {{track, "", "Path"}}, {{track, "path", "path_2"}}},
        {"its numbered form met too", {{track, "", "path"}, {track, "", "path_2"}}, {{track, "path", "path_3"}}},
        {"a rule's name met", {{polygon, "", "caf_"}}, {{polygon, "caf\xe9", "caf__2"}}},
        {"a camera's name met by a group's, and by a chase",
         {{camera, "", "door"}},
         {{group, "door", "door_2"}, {camera, "view", "view"}}},
        {"each kind its own", {{polygon, "", "lid"}}, {{track, "lid", "lid"}, {polygon, "lid", "lid_2"}}},
    };
    for (const row &r : rows) {
        written_names table(group_length);
        for (const met &m : r.before) table.met_before(m.kind, m.stored);
        for (const met &m : r.read) EXPECT_EQ(table.stored(m.kind, m.written), m.stored) << r.what << ": " << m.written;
    }
    // A chase of a name met goes where the record of the read that bears it goes.
    written_names table(group_length);
    table.met_before(camera, "door");
    char *field = nullptr;
    ASSERT_EQ(j_duplicate_name(&field, table.chased("door", &field).c_str()), 0);
    table.bind_chases();
    EXPECT_STREQ(field, "door_2");
    EXPECT_EQ(table.stored(group, "door"), "door_2");
    j_free(field);
}

// A chase names a camera, an object or a group; a name too long for a group is a camera's or an
// object's whole, else a group's cut, whichever comes first in the file.
TEST(WrittenNames, AChaseOfALongNameTakesTheFormOfTheKindThatBearsIt) {
    struct row {
        const char *what;
        std::vector<met> before, after;  // the records met before the chase and after it
        std::string chase, bound;
    };
    const std::string chase = "abcdefghX";
    const row rows[] = {
        {"a group met first", {{name_kind::group, "abcdefghX", ""}}, {}, chase, "abcdefgh"},
        {"a group met after",
         {},
         {{name_kind::group, "abcdefghY", ""}, {name_kind::group, "abcdefghX", ""}},
         chase,
         "abcdef_2"},
        {"a camera", {}, {{name_kind::camera, "abcdefghX", ""}}, chase, "abcdefghX"},
        {"an object and a group", {{name_kind::group, "abcdefghX", ""}}, {{name_kind::object, "abcdefghX", ""}}, chase,
         "abcdefghX"},
        {"nothing of the name (a group's, the kind most chased)", {}, {}, chase, "abcdefgh"},
        {"a name short enough for every kind",
         {{name_kind::group, "ab\xff", ""}},
         {{name_kind::camera, "ab\xfe", ""}},
         "ab\xff",
         "ab_"},
    };
    for (const row &r : rows) {
        written_names table(group_length);
        for (const met &m : r.before) table.stored(m.kind, m.written);
        char *field = nullptr;
        ASSERT_EQ(j_duplicate_name(&field, table.chased(r.chase, &field).c_str()), 0);
        for (const met &m : r.after) table.stored(m.kind, m.written);
        table.bind_chases();
        EXPECT_STREQ(field, r.bound.c_str()) << r.what;
        j_free(field);
    }
}

}  // namespace
