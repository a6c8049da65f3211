// A world saved with its pictures fails whole when any file of it fails: the save gives -1, the
// last reported line names the file and the system's reason, and the folder is as it was (the old
// world file in place, no picture or side file of the failed save left, no folder it made).
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unistd.h>

#include "core/groups/group.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "engine/formats/wld/wld_test_world.h"
#include "support/file_write_faults.h"
#include "support/mounted_tmpfs.h"
#include "support/report_capture.h"
#include "support/save_steps.h"
#include "support/world_fixture.h"
#include "vornix.h"
#include "vxplatform/file_replace.h"
#include "vxplatform/file_steps.h"

namespace {

namespace fs = std::filesystem;

constexpr int editor_save = 0x1203;  // what the editor passes
constexpr int picture_flags = 0x4 | 0x8 | 0x10 | 0x200;

// Every file and folder under `root`, by its path below it ("bitmaps/" for a folder): the bytes.
// A link is "-> <where it leads>" and a line feed, then the bytes of the file it names (a link to
// a folder is not followed).
using tree_image = std::map<std::string, std::string>;

constexpr std::string_view link_mark = "-> ";

tree_image image_of(const std::string &root) {
    tree_image image;
    for (const auto &e : fs::recursive_directory_iterator(root)) {
        const std::string below = e.path().lexically_relative(root).string();  // through no link
        if (e.is_symlink())
            image[below] = std::string(link_mark) + fs::read_symlink(e.path()).string() + "\n" +
                           (e.is_regular_file() ? vxtest::read_file(e.path().string()) : "");
        else if (e.is_directory()) image[below + "/"] = "";
        else image[below] = vxtest::read_file(e.path().string());
    }
    return image;
}

void restore(const std::string &root, const tree_image &image) {
    fs::remove_all(root);
    fs::create_directories(root);
    for (const auto &[below, bytes] : image) {
        if (bytes.rfind(link_mark, 0) == 0)
            fs::create_symlink(bytes.substr(link_mark.size(), bytes.find('\n') - link_mark.size()), root + "/" + below);
        else if (below.back() == '/') fs::create_directories(root + "/" + below);
        else std::ofstream(root + "/" + below, std::ios::binary) << bytes;
    }
}

std::string listing(const tree_image &image) {
    std::string text;
    for (const auto &[below, bytes] : image) text += below + " (" + std::to_string(bytes.size()) + " bytes)\n";
    return text;
}

// The file a save's temporary file or journal being written stands for (".vxsave~name.new-XXXXXX"
// and ".vxsave~name.journal-XXXXXX" are "name"), else the path.
std::string target_of(const std::string &path) {
    const fs::path p(path);
    const std::string name = p.filename().string();
    const std::string prefix = ".vxsave~";
    for (const std::string tail : {".new-", ".journal-"}) {
        const std::size_t size = tail.size() + 6;
        if (name.rfind(prefix, 0) == 0 && name.size() > prefix.size() + size &&
            name.compare(name.size() - size, tail.size(), tail) == 0)
            return (p.parent_path() / name.substr(prefix.size(), name.size() - prefix.size() - size)).string();
    }
    return path;
}

// The steps of a save as the file steps' hook sees them; the one numbered `fail_at` fails as a
// full disk does.
struct save_steps : vxtest::save_steps_plan {
    save_steps() { error = ENOSPC; }
};
using hooked_steps = vxtest::planned_steps;

struct save_kind {
    const char *name;
    const char *file;
    int flags;         // besides the pictures'
    int picture_bits;  // the flags that make it write pictures
};

const save_kind kinds[] = {
    {"one .wld file", "w.wld", 0, picture_flags},
    {"a .wld file per group", "w.wld", 0x20, picture_flags},
    {"binary", "w.VORNIX", 0, picture_flags},
    {".x", "w.x", 0, 0x4 | 0x8 | 0x10},
};

// The saves of a world, whose pictures lie in the folder "bitmaps" beside it.
const save_kind world_kinds[] = {kinds[0], kinds[1], kinds[2]};

// A world saved with .jbm pictures as `kind` in the folder "world" below a root, its pairs where
// `move` then puts them (below the same root).
struct pairs_layout {
    std::string name;
    save_kind kind;
    void (*move)(const std::string &root);  // none: where the save put them
};

bool is_pair_file(const fs::path &path) { return path.extension() == ".jbm" || path.extension() == ".clr"; }

// Pairs in the world's bitmaps folder, under names that link to the files in another folder, or in
// a folder that "bitmaps" links to; and pairs beside a mesh.
std::vector<pairs_layout> layouts_of_pairs() {
    struct move_to {
        const char *name;
        void (*move)(const std::string &root);
    };
    const move_to moves[] = {
        {"", nullptr},
        {", the pairs' names links",
         [](const std::string &root) {
             fs::create_directories(root + "/pictures");
             std::vector<fs::path> pairs;
             for (const auto &e : fs::directory_iterator(root + "/world/bitmaps"))
                 if (is_pair_file(e.path())) pairs.push_back(e.path());
             for (const fs::path &pair : pairs) {
                 fs::rename(pair, root + "/pictures/" + pair.filename().string());
                 fs::create_symlink("../../pictures/" + pair.filename().string(), pair);
             }
         }},
        {", the bitmaps folder a link",
         [](const std::string &root) {
             fs::rename(root + "/world/bitmaps", root + "/pictures");
             fs::create_symlink("../pictures", root + "/world/bitmaps");
         }},
    };
    std::vector<pairs_layout> layouts;
    for (const save_kind &kind : world_kinds)
        for (const move_to &m : moves) layouts.push_back({kind.name + std::string(m.name), kind, m.move});
    layouts.push_back({"a .x mesh, the pairs beside it", kinds[3], nullptr});
    return layouts;
}

struct picture_format {
    const char *name;
    int flags;
};

// The sample's bricks and grass are opaque, its glass is transparent.
const picture_format formats[] = {
    {"the editor's: jpg, and bmp for the glass", editor_save},
    {"bmp", 0x1008},
    {"jpg, and the glass's .flt", 0x1004},
    {"jbm and clr", 0x1010},
};

class WorldSavePictures : public vxtest::courtyard_test {
protected:
    int save(const std::string &path, int flags) { return VORNIX_engine_save(path.c_str(), root->handle, flags); }

    // The world somewhat moved, so that every file of the next save differs from the last one's.
    void move_world() {
        const double step[3] = {0.5, 0, 0};
        ASSERT_EQ(VORNIX_group_move(root->handle, step, 0), 0);
    }

    // The folder `top` with the world saved in its folder "world" as the layout's kind with .jbm
    // pictures, each pair file then given bytes of its own ("old <name>") and moved as the layout
    // says: an older world with older pairs of the names the next save writes. The world is moved
    // after, so that the next save's world file differs too. None (a failure added) when it cannot
    // be made.
    std::optional<tree_image> older_world_with_pairs(const std::string &top, const pairs_layout &layout) {
        fs::create_directories(top + "/world");
        if (save(top + "/world/" + layout.kind.file, jbm_save | layout.kind.flags) != 0) {
            ADD_FAILURE() << "the older world was not saved";
            return std::nullopt;
        }
        int pairs = 0;
        for (const auto &e : fs::recursive_directory_iterator(top))
            if (is_pair_file(e.path())) {
                std::ofstream(e.path(), std::ios::binary | std::ios::trunc) << "old " << e.path().filename().string();
                ++pairs;
            }
        if (pairs != 6) {
            ADD_FAILURE() << "the older world has " << pairs << " pair files";
            return std::nullopt;
        }
        if (layout.move) layout.move(top);
        const double step[3] = {0.25, 0, 0};
        if (VORNIX_group_move(root->handle, step, 0) != 0) {
            ADD_FAILURE() << "the world was not moved";
            return std::nullopt;
        }
        return image_of(top);
    }

    static constexpr int jbm_save = 0x1010;
};

// The positions a row fails at: the first file the save writes, a middle and the last picture,
// a side file, the world file; each by the index of the first write of that file.
std::vector<std::pair<std::string, int>> failing_points(const save_steps &steps, const std::string &world) {
    std::vector<std::string> files;
    std::map<std::string, int> first_write;
    for (int i = 0; i < static_cast<int>(steps.seen.size()); ++i) {
        if (steps.seen[i].first != vxp::file_step::write) continue;
        const std::string file = target_of(steps.seen[i].second);
        if (first_write.emplace(file, i).second) files.push_back(file);
    }
    const std::string stem = fs::path(world).stem().string();
    std::vector<std::string> pictures, side_files, world_files;
    for (const std::string &file : files) {
        const fs::path p(file);
        if (p.stem() == stem) world_files.push_back(file);
        else if (p.extension() == ".flt") side_files.push_back(file);
        else pictures.push_back(file);
    }
    std::vector<std::pair<std::string, int>> points;
    if (!files.empty()) points.emplace_back(files.front(), first_write[files.front()]);
    if (!pictures.empty()) {
        points.emplace_back(pictures[pictures.size() / 2], first_write[pictures[pictures.size() / 2]]);
        points.emplace_back(pictures.back(), first_write[pictures.back()]);
    }
    for (const std::string &file : side_files) points.emplace_back(file, first_write[file]);
    if (!world_files.empty()) points.emplace_back(world_files.front(), first_write[world_files.front()]);
    return points;
}

std::string last_line(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    const std::size_t cut = text.find_last_of('\n');
    return cut == std::string::npos ? text : text.substr(cut + 1);
}

TEST_F(WorldSavePictures, AnyFileThatFailsFailsTheSaveAndLeavesTheFolderAsItWas) {
    // The old worlds, saved without pictures: the new saves are the first to write them.
    std::map<std::string, tree_image> old;
    for (const save_kind &kind : kinds) {
        const std::string out = home.file(std::string("out/") + kind.name);
        fs::create_directories(out);
        ASSERT_EQ(save(out + "/" + kind.file, (editor_save | kind.flags) & ~picture_flags), 0) << kind.name;
        old[kind.name] = image_of(out);
    }
    move_world();
    for (const save_kind &kind : kinds)
        for (const picture_format &format : formats) {
            SCOPED_TRACE(std::string(kind.name) + ", " + format.name);
            const std::string out = home.file(std::string("out/") + kind.name);
            const std::string world = out + "/" + kind.file;
            const int flags = format.flags | kind.flags;
            restore(out, old[kind.name]);
            save_steps counted;
            {
                hooked_steps hook(counted);
                ASSERT_EQ(save(world, flags), 0);
            }
            const tree_image saved = image_of(out);
            if (format.flags & kind.picture_bits) {
                ASSERT_GT(saved.size(), old[kind.name].size()) << "no picture was written:\n" << listing(saved);
            }
            for (const auto &[file, index] : failing_points(counted, world)) {
                SCOPED_TRACE("the write of " + file + " fails");
                restore(out, old[kind.name]);
                save_steps failing;
                failing.fail_at = index;
                vxtest::report_capture reports;
                int result;
                {
                    hooked_steps hook(failing);
                    result = save(world, flags);
                }
                EXPECT_EQ(result, -1);
                const std::string line = last_line(reports.text());
                EXPECT_NE(line.find(file), std::string::npos) << reports.text();
                EXPECT_NE(line.find("No space left on device"), std::string::npos) << reports.text();
                const tree_image after = image_of(out);
                EXPECT_TRUE(after == old[kind.name])
                    << "left:\n" << listing(after) << "was:\n" << listing(old[kind.name]);
            }
            // After a failure the next save writes the whole world.
            ASSERT_EQ(save(world, flags), 0);
            EXPECT_TRUE(image_of(out) == saved) << listing(image_of(out));
        }
}

// A save of .jbm pictures over the pairs an older world keeps of the same names puts the new pairs
// in with the world file, or none of them: a save that fails once its pictures are written leaves
// the old world with its own pictures, every file of the folder as it was; so too where the pairs
// lie beside a mesh, or in another folder that their names or the bitmaps folder link to.
TEST_F(WorldSavePictures, ASaveThatFailsKeepsTheOldWorldsJbmPairs) {
    struct failing_save {
        const char *name;
        bool sets_only;  // only a world of a file per group has members
        // Readies the folder of the world `world` (before the old state is taken); the file the
        // failure names.
        std::function<std::string(const std::string &world)> ready;
        // The first step of the save that this holds for fails (none: the folder makes it fail).
        std::function<bool(vxp::file_step, const std::string &path, const std::string &world)> fails;
    };
    const failing_save cases[] = {
        {"the world file's rename fails", false, [](const std::string &world) { return world; },
         [](vxp::file_step step, const std::string &path, const std::string &world) {
             return step == vxp::file_step::rename && target_of(path) == world;
         }},
        {"a member is a link", true,
         [](const std::string &world) {
             const std::string member = fs::path(world).replace_extension(".001").string();
             const std::string elsewhere = fs::path(world).parent_path().parent_path().string() + "/w.001.elsewhere";
             fs::remove(elsewhere);
             fs::rename(member, elsewhere);
             fs::create_symlink(elsewhere, member);
             return member;
         },
         nullptr},
        {"the world's journal fails", false, [](const std::string &world) { return world; },
         [](vxp::file_step step, const std::string &path, const std::string &world) {
             return step == vxp::file_step::write && target_of(path) == world &&
                    fs::path(path).filename().string().find(".journal-") != std::string::npos;
         }},
    };
    for (const pairs_layout &layout : layouts_of_pairs()) {
        SCOPED_TRACE(layout.name);
        const save_kind &kind = layout.kind;
        const std::string out = home.file("jbm/" + layout.name);
        const std::string world = out + "/world/" + kind.file;
        const std::optional<tree_image> older = older_world_with_pairs(out, layout);
        if (!older) continue;
        const tree_image &plain = *older;
        for (const failing_save &c : cases) {
            if (c.sets_only && !(kind.flags & 0x20)) continue;
            SCOPED_TRACE(c.name);
            restore(out, plain);
            const std::string named = c.ready(world);
            const tree_image old = image_of(out);
            save_steps failing;
            if (c.fails) {
                save_steps counted;
                {
                    hooked_steps hook(counted);
                    ASSERT_EQ(save(world, jbm_save | kind.flags), 0);
                }
                for (int i = 0; i < static_cast<int>(counted.seen.size()) && failing.fail_at < 0; ++i)
                    if (c.fails(counted.seen[i].first, counted.seen[i].second, world)) failing.fail_at = i;
                if (failing.fail_at < 0) {
                    ADD_FAILURE() << "the save over the old pairs took no such step";
                    continue;
                }
                restore(out, plain);
                c.ready(world);
            }
            vxtest::report_capture reports;
            int result;
            {
                hooked_steps hook(failing);
                result = save(world, jbm_save | kind.flags);
            }
            EXPECT_EQ(result, -1);
            EXPECT_NE(last_line(reports.text()).find(named), std::string::npos) << reports.text();
            const tree_image after = image_of(out);
            for (const auto &[below, bytes] : old)
                if (is_pair_file(below)) {
                    const auto now = after.find(below);
                    EXPECT_TRUE(now != after.end() && now->second == bytes) << below << " is not the old pair's";
                }
            EXPECT_TRUE(after == old) << "left:\n" << listing(after) << "was:\n" << listing(old);
        }
        // Without a failure the new pairs go in with the world file, and the links stay links.
        restore(out, plain);
        ASSERT_EQ(save(world, jbm_save | kind.flags), 0);
        const tree_image saved = image_of(out);
        for (const auto &[below, bytes] : saved)
            if (bytes.rfind("old ", 0) == 0) ADD_FAILURE() << below << " is still the old pair's";
        for (const auto &[below, bytes] : plain)
            if (bytes.rfind(link_mark, 0) == 0) {
                const auto now = saved.find(below);
                EXPECT_TRUE(now != saved.end() && now->second.substr(0, now->second.find('\n')) == bytes.substr(0, bytes.find('\n')))
                    << below << " is no longer the link it was";
            }
    }
}

// The name a save makes beside a file for its own use (temporary files, aside copies, journals,
// locks).
bool made_by_a_save(const std::string &below) { return fs::path(below).filename().string().rfind(".vxsave~", 0) == 0; }

// A save of .jbm pictures over older pairs, killed before any step of its files: once the world is
// settled as its next load settles it, the folder holds the old world with its old pairs or the new
// world with its new ones, never the old world with new pictures; so too where the next action is
// a save that fails as its world file would go in (what that save settles first must not take the
// old pairs' aside copies before the world's journal puts them back).
TEST_F(WorldSavePictures, ASaveKilledOverOlderJbmPairsLeavesOneWholeWorld) {
    struct kill_at {
        int count = 0, at = -1;
        static int hook(vxp::file_step step, const std::string &, void *context) {
            auto &self = *static_cast<kill_at *>(context);
            if (self.count++ == self.at) ::_exit(0);
            return step == vxp::file_step::sync || step == vxp::file_step::sync_folder ? vxp::skip_sync : 0;
        }
    };
    auto without_made_names = [](tree_image image) {
        std::erase_if(image, [](const auto &entry) { return made_by_a_save(entry.first); });
        return image;
    };
    for (const pairs_layout &layout : layouts_of_pairs()) {
        SCOPED_TRACE(layout.name);
        const save_kind &kind = layout.kind;
        const std::string out = home.file("killed/" + layout.name);
        const std::string world = out + "/world/" + kind.file;
        const std::optional<tree_image> older = older_world_with_pairs(out, layout);
        if (!older) continue;
        const tree_image &old = *older;
        kill_at counting;
        int saved;
        {
            const vxtest::file_step_hook_guard seam(&kill_at::hook, &counting);
            saved = save(world, jbm_save | kind.flags);
        }
        ASSERT_EQ(saved, 0);
        const tree_image saved_world = image_of(out);
        for (int at = 0; at < counting.count; ++at) {
            SCOPED_TRACE("killed before step " + std::to_string(at));
            for (const bool then_a_failing_save : {false, true}) {
                SCOPED_TRACE(then_a_failing_save ? "then a save that fails" : "then a load");
                restore(out, old);
                ASSERT_TRUE(vxtest::killed_in_child([&] {
                    kill_at kill;
                    kill.at = at;
                    const vxtest::file_step_hook_guard seam(&kill_at::hook, &kill);
                    save(world, jbm_save | kind.flags);
                }));
                if (then_a_failing_save) {
                    bool refused = false;
                    int result;
                    {
                        const vxtest::file_step_hook_guard seam([&](vxp::file_step step, const std::string &path) {
                            if (refused || step != vxp::file_step::rename || path == world || target_of(path) != world)
                                return vxtest::file_step_hook_guard::no_waiting(step);
                            refused = true;
                            return EPERM;
                        });
                        result = save(world, jbm_save | kind.flags);
                    }
                    EXPECT_TRUE(refused) << "the save did not reach its world file";
                    EXPECT_EQ(result, -1);
                }
                vxp::file_replace::failure why;
                EXPECT_EQ(vxp::file_replace::settle_interrupted(world, why), 0) << vxp::file_replace::failure_text(why);
                const tree_image after = without_made_names(image_of(out));
                EXPECT_TRUE(after == without_made_names(old) || after == without_made_names(saved_world))
                    << "left:\n" << listing(after);
            }
        }
    }
}

// A real disk with room for the new world file but not for its pictures too (nor, once the old
// world file is gone, for all of them): the save fails, nothing of it is left, and the world
// reopens as it was.
TEST_F(WorldSavePictures, ADiskWithTooLittleRoomKeepsTheWorldThatReopens) {
    vxtest::mounted_tmpfs disk(home.file("disk"));
    if (!disk.why_not().empty()) GTEST_SKIP() << disk.why_not();
    const std::uintmax_t block = disk.block_size();
    ASSERT_GT(block, 0u);
    auto blocks = [&](std::uintmax_t bytes) { return (bytes + block - 1) / block; };
    // How much the save writes, on a disk with room.
    const std::string roomy = home.file("roomy");
    fs::create_directories(roomy);
    ASSERT_EQ(save(roomy + "/w.wld", editor_save), 0);
    std::uintmax_t world_blocks = 0, picture_blocks = 0;
    for (const auto &e : fs::recursive_directory_iterator(roomy))
        if (e.is_regular_file())
            (e.path().filename() == "w.wld" ? world_blocks : picture_blocks) += blocks(e.file_size());
    ASSERT_GE(picture_blocks, 3u);

    const std::string folder = disk.path() + "/world";
    fs::create_directories(folder);
    // The old world: one square, one block.
    using namespace wldtest;
    std::ofstream(folder + "/w.wld", std::ios::binary) << design(main_module(square("the_old_one")));
    const tree_image old = image_of(folder);
    // Room for the new world file and all its pictures but two blocks: enough for the world file
    // first, and, with the old world file's block back, too little for the pictures after it.
    ASSERT_TRUE(disk.fill_leaving(world_blocks + picture_blocks - 2));

    vxtest::report_capture reports;
    EXPECT_EQ(save(folder + "/w.wld", editor_save), -1);
    EXPECT_NE(last_line(reports.text()).find("No space left on device"), std::string::npos) << reports.text();
    EXPECT_TRUE(image_of(folder) == old) << listing(image_of(folder));

    ASSERT_EQ(VORNIX_engine_load_world((folder + "/w.wld").c_str(), "", (folder + "/bitmaps").c_str(), 4), 0);
    std::vector<std::string> names;
    for (const polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p))
        names.push_back(p->name ? p->name : "");
    EXPECT_EQ(names, std::vector<std::string>{"the_old_one"});
}

}  // namespace
