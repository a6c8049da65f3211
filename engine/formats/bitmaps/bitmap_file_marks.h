#pragma once
// The picture files that hold a bitmap as it is. When a bitmap's pixels are read from a file, or
// written to one by a save whose files went in, the file is marked with a fingerprint of what the
// bitmap's files hold at that moment (its size, pixels, drawn palette and transparent colour). A
// save into the folder of a marked file may leave that file as it is while the bitmap's
// fingerprint still equals the mark's: nothing was drawn into the pixels nor a palette colour
// changed since, by the editor or by a plug-in writing through the exports. Reads of the pixels
// change nothing. A duplicate (a resampled copy, a light map) starts without marks.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/file_identity.h"

struct bitmap_texture;

struct bitmap_file_mark {
    bitmap_file_mark *next;
    char *path;  // the file, its folder's links and dots resolved (j_alloc'd)
    std::uint64_t fingerprint;
    file_identity file;  // the file as it lay when read, or once put in place by a save
};

// The fingerprint of what the bitmap's files hold; the same bitmap gives the same value.
std::uint64_t bitmap_texture_fingerprint(const bitmap_texture *bitmap);
// Asks the processor to fetch what the fingerprint and the marks of `bitmap` read, ahead of them:
// a lit level's thousands of light maps lie scattered in memory, and a walk that takes them one by
// one otherwise waits for each in turn. Changes nothing.
void bitmap_texture_fetch_ahead(const bitmap_texture *bitmap);

// Marks `path` as holding the bitmap with the fingerprint given; `file` is that file as it lay when
// its bytes were read, or once the save put it in place. A mark of a file with the same title in the
// same folder (any picture kind) gives way to it; the oldest marks beyond a few go.
void bitmap_texture_mark_file(bitmap_texture *bitmap, const std::string &path, std::uint64_t fingerprint,
                              const file_identity &file);

// Whether files are still there as regular files, for a save that asks about many in one folder:
// the first few are looked up one by one, the rest in one listing of the folder (a lit level's
// save asks about thousands of light maps, and a lookup costs what a listing costs per dozens of
// names). Only for the span of one save, while nothing else writes in the folder.
class regular_files_there {
public:
    bool holds(const char *path);

private:
    std::string folder_;  // the folder of the names asked last
    int looked_up_ = 0;
    enum class listing { not_yet, done, failed } listing_ = listing::not_yet;
    // The listing: its names one after another, and a table of them open-addressed by each name's
    // hash (thousands of names, each otherwise a string and a node of their own).
    struct listed {
        std::uint32_t at = 0, length = 0;  // in names_; length 0: an empty slot
        unsigned char kind = 0;            // the listing's kind of entry
    };
    std::string names_;
    std::vector<listed> table_;
    void list_folder();
    const listed *find(std::string_view name) const;
};

// True when a marked file titled `title` (compared without case) lies in `folder` (a path whose
// links and dots are resolved, as real_folder_path gives it), is still there, and its mark's
// fingerprint equals `fingerprint`. `there`, when given, answers whether it is still there.
bool bitmap_texture_file_holds(const bitmap_texture *bitmap, const std::string &folder, const std::string &title,
                               std::uint64_t fingerprint, regular_files_there *there = nullptr);

// True when `path` (as real_file_path gives it) is marked as holding the bitmap with that
// fingerprint and still lies as it was when marked, on a file system whose change times (as its
// folder's probe told them) let that tell it from a file put in its place: the bitmap is that
// file's picture, as read or saved, not drawn into since, and the file was not replaced from
// outside since. (A save's rule, bitmap_texture_file_holds, does not look at the file: one changed
// outside the editor is kept until the designer updates the texture from it.)
bool bitmap_texture_file_marked(const bitmap_texture *bitmap, const std::string &path, std::uint64_t fingerprint,
                                change_times file_system);

// Frees the marks (with the bitmap).
void bitmap_file_marks_free(bitmap_texture *bitmap);

// The folder with its links and dots resolved; the path as given (with "/" separators) when it
// cannot be resolved (a folder not made yet).
std::string real_folder_path(const std::string &folder);
// The file's path with its folder resolved so.
std::string real_file_path(const std::string &path);
