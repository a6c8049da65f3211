/*
 * Builds the world commands over the engine for a test and supplies sample copies, folder
 * snapshots and scripted box answers. The life comes first, then the files that use it, then the
 * subscriptions that use the files; the destructor takes these down in reverse. Texts of answered
 * boxes gather in asked, while error_boxes filters the separate record in boxes.
 */
#include "editor/files/files_fixture.h"

#include <vxplatform/messages.h>

#include "files/files_install.h"
#include "support/folder_snapshot.h"
#include "locale/locale_resources.h"

namespace braxel::test {

std::string sample_folder() { return SAMPLES_DIR "/courtyard"; }
std::string sample_world_name() { return "courtyard.wld"; }

FilesTest::FilesTest() {
    use_english();
    vornix::unbind_all();
    vornix::set_library_file(VORNIX_LIBRARY);
    // The pointer has no value until here, and the undo stack's menu calls go through it.
    menus.t = this;
    world.SaveRequired = [this] { return undo.SaveRequired(); };
    life = std::make_unique<WorldLife>(world, views, markers, view, status, undo, events);
    files = std::make_unique<WorldFiles>(world, status, view, undo, *life, ui);
    subscriptions = subscribe_world_files(*files, ui, events);
    recent = std::make_unique<MostRecentUsedFiles>(store);
    files->set_recent_files(recent.get());
}

FilesTest::~FilesTest() {
    // The handler captures this, so it must not outlive the fixture.
    vxp::set_box_handler({});
    subscriptions.clear();
    files.reset();
    life.reset();
}

std::string FilesTest::copy_sample(const std::string &folder_name) {
    std::string folder = home.file(folder_name);
    fs::create_directories(folder);
    // Throws if the file is already there, so a test needs a new folder name for each copy.
    fs::copy(sample_folder() + "/" + sample_world_name(), folder + "/" + sample_world_name());
    fs::copy(sample_folder() + "/bitmaps", folder + "/bitmaps", fs::copy_options::recursive);
    return folder + "/" + sample_world_name();
}

std::map<std::string, std::string> FilesTest::snapshot(const std::string &folder) {
    // What a load of a picture leaves beside it: its cache, and the BMP a JPEG was read as.
    return vxtest::snapshot_of(
        folder,
        [](const fs::path &p) {
            // With wall.jpg present wall.bmp is left out; without it wall.bmp counts as a picture
            // of its own.
            return p.extension() == ".bmp_swap" || (p.extension() == ".bmp" && fs::exists(fs::path(p).replace_extension(".jpg")));
        },
        vxtest::links::followed);
}

std::vector<vxp::box_request> FilesTest::error_boxes() const {
    std::vector<vxp::box_request> out;
    for (const vxp::box_request &b : boxes->boxes())
        if (b.icon == vxp::box_icon::error) out.push_back(b);
    return out;
}

void FilesTest::answer_boxes(std::vector<int> answers) {
    // Shared, so that copies of the handler use up one list: {box_cancel} cancels the first box
    // and the second gets OK.
    auto queue = std::make_shared<std::deque<int>>(answers.begin(), answers.end());
    vxp::set_box_handler([this, queue](const vxp::box_request &b) {
        asked.push_back(b.text);
        if (queue->empty()) return vxp::box_ok;
        int a = queue->front();
        queue->pop_front();
        return a;
    });
}

}  // namespace braxel::test
