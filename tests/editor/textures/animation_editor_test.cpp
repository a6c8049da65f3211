// The animation editor: frame records, the time box, Insert, Remove and drags in the frame tree,
// reading an animation and writing it back at OK.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/textures/textures_fixture.h"
#include "errors/run_error.h"
#include "support/file_paths.h"

namespace braxel::test {
namespace {

const std::string S(1, '\x01');

TEST(FrameRecord, FieldsAreReadAndReplacedOneByOne) {
    std::string r = FrameRecord("C:\\w\\a.bmp", "12.5", "-1");
    EXPECT_EQ(r, "C:\\w\\a.bmp" + S + "12.5" + S + "-1" + S);
    EXPECT_EQ(ExtractFrmMapName(r), "C:\\w\\a.bmp");
    EXPECT_EQ(ExtractTime(r), 12);  // halves to even
    EXPECT_EQ(ExtractTrnsIndxClr(r), -1);
    // The field replaced takes the text unchanged; the other is written as its Long.
    EXPECT_EQ(SetFrmTime("7.0", r), "C:\\w\\a.bmp" + S + "7.0" + S + "-1" + S);
    EXPECT_EQ(SetFrmTrnsIndxClr("255", r), "C:\\w\\a.bmp" + S + "12" + S + "255" + S);
    EXPECT_EQ(ExtractTime(FrameRecord("a", "13.5", "0")), 14);
    // Broken records raise errors, never read past the text.
    EXPECT_THROW(ExtractTime("a" + S + "x" + S + "1" + S), RunError);
    EXPECT_THROW(ExtractTrnsIndxClr("a" + S + "1"), RunError);
    EXPECT_THROW(ExtractFrmMapName("no separator"), RunError);
}

class AnimEditorTest : public TexturesTest {
protected:
    void SetUp() override {
        a = picture("a.bmp", palette(1));
        b = picture("b.bmp", palette(2));
        c = picture("c.bmp", palette(3));
    }
    // The editor as the dialog shows it, loaded for a mode.
    AnimationEditor &open(int mode, std::uint32_t anim = 0) {
        editor = std::make_unique<AnimationEditor>(doc, view);
        editor->ChooseFiles = [this] {
            std::vector<std::string> all(chosen.begin(), chosen.end());
            chosen.clear();
            return all;
        };
        editor->Form_Load(mode, anim);
        return *editor;
    }
    std::vector<std::string> texts(int side) {
        std::vector<std::string> out;
        for (const AnimFrame &f : editor->side(side)) out.push_back(f.text);
        return out;
    }
    // The engine's frames of a side: "<bitmap name>/<index>@<time>".
    std::vector<std::string> engine_frames(std::uint32_t anim, int side) {
        std::vector<std::string> out;
        int n = tex::animation_frames(anim);
        for (int p = 0; p < n; ++p) {
            std::uint32_t bm = tex::animation_bitmap(anim, side, p);
            if (!bm) continue;
            out.push_back(GetFileNameFromPath(engine::entity_name(bm, 255)) + "/" +
                          std::to_string(tex::bitmap_transparent_index(bm)) + "@" +
                          std::to_string(tex::animation_frame_time(anim, p)));
        }
        return out;
    }
    std::string a, b, c;
    RecordingAnimationEditorView view;
    std::unique_ptr<AnimationEditor> editor;
    std::vector<std::string> chosen;
};

TEST_F(AnimEditorTest, TheDefaultNameIsTheFirstFreeOne) {
    EXPECT_EQ(GetNewAnimName(), "Animation01");
    animation("Animation02", {});
    EXPECT_EQ(GetNewAnimName(), "Animation01");
    animation("Animation01", {});
    animation("Animation03", {});
    EXPECT_EQ(GetNewAnimName(), "Animation04");
    open(0);
    EXPECT_EQ(view.name_text, "Animation04");
    EXPECT_EQ(editor->CurrNode, (AnimNode{1, -1}));
    EXPECT_FALSE(editor->Selected);
    EXPECT_FALSE(view.time_enabled);
    EXPECT_FALSE(view.trans_enabled);
}

TEST_F(AnimEditorTest, InsertPlacesFilesByTheSelectedNode) {
    open(0);
    // Nothing selected: the highlighted FRONT takes them, in the list's order.
    chosen = {a, b};
    editor->cmdInsert_Click();
    EXPECT_EQ(texts(1), (std::vector<std::string>{"a.bmp", "b.bmp"}));
    // A frame selected: each right after it, so in reverse order.
    editor->NodeClick({1, 0});
    chosen = {b, c};
    editor->cmdInsert_Click();
    EXPECT_EQ(texts(1), (std::vector<std::string>{"a.bmp", "c.bmp", "b.bmp", "b.bmp"}));
    // A root selected: appended to it.
    editor->NodeClick({3, -1});
    chosen = {c};
    editor->cmdInsert_Click();
    EXPECT_EQ(texts(3), (std::vector<std::string>{"c.bmp"}));
    EXPECT_EQ(editor->side(3)[0].record, FrameRecord(c, "10", "-1"));
    // A file that does not load, and a path holding character 1: message 100 each, the others go in.
    chosen = {pictures.file("none.bmp"), a + S, a};
    editor->cmdInsert_Click();
    EXPECT_EQ(box_texts(), (std::vector<std::string>{"Unsupported bitmap.", "Unsupported bitmap."}));
    EXPECT_EQ(texts(3), (std::vector<std::string>{"c.bmp", "a.bmp"}));
}

TEST_F(AnimEditorTest, RemoveAndDragsActOnFramesOnly) {
    open(0);
    chosen = {a, b, c};
    editor->cmdInsert_Click();
    // Remove with a root or nothing selected: nothing.
    editor->cmdRemove_Click();
    editor->NodeClick({1, -1});
    editor->cmdRemove_Click();
    EXPECT_EQ(texts(1).size(), 3u);
    // Replayed drags: (from, to) and what FRONT and BACK hold after each.
    struct Drag {
        std::optional<AnimNode> from, to;
        std::vector<std::string> front, back;
    };
    const std::vector<Drag> drags = {
        {AnimNode{1, 0}, AnimNode{1, 2}, {"b.bmp", "c.bmp", "a.bmp"}, {}},        // down within the side
        {AnimNode{1, 2}, AnimNode{1, 0}, {"b.bmp", "a.bmp", "c.bmp"}, {}},        // up: after the drop
        {AnimNode{1, 1}, AnimNode{1, 1}, {"b.bmp", "a.bmp", "c.bmp"}, {}},        // onto itself
        {AnimNode{1, 1}, AnimNode{5, -1}, {"b.bmp", "a.bmp", "c.bmp"}, {}},       // onto a root
        {AnimNode{1, -1}, AnimNode{1, 1}, {"b.bmp", "a.bmp", "c.bmp"}, {}},       // from a root
        {AnimNode{1, 1}, std::nullopt, {"b.bmp", "a.bmp", "c.bmp"}, {}},          // onto empty space
    };
    for (const Drag &d : drags) {
        editor->MouseDown(d.from);
        editor->DragOver(d.to);
        editor->DragDrop(d.to);
        EXPECT_EQ(texts(1), d.front);
        EXPECT_EQ(texts(5), d.back);
    }
    // To another side: needs a frame there to drop after.
    editor->NodeClick({5, -1});
    chosen = {c};
    editor->cmdInsert_Click();
    editor->MouseDown(AnimNode{1, 0});
    editor->DragDrop(AnimNode{5, 0});
    EXPECT_EQ(texts(1), (std::vector<std::string>{"a.bmp", "c.bmp"}));
    EXPECT_EQ(texts(5), (std::vector<std::string>{"c.bmp", "b.bmp"}));
    // Remove of a frame.
    editor->NodeClick({5, 0});
    editor->cmdRemove_Click();
    EXPECT_EQ(texts(5), (std::vector<std::string>{"b.bmp"}));
    EXPECT_FALSE(editor->CurrNode);
}

TEST_F(AnimEditorTest, TheTimeBoxKeepsItsRange) {
    open(0);
    chosen = {a, b};
    editor->cmdInsert_Click();
    editor->NodeClick({1, 0});
    EXPECT_TRUE(view.time_enabled);
    struct Case {
        const char *typed;
        const char *shown;
        std::int32_t updown, time;
    };
    const Case cases[] = {{"0", "1", 1, 1},
                          {"-5", "1", 1, 1},
                          {"3000000000", "2147483647", 2147483647, 2147483647},
                          {"12.5", "12.5", 12, 12},
                          {"40", "40", 40, 40},
                          {"abc", "abc", 40, 40}};
    for (const Case &c : cases) {
        view.time = c.typed;
        editor->txtFrmTime_Change();
        EXPECT_EQ(view.time, c.shown) << c.typed;
        EXPECT_EQ(view.up, c.updown) << c.typed;
        EXPECT_EQ(ExtractTime(editor->side(1)[0].record), c.time) << c.typed;
    }
    editor->txtFrmTime_LostFocus();
    EXPECT_EQ(view.time, "40");
    editor->cmdApplyFrmTimeAll_Click();
    EXPECT_EQ(ExtractTime(editor->side(1)[1].record), 40);
}

TEST_F(AnimEditorTest, TransparencyIsChosenThroughThePickerAndCopiedToAll) {
    open(0);
    chosen = {a, b};
    editor->cmdInsert_Click();
    editor->NodeClick({1, 0});
    EXPECT_FALSE(view.checked);
    EXPECT_FALSE(view.colour_enabled);
    editor->chkTransparent_Click(true);
    EXPECT_TRUE(view.colour_enabled);
    std::int32_t wanted = palette(1)[2];
    std::string asked_map;
    editor->PickColour = [&](const std::string &map, std::int32_t) {
        asked_map = map;
        return wanted;
    };
    editor->cmdColor_Click();
    EXPECT_EQ(asked_map, a);
    EXPECT_EQ(view.colour, wanted);
    EXPECT_EQ(ExtractTrnsIndxClr(editor->side(1)[0].record), wanted);
    // Unticking keeps the colour in the record.
    editor->chkTransparent_Click(false);
    EXPECT_EQ(view.colour, kButtonFaceColour);
    EXPECT_EQ(ExtractTrnsIndxClr(editor->side(1)[0].record), wanted);
    editor->cmdApplyTransClrToAll_Click();
    EXPECT_EQ(ExtractTrnsIndxClr(editor->side(1)[1].record), wanted);
    // Shown again: the palette colour of its index.
    editor->NodeClick({1, 0});
    EXPECT_TRUE(view.checked);
    EXPECT_EQ(view.colour, wanted);
}

TEST_F(AnimEditorTest, OkWritesSidesTimesAndTransparentIndexes) {
    std::uint32_t fire = animation("Fire", {});
    open(0);
    view.name_text = "Fire";
    chosen = {a, b, c};
    editor->cmdInsert_Click();  // FRONT: a b c
    editor->NodeClick({1, 1});
    view.time = "20";
    editor->txtFrmTime_Change();
    editor->NodeClick({5, -1});
    chosen = {a};
    editor->cmdInsert_Click();  // BACK: a, with a time and a transparent colour
    editor->NodeClick({5, 0});
    view.time = "30";
    editor->txtFrmTime_Change();
    editor->side(5)[0].record = SetFrmTrnsIndxClr(std::to_string(palette(1)[3]), editor->side(5)[0].record);
    std::uint32_t created = 0;
    editor->AnimationCreated = [&](std::uint32_t anim, const std::string &) { created = anim; };
    history().SetSaveMarker();
    ASSERT_TRUE(editor->cmdOk_Click());
    ASSERT_NE(created, 0u);
    EXPECT_NE(created, fire);
    EXPECT_EQ(view.name_text, engine::entity_name(created, 255));
    EXPECT_NE(view.name_text, engine::entity_name(fire, 255));  // made unique
    EXPECT_EQ(tex::animation_frames(created), 3);
    // Position 0 takes BACK's time, the others FRONT's.
    EXPECT_EQ(engine_frames(created, 1), (std::vector<std::string>{"A/-1@30", "B/-1@20", "C/-1@10"}));
    EXPECT_EQ(engine_frames(created, 5), (std::vector<std::string>{"A/3@30"}));
    EXPECT_TRUE(history().SaveRequired());
    EXPECT_EQ(history().count(), 0);
}

TEST_F(AnimEditorTest, AnAnimationWithARepeatedBitmapReadsAndWritesBackUnchanged) {
    std::uint32_t ba = load(a), bb = load(b), ta = load(a, 1);
    std::uint32_t anim = animation("Walk", {{ba, bb, ba}, {}, {ta}}, {5, 15, 25});
    std::vector<std::string> side1 = engine_frames(anim, 1), side3 = engine_frames(anim, 3);
    open(1, anim);
    EXPECT_EQ(texts(1), (std::vector<std::string>{"a", "b", "a"}));
    EXPECT_EQ(texts(3), (std::vector<std::string>{"a"}));
    EXPECT_EQ(ExtractTrnsIndxClr(editor->side(1)[0].record), kButtonFaceColour);
    EXPECT_EQ(ExtractTrnsIndxClr(editor->side(3)[0].record), palette(1)[1]);
    std::string renamed;
    editor->RenameSelectedNode = [&](const std::string &name) { renamed = name; };
    ASSERT_TRUE(editor->cmdOk_Click());
    EXPECT_EQ(renamed, engine::entity_name(anim, 255));
    EXPECT_EQ(engine_frames(anim, 1), side1);
    // SIDE's one frame was written last at position 0: its time is its own.
    EXPECT_EQ(engine_frames(anim, 3), side3);
}

// A palette that holds a colour twice: the frame's transparent index is the second of the two, and
// OK without changes writes that index back, not the first entry of the same colour. A colour
// chosen anew is written by its palette index.
TEST_F(AnimEditorTest, OkWithoutChangesKeepsATransparentIndexWhoseColourThePaletteHoldsTwice) {
    std::vector<std::int32_t> twice = palette(4);
    twice[2] = twice[0];
    const std::string smoke = picture("smoke.bmp", twice);
    std::uint32_t plain = load(a), second = load(smoke, 2);
    std::uint32_t anim = animation("Smoke", {{plain, second}, {}, {second}}, {5, 15});
    const std::vector<std::string> front = engine_frames(anim, 1), side3 = engine_frames(anim, 3);
    ASSERT_EQ(side3, (std::vector<std::string>{"SMOKE/2@5"}));
    open(1, anim);
    ASSERT_TRUE(editor->cmdOk_Click());
    EXPECT_EQ(engine_frames(anim, 1), front);
    EXPECT_EQ(engine_frames(anim, 3), side3);

    open(1, anim);
    editor->side(3)[0].record = SetFrmTrnsIndxClr(std::to_string(twice[3]), editor->side(3)[0].record);
    ASSERT_TRUE(editor->cmdOk_Click());
    EXPECT_EQ(engine_frames(anim, 3), (std::vector<std::string>{"SMOKE/3@5"}));
}

TEST_F(AnimEditorTest, OkWithAFrameThatNoLongerLoadsChangesNothing) {
    std::uint32_t ba = load(a);
    std::uint32_t anim = animation("Walk", {{ba}}, {5});
    open(1, anim);
    chosen = {c};
    editor->NodeClick({1, 0});
    editor->cmdInsert_Click();
    // c is unloaded and its file removed: the whole OK is refused.
    tex::bitmap_unload(tex::bitmap_handle(c, -1));
    std::filesystem::remove(c);
    EXPECT_FALSE(editor->cmdOk_Click());
    EXPECT_EQ(box_texts(), std::vector<std::string>{"Unsupported bitmap."});
    EXPECT_EQ(engine_frames(anim, 1), (std::vector<std::string>{"A/-1@5"}));
}

TEST_F(AnimEditorTest, NewAndEditFromTheTabReachTheTree) {
    populate();
    // New: the editor's OK adds the node, selects it and shows it.
    scripted.on_editor = [&](AnimationEditor &e) {
        e.NodeClick({1, -1});
        e.InsertMap(a);
        e.cmdOk_Click();
    };
    tree->nodes().select(kAnimationRootKey);
    commands->mnuTextureNew_Click();
    ASSERT_EQ(children(kAnimationRootKey).size(), 1u);
    std::string key = children(kAnimationRootKey)[0];
    EXPECT_EQ(tree->nodes().selected(), key);
    EXPECT_EQ(tree->nodes().at(key).text, engine::entity_name(*key_handle(key, kAnimationPrefix), 255));
    EXPECT_EQ(tab->label, "4 x 4");
    EXPECT_TRUE(timer->on);
    // Edit: a new name given to the node; the timer started again afterwards.
    scripted.on_editor = [&](AnimationEditor &e) {
        EXPECT_FALSE(timer->on);
        scripted.anim_view.name_text = "Smoke";
        e.cmdOk_Click();
    };
    commands->mnuTextureEdit_Click();
    EXPECT_EQ(tree->nodes().at(key).text, engine::entity_name(*key_handle(key, kAnimationPrefix), 255));
    EXPECT_TRUE(timer->on);
}

}  // namespace
}  // namespace braxel::test
