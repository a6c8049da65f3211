// The editor's start-up readers fed any settings file: the preferences, the start-up switches,
// the stored window rectangle and the recent-files list. None may crash or hang, and every value
// they take must be usable (a rectangle of at least one pixel, a capacity above zero).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include <vxplatform/automation.h>
#include <vxplatform/messages.h>

#include "app/qt_settings_store.h"
#include "editor/support/fake_view.h"
#include "errors/err_log.h"
#include "locale/locale_resources.h"
#include "prefs/preferences.h"
#include "shell/main_form.h"
#include "host/recent_files.h"

#include "fuzz_editor.h"

namespace {

struct Scratch {
    std::string folder;
    braxel::ErrLog log;
    Scratch() {
        folder = braxel::fuzz_log_to_scratch(log);
        vxp::automation::set_class_registry_file(folder + "/classes.ini");
        vxp::set_box_handler([](const vxp::box_request &) { return vxp::box_ok; });
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static Scratch scratch;
    std::string file = scratch.folder + "/Braxel 2.0.ini";
    if (std::FILE *f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    scratch.log.ClearLogFile();
    braxel::QtSettingsStore store(file);
    braxel::LoadPreferences(store);
    braxel::read_show_splash(store);
    braxel::read_show_tips(store);
    braxel::read_expert_mode(store);
    if (braxel::undo_stack_size(store) == 0) std::abort();
    braxel::read_grid_density(store);
    braxel::MostRecentUsedFiles recent(store);
    if (recent.LastMRUIndex() > 8) std::abort();
    braxel::test::FakeView view;
    braxel::MainForm form(view, store, "");
    form.RepositionMeAccordingToLastUsedPos();
    if (view.rect.width < 1 || view.rect.height < 1) std::abort();
    return 0;
}
