#pragma once
// Writing bitmaps to files: BMP, JPEG (made from the BMP picture) and .jbm with its .clr palette.
// The bitmap in memory is never changed by a save: the files are made from copies of its pixels
// and palette. Every file is written to a temporary file in its folder and renamed into place; an
// existing .bmp or .jpg of the same name is never overwritten (a .jbm pair is replaced).
#include <cstdint>
#include <ctime>
#include <sys/stat.h>
#include <sys/types.h>
#include <string>
#include <vector>

#include "core/files/find_file.h"
#include "core/files/made_files.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "vxplatform/file_replace.h"

struct group;

// Save flags read here.
enum bitmap_save_flag : int {
    SAVE_ONLY_FLAGGED_USERS = 0x1,  // only animations and backgrounds whose save flag is set count
    SAVE_JPEG = 0x4,                // name.jpg; name.bmp goes again unless SAVE_BMP
    SAVE_BMP = 0x8,
    SAVE_JBM = 0x10,                // name.jbm and name.clr
    SAVE_ONLY_GROUP_BITMAPS = 0x40,
    SAVE_JPEG_UNLESS_TRANSPARENT = 0x200,  // per bitmap: JPEG only when opaque, else BMP (or .jbm)
};

// What one save did.
struct bitmap_save_result {
    int failed = 0;   // a file step failed (reported)
    int written = 0;  // files written by this save
    int kept = 0;     // files not written because one of that name was there
    vxp::file_replace::failure failure;  // the step, file and reason of the failure
    // When set, given every file made where none was, and every file is written under the locks
    // of its save (a world's); else each file is a save of its own.
    made_files *made = nullptr;
    // With `made`: a .jbm pair that replaces an older one (plain files, or links to them) is
    // written beside it (beside the file a link names) and given to `made` as replacements, to go
    // in with the save's main file; else it goes in at once.
    bool pairs_with_main_file = false;
    // When set, the names in the folder saved into, kept up to date by the save: the folder is not
    // listed again for every file (a save of many bitmaps into one folder gives the same one).
    folder_names *names = nullptr;
    // A save for placing (pictures_for_placing): the folder is the save's own, and every file goes
    // in as save_memories_to_own_folder puts it; the JPEG goes first. The file of it a load reads,
    // as written (fstat of its descriptor at its close).
    bool for_placing = false;
    struct stat placed_file {};
};

// Writes the files of one bitmap into `folder` (empty: the current folder) named by `title` (NULL:
// the bitmap's file title), with the transparent colour's filter file beside a JPEG. 0, or -1 when
// a file could not be written: the files after it are not written.
int engine_save_bitmaps(const bitmap_texture *bitmap, const char *folder, int flags, const char *title = nullptr,
                        bitmap_save_result *result = nullptr);
// A save whose files its caller puts in place afterwards: the engine writes them into a folder of
// the caller's own (nothing else writes there), and the caller syncs them and moves the set in
// place of the world file `placed_as` and its set. Given to engine_save_used_bitmaps, it makes the
// save work for the folder its pictures will lie in, the one beside `placed_as`: a bitmap of which a
// file of its title there still holds it as it is (bitmap_file_marks.h) is not written, and that
// file stays; any other is written in the kinds the flags ask for and in every picture kind (BMP,
// JPEG) of which that folder has a file of its title, so that each of those files is replaced and
// a load finds the new picture whichever it reads. The files are written without a sync each.
struct pictures_for_placing {
    std::string placed_as;  // as native_path gives it
    // What the save wrote: for each bitmap, the file of it a load reads, where it will lie, and its
    // size and time as written (which its rename into place, or a copy that keeps its time, keep).
    struct picture {
        vornix_handle bitmap;
        std::string file;
        std::uint64_t fingerprint;
        off_t size;
        timespec modified;
    };
    std::vector<picture> written;
};

// Writes every bitmap that the group (NULL: the world) uses, or that an animation uses, into the
// folder of `path` (its "bitmaps" sub-folder, made if missing, when into_bitmaps_folder is 1), under
// the locks of the world's save that `made` records. The world saves call it before they put the
// world file in place: 0, with the files (and folder) it made where none was given to `made`, to
// be taken back when the world file then fails, and the .jbm pairs that replace older ones given to
// it as replacements, to go in with the world file (but for a save for placing, `placing`, whose
// pairs go in at once); or -1 when the folder cannot be made or a file of a picture fails:
// reported last, naming the file and the reason, and everything it made taken back.
int engine_save_used_bitmaps(const group *g, const char *path, int flags, int into_bitmaps_folder, made_files &made,
                             pictures_for_placing *placing = nullptr);
// The folders such a save writes into, for the locks of the world's save: the pictures' folder,
// and where a .jbm or .clr there that is a link leads (a pair replaces the file its name leads to).
std::vector<std::string> used_bitmaps_folders(const char *path, int flags, int into_bitmaps_folder);
// The caller put the files of the save for placing in place of its `placed_as`: the pictures it
// wrote mark their bitmaps as held by the files beside it.
void pictures_placed(const pictures_for_placing &placing);

// The palette and pixels that the files of a bitmap hold: the transparent colour, when there is one,
// takes a palette entry of its own at the transparent index (never more than 256 entries, no opaque
// pixel on it). Exposed for the tests.
struct bitmap_file_image {
    int width = 0, height = 0;
    int count = 0;                   // palette entries
    unsigned char rgb[256 * 3] = {};  // r, g, b
    unsigned char *pixels = nullptr;  // width x height, top row first; owned (j_alloc)
};
// 0, or -1 (no pixels, no memory). Free with bitmap_file_image_free.
int bitmap_file_image_make(const bitmap_texture *bitmap, bitmap_file_image *out);
// The same for one image (a bitmap's own or one of its mipmap levels).
int jbm_file_image_make(const jbm_info &image, bitmap_file_image *out);
void bitmap_file_image_free(bitmap_file_image *image);

// Writes the image as an 8-bit BMP at `path` through a temporary file renamed over it: a file of that
// name is replaced (only for files the engine keeps for itself, never a user's picture). 0, or -1
// (reported).
int jbm_write_bmp_file(const jbm_info &image, const char *path);

// Saves the bitmap as file_name asks (extension jpg: a JPEG; jbm: .jbm and .clr; any other: a .bmp;
// NULL or empty: <file title>.bmp in the current folder). 1 when the file was written; -1 when it
// was not (a file of that name was kept, or a step failed; reported under `caller`).
int bitmap_save_to_file(const char *caller, const bitmap_texture *bitmap, const char *file_name);
