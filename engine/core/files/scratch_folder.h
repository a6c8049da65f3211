#pragma once
// The engine's private scratch folder for intermediate files (converted pictures, copies of files
// in folders it cannot write): made with mkdtemp on first use under $TMPDIR (else /tmp), removed
// with everything in it when the engine closes. Never the log folder, never beside user files.
#include <string>

// The folder's path; empty when it cannot be made (reported).
const std::string &scratch_folder();
// A fresh empty folder inside the scratch folder (for the files of one piece of work, which keep
// their own names there); empty when it cannot be made.
std::string make_scratch_subfolder();
// Whether the path names something inside the scratch folder (as the engine names its files there:
// the folder's path, a separator, the rest). False while there is no scratch folder.
bool in_scratch_folder(const std::string &path);
// Removes a folder and everything in it; false when something stayed.
bool remove_folder_tree(const std::string &path);
// Removes the scratch folder (at engine close); the next use makes a new one.
void remove_scratch_folder();
