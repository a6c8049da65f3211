// The linked list of values and its cursor.
#include <gtest/gtest.h>

#include "editor/support/editor_fixture.h"
#include "shell/linked_list.h"

namespace braxel {
namespace {

// The fixture supplies the recorded message boxes, through which the tests see whether a list
// operation complained about its cursor.
class LinkedListTest : public test::EditorTest {
protected:
    // Reads the list from first to last using the list's own cursor, so whatever position the
    // caller had is lost. Check the cursor before calling walk().
    std::vector<std::int32_t> walk(LinkedList &l) {
        std::vector<std::int32_t> out;
        l.SetCurrToFirst();
        // Count bounds the loop, so links that wrongly form a ring end in a failed comparison
        // instead of a hang. The validity test stops it early if the chain is shorter than Count.
        for (int i = 0; i < l.Count && l.IsCurrItemValid(); ++i, l.SetCurrToNext()) out.push_back(l.CurrItemData());
        return out;
    }
    void fill(LinkedList &l, std::initializer_list<int> values) {
        for (int v : values) l.Append(v);
    }
};

TEST_F(LinkedListTest, FindAndDeleteKeepsTheCursorAfterTheDeletedItem) {
    LinkedList l;
    fill(l, {5, 7, 9});
    l.FindAndDelete(7);
    EXPECT_EQ(l.Count, 2);
    ASSERT_TRUE(l.IsCurrItemValid());
    // Deleting 7 from 5, 7, 9 moves the cursor on to 9, the item that followed.
    EXPECT_EQ(l.CurrItemData(), 9);
    l.DeleteCurr();  // the item before the cursor was 5: the list is intact
    EXPECT_EQ(walk(l), std::vector<std::int32_t>({5}));
    EXPECT_TRUE(boxes->boxes().empty());
}

TEST_F(LinkedListTest, DeletingAtTheEnds) {
    LinkedList l;
    fill(l, {1, 2, 3});
    l.SetCurrToFirst();
    l.DeleteCurr();
    EXPECT_EQ(l.CurrItemData(), 2);
    EXPECT_EQ(walk(l), std::vector<std::int32_t>({2, 3}));
    l.FindAndDelete(3);
    // The deleted 3 was the last item, so there is no following item for the cursor to move to.
    EXPECT_FALSE(l.IsCurrItemValid());
    l.Append(4);  // appending after deleting the last item joins the end of the list
    EXPECT_EQ(walk(l), std::vector<std::int32_t>({2, 4}));
}

TEST_F(LinkedListTest, ValuesNotFoundAndDuplicates) {
    LinkedList l;
    fill(l, {3, 8, 3});
    // A value that is not in the list changes nothing, but the search leaves the cursor off the
    // list, and no message box appears.
    l.FindAndDelete(42);
    EXPECT_EQ(l.Count, 3);
    EXPECT_FALSE(l.IsCurrItemValid());
    l.FindAndDelete(3);
    // One call removes the first match only: 3, 8, 3 becomes 8, 3.
    EXPECT_EQ(walk(l), std::vector<std::int32_t>({8, 3}));
    EXPECT_TRUE(boxes->boxes().empty());
}

TEST_F(LinkedListTest, AppendAlwaysAddsAtTheEnd) {
    LinkedList l;
    fill(l, {1, 2, 3});
    l.SetCurrToFirst();  // the cursor is not on the last item
    l.Append(4);
    // Append also moves the cursor to the new item, wherever it stood before.
    EXPECT_EQ(l.CurrItemData(), 4);
    EXPECT_EQ(walk(l), std::vector<std::int32_t>({1, 2, 3, 4}));
}

TEST_F(LinkedListTest, NoCurrentItem) {
    LinkedList l;
    EXPECT_EQ(l.CurrItemData(), 0);
    l.DeleteCurr();
    EXPECT_EQ(l.Count, 0);
    l.SetCurrToNext();  // does nothing
    EXPECT_FALSE(l.IsCurrItemValid());
    // The two boxes come from CurrItemData() and DeleteCurr(). IsCurrItemValid() and
    // SetCurrToNext() stay silent without a current item.
    ASSERT_EQ(boxes->boxes().size(), 2u);
    for (const auto &b : boxes->boxes()) {
        EXPECT_EQ(b.text, "Current Item Invalid");
        EXPECT_EQ(b.caption, "LinkedList");
        EXPECT_EQ(b.icon, vxp::box_icon::error);
    }
}

}  // namespace
}  // namespace braxel
