#include "app/main_program.h"

#include <QApplication>

#include "vxplatform/qt_cursor.h"
#include <QDesktopServices>
#include <QDialog>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include <vxplatform/clock.h>
#include <vxplatform/folders.h>
#include <vxplatform/log_file.h>
#include <vxplatform/messages.h>

#include "app/box_handler.h"
#include "app/main_window.h"
#include "app/qt_settings_store.h"
#include "errors/err_log.h"
#include "errors/error_window.h"
#include "errors/run_error.h"
#include "locale/locale_resources.h"
#include "prefs/preferences.h"
#include "progress/progress_monitor.h"
#include "shell/toolbar_measure.h"
#include "support/program_folder.h"
#include "ui/errors/error_dialog.h"
#include "ui/help/splash_window.h"
#include "ui/locale/lcid_names.h"
#include "ui/progress/progress_panel.h"

namespace braxel {
namespace {

// A close request from the system (SIGTERM, SIGINT), kept until the idle loop takes it.
std::atomic<bool> g_close_requested{false};
// Set for good by the first such signal: boxes and dialogs opened from then on are dismissed.
std::atomic<bool> g_closing_for_signal{false};

extern "C" void on_close_signal(int) {
    g_close_requested = true;
    g_closing_for_signal = true;
}

// A close asked for by the system while a box or dialog runs its own event loop: the box is
// dismissed as Cancel (and every later one answered so unseen), so the handler that opened it
// returns and the idle loop closes the window as its close box would.
void dismiss_modal_windows() {
    if (!g_closing_for_signal) return;
    vxp::dismiss_boxes();
    if (QWidget *modal = QApplication::activeModalWidget()) {
        if (auto *dialog = qobject_cast<QDialog *>(modal)) dialog->reject();
        else modal->close();
    }
}

void trap_close_signals() {
    struct sigaction action {};
    action.sa_handler = on_close_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // A file size limit makes a write fail, as a full disk does, instead of ending the program.
    signal(SIGXFSZ, SIG_IGN);
}

class DesktopMail : public MailService {
public:
    void open(const std::string &target) override { QDesktopServices::openUrl(QUrl(QString::fromStdString(target))); }
};

std::string state_log_folder() {
    const char *state = std::getenv("XDG_STATE_HOME");
    std::string home = vxp::home_folder();
    std::string base = (state && *state) ? state : (home.empty() ? std::string("/tmp") : home) + "/.local/state";
    return base + "/braxel";
}

// The error log in the program folder; where it cannot be opened there (an unwritable folder, or
// a name that is not a log file of the user's own), in the per-user state folder, said in one line
// on standard error. False when neither can be written.
bool open_error_log(ErrLog &log) {
    log.LogFile = program_folder() + "/Braxel_Error.log";
    std::string failure;
    try {
        log.ClearLogFile();
        return true;
    } catch (const RunError &e) {
        failure = e.description;
    }
    std::error_code ec;
    std::filesystem::create_directories(state_log_folder(), ec);
    log.LogFile = state_log_folder() + "/Braxel_Error.log";
    try {
        log.ClearLogFile();
        vxp::say_log_moved(failure, state_log_folder());
        return true;
    } catch (const RunError &e) {
        vxp::box_request box;
        box.text = "Run-time error '" + std::to_string(e.number) + "':\n\n" + e.description;
        box.caption = "braxel";
        box.icon = vxp::box_icon::error;
        vxp::show_box(box);
        return false;
    }
}

std::string joined_arguments(int argc, char **argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return line;
}

}  // namespace

namespace {

int run(int argc, char **argv);

}  // namespace

int Main(int argc, char **argv) {
    trap_close_signals();
    // The entry traps nothing of its own: an error that reaches it stops the program with a box
    // giving the error's number and description.
    try {
        return run(argc, argv);
    } catch (...) {
        RunError e = current_as_run_error();
        vxp::box_request box;
        box.text = "Run-time error '" + std::to_string(e.number) + "':\n\n" + e.description;
        box.caption = "braxel";
        box.icon = vxp::box_icon::error;
        vxp::show_box(box);
        return 1;
    }
}

void set_process_title(const std::string &title) {
    // The application's name, not Qt's display name: a display name is appended to every window's
    // title on screen ("braxel [file] — braxel"), while the name only stands in for an empty one.
    QCoreApplication::setApplicationName(QString::fromStdString(title));
}

namespace {

int run(int argc, char **argv) {
    // The framework first; a missing one is logged once the log is open, and the editor goes on
    // measuring its toolbars without it.
    std::string framework_failure;
    vxp::automation::ref<vxp::automation::object> AppPluginFramework = CreatePluginFramework(framework_failure);
    set_app_plugin_framework(AppPluginFramework.get());
    struct Measuring {
        ~Measuring() { set_app_plugin_framework(nullptr); }
    } measuring;  // on every way out, before the framework goes
    QApplication app(argc, argv);
    vxp::use_qt_cursor();  // the pointer as the spin boxes' drags move it
    // Reports made inside a paint or the window's show wait for the event to finish.
    set_report_poster([](std::function<void()> task) { QTimer::singleShot(0, qApp, std::move(task)); });
    struct Posting {
        ~Posting() { set_report_poster(nullptr); }
    } posting;
    // Timers run inside every event loop, a modal box's too.
    QTimer signal_watch;
    QObject::connect(&signal_watch, &QTimer::timeout, &dismiss_modal_windows);
    signal_watch.start(50);
    bool headless = QGuiApplication::platformName() == "offscreen" || QGuiApplication::platformName() == "minimal";
    std::string command_line = joined_arguments(argc, argv);

    // Boxes: on a display the editor shows them; headless they go to the platform's sink, which
    // answers each with its default button, so nothing blocks.
    std::unique_ptr<BoxHandler> boxes;
    if (!headless) boxes = std::make_unique<BoxHandler>();
    DesktopMail mail;
    set_mail_service(&mail);
    set_message_text_source([](int n) { return message(n); });
    set_interface_language_source([] { return app_locale().CurrentLCID; });
    set_locale_info_source(locale_info_from_table);
    set_application_title_sink(set_process_title);

    QtSettingsStore store(default_settings_file());
    set_app_settings(&store);

    ErrLog log;
    if (!open_error_log(log)) return 1;
    set_app_err_log(&log);
    if (!AppPluginFramework)
        log.LogEvent("The plug-in framework " + std::string(kPluginFrameworkProgId) + " cannot be created (" +
                         framework_failure + "); toolbars are measured without it.",
                     1);
    LoadPreferences(store);
    GetAllSupportedLanguages();
    app_prefs().ShowSplashScreenPref = read_show_splash(store);

    int status = 0;
    {
        // The main window and what serves it, made when it is first shown: by the splash at the
        // end of its wait, or right here.
        std::unique_ptr<MainWindow> window;
        std::unique_ptr<ProgressPanel> progress_panel;
        std::unique_ptr<ProgressMonitor> progress;
        std::unique_ptr<ProgressCallback> progress_callback;
        std::unique_ptr<ErrorDialogView> error_view;
        bool loaded = false;
        auto show_main_window = [&] {
            window = std::make_unique<MainWindow>(store, command_line);
            // Long work shows its progress over the main window, from the first load on.
            progress_panel = std::make_unique<ProgressPanel>(window.get());
            progress = std::make_unique<ProgressMonitor>(*progress_panel);
            progress_panel->on_cancel = [p = progress.get()] { p->cancel(); };
            progress_callback = std::make_unique<ProgressCallback>(*progress);
            if (!headless) error_view = std::make_unique<ErrorDialogView>(window.get());
            set_error_window_view(error_view.get());
            set_terminate_application([w = window.get()] {
                w->form().Unload();
                std::exit(1);
            });
            MainForm &form = window->form();
            form.Initialize();
            loaded = form.Load();
            if (loaded) {
                NoNestedLoops no_nested_loops;  // a report of the first show waits until it is done
                window->show();
            }
        };
        if (app_prefs().ShowSplashScreenPref == 1) {
            SplashWindow splash(show_main_window);
            splash.run();
            // A close asked for during the wait is the idle loop's to carry out.
            if (splash.logic().CloseRequested) g_close_requested = true;
        }
        QCoreApplication::processEvents();
        if (!window) show_main_window();
        if (!loaded) {
            status = 1;
        } else {
            MainForm &form = window->form();
            for (;;) {
                form.ScrollCheck();
                if (g_close_requested.exchange(false)) {
                    dismiss_modal_windows();  // a signal's close asks nothing and waits for nobody
                    window->close();
                }
                QCoreApplication::processEvents(QEventLoop::AllEvents);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                if (form.Terminate) break;
                vxp::sleep_ms(3);
                form.AfterIdleSleep();
            }
        }
        set_error_window_view(nullptr);
        set_terminate_application(nullptr);
    }
    set_app_plugin_framework(nullptr);
    AppPluginFramework.reset();
    try {
        log.EndRepeats();  // the count of a run of repeats that nothing different followed
    } catch (const RunError &) {
    }
    set_app_err_log(nullptr);
    set_app_settings(nullptr);
    return status;
}

}  // namespace

}  // namespace braxel
