// String lists: pushed at the head, found by exact text, and given back whole.
#include <gtest/gtest.h>

#include <string>

#include "core/memory/alloc.h"
#include "core/text/string_list.h"

namespace {

std::string texts(const str_list_cell *list) {
    std::string all;
    for (; list; list = list->next) all += std::string(list->text) + ";";
    return all;
}

TEST(StringList, AddFindDeleteAndFree) {
    std::size_t before = get_total_allocated_bytes();
    str_list_cell *list = nullptr;
    char source[] = "one";
    ASSERT_NE(str_list_add_str(&list, source), nullptr);
    source[0] = 'X';  // the list keeps its own copy
    ASSERT_NE(str_list_add_str(&list, "two"), nullptr);
    ASSERT_NE(str_list_add_str(&list, "three"), nullptr);
    EXPECT_EQ(texts(list), "three;two;one;");

    EXPECT_EQ(str_list_find_str(list, "two"), list->next);
    EXPECT_EQ(str_list_find_str(list, "TWO"), nullptr);  // exact text only

    EXPECT_EQ(str_list_delete_str(&list, "two"), 0);
    EXPECT_EQ(str_list_delete_str(&list, "two"), -1);
    EXPECT_EQ(str_list_delete_str(&list, "three"), 0);  // the head
    EXPECT_EQ(texts(list), "one;");

    ASSERT_NE(str_list_add_str(&list, "four"), nullptr);
    EXPECT_EQ(str_list_free_list(&list), 0);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(get_total_allocated_bytes(), before);
    EXPECT_EQ(str_list_free_list(nullptr), -1);
    EXPECT_EQ(str_list_add_str(nullptr, "x"), nullptr);
}

}  // namespace
