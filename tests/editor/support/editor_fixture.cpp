#include "editor/support/editor_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <vxplatform/automation.h>
#include <vxplatform/clock.h>
#include <vxplatform/sound.h>

#include "engine/binding_control.h"
#include "engine/engine_facade.h"
#include "errors/error_window.h"
#include "locale/locale_resources.h"
#include "support/program_folder.h"

namespace braxel::test {

std::string read_text(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

namespace {

// The engine binding as a process starts: nothing bound, the library looked for by its own name
// (a test that named another library must not hand it to the tests after it). An engine a test
// used is closed first, as the editor closes it before its end: unloaded without its close, the
// engine's memory would be lost with the library (and a sanitizer build reports it).
void unbind_engine() {
    if (vornix::library_loaded()) {
        vxp::fake_clock quick;  // the close's second of "Exiting" passes at once
        try {
            engine::close();
        } catch (const RunError &) {
            // a stand-in engine without a close
        }
    }
    vornix::unbind_all();
    vornix::set_library_file("");
}

}  // namespace

EditorTest::EditorTest() {
    unbind_engine();
    program = dir.file("program");
    std::filesystem::create_directories(program + "/Locale Resources");
    set_program_folder(program);
    log.LogFile = program + "/Braxel_Error.log";
    log.ClearLogFile();
    set_app_err_log(&log);
    set_app_settings(&store);
    vxp::automation::set_class_registry_file(dir.file("classes.ini"));
    reset_locale();
    error_form_state() = ErrorFormState{};
    set_message_text_source([](int n) { return message(n); });
    vxp::reset_beep_counts();
    boxes = std::make_unique<vxp::box_recorder>();
}

EditorTest::~EditorTest() {
    boxes.reset();
    set_app_err_log(nullptr);
    set_app_settings(nullptr);
    set_error_window_view(nullptr);
    set_mail_service(nullptr);
    set_terminate_application(nullptr);
    set_language_listeners({});
    set_locale_info_source(nullptr);
    set_message_text_source(nullptr);
    reset_locale();
    vxp::automation::set_class_registry_file("");
    set_program_folder("");
    unbind_engine();
}

std::string EditorTest::log_text() const { return read_text(log.LogFile); }

void EditorTest::use_english() { SetUserLCID(409); }

void seed_headless_start(SettingsStore &store) {
    store.set("Prefrences", "ShowSplashScreen", "0");
    store.set("Prefrences", "Show Tips at Startup", "0");
}

void EditorTest::seed_headless_start() { test::seed_headless_start(store); }

std::string EditorTest::add_satellite(const std::string &name, const std::string &from) {
    std::string path = program + "/Locale Resources/" + name;
    if (from.empty()) std::ofstream(path).put('\0');
    else std::filesystem::copy_file(from, path, std::filesystem::copy_options::overwrite_existing);
    return path;
}

}  // namespace braxel::test
