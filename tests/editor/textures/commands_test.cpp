// The tab's commands: applying a bitmap or an animation (undo and redo included), New, Update
// and Delete, each keeping every user of what it changes.
#include <gtest/gtest.h>

#include <vxplatform/text_bounds.h>

#include <filesystem>

#include "editor/textures/textures_fixture.h"
#include "groups/fill_records.h"

namespace braxel::test {
namespace {

// Each test drives the texture commands against the engine, then reads the outcome back from the
// engine, the tree, the undo history and the message boxes. SetUp makes two top-level groups, one
// with a sub-group, four polygons of one colour, two bitmaps and an animation. A test selects a
// tree node and sets the document's selection, calls a click handler, and compares fills as short
// strings. Updating a bitmap gives it a new handle, so bitmap fills are compared by name and
// transparent index, animations by handle. A test that creates a texture itself and then selects
// its node calls populate() in between.
class CommandsTest : public TexturesTest {
protected:
    void SetUp() override {
        g = group("G");
        sub = group("Sub", g);
        p1 = square(g, 0, 0, 10);
        p2 = square(g, 20, 0, 10);
        p3 = square(sub, 40, 0, 10);
        other = group("Other");
        p4 = square(other, 60, 0, 10);
        // All four start at one colour, so "C10,20,30" in a later check means either that the
        // polygon was left alone or that undo gave its old fill back.
        for (std::uint32_t p : {p1, p2, p3, p4}) engine::polygon_set_color_fill(p, 10, 20, 30);
        stone = load(picture("stone.bmp", palette(1)));
        wood = load(picture("wood.bmp", palette(2)));
        fire = animation("Fire", {{load(picture("fire1.bmp", palette(3))), load(picture("fire2.bmp", palette(4)))}}, {10, 20});
        // The tree is filled after the textures are loaded; a node has to exist before a test can
        // select it by key.
        populate();
    }
    std::uint32_t g = 0, sub = 0, other = 0, p1 = 0, p2 = 0, p3 = 0, p4 = 0, stone = 0, wood = 0, fire = 0;

    // A polygon's fill: "A<handle>", "B<name>/<index>", or "C<r>,<g>,<b>".
    std::string fill(std::uint32_t p) {
        // The animation is asked for first. In the other order, a polygon showing an animation
        // would read as "B..." whenever the engine also reports a bitmap for it.
        if (std::uint32_t a = tex::polygon_animation_of(p)) return "A" + std::to_string(a);
        if (std::uint32_t b = engine::polygon_bitmap(p))
            return "B" + engine::entity_name(b, 255) + "/" + std::to_string(tex::bitmap_transparent_index(b));
        int r = 0, gr = 0, bl = 0;
        engine::polygon_color(p, r, gr, bl);
        return "C" + std::to_string(r) + "," + std::to_string(gr) + "," + std::to_string(bl);
    }
    // The expected text for a polygon showing b, spelled as fill() spells it; the two must change
    // together. A bitmap without a transparent colour ends in "/-1". The bitmap must still exist,
    // since its name is read from the engine.
    std::string bitmap_fill(std::uint32_t b) {
        return "B" + engine::entity_name(b, 255) + "/" + std::to_string(tex::bitmap_transparent_index(b));
    }
    std::vector<std::string> fills(const std::vector<std::uint32_t> &ps) {
        std::vector<std::string> out;
        for (std::uint32_t p : ps) out.push_back(fill(p));
        return out;
    }
    // The handler takes the texture from the selected tree node, so the node is selected first.
    // Index 0 applies it to the selected group or groups, index 1 to the selected polygons.
    void apply(const std::string &key, int index) {
        tree->nodes().select(key);
        commands->cmdTextureApplyToSel_Click(index);
    }
};

// Every row is a refused or ignored command: it may show a box, but it must leave the fill and the
// length of the history as they were.
TEST_F(CommandsTest, ApplyChecksTheSelectionFirst) {
    struct Case {
        std::string key;
        int index;
        int select;  // 0 nothing, 1 the group, 2 the group with polygons
        std::vector<std::string> boxes;
    };
    // Without a group both indices ask for one, so the group is checked before the polygons. With
    // a group but no polygons, index 1 asks for polygons. The folder's own node and no node at all
    // are passed over without a box, even though a group is selected.
    const Case cases[] = {{map_key(stone), 0, 0, {"No group selected"}},
                          {map_key(stone), 1, 0, {"No group selected"}},
                          {map_key(stone), 1, 1, {"No polygon/s selected"}},
                          {kMapRootKey, 0, 1, {}},
                          {"", 0, 1, {}}};
    for (const Case &c : cases) {
        boxes->clear();
        // The rows share one document, so the selection is emptied by hand; otherwise a row could
        // run on the group of the row before.
        sel().CurrSelEntityType = kEntityNone;
        sel().SelPolsArray.clear();
        if (c.select >= 1) select_group(g);
        // Counted after the selection is made, so that only a record pushed by the command itself
        // would show.
        int depth = history().count();
        apply(c.key, c.index);
        EXPECT_EQ(box_texts(), c.boxes) << c.key << " " << c.index;
        EXPECT_EQ(history().count(), depth);
        EXPECT_EQ(fill(p1), "C10,20,30");
    }
}

TEST_F(CommandsTest, ABitmapOnAGroupAndItsSubGroupsUndoneAndRedone) {
    select_group(g);
    apply(map_key(stone), 0);
    std::string s = bitmap_fill(stone);
    // Applying to G reaches p3 in its sub-group as well, while p4, in another group, keeps its
    // colour.
    EXPECT_EQ(fills({p1, p2, p3, p4}), (std::vector<std::string>{s, s, s, "C10,20,30"}));
    // Three polygons in two groups make one record, which is why a single undo gives all three
    // back.
    EXPECT_EQ(history().count(), 1);
    undo_last();
    EXPECT_EQ(fills({p1, p2, p3}), (std::vector<std::string>(3, "C10,20,30")));
    redo_last();
    EXPECT_EQ(fills({p1, p2, p3}), (std::vector<std::string>(3, s)));
}

TEST_F(CommandsTest, AnAnimationOnSelectedPolygonsGivesEachItsOwnFillBack) {
    // The three polygons start with a bitmap, an animation and a colour. One shared "previous
    // fill" in the record could not bring all three back; it needs one for each polygon.
    engine::polygon_set_bitmap_fill(p1, wood);
    std::uint32_t smoke = animation("Smoke", {{load(picture("smoke.bmp", palette(5)))}});
    engine::polygon_set_animation(p2, smoke);
    populate();
    // p3 lies in the sub-group although the selection is made on G, so the polygons come from the
    // selection and not from G's direct members.
    select_polygons(g, {p1, p2, p3});
    apply(animation_key(fire), 1);
    std::string a = "A" + std::to_string(fire);
    EXPECT_EQ(fills({p1, p2, p3}), (std::vector<std::string>(3, a)));
    undo_last();
    EXPECT_EQ(fills({p1, p2, p3}), (std::vector<std::string>{bitmap_fill(wood), "A" + std::to_string(smoke), "C10,20,30"}));
}

TEST_F(CommandsTest, ApplyToGroupWithSeveralGroupsTakesEveryGroupOnce) {
    // The sub-group is selected with its father: its polygon is taken once.
    select_several({g, sub, other}, {}, {});
    apply(map_key(wood), 0);
    std::string w = bitmap_fill(wood);
    EXPECT_EQ(fills({p1, p2, p3, p4}), (std::vector<std::string>(4, w)));
    // Pop takes the record off the history so that its polygon list can be read; the undo below is
    // therefore called on the record itself and not through undo_last().
    UndoRecord top = history().Pop();
    auto *fillrec = top->object_as<ActionApplyTextureToGrp>();
    ASSERT_NE(fillrec, nullptr);
    // Two polygons of G, one of Sub and one of Other. Had p3 been taken again through its own
    // group, the list would hold 5.
    EXPECT_EQ(fillrec->Polygons.size(), 4u);
    top->object()->Undo();
    EXPECT_EQ(fills({p1, p2, p3, p4}), (std::vector<std::string>(4, "C10,20,30")));
}

TEST_F(CommandsTest, UndoAfterUpdateFindsTheReloadedBitmapAndADeletedOneIsPassedOver) {
    // p1 gets a bitmap before the apply, so the record holds a bitmap for p1 and plain colours for
    // p2 and p3. Both kinds are needed by the undo steps below.
    engine::polygon_set_bitmap_fill(p1, stone);
    select_group(g);
    apply(map_key(wood), 0);
    // Stone reloaded: a new handle, the record still gives it back by name and index.
    tree->nodes().select(map_key(stone));
    commands->mnuTextureUpdate_Click();
    // The reloaded bitmap is looked up by file and index -1, because the handle in stone is no
    // longer the one in use after the update.
    std::uint32_t stone2 = tex::bitmap_handle(pictures.file("stone.bmp"), -1);
    ASSERT_NE(stone2, 0u);
    EXPECT_TRUE(tree->nodes().contains(map_key(stone2)));
    undo_last();
    EXPECT_EQ(engine::polygon_bitmap(p1), stone2);
    // Puts wood back on the polygons, so that the delete below has users to take it from.
    redo_last();
    // Wood deleted: its polygons lose it; the redo that would give it again is passed over, with
    // no box of the engine.
    tree->nodes().select(map_key(wood));
    answer_boxes(vxp::box_yes);
    commands->mnuTextureDelete_Click();
    ASSERT_EQ(box_texts().size(), 1u);  // the question only
    EXPECT_FALSE(tex::is_bitmap(wood));
    // This undo needs only stone and the colours, not wood, so it works fully although the applied
    // bitmap is gone.
    undo_last();
    EXPECT_EQ(engine::polygon_bitmap(p1), stone2);
    EXPECT_EQ(fill(p2), "C10,20,30");
    // The redo moves through the history but changes no fill: p1 stays on the reloaded stone and
    // p2 on its colour.
    redo_last();
    EXPECT_EQ(engine::polygon_bitmap(p1), stone2);
    EXPECT_EQ(fill(p2), "C10,20,30");
    EXPECT_EQ(box_texts().size(), 1u);
}

TEST_F(CommandsTest, UpdateGivesEveryUserTheReloadedBitmap) {
    // Users: a polygon before the group's first enabled one, polygons of a hidden group, an
    // animation frame (with its time), a background.
    engine::polygon_set_bitmap_fill(p1, stone);
    engine::polygon_set_bitmap_fill(p3, stone);
    // The engine's walk of a group covers its enabled parts only, so p3 is found just by an update
    // that does not rely on that walk.
    engine::group_disable(sub, 1);
    std::uint32_t b0 = load(picture("f0.bmp", palette(6)));
    // Two rows of frames: stone is in the middle of the first and at the start of the second.
    // Three different times show whether replacing a frame disturbs its timing.
    std::uint32_t anim = animation("Mix", {{b0, stone, b0}, {stone}}, {15, 25, 35});
    std::uint32_t bkg = engine::background_create("Sky", stone);
    // (A bitmap an animation shows has no node: the update is called as the command calls it.)
    history().SetSaveMarker();
    std::uint32_t h2 = commands->UpdateBitmap(stone);
    ASSERT_NE(h2, 0u);
    EXPECT_EQ(h2, tex::bitmap_handle(pictures.file("stone.bmp"), -1));
    EXPECT_EQ(engine::polygon_bitmap(p1), h2);
    EXPECT_EQ(engine::polygon_bitmap(p3), h2);
    // The second argument counts rows from 1, the third counts frames from 0: (1, 1) is the middle
    // of the first row and (2, 0) the start of the second. At (1, 0) the other bitmap must be left
    // alone.
    EXPECT_EQ(tex::animation_bitmap(anim, 1, 1), h2);
    EXPECT_EQ(tex::animation_bitmap(anim, 1, 0), b0);
    EXPECT_EQ(tex::animation_bitmap(anim, 2, 0), h2);
    EXPECT_EQ(tex::animation_frames(anim), 3);
    EXPECT_EQ(tex::animation_frame_time(anim, 0), 15);
    EXPECT_EQ(tex::animation_frame_time(anim, 1), 25);
    EXPECT_EQ(tex::animation_frame_time(anim, 2), 35);
    EXPECT_EQ(engine::background_bitmap(bkg), h2);
    // An update makes the world need saving but pushes no undo record, so the need to save cannot
    // be told from the history's length.
    EXPECT_TRUE(history().SaveRequired());
    EXPECT_EQ(history().count(), 0);
}

TEST_F(CommandsTest, UpdateOfAGoneFileChangesNothing) {
    engine::polygon_set_bitmap_fill(p1, stone);
    // Only the file goes; the engine still holds the loaded bitmap. The update has to find this
    // out before it gives up the old one, or p1 would be left without its picture.
    std::filesystem::remove(pictures.file("stone.bmp"));
    tree->nodes().select(map_key(stone));
    history().SetSaveMarker();
    commands->cmdTextureUpdate_Click();
    EXPECT_EQ(box_texts(), std::vector<std::string>{"The file has been moved or deleted. Updating failed!"});
    EXPECT_EQ(engine::polygon_bitmap(p1), stone);
    EXPECT_TRUE(tree->nodes().contains(map_key(stone)));
    EXPECT_FALSE(history().SaveRequired());
}

TEST_F(CommandsTest, UpdateKeepsTheTransparentIndex) {
    // The same file as wood, loaded with index 2, is a second bitmap beside the one at -1. A
    // reload that forgot the index would leave p2 at -1.
    std::uint32_t t = load(pictures.file("wood.bmp"), 2);
    engine::polygon_set_bitmap_fill(p2, t);
    populate();
    tree->nodes().select(map_key(t));
    commands->mnuTextureUpdate_Click();
    EXPECT_EQ(tex::bitmap_transparent_index(engine::polygon_bitmap(p2)), 2);
}

TEST_F(CommandsTest, DeleteOfABitmapAsksAndTakesItsBackgroundsWithIt) {
    std::uint32_t bkg = engine::background_create("Sky", stone);
    // The camera tree learns of the new background through this event. Without its node there, the
    // later check that the node is gone would prove nothing.
    events.entities_changed.publish();
    ASSERT_TRUE(cams->HasNode(kEntityBackground, bkg));
    // The background is made the current selection, because deleting it must also clear a
    // selection that would otherwise hold a dead handle.
    sel().CurrSelEntityType = kEntityBackground;
    sel().CurrSelEntityHandle = bkg;
    engine::polygon_set_bitmap_fill(p1, stone);
    // No and Cancel must both leave the bitmap and its node. The last round leaves the node
    // selected, and the delete answered with Yes relies on that.
    for (int answer : {vxp::box_no, vxp::box_cancel}) {
        answer_boxes(answer);
        tree->nodes().select(map_key(stone));
        commands->mnuTextureDelete_Click();
        EXPECT_TRUE(tex::is_bitmap(stone));
        EXPECT_TRUE(tree->nodes().contains(map_key(stone)));
    }
    answer_boxes(vxp::box_yes);
    history().SetSaveMarker();
    commands->mnuTextureDelete_Click();
    EXPECT_FALSE(tex::is_bitmap(stone));
    EXPECT_FALSE(tex::is_background(bkg));
    EXPECT_FALSE(cams->HasNode(kEntityBackground, bkg));
    EXPECT_EQ(doc.selection().CurrSelEntityType, kEntityNone);
    EXPECT_FALSE(tree->nodes().contains(map_key(stone)));
    EXPECT_NE(fill(p1).substr(0, 1), "A");
    EXPECT_TRUE(history().SaveRequired());
}

TEST_F(CommandsTest, DeletingAnAnimationColoursEveryPolygonShowingIt) {
    // Shown in two groups, one of them hidden, and before the first enabled polygon.
    for (std::uint32_t p : {p1, p3, p4}) engine::polygon_set_animation(p, fire);
    engine::group_disable(sub, 1);
    click(animation_key(fire));
    // Clicking the node starts the timer that plays the animation. It must stop with the delete,
    // or its next tick would work on a deleted animation.
    ASSERT_TRUE(timer->on);
    commands->mnuTextureDelete_Click();
    EXPECT_FALSE(tex::is_animation(fire));
    // The polygons get a fixed colour, 100,100,255, and not the 10,20,30 they had before the
    // animation.
    EXPECT_EQ(fills({p1, p3, p4}), (std::vector<std::string>(3, "C100,100,255")));
    EXPECT_FALSE(timer->on);
    // Fire was the only animation, so its folder is empty now and shows the plain folder image
    // again.
    EXPECT_TRUE(children(kAnimationRootKey).empty());
    EXPECT_EQ(tree->nodes().at(kAnimationRootKey).image, kFolderImage);
}

TEST_F(CommandsTest, NewLoadsAFileOnceAndSelectsIt) {
    files.answers = {pictures.file("stone.bmp")};
    tree->nodes().select(kMapRootKey);
    std::size_t before = children(kMapRootKey).size();
    commands->mnuTextureNew_Click();  // the title is loaded already: nothing
    EXPECT_EQ(children(kMapRootKey).size(), before);
    files.answers = {picture("new.bmp", palette(7), 8, 8)};
    commands->mnuTextureNew_Click();
    ASSERT_EQ(children(kMapRootKey).size(), before + 1);
    std::string key = children(kMapRootKey).back();
    // New selects the added node and brings the tab up to date with it: the label gives the
    // picture's size and the update button is on.
    EXPECT_EQ(tree->nodes().selected(), key);
    EXPECT_EQ(tab->label, "8 x 8");
    EXPECT_TRUE(tab->buttons[kUpdateButton]);
    // Cancelled: nothing.
    tree->nodes().select(kMapRootKey);
    commands->mnuTextureNew_Click();
    EXPECT_EQ(children(kMapRootKey).size(), before + 1);
}

// A picture the engine does not load adds nothing and says so, naming the file and the reason.
TEST_F(CommandsTest, NewTellsWhyAPictureWasNotLoaded) {
    std::filesystem::path png = pictures.file("wall.png"), bad = pictures.file("bad.bmp");
    // The first file holds only a PNG signature. The second starts with "BM" as a bitmap does but
    // has no header after it, so its name is accepted and the failure comes from reading it.
    for (const auto &[path, bytes] : {std::pair{png, std::string("\x89PNG\r\n\x1a\n")}, std::pair{bad, std::string("BMxx")}}) {
        std::FILE *f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    struct Row {
        std::string file, reason;
        // Defaults to the full path, so only the shortened row gives it. It must stay declared
        // after file, since members are initialised in that order.
        std::string named = file;  // as the box names it
    };
    // A path of thousands of characters is named by its end.
    const std::string deep = "/" + std::string(3000, 'd') + "/far.jpg";
    // In the last row the path has 3009 characters. The box shows an ellipsis, one character of
    // three bytes, and the last box_name_chars - 1 characters, which makes box_name_chars in all.
    const Row rows[] = {{png.string(), "only .bmp and .jpg pictures can be textures."},
                        {bad.string(), "its picture could not be read (the engine's log tells why)."},
                        {pictures.file("gone.jpg"), "the file does not exist."},
                        {deep, "the file does not exist.", "\xE2\x80\xA6" + deep.substr(deep.size() - (vxp::box_name_chars - 1))}};
    tree->nodes().select(kMapRootKey);
    const std::size_t before = children(kMapRootKey).size();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.file);
        answer_boxes(vxp::box_ok);
        files.answers = {row.file};
        tree->nodes().select(kMapRootKey);
        commands->mnuTextureNew_Click();
        EXPECT_EQ(children(kMapRootKey).size(), before);
        EXPECT_EQ(box_texts(), std::vector<std::string>{"The picture \"" + row.named + "\" was not loaded: " + row.reason});
    }
}

TEST_F(CommandsTest, TheEditTextureButtonShowsOrRestoresTheWindow) {
    // Notes the calls in order, so that one string shows both which of the two was called and
    // when. Commands of their own are built on it below, in place of the fixture's.
    struct Link : TextureMapEditorLink {
        bool Loaded() const override { return true; }
        void ResetSelections() override {}
        void SetupWithNewZoom() override {}
        int ClientHeight() override { return height; }
        void Show() override { calls += "show "; }
        void Restore() override { calls += "restore "; }
        int height = 300;
        std::string calls;
    } link;
    TextureCommands own(doc, *tree, link);
    own.cmdEditTexture_Click();
    // A client height of 0, as a minimised window has, makes the button restore the window; at 300
    // it shows it.
    link.height = 0;
    own.cmdEditTexture_Click();
    EXPECT_EQ(link.calls, "show restore ");
}

}  // namespace
}  // namespace braxel::test
