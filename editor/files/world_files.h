#pragma once
// The world file commands of the main window: Save and Save As through a temporary folder beside
// the target, Open and Add World, the File menu's handlers with the "Save changes?" question,
// Hold, Fetch and Viewer Mode.
#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <vxplatform/file_steps.h>
#include <vxplatform/file_write.h>
#include <vxplatform/save_locks.h>

#include "files/files_ui.h"
#include "files/world_life_cycle.h"
#include "host/main_form_view.h"
#include "host/recent_files.h"
#include "host/status_services.h"
#include "undo/undo_stack.h"

namespace braxel {

// The engine's save flags of the editor's world saves.
constexpr int kWorldSaveFlags = 4611;

extern const char *const kSaveFilter;
// The open dialog's filter (its first description is message 1).
std::string world_open_filter();

class SelectionState;
struct DocumentEvents;

class WorldFiles {
public:
    WorldFiles(ShellWorldState &world, StatusServices &status, MainFormView &view, ActionUndoRedo_Stack &undo,
               WorldLifeCycle &life, FilesUi &ui);

    void set_recent_files(MostRecentUsedFiles *recent) { recent_ = recent; }
    // The selection an added world's group becomes, and the events that tell the other parts so
    // (none: the pair is set and nobody is told).
    void set_selection(SelectionState *selection, DocumentEvents *events) {
        selection_ = selection;
        events_ = events;
    }

    // Pushes the record of the creation of an added world's group, selected by then (set by the
    // part that owns creation records).
    std::function<void(std::uint32_t group)> RecordAddedGroup;

    // "Save changes?" while the world has unsaved changes; true when the command may go on.
    bool AskToSaveChanges();

    // Commands: each reports its own errors.
    void mnuSave_Click();
    void mnuSaveAs_Click();
    void mnuNew_Click();
    void mnuOpenFile_Click();
    void mnuAddWorld_Click();
    void mnuCloseFile_Click();
    void mnuMRU_Click(int index);
    void mnuExit_Click();
    void mnuHold_Click();
    void mnuFetch_Click();
    void mnuViewerMode_Click();

    std::string GetSaveAsFile();
    std::string GetOpenedFile();
    void LoadWorldWithOpenDialog();
    void AddWorldWithOpenDialog();
    void AddWorld(const std::string &file, const std::array<double, 3> &location);
    void FetchHeldWorld();

    // Writes the group to the path through a temporary folder beside it, under the locks of the
    // save (vxplatform/save_locks.h), taken first: while another save holds them, a box says what
    // the save waits for, with Cancel, at most vxp::save_lock_wait. True when the file and
    // everything saved with it reached their places; otherwise the old files are whole, the
    // failure has been reported (a box and an "Error:" log entry; none for Cancel), and the result
    // is false. A save asked for while one runs (from its box) does nothing and gives false.
    bool VornixEngineSave(const std::string &path, std::uint32_t group, int flags);
    // Whether a save runs (its box may be up): the commands that save, close or change the world
    // are off, or do nothing, till its end.
    bool Saving() const { return saving_; }
    void SaveWorld_PrePostProcessing(bool before);

    std::uint32_t AddedWorldGroup = 0;
    std::vector<std::uint32_t> DisabledGrpsArray;

private:
    // Where a save of a path goes: the name as given (`named`, in `folder`, links resolved), and the
    // file it stands for (`world_file`, in `file_folder`); `refusal` says why it cannot be saved.
    struct SavePlaces {
        std::string target, name, folder, named, world_file, file_folder, refusal;
    };
    static SavePlaces places_of(const std::string &path);
    // The save's locks: its file's and those of every folder it writes into, taken at once or in the
    // box that says what the save waits for. "" when held; else the reason, or "" with `cancelled`.
    std::string take_save_locks(const SavePlaces &places, vxp::save_locks &locks, bool &cancelled);
    // "" when everything reached its place, else the reason.
    std::string write_through_temporary_folder(const SavePlaces &places, std::uint32_t group, int flags,
                                               vxp::save_locks &locks);
    // Makes a new temporary folder in `folder`, after removing every earlier one there (under the
    // save's locks, which hold the folder, every other is a killed save's): its path, or "" (`failed`
    // then says which path and why).
    std::string make_temporary_folder(const std::string &folder, const vxp::save_locks &locks, std::string &failed);
    void remove_left_temporary_folders(const std::string &folder, const vxp::save_locks &locks);
    // The saved files into their places as one set (vxplatform/file_write.h), or none: the
    // pictures and the other folders' files into `folder` (the named path's), the files of a world
    // saved per group beside `world_file`, and the world file named `name` in place of
    // `world_file`. "" or the reason, naming the file.
    std::string put_saved_files_in_place(const std::string &temporary, const std::string &folder, const std::string &name,
                                         const std::string &world_file, vxp::save_locks &locks);
    // Which saved file goes where, and how (made before any file moves, by looking only); and its
    // carrying out: "" or the reason, naming the file, with every old file as it was.
    struct SavedSetPlan;
    static std::string plan_saved_set(const std::string &temporary, const std::vector<vxp::folder_entry> &entries,
                                      const std::string &folder, const std::string &name, const std::string &world_file,
                                      const std::set<std::string> &beside_world, SavedSetPlan &plan);
    // Puts the plan's files in place as the set `set`, which the caller prepared, under the save's
    // `locks`.
    std::string carry_out(const SavedSetPlan &plan, const std::string &folder, vxp::files_beside &set,
                          vxp::save_locks &locks);
    void remove_tree(const std::string &path);
    std::string sync_tree(const std::string &path);
    void report_save_failure(const std::string &path, const std::string &reason);
    void save_command();
    void save_as_command();
    bool load_and_remember(const std::string &file);

    ShellWorldState &world_;
    StatusServices &status_;
    MainFormView &view_;
    ActionUndoRedo_Stack &undo_;
    WorldLifeCycle &life_;
    FilesUi &ui_;
    MostRecentUsedFiles *recent_ = nullptr;
    SelectionState *selection_ = nullptr;
    DocumentEvents *events_ = nullptr;
    bool saving_ = false;
};

}  // namespace braxel
