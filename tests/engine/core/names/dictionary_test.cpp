// The name dictionary: adding, numbering names unique, deleting, and the memory it holds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memory/alloc.h"
#include "core/names/dictionary.h"
#include "core/log/log_files.h"
#include "support/report_capture.h"
#include "support/scratch_dir.h"

namespace {

class Dictionary : public ::testing::Test {
protected:
    // The logs are opened before the count is taken: their own texts are not the dictionary's.
    vxtest::scratch_home home;
    int logs_open = open_log_files();
    std::size_t before = get_total_allocated_bytes();
    dictionary_node *root = dictionary_init();

    void TearDown() override {
        dictionary_free(root);
        EXPECT_EQ(get_total_allocated_bytes(), before);  // every node went back
        close_engine_log();
    }
    void add(const std::vector<const char *> &words) {
        for (const char *w : words) ASSERT_GT(dictionary_add_a_word(root, w), 0) << w;
    }
};

TEST_F(Dictionary, AddTellsWhatItMade) {
    EXPECT_EQ(dictionary_add_a_word(root, "box"), 3);
    EXPECT_EQ(dictionary_add_a_word(root, "boxes"), 2);
    EXPECT_EQ(dictionary_add_a_word(root, "bo"), 1);  // only a prefix until now
    EXPECT_EQ(dictionary_add_a_word(root, "BOX"), 0);  // case is folded
    for (const char *word : {"", static_cast<const char *>(nullptr)}) {
        vxtest::report_capture reports;
        EXPECT_EQ(dictionary_add_a_word(root, word), -1);
        EXPECT_EQ(reports.text(), "dictionary_add_a_word: bad arguments\n");
    }
    vxtest::report_capture reports;
    EXPECT_EQ(dictionary_add_a_word(nullptr, "x"), -1);
    EXPECT_EQ(reports.text(), "dictionary_add_a_word: bad arguments\n");
}

struct unique_case {
    const char *name;
    std::vector<const char *> taken;
    const char *wanted;
    int result;
    const char *becomes;
};

const unique_case unique_cases[] = {
    {"new_name", {"box"}, "crate", 0, "crate"},
    {"numbered_after_existing", {"box", "box_2"}, "box", 3, "box_3"},
    {"case_folded", {"box"}, "Box", 2, "Box_2"},
    {"other_characters_share_a_slot", {"box.1"}, "box-1", 2, "box-_2"},
    {"numbering_is_stripped", {"box", "box_3"}, "box_3", 2, "box_2"},
    {"digits_without_underscore_stripped", {"box", "box3"}, "box3", 2, "box_2"},
    {"one_letter_never_stripped", {"a"}, "a", 2, "a_2"},
    {"one_digit_never_stripped", {"7"}, "7", 2, "7_2"},
    {"digits_stop_at_the_second_character", {"12"}, "12", 2, "1_2"},
};

void PrintTo(const unique_case &c, std::ostream *os) { *os << c.name; }

class UniqueNames : public Dictionary, public ::testing::WithParamInterface<unique_case> {};

TEST_P(UniqueNames, NumberAName) {
    const unique_case &c = GetParam();
    add(c.taken);
    char name[32];
    std::strcpy(name, c.wanted);
    EXPECT_EQ(dictionary_add_a_word_unique(root, name, sizeof name), c.result);
    EXPECT_STREQ(name, c.becomes);
    EXPECT_EQ(dictionary_add_a_word(root, c.becomes), 0);  // and the name is now taken
}

INSTANTIATE_TEST_SUITE_P(Cases, UniqueNames, ::testing::ValuesIn(unique_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// A number whose name is taken outside the dictionary is passed over, and does not stay in it: the
// next name numbered from another base may have it.
TEST_F(Dictionary, ANumberTakenElsewhereIsPassedOverAndLeftFree) {
    add({"box"});
    char name[32] = "box";
    EXPECT_EQ(dictionary_add_a_word_unique(root, name, sizeof name,
                                           [](const char *n) { return std::strcmp(n, "box_2") == 0; }),
              3);
    EXPECT_STREQ(name, "box_3");
    EXPECT_EQ(dictionary_add_a_word(root, "box_2"), 1);  // its nodes are there for box_3's sake only
}

TEST_F(Dictionary, ANumberedNameThatCannotGrowFails) {
    add({"box"});
    char exact[4] = "box";  // no room for "_2"
    vxtest::report_capture reports;
    EXPECT_EQ(dictionary_add_a_word_unique(root, exact, sizeof exact), -1);
    EXPECT_FALSE(reports.text().empty());
    EXPECT_STREQ(exact, "box");
    EXPECT_EQ(dictionary_add_a_word(root, "box_2"), 2);  // nothing was added for it: "_" and "2" are new

    // "_2" to "_9" fit, "_10" does not.
    for (int k = 3; k <= 9; ++k) add({("box_" + std::to_string(k)).c_str()});
    char six[6] = "box";
    EXPECT_EQ(dictionary_add_a_word_unique(root, six, sizeof six), -1);
    EXPECT_STREQ(six, "box");
    char seven[7] = "box";
    EXPECT_EQ(dictionary_add_a_word_unique(root, seven, sizeof seven), 10);
    EXPECT_STREQ(seven, "box_10");
}

TEST_F(Dictionary, DeleteFreesTheNodesOnlyTheWordUsed) {
    std::size_t empty = get_total_allocated_bytes();
    add({"box"});
    std::size_t with_box = get_total_allocated_bytes();
    add({"boxes"});
    EXPECT_EQ(dictionary_delete_a_word(root, "BOXES", 1), 0);
    EXPECT_EQ(get_total_allocated_bytes(), with_box);
    EXPECT_EQ(dictionary_add_a_word(root, "box"), 0);  // still a word
    EXPECT_EQ(dictionary_delete_a_word(root, "box", 1), 0);
    EXPECT_EQ(dictionary_is_empty(root), 1);
    EXPECT_EQ(get_total_allocated_bytes(), empty);
}

TEST_F(Dictionary, DeleteKeepsPrefixesAndLongerWords) {
    add({"box", "boxes"});
    EXPECT_EQ(dictionary_delete_a_word(root, "box", 1), 0);
    EXPECT_EQ(dictionary_add_a_word(root, "boxes"), 0);
    EXPECT_EQ(dictionary_add_a_word(root, "box"), 1);  // a prefix again, no longer a word
    EXPECT_EQ(dictionary_delete_a_word(root, "boxer", 1), 0);  // absent: nothing changes
    EXPECT_EQ(dictionary_add_a_word(root, "boxes"), 0);
}

TEST_F(Dictionary, DeleteArguments) {
    EXPECT_EQ(dictionary_delete_a_word(root, "", 1), 0);
    EXPECT_EQ(dictionary_delete_a_word(root, nullptr, 1), 0);
    vxtest::report_capture reports;
    EXPECT_EQ(dictionary_delete_a_word(nullptr, "box", 1), -1);
    EXPECT_EQ(reports.text(), "dictionary_delete_a_word: bad arguments\n");
    EXPECT_EQ(dictionary_is_empty(nullptr), 1);
}

}  // namespace
