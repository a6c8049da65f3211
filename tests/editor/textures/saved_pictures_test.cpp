// What the editor's saves write of the world's pictures, met as a designer meets it on the sample
// world: a picture changed in each way the editor or a plug-in changes one (Delete and New of its
// title from another folder, Update after its file changed, the transparent colour picker, pixels
// or a palette colour written through the exports) or not at all, saved with Ctrl+S or Save As into
// another folder, and the world opened again: every polygon shows what it showed. A picture that
// did not change keeps its file as it lies (bytes and inode), a second save writes no picture, and
// a bitmap deleted is saved deleted.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <tuple>

#include "editor/support/bitmap_texels.h"
#include "editor/textures/textures_fixture.h"
#include "engine/binding.h"
#include "files/files_install.h"
#include "files/world_files.h"
#include "support/file_paths.h"

namespace braxel::test {
namespace {

namespace fs = std::filesystem;

// A polygon of the world as the views show it: its name and the picture it shows (size,
// transparent index, each texel's colour, {-1, -1, -1} for a transparent one), none without one.
struct Shown {
    std::string polygon;
    int width = 0, height = 0, transparent = -1;
    std::vector<std::array<int, 3>> texels;
};

// A file of a folder as it lies: its bytes and its inode.
struct Lying {
    std::string bytes;
    ino_t inode = 0;
    bool operator==(const Lying &o) const { return bytes == o.bytes && inode == o.inode; }
};

class SavedPicturesTest : public TexturesTest {
protected:
    SavedPicturesTest() { world.SaveRequired = [this] { return history().SaveRequired(); }; }

    // Opens the world as an editor started afresh does: with no picture of another world held.
    void open_afresh(const std::string &file) {
        vornix::VORNIX_engine_unload_all_bitmaps();
        ASSERT_TRUE(worlds->LoadWorld(file));
    }
    // A copy of the sample world in a folder of its own, made a while ago, opened: its file.
    std::string open_sample(const std::string &name) {
        const std::string folder = pictures.file(name);
        fs::create_directories(folder);
        const std::string sample = std::string(SAMPLES_DIR) + "/courtyard";
        fs::copy(sample + "/courtyard.wld", folder + "/courtyard.wld");
        fs::copy(sample + "/bitmaps", folder + "/bitmaps", fs::copy_options::recursive);
        for (const auto &e : fs::directory_iterator(folder + "/bitmaps")) made_before(e.path().string(), 600);
        open_afresh(folder + "/courtyard.wld");
        populate();
        history().SetSaveMarker();
        return folder + "/courtyard.wld";
    }
    static void made_before(const std::string &path, long seconds) {
        struct timeval now {};
        ::gettimeofday(&now, nullptr);
        struct timeval times[2] = {{now.tv_sec - seconds, 0}, {now.tv_sec - seconds, 0}};
        ::utimes(path.c_str(), times);
    }
    // A 64 x 64 picture of four flat quarters in colours far from the sample's.
    static void quarters(const std::string &path) {
        vxtest::write_bmp8(path, 64, 64, {rgb(248, 0, 0), rgb(0, 0, 248), rgb(248, 252, 0), rgb(0, 252, 248)},
                           [](int x, int y) { return (x / 32) + 2 * (y / 32); });
    }
    // The bitmap of that title without a transparent index.
    std::uint32_t bitmap(const std::string &title) {
        for (std::uint32_t b = tex::bitmap_first(); b; b = tex::bitmap_next(b))
            if (same_text_without_case(file_title(engine::entity_name(b)), title) && tex::bitmap_transparent_index(b) == -1)
                return b;
        ADD_FAILURE() << "no bitmap " << title;
        return 0;
    }
    std::uint32_t polygon_named(const std::string &name) {
        for (std::uint32_t p = tex::polygon_first_of_world(); p; p = tex::polygon_next(p))
            if (engine::entity_name(p) == name) return p;
        ADD_FAILURE() << "no polygon " << name;
        return 0;
    }
    std::vector<Shown> shown() {
        std::vector<Shown> out;
        for (std::uint32_t p = tex::polygon_first_of_world(); p; p = tex::polygon_next(p)) {
            Shown s;
            s.polygon = engine::entity_name(p);
            if (std::uint32_t b = engine::polygon_bitmap(p)) {
                s.width = engine::bitmap_width(b);
                s.height = engine::bitmap_height(b);
                s.transparent = tex::bitmap_transparent_index(b);
                s.texels = bitmap_texels(b, s.transparent);
            }
            out.push_back(std::move(s));
        }
        // A reopened world may list its polygons in another order.
        std::sort(out.begin(), out.end(), [](const Shown &a, const Shown &b) {
            return std::tie(a.polygon, a.width, a.height, a.transparent, a.texels) <
                   std::tie(b.polygon, b.width, b.height, b.transparent, b.texels);
        });
        return out;
    }
    // Every polygon shows the same picture: exactly where a BMP of it was written, and within
    // what a JPEG keeps of it where only a JPEG was (a texel off by more than that, or a picture
    // of another size or transparency, is another picture).
    static void expect_same(const std::vector<Shown> &before, const std::vector<Shown> &after, bool exact) {
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            const Shown &a = before[i], &b = after[i];
            SCOPED_TRACE(a.polygon);
            ASSERT_EQ(b.polygon, a.polygon);
            ASSERT_EQ(std::make_tuple(b.width, b.height, b.transparent), std::make_tuple(a.width, a.height, a.transparent));
            int off = 0;
            for (std::size_t t = 0; t < a.texels.size(); ++t)
                for (int c = 0; c < 3; ++c)
                    if (std::abs(a.texels[t][c] - b.texels[t][c]) > (exact ? 0 : 48)) {
                        ++off;
                        break;
                    }
            EXPECT_LE(off, exact ? 0 : static_cast<int>(a.texels.size() / 50)) << "texels of another picture";
        }
    }
    static std::map<std::string, Lying> lying(const std::string &folder) {
        std::map<std::string, Lying> out;
        for (const auto &e : fs::directory_iterator(folder)) {
            if (e.path().extension() == ".bmp_swap") continue;  // the load's cache
            struct stat st {};
            ::stat(e.path().c_str(), &st);
            out[e.path().filename().string()] = {read_text(e.path().string()), st.st_ino};
        }
        return out;
    }
    // The names of the files that lie as they lay.
    static std::vector<std::string> kept(const std::map<std::string, Lying> &before, const std::map<std::string, Lying> &after) {
        std::vector<std::string> out;
        for (const auto &[name, was] : before)
            if (after.count(name) && after.at(name) == was) out.push_back(name);
        return out;
    }
    static std::vector<std::string> names(const std::map<std::string, Lying> &files) {
        std::vector<std::string> out;
        for (const auto &f : files) out.push_back(f.first);
        return out;
    }
    std::string error_texts() const {
        std::string out;
        for (const auto &b : boxes->boxes())
            if (b.icon == vxp::box_icon::error) out += b.text + "\n";
        return out;
    }

    SaveAsFilesUi save_ui;
    WorldFiles saves{world, status, view, history(), *worlds, save_ui};
    // As the main window installs them.
    std::vector<Subscription> save_events = subscribe_world_files(saves, save_ui, events);
};

TEST_F(SavedPicturesTest, EveryPolygonShowsAfterASaveAndAReopeningWhatItShowedBefore) {
    struct Change {
        const char *what;
        std::function<void(const std::string &folder)> make;
    };
    const Change changes[] = {
        {"Delete, then New of its title from another folder",
         [this](const std::string &folder) {
             const std::uint32_t grass = bitmap("GRASS");
             answer_boxes(vxp::box_yes);
             tree->nodes().select(map_key(grass));
             commands->mnuTextureDelete_Click();
             fs::create_directories(folder + "-new");
             quarters(folder + "-new/grass.bmp");
             files.answers = {folder + "-new/grass.bmp"};
             tree->nodes().select(kMapRootKey);
             commands->mnuTextureNew_Click();
             const std::uint32_t ground = polygon_named("ground");
             select_group(engine::polygon_group(ground));
             tree->nodes().select(map_key(tree->SelectedHandle()));
             commands->cmdTextureApplyToSel_Click(0);
             ASSERT_NE(engine::polygon_bitmap(ground), 0u);
         }},
        {"Update after its file changed",
         [this](const std::string &folder) {
             quarters(folder + "/bitmaps/GRASS.bmp");
             tree->nodes().select(map_key(bitmap("GRASS")));
             commands->mnuTextureUpdate_Click();
         }},
        {"the transparent colour picker",
         [this](const std::string &) {
             const std::uint32_t ground = polygon_named("ground"), grass = engine::polygon_bitmap(ground);
             select_polygons(engine::polygon_group(ground), {ground});
             ColourPicker picker(doc);
             ASSERT_TRUE(picker.Load(kPickPolygonMode));
             unsigned char r = 0, g = 0, b = 0;
             engine::bitmap_index_to_rgb(grass, engine::bitmap_memory(grass)[0], &r, &g, &b);
             picker.Color = rgb(r, g, b);
             picker.SetTransColor();
             picker.Close();
             ASSERT_GE(tex::bitmap_transparent_index(engine::polygon_bitmap(ground)), 0);
         }},
        {"a plug-in's pixels through the exports",
         [this](const std::string &) {
             unsigned char *pixels = vornix::VORNIX_bitmap_get_memory(bitmap("GRASS"));
             for (int i = 0; i < 64 * 32; ++i) pixels[i] = pixels[64 * 63];
         }},
        {"a plug-in's palette colours through the exports",
         [this](const std::string &) {
             // Every colour reddened: the picture keeps its grain (a JPEG keeps it as well as before).
             const std::uint32_t grass = bitmap("GRASS");
             for (int i = 0; i < tex::bitmap_palette_size(grass); ++i) {
                 unsigned char r = 0, g = 0, b = 0;
                 engine::bitmap_index_to_rgb(grass, i, &r, &g, &b);
                 vornix::VORNIX_bitmap_set_palette_color(grass, i, std::min(255, r + 120), g / 2, b);
             }
         }},
        {"nothing but the selection", [this](const std::string &) { select_group(root); }},
    };
    struct Save {
        const char *what;
        bool same_folder;
    };
    int n = 0;
    for (const Change &change : changes)
        for (const Save save : {Save{"Ctrl+S", true}, Save{"Save As into another folder", false}}) {
            SCOPED_TRACE(std::string(change.what) + ", " + save.what);
            const std::string folder = pictures.file("w" + std::to_string(++n));
            const std::string file = open_sample("w" + std::to_string(n));
            change.make(folder);
            const auto before = shown();
            const auto files_before = lying(folder + "/bitmaps");
            answer_boxes(vxp::box_yes);
            std::string saved = file;
            if (save.same_folder) {
                saves.mnuSave_Click();
            } else {
                fs::create_directories(folder + "-copy");
                saved = folder + "-copy/copy.wld";
                save_ui.save_answers = {saved};
                saves.mnuSaveAs_Click();
            }
            EXPECT_EQ(error_texts(), "");
            EXPECT_FALSE(history().SaveRequired());
            EXPECT_EQ(view.caption.find('*'), std::string::npos) << view.caption;
            const auto files_after = lying(folder + "/bitmaps");
            if (save.same_folder && std::string(change.what).rfind("nothing", 0) == 0) {
                EXPECT_EQ(names(files_after), names(files_before));
                EXPECT_EQ(kept(files_before, files_after), names(files_before));
            }
            if (std::string(change.what).rfind("Update", 0) == 0) {  // the change made outside stays as made
                EXPECT_TRUE(files_after.at("GRASS.bmp").bytes == files_before.at("GRASS.bmp").bytes);
            }
            open_afresh(saved);
            // Ctrl+S leaves a BMP of every picture the sample had; a new folder gets JPEGs.
            expect_same(before, shown(), save.same_folder);
        }
}

// The cache a load keeps beside a picture stands for that very file: a picture replaced in a way
// that keeps its time in whole seconds is shown, updated and saved with an edit as its own file
// holds it. Each row replaces the file the load reads (GRASS's .bmp, which its .jpg of the same
// time does not beat; a .jbm/.clr pair for the engine's pair save) while the world is open; each
// column reads it in another way.
TEST_F(SavedPicturesTest, APictureReplacedWithinItsSecondIsShownUpdatedAndSavedAsItsFileHoldsIt) {
    using Colours = std::vector<texel_rgb>;
    // What the ground shows: GRASS.
    auto ground = [&] { return bitmap_texels(engine::polygon_bitmap(polygon_named("ground"))); };
    // The edit: the top eight rows take the colour of the bottom left texel.
    auto edit = [&] {
        unsigned char *pixels = vornix::VORNIX_bitmap_get_memory(bitmap("GRASS"));
        for (int i = 0; i < 64 * 8; ++i) pixels[i] = pixels[64 * 63];
        history().MarkUnrecordedChange();
    };
    auto edited = [](Colours c) {
        for (int i = 0; i < 64 * 8; ++i) c[i] = c[64 * 63];
        return c;
    };
    auto time_of = [](const std::string &path) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st.st_mtim;
    };
    auto set_time = [](const std::string &path, timespec t) {
        const timespec times[2] = {t, t};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
    };
    auto later_that_second = [](timespec t) { return timespec{t.tv_sec, 500000000}; };
    // Another picture made elsewhere, written over GRASS.bmp in place (as a copy over a file
    // does): what it holds.
    auto copy_quarters_over = [&](const std::string &grass) {
        quarters(pictures.file("quarters.bmp"));
        const std::string bytes = read_text(pictures.file("quarters.bmp"));
        std::FILE *f = std::fopen(grass.c_str(), "wb");
        EXPECT_TRUE(f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fclose(f) == 0);
        const std::array<int, 3> colour[] = {{248, 0, 0}, {0, 0, 248}, {248, 252, 0}, {0, 252, 248}};
        Colours c;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) c.push_back(colour[x / 32 + 2 * (y / 32)]);
        return c;
    };
    struct Row {
        const char *how;
        bool pair;
        // Replaces the picture while the world is open; gives what its new file holds.
        std::function<Colours(const std::string &bitmaps)> change;
    };
    const Row rows[] = {
        {"a copy from outside keeping the older time", false,
         [&](const std::string &bitmaps) {
             const timespec was = time_of(bitmaps + "/GRASS.bmp");
             const Colours now = copy_quarters_over(bitmaps + "/GRASS.bmp");
             set_time(bitmaps + "/GRASS.bmp", was);
             return now;
         }},
        {"a copy in the same second", false,
         [&](const std::string &bitmaps) {
             const timespec was = time_of(bitmaps + "/GRASS.bmp");
             const Colours now = copy_quarters_over(bitmaps + "/GRASS.bmp");
             set_time(bitmaps + "/GRASS.bmp", later_that_second(was));
             return now;
         }},
        {"the engine's .jbm/.clr pair save in the same second", true,
         [&](const std::string &bitmaps) {
             const timespec was = time_of(bitmaps + "/GRASS.jbm");
             const std::uint32_t grass = bitmap("GRASS");
             for (int i = 0; i < tex::bitmap_palette_size(grass); ++i) {
                 unsigned char r = 0, g = 0, b = 0;
                 engine::bitmap_index_to_rgb(grass, i, &r, &g, &b);
                 vornix::VORNIX_bitmap_set_palette_color(grass, i, std::min(255, r + 120), g / 2, b);
             }
             const Colours now = ground();
             EXPECT_EQ(vornix::VORNIX_engine_save((GetFolderFromPath(bitmaps) + "/courtyard.wld").c_str(), 0, 0x10), 0);
             set_time(bitmaps + "/GRASS.jbm", later_that_second(was));
             set_time(bitmaps + "/GRASS.clr", later_that_second(was));
             return now;
         }},
        {"Ctrl+S in the same second", false,
         [&](const std::string &bitmaps) {
             const timespec was = time_of(bitmaps + "/GRASS.bmp");
             // Another edit than the one each column makes: the left eight columns take the
             // colour of the top right texel.
             unsigned char *pixels = vornix::VORNIX_bitmap_get_memory(bitmap("GRASS"));
             for (int i = 0; i < 64 * 64; ++i)
                 if (i % 64 < 8) pixels[i] = pixels[63];
             history().MarkUnrecordedChange();
             const Colours now = ground();
             answer_boxes(vxp::box_yes);
             saves.mnuSave_Click();
             EXPECT_EQ(error_texts(), "");
             set_time(bitmaps + "/GRASS.bmp", later_that_second(was));
             set_time(bitmaps + "/GRASS.jpg", later_that_second(was));
             return now;
         }},
    };
    enum Read { load, update, edit_and_save };
    int n = 0;
    for (const Row &row : rows)
        for (const Read read : {load, update, edit_and_save}) {
            // Texture > Update reads a .bmp or a .jpg only: a picture of a pair alone it tells missing.
            if (row.pair && read == update) continue;
            SCOPED_TRACE(std::string(row.how) + (read == load ? ", a load" : read == update ? ", Texture > Update" : ", an edit and Ctrl+S"));
            const std::string file = open_sample("c" + std::to_string(++n));
            const std::string bitmaps = GetFolderFromPath(file) + "/bitmaps";
            if (row.pair) {
                // GRASS as a .jbm/.clr pair alone, made a while ago, its cache made by a load.
                ASSERT_EQ(vornix::VORNIX_bitmap_save(bitmap("GRASS"), (bitmaps + "/GRASS.jbm").c_str()), 1);
                for (const char *gone : {"/GRASS.bmp", "/GRASS.jpg", "/GRASS.bmp_swap"}) fs::remove(bitmaps + gone);
                for (const char *kind : {"/GRASS.jbm", "/GRASS.clr"}) made_before(bitmaps + kind, 600);
                open_afresh(file);
            }
            ASSERT_TRUE(fs::exists(bitmaps + "/GRASS.bmp_swap"));
            const Colours before = ground();
            Colours expected = row.change(bitmaps);
            if (::testing::Test::HasFatalFailure()) return;
            ASSERT_NE(expected, before);
            switch (read) {
            case load:
                open_afresh(file);
                break;
            case update:
                tree->nodes().select(map_key(bitmap("GRASS")));
                commands->mnuTextureUpdate_Click();
                break;
            case edit_and_save:
                open_afresh(file);
                edit();
                answer_boxes(vxp::box_yes);
                saves.mnuSave_Click();
                EXPECT_EQ(error_texts(), "");
                open_afresh(file);
                expected = edited(expected);
                break;
            }
            // A pair saved by Ctrl+S becomes a JPEG, which keeps the picture within its loss.
            const bool jpeg = row.pair && read == edit_and_save;
            const Colours shown_now = ground();
            ASSERT_EQ(shown_now.size(), expected.size());
            std::size_t off = 0;
            for (std::size_t t = 0; t < expected.size(); ++t)
                for (int c = 0; c < 3; ++c)
                    if (std::abs(shown_now[t][c] - expected[t][c]) > (jpeg ? 48 : 0)) {
                        ++off;
                        break;
                    }
            EXPECT_LE(off, jpeg ? expected.size() / 50 : 0) << "GRASS shows other pixels than its file's";
        }
}

TEST_F(SavedPicturesTest, ADeletedBitmapIsSavedDeletedFromPolygonsFramesAndBackgrounds) {
    const std::string file = open_sample("w");
    const std::uint32_t grass = bitmap("GRASS"), brick = bitmap("BRICK");
    const std::uint32_t walk = animation("Walk", {{grass, brick}}, {10, 20});
    engine::background_create("Sky", grass);
    engine::background_create("Wall", brick);
    std::vector<std::string> showing_grass;
    for (std::uint32_t p = tex::polygon_first_of_world(); p; p = tex::polygon_next(p))
        if (engine::polygon_bitmap(p) == grass) showing_grass.push_back(engine::entity_name(p));
    ASSERT_FALSE(showing_grass.empty());
    (void)walk;

    answer_boxes(vxp::box_yes);
    tree->nodes().select(map_key(grass));
    commands->mnuTextureDelete_Click();
    saves.mnuSave_Click();
    EXPECT_EQ(error_texts(), "");
    EXPECT_FALSE(history().SaveRequired());
    EXPECT_EQ(view.caption, "braxel [" + file + "]");

    open_afresh(file);
    for (const std::string &name : showing_grass) {
        const std::uint32_t p = polygon_named(name);
        EXPECT_EQ(engine::polygon_bitmap(p), 0u) << name;
    }
    const std::uint32_t reopened = tex::animation_by_name("Walk");
    ASSERT_NE(reopened, 0u);
    EXPECT_EQ(tex::animation_bitmap(reopened, 1, 0), 0u);
    EXPECT_EQ(tex::animation_frame_bitmap_name(reopened, 1, 0), "");
    EXPECT_EQ(file_title(engine::entity_name(tex::animation_bitmap(reopened, 1, 1))), "BRICK");
    std::vector<std::string> backgrounds;
    for (std::uint32_t b = engine::background_first(); b; b = engine::background_next(b))
        backgrounds.push_back(engine::entity_name(b));
    EXPECT_EQ(backgrounds, std::vector<std::string>{"Wall"});
    for (std::uint32_t b = tex::bitmap_first(); b; b = tex::bitmap_next(b))
        EXPECT_FALSE(same_text_without_case(file_title(engine::entity_name(b)), "GRASS")) << "GRASS loaded again";
}

TEST_F(SavedPicturesTest, ASecondSaveWritesNoPictureOfALitWorld) {
    const std::string file = open_sample("w");
    const std::string folder = GetFolderFromPath(file);
    // Light maps on every polygon: pictures made in memory, none on disk yet.
    int lit = 0;
    for (std::uint32_t p = tex::polygon_first_of_world(); p; p = tex::polygon_next(p))
        if (engine::polygon_create_lightmap(p, 16, 2, 8.0, 0, 2)) ++lit;
    ASSERT_GT(lit, 3);
    history().MarkUnrecordedChange();
    saves.mnuSave_Click();
    ASSERT_EQ(error_texts(), "");
    const auto first = lying(folder + "/bitmaps");
    EXPECT_GT(first.size(), lying(std::string(SAMPLES_DIR) + "/courtyard/bitmaps").size());
    select_group(root);
    saves.mnuSave_Click();
    EXPECT_EQ(error_texts(), "");
    const auto second = lying(folder + "/bitmaps");
    EXPECT_EQ(names(second), names(first));
    EXPECT_EQ(kept(first, second), names(first));
}

}  // namespace
}  // namespace braxel::test
