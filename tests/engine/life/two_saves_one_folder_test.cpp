// Two worlds saved with their .jbm pairs into one folder at the same moment, each in a process of
// its own: the first save is held at a chosen step while the second runs, then let go as soon as
// the second waits for it. Neither save
// may undo the other or fail for it, a save that reports success has all its files in place, and
// every pair in the folder is whole: both its files of one save, or of the old world.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "core/groups/group.h"
#include "core/world/world_state.h"
#include "support/save_steps.h"
#include "support/scratch_dir.h"
#include "support/world_fixture.h"
#include "vornix.h"

namespace {

namespace fs = std::filesystem;

using folder_image = std::map<std::string, std::string>;  // the path below the folder: the bytes

folder_image image_of(const std::string &root) {
    folder_image image;
    for (const auto &e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) image[e.path().lexically_relative(root).string()] = vxtest::read_file(e.path().string());
    return image;
}

void restore(const std::string &root, const folder_image &image) {
    fs::remove_all(root);
    for (const auto &[below, bytes] : image) {
        fs::create_directories(fs::path(root + "/" + below).parent_path());
        std::ofstream(root + "/" + below, std::ios::binary) << bytes;
    }
}

std::string listing(const folder_image &image) {
    std::string text;
    for (const auto &[below, bytes] : image) text += below + " (" + std::to_string(bytes.size()) + " bytes)\n";
    return text;
}

bool named(const std::string &path, const std::string &part) {
    return fs::path(path).filename().string().find(part) != std::string::npos;
}

struct world_kind {
    const char *name;
    const char *extension;
};
const world_kind kinds[] = {{"binary", "VORNIX"}, {"text", "wld"}};

// Where the first save is held, and whether a step of it fails first (it then holds in its take-back).
struct pause_point {
    const char *name;
    void (*plan)(vxtest::save_steps_plan &plan);
    bool first_fails;
};
const pause_point pauses[] = {
    {"its pairs' temporary files written, before its set goes in",
     [](vxtest::save_steps_plan &p) {
         p.pause_when = [](vxp::file_step, const std::string &path) { return named(path, ".journal-"); };
     },
     false},
    {"a .clr put aside, before its new one goes in",
     [](vxtest::save_steps_plan &p) {
         p.pause_when = [](vxp::file_step step, const std::string &path) {
             return step == vxp::file_step::rename && named(path, ".clr.new-");
         };
     },
     false},
    {"its take-back, after a .clr failed to go in",
     [](vxtest::save_steps_plan &p) {
         p.fail_when = [](vxp::file_step step, const std::string &path) {
             return step == vxp::file_step::rename && named(path, ".clr.new-");
         };
         p.pause_when = [&p](vxp::file_step step, const std::string &path) {
             return !p.failed.empty() && step == vxp::file_step::rename && named(path, ".old");
         };
     },
     true},
};

class TwoSavesIntoOneFolder : public vxtest::courtyard_test {
protected:
    // The world of save `k` (1 or 2): moved, and each picture's first pixel and first colour its
    // own, so that both files of every pair differ from the other save's.
    void make_version(int k) {
        const double step[3] = {0.5 * k, 0, 0};
        VORNIX_group_move(root->handle, step, 0);
        for (vornix_handle b = VORNIX_bitmap_get_first_bitmap(); b; b = VORNIX_bitmap_get_next(b)) {
            if (unsigned char *pixels = VORNIX_bitmap_get_memory(b)) pixels[0] = static_cast<unsigned char>(k);
            VORNIX_bitmap_set_palette_color(b, 0, 60 * k, 30 * k, 90 * k);
        }
    }

    int save(const std::string &path) { return VORNIX_engine_save(path.c_str(), root->handle, jbm_save); }

    // Save `k` of the world `file` into `folder` in a child process, under `plan`: its pid. The
    // child ends 0 when the save said it succeeded, 1 when it failed.
    pid_t start_save(int k, const std::string &folder, const std::string &file,
                     const std::function<void(vxtest::save_steps_plan &)> &plan) {
        const pid_t child = ::fork();
        if (child == 0) {
            make_version(k);
            vxtest::save_steps_plan steps;
            plan(steps);
            int result;
            {
                vxtest::planned_steps seam(steps);
                result = save(folder + "/" + file);
            }
            ::_exit(result == 0 ? 0 : 1);
        }
        return child;
    }

    static bool ended(pid_t pid, int &code) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) != pid) return false;
        code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
    }

    static constexpr int jbm_save = 0x1010;
};

TEST_F(TwoSavesIntoOneFolder, NeitherUndoesNorFailsTheOtherAndEveryPairIsWhole) {
    using clock = std::chrono::steady_clock;
    for (const world_kind &kind : kinds) {
        const std::string a = std::string("a.") + kind.extension, b = std::string("b.") + kind.extension;
        // The old world: both worlds saved, each pair file then given bytes of its own.
        const std::string folder = home.file(std::string("out/") + kind.name);
        fs::create_directories(folder);
        ASSERT_EQ(save(folder + "/" + a), 0);
        ASSERT_EQ(save(folder + "/" + b), 0);
        for (const auto &e : fs::recursive_directory_iterator(folder))
            if (e.path().extension() == ".jbm" || e.path().extension() == ".clr")
                std::ofstream(e.path(), std::ios::binary | std::ios::trunc) << "old " << e.path().filename().string();
        const folder_image old = image_of(folder);
        // What each save writes, saved alone.
        folder_image alone[3];
        for (int k : {1, 2}) {
            const std::string there = home.file(std::string("alone/") + kind.name + std::to_string(k));
            fs::create_directories(there);
            int code = -1;
            const pid_t child = start_save(k, there, k == 1 ? a : b, [](vxtest::save_steps_plan &) {});
            while (!ended(child, code)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ASSERT_EQ(code, 0) << kind.name << " " << k;
            alone[k] = image_of(there);
        }
        ASSERT_NE(alone[1].at("bitmaps/BRICK.clr"), alone[2].at("bitmaps/BRICK.clr"));
        ASSERT_NE(alone[1].at("bitmaps/BRICK.jbm"), alone[2].at("bitmaps/BRICK.jbm"));

        for (const pause_point &pause : pauses)
            for (const bool no_links : {false, true}) {
                SCOPED_TRACE(std::string(kind.name) + ", the first held at " + pause.name +
                             (no_links ? ", no hard links" : ""));
                restore(folder, old);
                int held[2], resume[2];
                ASSERT_EQ(::pipe(held), 0);
                ASSERT_EQ(::pipe(resume), 0);
                const pid_t first = start_save(1, folder, a, [&](vxtest::save_steps_plan &p) {
                    pause.plan(p);
                    p.no_links = no_links;
                    p.paused = held[1];
                    p.resume = resume[0];
                });
                pollfd until_held{held[0], POLLIN, 0};
                const bool was_held = ::poll(&until_held, 1, 30000) == 1 && (until_held.revents & POLLIN);
                char byte = 0;
                EXPECT_TRUE(was_held && ::read(held[0], &byte, 1) == 1) << "the first save never came to its step";
                // The second runs whole, or until it waits for the first: it tries a lock again.
                int waits[2];
                ASSERT_EQ(::pipe(waits), 0);
                const pid_t second = start_save(2, folder, b, [&](vxtest::save_steps_plan &p) {
                    p.no_links = no_links;
                    p.watch = [tried = std::make_shared<std::set<std::string>>(), tell = waits[1]](vxp::file_step step,
                                                                                                 const std::string &path) {
                        if (step == vxp::file_step::lock && !tried->insert(path).second) (void)!::write(tell, "w", 1);
                    };
                });
                int first_code = -1, second_code = -1;
                bool second_ended = false;
                pollfd until_waiting{waits[0], POLLIN, 0};
                for (const auto until = clock::now() + std::chrono::seconds(30);
                     !(second_ended = ended(second, second_code)) && ::poll(&until_waiting, 1, 2) == 0 && clock::now() < until;) {
                }
                ::close(waits[0]);
                ::close(waits[1]);
                byte = 'r';
                EXPECT_EQ(::write(resume[1], &byte, 1), 1);
                // Which ends last: its files are the ones in place.
                bool first_ended = false;
                bool second_last = !second_ended;
                for (const auto until = clock::now() + std::chrono::seconds(60);
                     !(first_ended && second_ended) && clock::now() < until;) {
                    if (!first_ended && (first_ended = ended(first, first_code)) && !second_ended) second_last = true;
                    if (!second_ended && (second_ended = ended(second, second_code)) && !first_ended) second_last = false;
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                for (const int fd : {held[0], held[1], resume[0], resume[1]}) ::close(fd);
                if (!(first_ended && second_ended)) {
                    ::kill(first, SIGKILL);
                    ::kill(second, SIGKILL);
                    ::waitpid(first, nullptr, 0);
                    ::waitpid(second, nullptr, 0);
                    ADD_FAILURE() << "the saves did not end";
                    continue;
                }
                EXPECT_EQ(first_code, pause.first_fails ? 1 : 0);
                EXPECT_EQ(second_code, 0);

                const folder_image after = image_of(folder);
                folder_image names_only = after, old_names = old;
                for (auto &[below, bytes] : names_only) bytes.clear();
                for (auto &[below, bytes] : old_names) bytes.clear();
                EXPECT_EQ(names_only, old_names) << listing(after);
                // Each world file is its save's when that save succeeded, else the old one.
                EXPECT_EQ(after.count(a) ? after.at(a) : "", (first_code == 0 ? alone[1] : old).at(a));
                EXPECT_EQ(after.count(b) ? after.at(b) : "", (second_code == 0 ? alone[2] : old).at(b));
                // Every pair file is of the save that ended last among those that succeeded.
                const folder_image &pairs = second_code == 0 && (second_last || first_code != 0) ? alone[2]
                                            : first_code == 0                                     ? alone[1]
                                                                                                  : old;
                for (const auto &[below, bytes] : old) {
                    const std::string extension = fs::path(below).extension().string();
                    if (extension != ".jbm" && extension != ".clr") continue;
                    const std::string now = after.count(below) ? after.at(below) : "(none)";
                    const char *of = now == alone[1].at(below) ? "the first save"
                                     : now == alone[2].at(below) ? "the second save"
                                     : now == old.at(below)      ? "the old world"
                                                                 : "nothing known";
                    EXPECT_EQ(now, pairs.at(below)) << below << " is of " << of;
                }
            }
    }
}

}  // namespace
