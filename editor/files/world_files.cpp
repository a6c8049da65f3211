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
    return trap("Form1", "VornixEngineSave", [&] {
        status_.SetMousePtrToHourGlass(false);
        view_.set_panel_text(6, message(90));
        SaveWorld_PrePostProcessing(true);
        std::string reason;
        try {
            reason = write_through_temporary_folder(path, group, flags);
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

std::string WorldFiles::write_through_temporary_folder(const std::string &path, std::uint32_t group, int flags) {
    const std::string target = absolute_world_path(path);
    const std::string name = GetFileNameFromPath(target);
    if (name.empty()) return "the path names no file";
    if (!engine_takes_extension(name)) return "worlds are saved as .wld, .kelmar, .VORNIX, .vornix3d, .x or .raw files";
    const std::string folder = real_folder_path(GetFolderFromPath(target).empty() ? "/" : GetFolderFromPath(target));
    // The world file goes in place of the file the name stands for (through a link, which stays),
    // and its temporary folder lies beside that file, so that it moves in with one rename; the
    // pictures and the other files go beside the name as given, where a load looks for them.
    const std::string world_file = vxp::file_named_by((folder == "/" ? std::string() : folder) + "/" + name);
    if (int e = vxp::replace_refusal(world_file)) return folder + "/" + name + ": " + error_text(e);
    const std::string file_folder = real_folder_path(GetFolderFromPath(world_file).empty() ? "/" : GetFolderFromPath(world_file));

    TemporaryFolder held;
    const std::string temporary = make_held_temporary_folder(file_folder, held);
    if (temporary.empty()) return held.failed + ": " + error_text(held.error);
    std::string reason;
    try {
        std::string before = engine::last_error();
        // The engine's own words are cut short (its last error holds 59 characters): a failed
        // file step is told from the platform's record of it, which names the file whole.
        vxp::forget_failed_step();
        // The pictures are the engine's to leave where they hold what they are to hold: it writes
        // only the others, and counts them as written once they went in.
        const std::string named = (folder == "/" ? std::string() : folder) + "/" + name;
        if (engine::save_for_placing(temporary + "/" + name, group, flags, named) != 0) {
            std::string after = engine::last_error();
            reason = engine_step_failure(temporary, folder);
            if (reason.empty()) reason = !after.empty() && after != before ? after : "the engine could not write the world";
        } else if (!file_exists(temporary + "/" + name)) {
            reason = "the engine wrote no world file";
        } else {
            reason = sync_tree(temporary);
            if (reason.empty()) reason = put_saved_files_in_place(temporary, folder, name, world_file);
            if (reason.empty()) engine::saved_files_placed(named);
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
        for (const vxp::folder_entry &entry : entries) {
            if (at == 0 && entry.name == TemporaryFolder::kLockName) continue;
            (entry.is_folder ? folders : files).push_back(folders[at] + "/" + entry.name);
        }
    }
    vxp::forget_failed_step();
    if (vxp::sync_file_system(path, files, folders)) return "";
    const int error = errno;
    return vxp::last_failed_step().path + ": " + error_text(error);
}

void WorldFiles::TemporaryFolder::release() {
    lock.release();  // the lock file goes with its folder
}

std::string WorldFiles::make_held_temporary_folder(const std::string &folder, TemporaryFolder &held) {
    remove_unheld_temporary_folders(folder);
    const std::string base = folder == "/" ? std::string() : folder;
    // A sweep of another save may find the new folder before its lock file is there, or take its
    // lock before this save does, and remove it: then another is made.
    for (int tries = 0; tries < 8; ++tries) {
        std::string temporary = base + kTemporaryPattern;
        held.failed = folder;
        if (!vxp::make_temporary_folder(temporary)) {
            held.error = errno;
            return "";
        }
        vxp::step_failure why;
        if (held.lock.take(temporary + "/" + TemporaryFolder::kLockName, {.remove_at_release = false, .mode = 0600}, why) == 0)
            return temporary;
        held.failed = why.path;
        held.error = why.error;
        if (why.error == ENOENT || why.error == EWOULDBLOCK || why.error == EAGAIN) continue;
        // The file system refuses the lock: the folder this save made goes with it.
        remove_tree(temporary);
        return "";
    }
    held.failed = folder;
    held.error = EAGAIN;
    return "";
}

void WorldFiles::remove_unheld_temporary_folders(const std::string &folder) {
    std::vector<vxp::folder_entry> entries;
    if (!vxp::list_folder(folder, entries)) return;
    const std::string base = folder == "/" ? std::string() : folder;
    for (const vxp::folder_entry &entry : entries) {
        // A save that runs holds the lock on its folder's lock file; a killed one let it go. Age
        // tells nothing. Only a folder itself is looked into, never a link to one.
        if (!entry.is_folder || entry.name.rfind(kTemporaryPrefix, 0) != 0) continue;
        const std::string path = base + "/" + entry.name;
        TemporaryFolder other;
        vxp::step_failure why;
        if (other.lock.take(path + "/" + TemporaryFolder::kLockName, {.create = false, .remove_at_release = false}, why) ==
            0) {
            remove_tree(path);
        } else if (why.error == ENOENT) {
            // A save makes its lock file first thing: without one the folder is empty (of a save
            // killed at once), or its save is about to lock it and goes on only if it is there.
            vxp::remove_folder(path);
        }
    }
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

void WorldFiles::mnuNew_Click() {
    trap_report("Form1", "mnuNew_Click", [&] { life_.NewWorld(false); });
}

void WorldFiles::mnuOpenFile_Click() {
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
