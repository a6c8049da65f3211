// The model gallery on scratch folders: the tree it shows, its context menu, its folder and model
// commands, and the unsafe names and links it must not follow.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/support/editor_fixture.h"
#include "files/model_gallery.h"
#include "support/scratch_dir.h"
#include "vxplatform/messages.h"

namespace braxel::test {
namespace {

namespace fs = std::filesystem;

// Runs a ModelGallery on real files under a scratch folder and checks the tree, the disk and what
// the gallery asks of its view. A test lays out files below root, calls RefreshGalleryTree to read
// them into nodes(), then calls the mouse handlers or menu commands with keys that are full paths.
// The fake view answers input_box from a script and records prompts, pictures and menus, while
// vxp::box_recorder catches the message boxes. Add, delete and remove work on the menu node, which
// is separate from the clicked one, so tests call set_menu_node first.
class FakeGalleryView : public ModelGalleryView {
public:
    // Handed out front first, one to a prompt; once the queue is empty, input_box returns "", the
    // same as an empty answer.
    std::deque<std::string> answers;
    std::vector<std::string> prompts;
    std::string shown = "none";  // "none", "no preview" or the picture's path
    std::vector<GalleryMenu> menus;

    std::string input_box(const std::string &prompt) override {
        prompts.push_back(prompt);
        if (answers.empty()) return "";
        std::string a = answers.front();
        answers.pop_front();
        return a;
    }
    // Being able to open the file is the whole check, so the one-letter files from touch pass as
    // pictures. On failure shown is left alone, so "no preview" can only come from a separate
    // show_no_preview call.
    bool show_preview_file(const std::string &path) override {
        std::ifstream in(path);
        if (!in) return false;
        shown = path;
        return true;
    }
    void show_no_preview() override { shown = "no preview"; }
    void clear_preview() override { shown = "none"; }
    void popup_menu(const GalleryMenu &items) override { menus.push_back(items); }
};

class ModelGalleryTest : public EditorTest {
protected:
    // Runs after gallery is constructed but before a test calls it; the captions and box texts are
    // compared with English literals.
    ModelGalleryTest() { use_english(); }
    // Must stay declared before gallery, as must view, because members are built in declaration
    // order and gallery's initializer uses both.
    std::string root = dir.file("Models");
    FakeGalleryView view;
    ModelGallery gallery{root, view};

    // Makes the missing parents too, so touch("Cars/Zed.kelmar") on an empty scratch folder also
    // creates root and Cars. The temporary stream closes at the end of its statement, so the file
    // is complete before the gallery reads it.
    void touch(const std::string &relative) {
        fs::path p = fs::path(root) / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "x";
    }
    void folder(const std::string &relative) { fs::create_directories(fs::path(root) / relative); }
    std::string at(const std::string &relative) const { return root + "/" + relative; }

    // The tree as "text(children...)" in order, from the root.
    std::string shape(const std::string &key) const {
        const TreeNode &n = gallery.nodes().at(key);
        std::string out = n.text;
        // A node without children gets no parentheses, so an empty folder and a model look alike
        // here; tests that care also check image or is_model.
        if (n.children.empty()) return out;
        out += "(";
        for (std::size_t i = 0; i < n.children.size(); ++i) out += (i ? " " : "") + shape(n.children[i]);
        return out + ")";
    }
    std::string shape() const { return shape(root); }
};

TEST_F(ModelGalleryTest, AMissingRootIsMadeAndShowsAlone) {
    gallery.RefreshGalleryTree();
    EXPECT_EQ(shape(), "MODELS");
    EXPECT_TRUE(fs::is_directory(root));
    EXPECT_EQ(gallery.nodes().at(root).image, kFolderImage);
}

TEST_F(ModelGalleryTest, FoldersComeBeforeModelsEachSubtreeWholeAndOnlyModelFilesShow) {
    touch("b.WLD");
    touch("a.kelmar");
    touch("c.x");
    touch("d.txt");
    touch("Jeep.old.kelmar");
    touch("Cars/Zed.kelmar");
    touch("Cars/Sub/In.wld");
    // The only file of cars2 lies in a hidden folder, so cars2 itself still shows, but childless.
    touch("cars2/bitmaps/hidden.kelmar");
    touch("Bitmaps/also.kelmar");
    touch(".hidden/x.kelmar");
    touch(".dot.kelmar");
    // Where file names are case-sensitive this is a second folder beside Bitmaps, and both must
    // stay out of the tree.
    folder("BITMAPS");
    gallery.RefreshGalleryTree();
    // Sorted without case, then by bytes; "bitmaps" folders (any case) and dot names hidden; each
    // text loses only its last extension.
    EXPECT_EQ(shape(), "MODELS(Cars(Sub(In) Zed) cars2 a b Jeep.old)");
    EXPECT_EQ(gallery.nodes().at(at("a.kelmar")).image, kModelImage);
    EXPECT_EQ(gallery.nodes().at(at("Cars")).image, kFolderImage);
    EXPECT_TRUE(gallery.is_model(at("b.WLD")));
    EXPECT_FALSE(gallery.is_model(at("Cars")));
}

TEST_F(ModelGalleryTest, ExpandAndCollapseSwapTheFolderPictureAndARefreshBringsThemBackClosed) {
    touch("Cars/Zed.kelmar");
    gallery.RefreshGalleryTree();
    gallery.trwModel_Expand(at("Cars"));
    EXPECT_EQ(gallery.nodes().at(at("Cars")).image, kFolderOpenImage);
    gallery.trwModel_Collapse(at("Cars"));
    EXPECT_EQ(gallery.nodes().at(at("Cars")).image, kFolderImage);
    // Opened again so that the refresh starts from an open folder; after the collapse above, the
    // last check would hold even if the refresh kept the old picture.
    gallery.trwModel_Expand(at("Cars"));
    gallery.RefreshGalleryTree();
    EXPECT_EQ(gallery.nodes().at(at("Cars")).image, kFolderImage);
}

TEST_F(ModelGalleryTest, TheMenuDependsOnTheNodeUnderThePointerAndOnlyTheRightButtonOpensIt) {
    touch("Cars/Zed.kelmar");
    gallery.RefreshGalleryTree();
    struct Case {
        int button;
        // The last row's empty key opens nothing even with button 2.
        std::string key;
        bool opens;
        GalleryMenu items;
    } cases[] = {
        {2, root, true, {false, true, false, false}},
        {2, at("Cars/Zed.kelmar"), true, {false, false, false, true}},
        {2, at("Cars"), true, {true, true, true, false}},
        {1, at("Cars"), false, {}},
        {2, "", false, {}},
    };
    for (const Case &c : cases) {
        view.menus.clear();
        // A marker no row uses: when no menu opens it must still be there, and when one opens it
        // must have given way to the row's key.
        gallery.set_menu_node("before");
        gallery.trwModel_MouseUp(c.button, c.key);
        // An ASSERT, because menus[0] is read below and would be out of range on an empty list.
        ASSERT_EQ(view.menus.size(), c.opens ? 1u : 0u) << c.key;
        if (!c.opens) {
            EXPECT_EQ(gallery.menu_node(), "before");
            continue;
        }
        EXPECT_EQ(view.menus[0], c.items) << c.key;
        EXPECT_EQ(gallery.menu_node(), c.key);
    }
}

TEST_F(ModelGalleryTest, APreviewIsShownForAModelTheNoPreviewPictureWithoutOneAndNothingForAFolder) {
    touch("Cars/Jeep.kelmar");
    touch("Cars/Jeep.jpg");
    touch("Cars/Bare.kelmar");
    gallery.RefreshGalleryTree();
    gallery.trwModel_NodeClick(at("Cars/Jeep.kelmar"));
    EXPECT_EQ(view.shown, at("Cars/Jeep.jpg"));
    EXPECT_EQ(gallery.selected_model(), at("Cars/Jeep.kelmar"));
    // The Jeep picture is still shown at this point, so the gallery has to replace it rather than
    // merely show nothing new.
    gallery.trwModel_NodeClick(at("Cars/Bare.kelmar"));
    EXPECT_EQ(view.shown, "no preview");
    gallery.trwModel_NodeClick(at("Cars"));
    EXPECT_EQ(view.shown, "none");
    EXPECT_EQ(gallery.selected_model(), "");
}

TEST_F(ModelGalleryTest, AddFolderMakesSelectsOrRefusesTheName) {
    folder("Cars");
    gallery.RefreshGalleryTree();
    struct Case {
        // A std::string rather than a C string, so that the last row can carry a zero byte: built
        // with length 3, it keeps the "b" after the zero.
        std::string answer;
        // 67 expects the text refusing the name, 68 the one for a folder that exists.
        int box;  // -1: none
        bool made;
    } cases[] = {
        {"", -1, false},        {"Trucks", -1, true},  {"Cars", 68, false}, {"Bitmaps", 67, false},
        {"..", 67, false},      {".", 67, false},       {"../x", 67, false}, {"a\\b", 67, false},
        {std::string("a\0b", 3), 67, false},
    };
    for (const Case &c : cases) {
        // New for each row, so the count below covers that row's boxes alone.
        vxp::box_recorder boxes;
        gallery.set_menu_node(root);
        view.answers = {c.answer};
        gallery.mnuModelGalleryAddFolder_Click();
        EXPECT_EQ(view.prompts.back(), "Folder Name?");
        if (c.box < 0) {
            EXPECT_TRUE(boxes.boxes().empty()) << c.answer;
        } else {
            ASSERT_EQ(boxes.boxes().size(), 1u) << c.answer;
            EXPECT_EQ(boxes.boxes()[0].text, c.box == 67 ? "Sorry, cannot have a folder with this name!"
                                                         : "Folder already exists!");
        }
        if (c.made) {
            EXPECT_TRUE(fs::is_directory(at(c.answer)));
            EXPECT_EQ(gallery.nodes().selected(), at(c.answer));
        }
    }
    // Joined to root, "../x" would have landed here, beside Models.
    EXPECT_FALSE(fs::exists(dir.file("x")));
    EXPECT_EQ(shape(), "MODELS(Cars Trucks)");
}

TEST_F(ModelGalleryTest, DeleteFolderRemovesTheMenuNodesWholeSubtreeDotFilesAndLinksAsLinks) {
    touch("A/keep.kelmar");
    touch("B/one/deep/m.kelmar");
    touch("B/one/m.jpg");
    touch("B/one/bitmaps/t.bmp");
    touch("B/two/n.wld");
    touch("B/two/.thumbs");
    touch("B/.hidden/x");
    // Outside files reached through links must survive.
    fs::create_directories(dir.file("outside"));
    std::ofstream(dir.file("outside/precious.kelmar")) << "x";
    fs::create_directory_symlink(dir.file("outside"), at("B/two/link"));
    fs::create_symlink(dir.file("outside/precious.kelmar"), at("B/file_link.kelmar"));
    gallery.RefreshGalleryTree();
    // The click goes to A while the menu node is B, so deleting the clicked folder instead would
    // lose A/keep.kelmar.
    gallery.trwModel_NodeClick(at("A"));
    gallery.set_menu_node(at("B"));
    {
        // Answers the warning with cancel; the block ends this recorder before the next one is
        // made.
        vxp::box_recorder cancel(vxp::box_cancel);
        gallery.mnuModelGalleryDeleteFolder_Click();
        EXPECT_EQ(cancel.boxes()[0].text,
                  "Warning: This will delete all models residing within this folder. Do you really wish to continue?");
    }
    EXPECT_TRUE(fs::exists(at("B/one/deep/m.kelmar")));
    vxp::box_recorder ok;
    gallery.mnuModelGalleryDeleteFolder_Click();
    EXPECT_FALSE(fs::exists(at("B")));
    EXPECT_TRUE(fs::exists(at("A/keep.kelmar")));
    EXPECT_TRUE(fs::exists(dir.file("outside/precious.kelmar")));
    EXPECT_EQ(shape(), "MODELS(A(keep))");
}

TEST_F(ModelGalleryTest, RemoveDeletesTheModelAndItsPreviewButKeepsTheBitmaps) {
    touch("Cars/Jeep.kelmar");
    touch("Cars/Jeep.jpg");
    touch("Cars/bitmaps/jeep.bmp");
    touch("Cars/Bare.kelmar");
    gallery.RefreshGalleryTree();
    gallery.trwModel_NodeClick(at("Cars/Jeep.kelmar"));
    gallery.set_menu_node(at("Cars/Jeep.kelmar"));
    {
        vxp::box_recorder cancel(vxp::box_cancel);
        gallery.mnuModelGalleryRemove_Click();
        EXPECT_EQ(cancel.boxes()[0].text, "Warning: This model will be permanently deleted!");
    }
    EXPECT_TRUE(fs::exists(at("Cars/Jeep.kelmar")));
    // Lives to the end of the test, so it also takes the warning for Bare below.
    vxp::box_recorder ok;
    gallery.mnuModelGalleryRemove_Click();
    EXPECT_FALSE(fs::exists(at("Cars/Jeep.kelmar")));
    EXPECT_FALSE(fs::exists(at("Cars/Jeep.jpg")));
    EXPECT_TRUE(fs::exists(at("Cars/bitmaps/jeep.bmp")));
    EXPECT_EQ(view.shown, "none");
    // A missing preview does not stop the rest.
    gallery.set_menu_node(at("Cars/Bare.kelmar"));
    gallery.mnuModelGalleryRemove_Click();
    // Cars stays although both models are gone; on disk it still holds bitmaps, which the tree
    // hides.
    EXPECT_EQ(shape(), "MODELS(Cars)");
}

TEST_F(ModelGalleryTest, LinksToOtherFoldersAreShownButALinkBackOnItsOwnPathIsNotEntered) {
    touch("Cars/Zed.kelmar");
    fs::create_directories(dir.file("shared"));
    std::ofstream(dir.file("shared/Lib.kelmar")) << "x";
    fs::create_directory_symlink(dir.file("shared"), at("Shared"));
    // Leads back to root, so entering it would go on without end through Cars/Loop/Cars/Loop. Self
    // does the same one level lower, and neither link gets a node.
    fs::create_directory_symlink(root, at("Cars/Loop"));
    fs::create_directory_symlink(at("Cars"), at("Cars/Self"));
    gallery.RefreshGalleryTree();
    EXPECT_EQ(shape(), "MODELS(Cars(Zed) Shared(Lib))");
}

TEST(ModelGalleryNames, ExtensionsAndPlainNames) {
    EXPECT_TRUE(is_model_file("a.KelMar"));
    EXPECT_TRUE(is_model_file("/x.y/a.wld"));
    // Only a dot after the last slash starts an extension; here ".wld" belongs to the folder.
    EXPECT_FALSE(is_model_file("/x.wld/a"));
    EXPECT_FALSE(is_model_file("a.vornix"));
    EXPECT_EQ(with_extension("/m/Jeep.kelmar", ".jpg"), "/m/Jeep.jpg");
    // The dot in "m.d" is not taken for an extension either, so ".jpg" is appended instead of
    // cutting the path to "/m.jpg".
    EXPECT_EQ(with_extension("/m.d/Jeep", ".jpg"), "/m.d/Jeep.jpg");
    EXPECT_EQ(gallery_root("/opt/braxel/"), "/opt/braxel/Models");
    EXPECT_EQ(gallery_root("/opt/braxel"), "/opt/braxel/Models");
    EXPECT_TRUE(is_plain_file_name("Jeep 2"));
    // The last name has length 2, "a" and a zero byte; without the explicit length it would be the
    // plain name "a".
    for (const std::string &bad : std::vector<std::string>{"", ".", "..", "a/b", "a\\b", std::string("a\0", 2)}) EXPECT_FALSE(is_plain_file_name(bad));
}

}  // namespace
}  // namespace braxel::test
