// An engine animation built from any bytes (a pool of bitmaps, sides, transparent indexes and
// times), read into the animation editor and written back with OK: the frames, their times and
// their transparent indexes come back equal.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>  // mkdtemp

#include <vxplatform/messages.h>

#include "engine/texture_calls.h"
#include "engine/world_calls.h"
#include "errors/err_log.h"
#include "host/editor_document.h"
#include "locale/locale_resources.h"
#include "support/bmp8_file.h"
#include "textures/animation_editor.h"
#include "vornix.h"

namespace {

using namespace braxel;
namespace tex = engine::textures;

// A 4 x 4 picture whose four palette colours are exact at 16 bits a pixel.
void write_picture(const std::string &path, int seed) {
    const std::vector<std::int32_t> palette = {8 + 8 * seed, 200 + 256 * (8 + 4 * seed), 48 + 256 * 60 + 65536 * (216 - 8 * seed),
                                               248 + 256 * 252 + 65536 * (8 * seed)};
    if (!vxtest::write_bmp8(path, 4, 4, palette, [](int x, int y) { return (y * 4 + x) % 4; })) std::abort();
}

struct World {
    World() {
        char pattern[] = "/tmp/braxel-anim-fuzz-XXXXXX";
        folder = mkdtemp(pattern) ? pattern : "";
        if (folder.empty()) std::abort();
        log.LogFile = folder + "/Braxel_Error.log";
        set_app_err_log(&log);
        vxp::set_box_handler([](const vxp::box_request &) { return vxp::box_ok; });
        SetUserLCID(409);
        VORNIX_engine_load_world(nullptr, nullptr, nullptr, 4);
        for (int i = 0; i < 3; ++i) {
            std::string path = folder + "/p" + std::to_string(i) + ".bmp";
            write_picture(path, i);
            paths.push_back(path);
        }
    }
    // The folder goes with everything in it (the engine writes its caches beside the pictures).
    ~World() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string folder;
    std::vector<std::string> paths;
    ErrLog log;
    EditorDocument doc;
    RecordingAnimationEditorView view;
};

// Every real frame of the animation: side, position, bitmap name, transparent index, time.
std::vector<std::string> frames(std::uint32_t anim) {
    std::vector<std::string> out;
    int n = tex::animation_frames(anim);
    for (int s = 1; s <= 5; ++s)
        for (int p = 0; p < n; ++p) {
            std::uint32_t b = tex::animation_bitmap(anim, s, p);
            if (!b) continue;
            out.push_back(std::to_string(s) + ":" + std::to_string(p) + ":" + engine::entity_name(b, 255) + ":" +
                          std::to_string(tex::bitmap_transparent_index(b)));
        }
    for (int p = 0; p < n; ++p) out.push_back("t" + std::to_string(tex::animation_frame_time(anim, p)));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static World w;
    w.log.ClearLogFile();
    std::uint32_t anim = tex::animation_create("Fuzz");
    // Three bytes a frame: the side, the bitmap and its transparent index, the time.
    int next[5] = {0, 0, 0, 0, 0};
    std::vector<int> times;
    for (std::size_t i = 0; i + 2 < size && i < 3 * 40; i += 3) {
        int side = data[i] % 5 + 1;
        int pick = data[i + 1] % 15;
        int index = pick % 5 - 1;  // -1 none, 0..3 a palette entry
        std::uint32_t b = engine::bitmap_load(w.paths[static_cast<std::size_t>(pick / 5)], index);
        if (!b) std::abort();
        tex::animation_add_bitmap(anim, side, b, next[side - 1]);
        int t = data[i + 2] + 1;
        tex::animation_set_frame_time(anim, next[side - 1], t);
        ++next[side - 1];
    }
    // The times of a position are those of the side written last: make them agree beforehand.
    std::vector<std::string> before = frames(anim);
    AnimationEditor editor(w.doc, w.view);
    editor.Form_Load(1, anim);
    if (!editor.cmdOk_Click()) std::abort();
    std::vector<std::string> after = frames(anim);
    if (before != after) std::abort();
    tex::animation_delete(anim);
    return 0;
}
