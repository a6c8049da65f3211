// Animations written back by the animation editor save byte for byte as they were read: a world
// whose animations use five sides, uneven lengths, a repeated bitmap and a transparent frame is
// saved, opened, each animation edited and confirmed, and saved again; a new animation made in the
// editor survives a save, a reopening and an edit the same way.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/textures/textures_fixture.h"
#include "files/world_files.h"
#include "support/scratch_dir.h"

namespace braxel::test {
namespace {

class RoundTripTest : public TexturesTest {
protected:
    // The saved world's animation records, byte for byte (the rest of the file holds the
    // editor's own markers, which a reopening makes anew).
    std::string save(const std::string &name) {
        std::string file = pictures.file(name);
        EXPECT_EQ(engine::save(file, 0, kWorldSaveFlags), 0) << engine::last_error();
        std::string text = vxtest::read_file(file), out;
        for (std::size_t at = text.find("ANIMATION: "); at != std::string::npos; at = text.find("ANIMATION: ", at + 1)) {
            if (at > 0 && text[at - 1] == '_') continue;  // END_ANIMATION
            std::size_t end = text.find("END_ANIMATION:", at);
            if (end == std::string::npos) break;
            out += text.substr(at, text.find('\n', end) - at) + "\n";
        }
        return out;
    }
    void reopen(const std::string &name) {
        ASSERT_TRUE(worlds->LoadWorld(pictures.file(name)));
        populate();
    }
    // Every animation opened in the editor and confirmed unchanged.
    void edit_each() {
        std::vector<std::uint32_t> all;
        for (std::uint32_t a = tex::animation_first(); a; a = tex::animation_next(a)) all.push_back(a);
        ASSERT_FALSE(all.empty());
        for (std::uint32_t a : all) {
            RecordingAnimationEditorView view;
            AnimationEditor editor(doc, view);
            editor.Form_Load(1, a);
            ASSERT_TRUE(editor.cmdOk_Click());
        }
    }
};

TEST_F(RoundTripTest, EditingEveryAnimationSavesTheSameBytes) {
    std::uint32_t g = group("Walls");
    std::uint32_t p = square(g, 0, 0, 10);
    std::uint32_t a = load(picture("a.bmp", palette(1))), b = load(picture("b.bmp", palette(2)));
    std::uint32_t c = load(picture("c.bmp", palette(3))), ta = load(pictures.file("a.bmp"), 2);
    // Five sides of uneven lengths, a repeated bitmap, a transparent frame, times of their own.
    std::uint32_t walk = animation("Walk", {{a, b, a}, {c}, {b, b}, {ta, a, c, b}, {c, a}}, {10, 25, 40, 55});
    std::uint32_t glow = animation("Glow", {{}, {}, {ta}}, {7});
    engine::polygon_set_animation(p, walk);
    (void)glow;
    std::string first = save("first.wld");
    ASSERT_NE(first.find("ANIMATION: Walk"), std::string::npos) << first;
    ASSERT_NE(first.find("ANIMATION: Glow"), std::string::npos) << first;
    reopen("first.wld");
    edit_each();
    EXPECT_EQ(save("second.wld"), first);
}

TEST_F(RoundTripTest, ANewAnimationSurvivesSaveReopenAndEdit) {
    picture("a.bmp", palette(1));
    picture("b.bmp", palette(2));
    RecordingAnimationEditorView view;
    AnimationEditor editor(doc, view);
    editor.Form_Load(0, 0);
    editor.NodeClick({1, -1});
    editor.InsertMap(pictures.file("a.bmp"));
    editor.InsertMap(pictures.file("b.bmp"));
    editor.NodeClick({5, -1});
    editor.InsertMap(pictures.file("b.bmp"));
    editor.NodeClick({5, 0});
    editor.chkTransparent_Click(true);
    editor.PickColour = [&](const std::string &, std::int32_t) { return palette(2)[1]; };
    editor.cmdColor_Click();
    view.time = "33";
    editor.txtFrmTime_Change();
    ASSERT_TRUE(editor.cmdOk_Click());
    std::string first = save("new.wld");
    ASSERT_NE(first.find("ANIMATION: Animation01"), std::string::npos) << first;
    reopen("new.wld");
    edit_each();
    EXPECT_EQ(save("new_again.wld"), first);
}

}  // namespace
}  // namespace braxel::test
