#pragma once
// File and folder helpers. Every path may use "\" or "/" between folders.
#include <cstddef>
#include <cstdio>
#include <sys/stat.h>
#include <string>
#include <vector>

#include "vxplatform/file_replace.h"
#include "vxplatform/file_write.h"
#include "vxplatform/save_locks.h"

// The path as the file system takes it: "\" separates folders as "/" does.
std::string native_path(const char *path);

// Reads the whole file into a new j_alloc buffer of size + 1 that ends with a NUL. 0, or -1 for a
// missing or empty file or a failed read (then *buffer is NULL and *size 0).
int load_file_to_memory(const char *path, char **buffer, std::size_t *size);
// Writes the buffer as the whole new content of the file. The bytes go to a temporary file in the
// same folder, which then replaces the target: a failed write leaves the old file as it was. A
// save of its own: it takes the locks of the file's save first (vxplatform/save_locks.h), waiting
// at most vxp::save_lock_wait for another save that holds them; with `locks`, a write of a save
// that holds them (the engine's save of a world, writing its pictures). 0, or -1 (reported,
// naming the file and the reason; errno set) on failure.
int save_memory_to_file(const char *path, const void *buffer, std::size_t size);
int save_memory_to_file(const char *path, const void *buffer, std::size_t size, const vxp::save_locks &locks);
// The same where no file of that name is there: the file goes in only under a free name (a
// file of that name there, or put there meanwhile, stays). 0 written, 1 a file of that name is
// there (nothing written), -1 (reported, errno set) on failure.
int save_memory_to_new_file(const char *path, const void *buffer, std::size_t size);
// Files that go in together: each written whole beside its target, then all put in place of their
// targets as one set (the others beside the first, as save_memory_to_file names it), or none. 0,
// or -1 (reported, errno set) with every target as it was. `written`, where given, gets the file
// as it was written (fstat of its descriptor at its close), before it goes in.
struct memory_to_file {
    const char *path;
    const void *bytes;
    std::size_t size;
    struct stat *written = nullptr;
};
int save_memories_to_files(const std::vector<memory_to_file> &files);
int save_memories_to_files(const std::vector<memory_to_file> &files, const vxp::save_locks &locks);
// A side file a load places beside a user's file for its later loads (a picture's cache, a JPEG's
// BMP, a default filter file): written to a temporary file beside it with the mode of the file it
// replaces (of a new file where none) and renamed in (`only_new`: only under a free name, and a
// file of that name there stays), without a save's locks and without syncing its folder; the file
// itself is synced first only when `synced` (one a later load takes as it finds it). What earlier
// saves of such files left in the folder is settled before, under the folder's lock taken without
// waiting (a save that holds it, of this process or another, keeps its files, and the sweep waits
// for a later load): once per folder while a load's listings live (find_file.h), else each time.
// 0 written, 1 a file of that name is there (only_new), -1 (reported, errno set) with the target
// as it was.
int save_side_file(const char *path, const void *buffer, std::size_t size, bool only_new, bool synced);
// The same with the file's content given by `write` (which may also set the temporary file's
// times before it goes in).
int save_side_file_with(const char *path, const vxp::file_writer &write, bool only_new, bool synced);
class made_files;
// Files written whole beside their targets (each to a temporary file of its own, with its
// target's mode, synced and closed; for a target that is a link, beside the file it names, which
// it replaces) but not put in place, under the locks of the save `made` records: each is given to
// `made` as a replacement of its target, to go in with the save's main file
// (save_memory_to_file_with, or a set of the caller's own). What earlier saves of the targets left
// is settled first. 0, or -1 (reported, errno set) with nothing left beside the targets.
int write_memories_beside(const std::vector<memory_to_file> &files, made_files &made);
// save_memory_to_file under the locks of the save `with` records, with the replacements it holds
// going in together with the file as one set, or none of them. Their temporary files are gone
// however it ends.
int save_memory_to_file_with(const char *path, const void *buffer, std::size_t size, made_files &with);
// Files of a folder of the caller's own (a save's, that nothing else writes in nor reads before its
// owner syncs the files together and puts them in place, or removes the folder when the save
// fails): they go in together, without the locks and the sweep that guard a user's file and
// without a sync of their own; a file new there is written straight under its name, with the mode
// of a new file (as is every file there). Every step is still checked. 0, or -1 (reported, errno
// set) with the names free again.
int save_memories_to_own_folder(const std::vector<memory_to_file> &files);
// Writes to an open file; a short write is reported and gives -1.
int mem2file(std::FILE *file, const void *buffer, std::size_t size);
// The file's modification time in seconds since the epoch, -1 when it cannot be read.
long long get_file_modification_time(const char *path);
// 1 when the file (not a folder) can be opened for reading, else 0.
int file_exists(const char *path);
// Files (not folders) in the folder whose extension matches the pattern's without case; a NULL
// pattern, or one whose extension is empty or "*", matches every file. -1 for a folder path over
// 900 characters.
int count_files_matching(const char *folder, const char *pattern);
// The same walk, names in sorted order: stores an engine-owned full path (folder/name) of each
// match into the next of `capacity` fields; the number stored (-1 as above).
int list_files_matching(char **fields, int capacity, const char *folder, const char *pattern);

// 0 on success, -1 on failure.
int j_delete_file(const char *path);
// Overwrites an existing target, as save_memory_to_file does (a save of its own, or one of `locks`).
int j_copy_file(const char *from, const char *to);
int j_copy_file(const char *from, const char *to, const vxp::save_locks &locks);
int j_create_directory(const char *path);
