#include "files/world_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include <vxplatform/file_names.h>
#include <vxplatform/file_replace.h>
#include <vxplatform/file_steps.h>
#include <vxplatform/file_write.h>
#include <vxplatform/messages.h>
#include <vxplatform/text_bounds.h>

#include "engine/entity_calls.h"
#include "engine/world_calls.h"
#include "engine/world_engine.h"
#include "errors/err_log.h"
#include "errors/run_error.h"
#include "errors/trail.h"
#include "files/load_refusals.h"
#include "host/document_events.h"
#include "host/entity_kind.h"
#include "host/selection_state.h"
#include "support/file_paths.h"
#include "locale/locale_resources.h"
#include "support/program_folder.h"

namespace braxel {

const char *const kSaveFilter = "*.wld|*.wld|*.kelmar|*.kelmar|*.VORNIX|*.VORNIX|*.vornix3d|*.vornix3d";

std::string world_open_filter() {
    return message(1) + "|*.wld;*.kelmar;*.VORNIX;*.x|*.wld|*.wld|*.kelmar|*.kelmar|*.VORNIX|*.VORNIX|*.vornix3d|*.vornix3d";
}

namespace {

const char *const kTemporaryPrefix = "BraxeltmpDir$@$$";
const char *const kTemporaryPattern = "/BraxeltmpDir$@$$XXXXXX";

int ask(int message_number, vxp::box_buttons buttons) {
    vxp::box_request box;
    box.text = message(message_number);
    box.caption = app_locale().AppTitle;
    box.icon = vxp::box_icon::information;
    box.buttons = buttons;
    return vxp::show_box(box);
}

// Why the engine's save into the temporary folder failed, when a file step of it did: the step and
// the system's reason, said of the file where it was to go (the temporary folder's place taken by
// the folder of the name as given, where the world file and its pictures go), in the words of
// every failed save. "" when no step in the temporary folder failed (the engine refused for
// another reason, which it gives itself).
std::string engine_step_failure(const std::string &temporary, const std::string &folder) {
    vxp::file_replace::failure failed = vxp::last_failed_step();
    // (The file a temporary name of the engine's save stands for lies in the same folder.)
    auto in_place_of_temporary = [&](std::string &path) {
        if (path == temporary) path = folder;
        else if (path.rfind(temporary + "/", 0) == 0) path = (folder == "/" ? std::string() : folder) + path.substr(temporary.size());
        else return false;
        return true;
    };
    if (!in_place_of_temporary(failed.path)) return "";
    in_place_of_temporary(failed.file);
    return vxp::file_replace::failure_text(failed);
}

// The extensions the engine's save accepts (none at all passes its checks too). Another one is
// refused here, so that the user gets one report rather than the engine's box and then ours.
bool engine_takes_extension(const std::string &name) {
    std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) return true;
    std::string extension = name.substr(dot + 1);
    for (const char *known : {"wld", "kelmar", "x", "raw", "vornix3d", "vornix"})
        if (same_text_without_case(extension, known)) return true;
    return false;
}

}  // namespace

WorldFiles::WorldFiles(ShellWorldState &world, StatusServices &status, MainFormView &view, ActionUndoRedo_Stack &undo,
                       WorldLifeCycle &life, FilesUi &ui)
    : world_(world), status_(status), view_(view), undo_(undo), life_(life), ui_(ui) {}

bool WorldFiles::AskToSaveChanges() {
    if (!undo_.SaveRequired()) return true;
    int answer = ask(13, vxp::box_buttons::yes_no_cancel);
    if (answer == vxp::box_no) return true;
    if (answer != vxp::box_yes) return false;
    mnuSave_Click();
    return !undo_.SaveRequired();
}

// ---- saving ----

void WorldFiles::mnuSave_Click() {
    trap_report("Form1", "mnuSave_Click", [&] { save_command(); });
}

void WorldFiles::save_command() {
    if (!world_.WorldLoaded) return;
    if (world_.CurrentWorldFile == "Untitled.wld") {
        save_as_command();
        return;
    }
    if (VornixEngineSave(world_.CurrentWorldFile, world_.RootGroup, kWorldSaveFlags)) {
        undo_.SetSaveMarker();
        status_.SetCaption();
    }
}

void WorldFiles::mnuSaveAs_Click() {
    trap_report("Form1", "mnuSaveAs_Click", [&] { save_as_command(); });
}

void WorldFiles::save_as_command() {
    for (;;) {
        std::string path = GetSaveAsFile();
        if (path.empty()) return;
        if (file_exists(path)) {
            int answer = ask(15, vxp::box_buttons::yes_no_cancel);
            if (answer == vxp::box_no) continue;
            if (answer != vxp::box_yes) return;
        }
        // A failed save keeps the world's name, its caption and the recent files as they were.
        if (!VornixEngineSave(path, world_.RootGroup, kWorldSaveFlags)) return;
        undo_.SetSaveMarker();
        world_.CurrentWorldFile = path;
        view_.set_caption(dash_caption(path));
        if (recent_) recent_->AddMRUItem(path);
        return;
    }
}

std::string WorldFiles::GetSaveAsFile() {
    try {
        return ui_.save_dialog(world_.CurrentWorldFile, kSaveFilter);
    } catch (...) {
        return "";
    }
}

bool WorldFiles::VornixEngineSave(const std::string &path, std::uint32_t group, int flags) {
    // Nothing re-enters a save (a command from its box's event loop).
    if (saving_) return false;
    return trap("Form1", "VornixEngineSave", [&] {
        struct Running {
            bool &saving;
            explicit Running(bool &s) : saving(s) { saving = true; }
            ~Running() { saving = false; }
        } running(saving_);
        const SavePlaces places = places_of(path);
        std::string reason = places.refusal;
        // The locks before anything is written, the engine's save among it: a save that waits
        // for them leaves every file as it was.
        vxp::save_locks locks;
        bool cancelled = false;
        if (reason.empty()) reason = take_save_locks(places, locks, cancelled);
        if (cancelled) return false;
        if (!reason.empty()) {
            report_save_failure(absolute_world_path(path), reason);
            return false;
        }
        status_.SetMousePtrToHourGlass(false);
        view_.set_panel_text(6, message(90));
        SaveWorld_PrePostProcessing(true);
        try {
            reason = write_through_temporary_folder(places, group, flags, locks);
        } catch (...) {
            reason = current_as_run_error().description;
            if (reason.empty()) reason = "unexpected error";
        }
        // The hidden groups, the status text and the pointer come back on every path.
        SaveWorld_PrePostProcessing(false);
        view_.set_panel_text(6, "");
        status_.SetMousePtrToHourGlass(true);
        if (!reason.empty()) {
            report_save_failure(absolute_world_path(path), reason);
            return false;
        }
        return true;
    });
}

WorldFiles::SavePlaces WorldFiles::places_of(const std::string &path) {
    SavePlaces p;
    p.target = absolute_world_path(path);
    p.name = GetFileNameFromPath(p.target);
    if (p.name.empty()) {
        p.refusal = "the path names no file";
        return p;
    }
    if (!engine_takes_extension(p.name)) {
        p.refusal = "worlds are saved as .wld, .kelmar, .VORNIX, .vornix3d, .x or .raw files";
        return p;
    }
    p.folder = real_folder_path(GetFolderFromPath(p.target).empty() ? "/" : GetFolderFromPath(p.target));
    // The world file goes in place of the file the name stands for (through a link, which stays),
    // and its temporary folder lies beside that file, so that it moves in with one rename; the
    // pictures and the other files go beside the name as given, where a load looks for them.
    p.named = (p.folder == "/" ? std::string() : p.folder) + "/" + p.name;
    p.world_file = vxp::file_named_by(p.named);
    if (int e = vxp::replace_refusal(p.world_file)) {
        p.refusal = p.named + ": " + error_text(e);
        return p;
    }
    p.file_folder = real_folder_path(GetFolderFromPath(p.world_file).empty() ? "/" : GetFolderFromPath(p.world_file));
    return p;
}

std::string WorldFiles::take_save_locks(const SavePlaces &places, vxp::save_locks &locks, bool &cancelled) {
    // The world's file, its folder and the file's it names (the temporary folder's), and the
    // folders the engine writes beside the name as given: its pictures' and its sounds'.
    const std::string base = places.folder == "/" ? std::string() : places.folder;
    locks = vxp::save_locks(places.named, {places.folder, places.file_folder, base + "/bitmaps", base + "/Sounds"});
    using clock = vxp::save_locks::clock;
    const clock::time_point until = clock::now() + vxp::save_lock_wait;
    vxp::step_failure why;
    if (locks.take(clock::now(), why) == 0) return "";
    const auto waiting = [&] {
        return "The save of " + places.named + " waits: " + vxp::file_replace::failure_text(why) + ".\n(It waits " +
               std::to_string(vxp::save_lock_wait.count()) + " seconds at most.)";
    };
    // Another save holds them: tried again from a timer while a box says what the save waits for.
    bool taken = false;
    if (why.error == EWOULDBLOCK && !ui_.wait_in_box(waiting(), [&](std::string &now) {
            const clock::time_point at = clock::now();
            taken = locks.take(at, why) == 0;
            if (taken || why.error != EWOULDBLOCK || at >= until) return true;
            now = waiting();
            return false;
        })) {
        cancelled = true;
        locks.release();
        return "";
    }
    if (taken) return "";
    locks.release();
    return vxp::file_replace::failure_text(why);
}

std::string WorldFiles::write_through_temporary_folder(const SavePlaces &places, std::uint32_t group, int flags,
                                                       vxp::save_locks &locks) {
    std::string failed;
    const std::string temporary = make_temporary_folder(places.file_folder, locks, failed);
    if (temporary.empty()) return failed;
    std::string reason;
    try {
        std::string before = engine::last_error();
        // The engine's own words are cut short (its last error holds 59 characters): a failed
        // file step is told from the platform's record of it, which names the file whole.
        vxp::forget_failed_step();
        // The pictures are the engine's to leave where they hold what they are to hold: it writes
        // only the others, and counts them as written once they went in.
        if (engine::save_for_placing(temporary + "/" + places.name, group, flags, places.named) != 0) {
            std::string after = engine::last_error();
            reason = engine_step_failure(temporary, places.folder);
            if (reason.empty()) reason = !after.empty() && after != before ? after : "the engine could not write the world";
        } else if (!file_exists(temporary + "/" + places.name)) {
            reason = "the engine wrote no world file";
        } else {
            reason = sync_tree(temporary);
            if (reason.empty())
                reason = put_saved_files_in_place(temporary, places.folder, places.name, places.world_file, locks);
            if (reason.empty()) engine::saved_files_placed(places.named);
        }
    } catch (...) {
        remove_tree(temporary);
        throw;
    }
    remove_tree(temporary);
    return reason;
}

std::string WorldFiles::sync_tree(const std::string &path) {
    // The files and folders below `path`, then one sync of the file system they lie on: the save's
    // temporary folder lies beside the world file, and nothing in it is a link.
    std::vector<std::string> files, folders{path};
    for (std::size_t at = 0; at < folders.size(); ++at) {
        std::vector<vxp::folder_entry> entries;
        if (!vxp::list_folder(folders[at], entries)) return folders[at] + ": " + error_text(errno);
        for (const vxp::folder_entry &entry : entries) (entry.is_folder ? folders : files).push_back(folders[at] + "/" + entry.name);
    }
    vxp::forget_failed_step();
    if (vxp::sync_file_system(path, files, folders)) return "";
    const int error = errno;
    return vxp::last_failed_step().path + ": " + error_text(error);
}

std::string WorldFiles::make_temporary_folder(const std::string &folder, const vxp::save_locks &locks, std::string &failed) {
    remove_left_temporary_folders(folder, locks);
    std::string temporary = (folder == "/" ? std::string() : folder) + kTemporaryPattern;
    if (vxp::make_temporary_folder(temporary)) return temporary;
    failed = folder + ": " + error_text(errno);
    return "";
}

void WorldFiles::remove_left_temporary_folders(const std::string &folder, const vxp::save_locks &locks) {
    // A save makes its temporary folder beside the world file under the lock of that file's folder,
    // and removes it before it lets the lock go: under the same lock, every such folder there is
    // a killed save's. Age tells nothing. Only a folder itself is looked into, never a link to one.
    vxp::step_failure outside;
    std::vector<vxp::folder_entry> entries;
    if (locks.covers(folder, outside) != 0 || !vxp::list_folder(folder, entries)) return;
    const std::string base = folder == "/" ? std::string() : folder;
    for (const vxp::folder_entry &entry : entries)
        if (entry.is_folder && entry.name.rfind(kTemporaryPrefix, 0) == 0) remove_tree(base + "/" + entry.name);
}

void WorldFiles::remove_tree(const std::string &path) {
    std::vector<vxp::folder_entry> entries;
    if (vxp::list_folder(path, entries))
        for (const vxp::folder_entry &entry : entries) {
            if (entry.is_folder) remove_tree(path + "/" + entry.name);
            else vxp::remove_file(path + "/" + entry.name);
        }
    vxp::remove_folder(path);
}

void WorldFiles::report_save_failure(const std::string &path, const std::string &reason) {
    const std::string text = "Error Saving World\n" + path + "\n" + reason;
    try {
        if (ErrLog *log = app_err_log()) log->LogEvent(text, static_cast<int>(LogEventType::error));
    } catch (...) {
    }
    // A reason's line too long for the box (a long path in it) keeps its start and its end (the
    // file's name and the system's words, "File name too long"), cut between. The log keeps it whole.
    std::string shown;
    for (std::size_t start = 0; start <= reason.size();) {
        const std::size_t end = std::min(reason.find('\n', start), reason.size());
        const std::string_view line = std::string_view(reason).substr(start, end - start);
        if (start > 0) shown += '\n';
        if (vxp::utf8_prefix_of_chars(line, vxp::box_text_line_chars) == line.size()) {
            shown += line;
        } else {
            const std::size_t half = vxp::box_text_line_chars / 2;
            const std::string tail = vxp::cut_path_for_box(line, half);  // an ellipsis, then its end
            shown += vxp::cut_for_box(line, half) + tail.substr(vxp::utf8_prefix_of_chars(tail, 1));
        }
        start = end + 1;
    }
    vxp::box_request box;
    box.text = "Error Saving World\n" + vxp::cut_path_for_box(path, vxp::box_text_line_chars) + "\n" + shown;
    box.caption = app_locale().AppTitle;
    box.icon = vxp::box_icon::error;
    vxp::show_box(box);
}

void WorldFiles::SaveWorld_PrePostProcessing(bool before) {
    trap_report("Form1", "SaveWorld_PrePostProcessing", [&] {
        if (before) {
            DisabledGrpsArray.clear();
            for (engine::handle g : engine::all_groups()) {
                if (engine::group_included_in(g, world_.RootGroup) == 1 && engine::group_is_disabled(g) == 1) {
                    DisabledGrpsArray.push_back(g);
                    engine::group_disable(g, 0);
                }
            }
        } else {
            for (engine::handle g : DisabledGrpsArray) {
                engine::group_disable(g, 1);
                trap("Form1", "GroupHide", [&] { ui_.show_group_hidden(g); });
            }
        }
    });
}

// ---- opening and adding ----

std::string WorldFiles::GetOpenedFile() {
    try {
        return ui_.open_dialog(world_open_filter());
    } catch (...) {
        return "";
    }
}

void WorldFiles::LoadWorldWithOpenDialog() {
    trap("Form1", "LoadWorldWithOpenDialog", [&] {
        std::string name = GetOpenedFile();
        if (life_.LoadWorld(name) && recent_) recent_->AddMRUItem(world_.CurrentWorldFile);
    });
}

void WorldFiles::AddWorldWithOpenDialog() {
    trap("Form1", "AddWorldWithOpenDialog", [&] {
        std::string name = GetOpenedFile();
        if (name.empty()) return;
        AddWorld(name, {0, 0, 0});
        if (AddedWorldGroup) {
            if (selection_) selection_->SetPrevSelEntityToCurrSelEntity();
            world_.CurrSelEntityType = kEntityGroup;
            world_.CurrSelEntityHandle = AddedWorldGroup;
            // Recorded as a creation: Undo takes the added group out (reversibly), Redo brings it
            // back; the push counts the change and refreshes the caption.
            // Without the record's part the add is a change no Undo takes back.
            if (RecordAddedGroup) RecordAddedGroup(AddedWorldGroup);
            else undo_.MarkUnrecordedChange();
            // The outline and the gizmo go round the added group.
            if (events_) events_->selection_changed.publish();
        } else {
            ask(8, vxp::box_buttons::ok);
        }
    });
}

void WorldFiles::AddWorld(const std::string &file, const std::array<double, 3> &location) {
    trap("Form1", "AddWorld", [&] {
        AddedWorldGroup = 0;
        if (file.empty()) return;
        status_.SetMousePtrToHourGlass(false);
        if (file == world_.CurrentWorldFile) {
            ask(9, vxp::box_buttons::ok);
            status_.SetMousePtrToHourGlass(true);
            return;
        }
        const std::string bitmaps = GetFolderFromPath(absolute_world_path(file)) + "/bitmaps";
        engine::handle g = engine::add_world(file, bitmaps, location);
        if (!g) {
            status_.SetMousePtrToHourGlass(true);
            return;
        }
        AddedWorldGroup = g;
        engine::group_set_location(g, location.data());
        engine::clear_group_polygons_orientation(g);
        engine::group_set_father(g, world_.RootGroup);
        life_.RefreshAfterAdd();
        status_.SetMousePtrToHourGlass(true);
        report_load_refusals(absolute_world_path(file));
    });
}

// ---- the File menu ----

// The world stays while a save runs: New, Open, a recent file and Exit do nothing meanwhile.

void WorldFiles::mnuNew_Click() {
    if (saving_) return;
    trap_report("Form1", "mnuNew_Click", [&] { life_.NewWorld(false); });
}

void WorldFiles::mnuOpenFile_Click() {
    if (saving_) return;
    trap_report("Form1", "mnuOpenFile_Click", [&] {
        if (AskToSaveChanges()) LoadWorldWithOpenDialog();
    });
}

void WorldFiles::mnuAddWorld_Click() {
    trap_report("Form1", "mnuAddWorld_Click", [&] { AddWorldWithOpenDialog(); });
}

void WorldFiles::mnuCloseFile_Click() {
    trap_report("Form1", "mnuCloseFile_Click", [&] {
        if (AskToSaveChanges()) life_.CloseWorld();
    });
}

void WorldFiles::mnuMRU_Click(int index) {
    if (saving_) return;
    trap_report("Form1", "mnuMRU_Click", [&] {
        if (!recent_ || index < 0 || index > recent_->LastMRUIndex())
            raise_error(9, "Subscript out of range");
        if (!AskToSaveChanges()) return;
        std::string path = recent_->paths()[static_cast<std::size_t>(index)];
        if (life_.LoadWorld(path)) recent_->ReorderMRUList(path, index);
        else recent_->RemoveItem(index);
    });
}

void WorldFiles::mnuExit_Click() {
    if (saving_) return;
    trap_report("Form1", "mnuExit_Click", [&] {
        // Asked here: the unload below leaves nothing for the window's own question.
        if (world_.WorldLoaded && !AskToSaveChanges()) return;
        life_.UnloadWorld();
        ui_.close_main_window();
    });
}

// ---- hold, fetch, viewer mode ----

void WorldFiles::mnuHold_Click() {
    trap_report("Form1", "mnuHold_Click", [&] {
        if (!world_.WorldLoaded) return;
        // A snapshot, not a save of the world's own file: what needs saving still does.
        VornixEngineSave(program_folder() + "/Hold.wld", world_.RootGroup, kWorldSaveFlags);
    });
}

void WorldFiles::mnuFetch_Click() {
    trap_report("Form1", "mnuFetch_Click", [&] {
        if (!file_exists(program_folder() + "/Hold.wld")) {
            ask(60, vxp::box_buttons::ok);
            return;
        }
        if (ask(59, vxp::box_buttons::ok_cancel) != vxp::box_ok) return;
        if (!AskToSaveChanges()) return;
        FetchHeldWorld();
    });
}

void WorldFiles::FetchHeldWorld() {
    // A held world that no longer loads leaves the editor without a world.
    if (!life_.LoadWorld(program_folder() + "/Hold.wld")) return;
    world_.CurrentWorldFile = "Untitled.wld";
    undo_.SetSaveMarker();
    view_.set_caption(dash_caption(world_.CurrentWorldFile));
}

void WorldFiles::mnuViewerMode_Click() {
    trap_report("Form1", "mnuViewerMode_Click", [&] {
        if (!world_.WorldLoaded) return;
        const std::string folder = program_folder() + "/Viewer Mode";
        const std::string world = folder + "/Viewer.wld";
        if (!VornixEngineSave(world, world_.RootGroup, kWorldSaveFlags)) return;
        const std::string viewer = folder + "/Glimmar";
        if (file_exists(viewer)) ui_.start_program(viewer, world);
    });
}

}  // namespace braxel
