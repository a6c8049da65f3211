// The textures tree: its filling from the engine, the buttons and the menu by the selected node,
// and the animation preview played by the (fake) timer.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/textures/textures_fixture.h"

namespace braxel::test {
namespace {

class TreeTest : public TexturesTest {};

TEST_F(TreeTest, BitmapsShownByAnimationsAreListedOnlyUnderTheirAnimations) {
    std::uint32_t a = load(picture("a.bmp", palette(1)));
    std::uint32_t b = load(picture("b.bmp", palette(2)));
    std::uint32_t c = load(picture("c.bmp", palette(3)));
    // Two animations share b; the second shows c too.
    std::uint32_t fire = animation("Fire", {{b}});
    std::uint32_t smoke = animation("Smoke", {{b, c}});
    populate();
    EXPECT_EQ(children(kMapRootKey), std::vector<std::string>{map_key(a)});
    std::vector<std::string> anims = children(kAnimationRootKey);
    std::sort(anims.begin(), anims.end());
    std::vector<std::string> expected{animation_key(fire), animation_key(smoke)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(anims, expected);
    EXPECT_EQ(tree->nodes().at(map_key(a)).text, "a");
    EXPECT_EQ(tree->nodes().at(animation_key(fire)).text, engine::entity_name(fire, 255));
    EXPECT_FALSE(tree->nodes().at(animation_key(fire)).text.empty());
    EXPECT_EQ(tree->nodes().at(kMapRootKey).text, "MAP");
    EXPECT_EQ(tree->nodes().at(kMapRootKey).image, kFolderImage);
    EXPECT_TRUE(box_texts().empty());
}

TEST_F(TreeTest, LightMapsInAFolderAreLeftOutAndOddFilesStillListed) {
    std::filesystem::create_directories(pictures.file("w"));
    std::uint32_t in_folder = load(picture("w/LIGHTMAP_3.bmp", palette(1)));
    // A name written in lower case comes back upper case: the third case cannot arise.
    std::uint32_t lower = load(picture("w/Lightmap_4.bmp", palette(2)));
    std::string gone = picture("gone.bmp", palette(3));
    std::uint32_t missing = load(gone);
    std::filesystem::remove(gone);
    std::uint32_t later = load(picture("later.bmp", palette(4)));
    populate();
    std::vector<std::string> maps = children(kMapRootKey);
    EXPECT_EQ(std::count(maps.begin(), maps.end(), map_key(in_folder)), 0);
    EXPECT_EQ(std::count(maps.begin(), maps.end(), map_key(lower)), 0);
    EXPECT_NE(BitmapName(lower).find("LIGHTMAP_4"), std::string::npos);
    // The bitmap without its file does not end the filling: listed by its name's last element.
    ASSERT_TRUE(tree->nodes().contains(map_key(missing)));
    EXPECT_EQ(tree->nodes().at(map_key(missing)).text, "GONE");
    EXPECT_TRUE(tree->nodes().contains(map_key(later)));
    EXPECT_TRUE(box_texts().empty());
}

TEST_F(TreeTest, AClickSetsThePreviewAndTheButtonsByTheNode) {
    std::uint32_t a = load(picture("a.bmp", palette(1), 8, 4));
    std::uint32_t b = load(picture("b.bmp", palette(2)));
    std::uint32_t fire = animation("Fire", {{b}}, {10});
    populate();
    auto buttons = [&] {
        return std::vector<bool>{tab->buttons[kApplyToGroupButton], tab->buttons[kApplyToPolygonsButton], tab->buttons[kUpdateButton]};
    };
    click(kMapRootKey);
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(tab->picture.empty());
    EXPECT_EQ(tab->label, "");
    click(map_key(a));
    EXPECT_EQ(buttons(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(tab->label, "8 x 4");
    EXPECT_FALSE(tab->picture.empty());
    click(animation_key(fire));
    EXPECT_EQ(buttons(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(tab->label, "4 x 4");
    EXPECT_TRUE(timer->on);
}

TEST_F(TreeTest, TheMenuShowsTheItemsOfTheSelectedNode) {
    std::uint32_t a = load(picture("a.bmp", palette(1)));
    std::uint32_t fire = animation("Fire", {{load(picture("b.bmp", palette(2)))}});
    populate();
    struct Case {
        std::string key;
        bool new_, del, edit, update;
    };
    const Case cases[] = {{kMapRootKey, true, false, false, false},
                          {kAnimationRootKey, true, false, false, false},
                          {map_key(a), false, true, false, true},
                          {animation_key(fire), false, true, true, false}};
    for (const Case &c : cases) {
        tree->nodes().select(c.key);
        int before = tab->popups;
        tree->MouseUp(1);  // the left button: nothing
        EXPECT_EQ(tab->popups, before);
        tree->MouseUp(2);
        EXPECT_EQ(tab->popups, before + 1) << c.key;
        EXPECT_EQ(tab->items["mnuTextureNew"], c.new_) << c.key;
        EXPECT_EQ(tab->items["mnuTextureDelete"], c.del) << c.key;
        EXPECT_EQ(tab->items["mnuTextureEdit"], c.edit) << c.key;
        EXPECT_EQ(tab->items["mnuTextureUpdate"], c.update) << c.key;
    }
    // No selected node: no menu.
    tree->nodes().select("");
    int before = tab->popups;
    tree->MouseUp(2);
    EXPECT_EQ(tab->popups, before);
    // A label edit keeps the text; collapsing and expanding change the folder's picture.
    EXPECT_EQ(tree->AfterLabelEdit(map_key(a)), "a");
    tree->Expand(kMapRootKey);
    EXPECT_EQ(tree->nodes().at(kMapRootKey).image, kFolderOpenImage);
    tree->Collapse(kMapRootKey);
    EXPECT_EQ(tree->nodes().at(kMapRootKey).image, kFolderImage);
}

TEST_F(TreeTest, ThePreviewPlaysEachFrameForItsOwnTime) {
    std::uint32_t b1 = load(picture("f1.bmp", palette(1), 4, 4));
    std::uint32_t b2 = load(picture("f2.bmp", palette(2), 8, 4));
    std::uint32_t b3 = load(picture("f3.bmp", palette(3), 16, 4));
    std::uint32_t a = animation("Run", {{b1, b2, b3}}, {10, 20, 10});
    populate();
    click(animation_key(a));
    EXPECT_EQ(timer->interval, 100);
    EXPECT_EQ(tab->label, "4 x 4");
    EXPECT_EQ(tree->Tick(), 200);
    EXPECT_EQ(tab->label, "8 x 4");
    EXPECT_EQ(tree->Tick(), 100);
    EXPECT_EQ(tab->label, "16 x 4");
    EXPECT_EQ(tree->Tick(), 100);  // back to the first frame
    EXPECT_EQ(tab->label, "4 x 4");
    // Another tab: the next tick stops it; coming back does not start it.
    tab->tab = 2;
    EXPECT_EQ(tree->Tick(), 0);
    EXPECT_FALSE(timer->on);
    tab->tab = kTexturesTab;
    EXPECT_FALSE(timer->on);
    // A bitmap node selected: the tick stops.
    click(animation_key(a));
    tree->nodes().select(kMapRootKey);
    EXPECT_EQ(tree->Tick(), 0);
    // Nothing selected: the tick stops too.
    click(animation_key(a));
    tree->nodes().select("");
    EXPECT_EQ(tree->Tick(), 0);
}

TEST_F(TreeTest, EmptyViewsAreSkippedAndASearchThatFindsNothingStops) {
    std::uint32_t b1 = load(picture("f1.bmp", palette(1), 4, 4));
    std::uint32_t b3 = load(picture("f3.bmp", palette(3), 16, 4));
    // Four frames in view 1 and four in view 3: 8 bitmaps, 2 views cycled; view 2 is empty.
    std::uint32_t a = animation("Two", {{b1, b1, b1, b1}, {}, {b3, b3, b3, b3}});
    populate();
    click(animation_key(a));
    EXPECT_EQ(tree->PreviewViewCount, 2);
    for (int i = 0; i < 8; ++i) {
        EXPECT_GT(tree->Tick(), 0) << i;
        EXPECT_EQ(tab->label, "4 x 4") << i;  // only view 1 is played
        EXPECT_EQ(tree->PreviewView, 1) << i;
    }
    // Uneven views: view 1 padded to the length of view 5; no view of the two cycled shows frame 2.
    std::uint32_t u = animation("Uneven", {{b1, b1}, {}, {}, {}, {b3, b3, b3, b3}});
    populate();
    click(animation_key(u));
    ASSERT_EQ(tree->PreviewViewCount, 2);
    EXPECT_GT(tree->Tick(), 0);
    EXPECT_EQ(tree->Tick(), 0);  // the search ends
    EXPECT_FALSE(timer->on);
}

TEST_F(TreeTest, AnAnimationWithoutAFirstFrameStopsARunningPreview) {
    std::uint32_t b1 = load(picture("f1.bmp", palette(1)));
    std::uint32_t a = animation("Run", {{b1, b1}});
    std::uint32_t empty = animation("Back", {{}, {}, {}, {}, {b1}});
    populate();
    click(animation_key(a));
    ASSERT_TRUE(timer->on);
    click(animation_key(empty));
    EXPECT_FALSE(timer->on);
    EXPECT_TRUE(tab->picture.empty());
    // Not running: nothing touched.
    tab->label = "kept";
    click(animation_key(empty));
    EXPECT_EQ(tab->label, "kept");
}

TEST_F(TreeTest, FrameTimesAboveTheOldLimitPlay) {
    std::uint32_t b1 = load(picture("f1.bmp", palette(1)));
    std::uint32_t a = animation("Slow", {{b1, b1}}, {7000, 0});
    populate();
    click(animation_key(a));
    EXPECT_EQ(timer->interval, 70000);
    EXPECT_TRUE(timer->on);
    // A time of 0 stops the ticks on that frame.
    EXPECT_EQ(tree->Tick(), 0);
    EXPECT_FALSE(timer->on);
    EXPECT_TRUE(box_texts().empty());
}

TEST_F(TreeTest, TheWorldGoingStopsThePreviewAndLeavesTheRoots) {
    std::uint32_t b1 = load(picture("f1.bmp", palette(1)));
    std::uint32_t a = animation("Run", {{b1, b1}});
    events.world_loaded.publish();
    ASSERT_TRUE(tree->nodes().contains(animation_key(a)));
    click(animation_key(a));
    ASSERT_TRUE(timer->on);
    worlds->CloseWorld();
    EXPECT_FALSE(timer->on);
    EXPECT_TRUE(tab->picture.empty());
    EXPECT_EQ(tree->nodes().size(), 2u);
}

}  // namespace
}  // namespace braxel::test
