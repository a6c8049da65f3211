// The recent-files list: order, limits, menu texts and the stored form.
#include <gtest/gtest.h>

#include "prefs/settings_store.h"
#include "host/recent_files.h"

namespace braxel {
namespace {

// Checks the recent-files list through an in-memory settings store. Building the list reads the
// stored entries, and adding or removing an item writes them back, so most tests look at the list
// itself and some at the store beneath it. The list runs newest first while the stored slots run
// oldest first, which is why the two sides are compared in opposite orders. The slot reader passes
// "<absent>" as the fallback, so a slot blanked on purpose can be told from one with no entry.
std::vector<std::string> stored(MemorySettingsStore &store) {
    std::vector<std::string> out;
    for (int i = 0; i < 12; ++i) out.push_back(store.get("MRUFiles", std::to_string(i), "<absent>"));
    return out;
}

TEST(RecentFiles, EmptyStoreGivesAnEmptyListAndWritesNothing) {
    MemorySettingsStore store;
    MostRecentUsedFiles mru(store);
    EXPECT_EQ(mru.LastMRUIndex(), -1);
    EXPECT_EQ(store.writes(), 0);
}

TEST(RecentFiles, TenWorldsKeepTheNewestNine) {
    MemorySettingsStore store;
    MostRecentUsedFiles mru(store);
    for (int i = 1; i <= 10; ++i) mru.AddMRUItem("/w/world" + std::to_string(i) + ".wld");
    // This is the last index, not a count: 8 means nine entries, and an empty list gives -1.
    ASSERT_EQ(mru.LastMRUIndex(), 8);
    EXPECT_EQ(mru.paths().front(), "/w/world10.wld");
    EXPECT_EQ(mru.paths().back(), "/w/world2.wld");
    EXPECT_EQ(mru.caption(0), "&1 /w/world10.wld");
    EXPECT_EQ(mru.caption(8), "&9 /w/world2.wld");
}

TEST(RecentFiles, ReopeningMovesToTheTopWithThePathAsNowGiven) {
    MemorySettingsStore store;
    MostRecentUsedFiles mru(store);
    for (const char *p : {"/a", "/b", "/c", "/d", "/e", "/f"}) mru.AddMRUItem(p);  // f e d c b a
    // "/C" matches the held "/c" without regard to case, so it replaces that entry instead of
    // making a seventh.
    mru.AddMRUItem("/C");
    EXPECT_EQ(mru.paths(), std::vector<std::string>({"/C", "/f", "/e", "/d", "/b", "/a"}));
}

TEST(RecentFiles, WrittenAfterEveryChangeOldestFirstAndReadBack) {
    MemorySettingsStore store;
    {
        MostRecentUsedFiles mru(store);
        mru.AddMRUItem("C");
        mru.AddMRUItem("B");
        mru.AddMRUItem("A");
        // No exit needed: the store already holds the list.
        EXPECT_EQ(stored(store)[0], "C");
        EXPECT_EQ(stored(store)[1], "B");
        EXPECT_EQ(stored(store)[2], "A");
        // The slot after the last entry must be blank, not merely missing.
        EXPECT_EQ(stored(store)[3], "");
    }
    int writes = store.writes();
    MostRecentUsedFiles again(store);
    EXPECT_EQ(again.paths(), std::vector<std::string>({"A", "B", "C"}));
    EXPECT_EQ(store.writes(), writes);  // reading writes nothing
    // Each removal moves the next entry up to index 0, so three removals there empty the list.
    again.RemoveItem(0);
    again.RemoveItem(0);
    again.RemoveItem(0);
    again.RemoveItem(5);  // out of range: nothing
    EXPECT_EQ(again.LastMRUIndex(), -1);
    EXPECT_EQ(stored(store)[0], "");
}

TEST(RecentFiles, StoredListReadWholeWithDuplicatesAndOverflow) {
    MemorySettingsStore store;
    // "P0" replaces "p0", leaving ten different paths; nine fit, so "p1" drops out. Slots 9 and 10
    // must be read too.
    const char *paths[] = {"p0", "p1", "P0", "p3", "p4", "p5", "p6", "p7", "p8", "p9", "p10"};
    for (int i = 0; i < 11; ++i) store.set("MRUFiles", std::to_string(i), paths[i]);
    MostRecentUsedFiles mru(store);
    // Newest first; "p0" stored twice ends at the place of its later copy; the oldest drop out.
    EXPECT_EQ(mru.paths(), std::vector<std::string>({"p10", "p9", "p8", "p7", "p6", "p5", "p4", "p3", "P0"}));
}

TEST(RecentFiles, MenuTextOfAPath) {
    std::string long_path = std::string(71, 'x') + "/name.wld";  // 80 characters, a 8-character name
    std::string shown = MostRecentUsedFiles::ShortenPathForMenu(long_path);
    // 49 characters, "..", and the 9 of "/name.wld" make 60.
    EXPECT_EQ(shown, std::string(49, 'x') + "../name.wld");
    EXPECT_EQ(shown.size(), 60u);
    EXPECT_EQ(MostRecentUsedFiles::ShortenPathForMenu(std::string(40, 'y')), std::string(40, 'y'));
    EXPECT_EQ(MostRecentUsedFiles::ShortenPathForMenu(std::string(70, 'z') + "\\w.wld"),
              std::string(52, 'z') + "../w.wld");
    // A single "&" would mark a menu shortcut letter, so it is doubled to show as itself.
    EXPECT_EQ(MostRecentUsedFiles::ShortenPathForMenu("/home/me/R&D.wld"), "/home/me/R&&D.wld");
    EXPECT_EQ(MostRecentUsedFiles::GetFileNameFromPath("a\\b/c.wld"), "c.wld");
    EXPECT_EQ(MostRecentUsedFiles::GetFileNameFromPath("a/b\\c.wld"), "c.wld");
    EXPECT_EQ(MostRecentUsedFiles::GetFileNameFromPath("dir/"), "");
}

}  // namespace
}  // namespace braxel
