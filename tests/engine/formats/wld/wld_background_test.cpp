// Background blocks of text world files: their items, their failures and a save round trip.
#include <gtest/gtest.h>

#include "life/world_dispatch.h"
#include "engine/formats/wld/wld_test_world.h"
#include "formats/animations/animation2d.h"
#include "render/background/background.h"

namespace {

using namespace wldtest;
using WldBackground = wld_world;

// The arguments go into the text as they are: a name with a space must bring its own quotes, and a
// pictures argument may carry further lines, which one failing case uses to end the block early.
std::string background_block(const std::string &name, const std::string &pictures = "sky1 \"sky 2\"",
                             const std::string &frames = "2", const std::string &distance = "5000") {
    return "BACKGROUND: " + name + "\n\tNUMBER_OF_FRAMES: " + frames + "\n\tREPLACE_RATE: 3\n"
           "\tPICTURES_EXTENSION: jbm\n\tPICTURES: " + pictures + "\n\tDISTANCE: " + distance +
           "\n\tBOTTOM: -20.5\n\tBOTTOM_INTENSITY: 80\n\tINTENSITY_STEP: 0.25\nEND_BACKGROUND: " + name + "\n";
}

// Walks the list from its head, so the result shows the order in memory. The pointers are borrowed
// from world_lists; collect them again after another load.
std::vector<const background *> backgrounds() {
    std::vector<const background *> all;
    for (const background *b = world_lists.backgrounds; b; b = b->next) all.push_back(b);
    return all;
}

TEST_F(WldBackground, ABackgroundBlockGivesItsBackground) {
    // The second block of the same name is skipped: the first keeps its content.
    ASSERT_EQ(load(design(background_block("sky") + background_block("sky", "other", "1") + main_module(""))), 0)
        << errors();
    const std::vector<const background *> all = backgrounds();
    ASSERT_EQ(all.size(), 1u);
    const background *b = all[0];
    EXPECT_STREQ(b->name, "sky");
    EXPECT_EQ(b->number_of_frames, 2);
    EXPECT_EQ(b->replace_rate, 3);
    ASSERT_NE(b->frames, nullptr);
    // Quotes group a name with a space, so the two pictures are sky1 and sky 2, without the
    // quotes.
    EXPECT_STREQ(b->frames->bitmap_name, "sky1");
    ASSERT_NE(b->frames->next, nullptr);
    EXPECT_STREQ(b->frames->next->bitmap_name, "sky 2");
    EXPECT_EQ(b->frames->transparent_index, -1);
    EXPECT_EQ(b->current_frame, b->frames);
    EXPECT_EQ(b->distance, 5000);
    // Exact comparison works here because -20.5 and 0.25 have exact binary forms.
    EXPECT_EQ(b->bottom, -20.5);
    EXPECT_EQ(b->intensity_step, 0.25);
    EXPECT_EQ(b->part_of_last_world, 1);
}

TEST_F(WldBackground, BackgroundBlocksThatFail) {
    struct row {
        const char *what;
        std::string block;
        const char *message;
    };
    std::string no_distance = background_block("a");
    // Cuts the DISTANCE line by erasing up to the next item. The colon in the search keeps
    // BOTTOM_INTENSITY from matching.
    no_distance.erase(no_distance.find("\tDISTANCE:"), no_distance.find("\tBOTTOM:") - no_distance.find("\tDISTANCE:"));
    // The first block asks for 3 pictures but its end word follows after one. In the second, block
    // b does have a DISTANCE, which must not be used for a. The third is cut just before its end
    // word.
    const row rows[] = {
        {"too few pictures", background_block("a", "sky1\nEND_BACKGROUND: a\n", "3"), "not enough pictures"},
        {"an item is never taken from the next background", no_distance + background_block("b"),
         "read_background: faild to read distance"},
        {"no end word", background_block("a").substr(0, background_block("a").find("END_BACKGROUND:")),
         "cant find END_BACKGROUND:"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        // The log grows from row to row, so its length before the load marks where this row's
        // messages begin, and an earlier row's message cannot satisfy the search. The placeholder
        // text for a missing log counts as length 0.
        const std::string now = errors();
        const std::size_t before = now == "<no error.log>" ? 0 : now.size();
        EXPECT_EQ(load(design(r.block + main_module(""))), -1);
        EXPECT_NE(errors().find(r.message, before), std::string::npos) << errors().substr(before);
        EXPECT_EQ(world_lists.backgrounds, nullptr);
    }
}

TEST_F(WldBackground, ASaveKeepsBackgroundsAndTheirOrder) {
    // One name needs quotes, and the distance 1e-3 has no exact binary form, so the saved text
    // needs enough digits to give the same number back.
    ASSERT_EQ(load(design(background_block("\"night sky\"", "stars", "1", "1e-3") + background_block("day") +
                          main_module(square("p")))),
              0)
        << errors();
    ASSERT_EQ(engine_save(home.file("c.wld").c_str(), nullptr, 0x1000), 0) << errors();
    const std::string text = vxtest::read_file(home.file("c.wld"));
    EXPECT_NE(text.find("BACKGROUND: \"night sky\"\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\tPICTURES: sky1 \"sky 2\""), std::string::npos) << text;
    ASSERT_EQ(VORNIX_engine_load_world("c.wld", folder().c_str(), "bitmaps", editor_no_bitmaps), 0) << errors();
    const std::vector<const background *> all = backgrounds();
    ASSERT_EQ(all.size(), 2u);
    // The block that came later in the source stands first in the list. The second save must still
    // equal the first, so the order must not turn round with each save and load.
    EXPECT_STREQ(all[0]->name, "day");
    EXPECT_STREQ(all[1]->name, "night sky");
    EXPECT_EQ(all[1]->distance, 1e-3);
    ASSERT_EQ(engine_save(home.file("d.wld").c_str(), nullptr, 0x1000), 0);
    EXPECT_EQ(vxtest::read_file(home.file("d.wld")), text);
}

TEST_F(WldBackground, OnlyMarkedBackgroundsAndTheCurrentOneAreSavedWhenAsked) {
    ASSERT_EQ(load(design(background_block("shown") + background_block("marked") + background_block("other") +
                          main_module(square("p")))),
              0)
        << errors();
    // Marks one background and makes another the current one without marking it, so each of the
    // two reasons to be saved is tested alone; the third has neither.
    for (background *b = world_lists.backgrounds; b; b = b->next) {
        b->save_flag = std::string(b->name) == "marked";
        if (std::string(b->name) == "shown") world_lists.current_background = b;
    }
    // The added 0x1 asks for the selection. The round trip test passes 0x1000 alone and gets both
    // its backgrounds back without marking them.
    ASSERT_EQ(engine_save(home.file("c.wld").c_str(), nullptr, 0x1000 | 0x1), 0) << errors();
    const std::string text = vxtest::read_file(home.file("c.wld"));
    EXPECT_NE(text.find("BACKGROUND: shown\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("BACKGROUND: marked\r\n"), std::string::npos);
    EXPECT_EQ(text.find("BACKGROUND: other\r\n"), std::string::npos);
}

}  // namespace
