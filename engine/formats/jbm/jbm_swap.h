#pragma once
// The .bmp_swap cache of a loaded image, beside the picture it was made from (name.bmp_swap):
// int version 1; int low 32 bits of the source's modification time; int 32 (level palettes); a
// 256-byte image record whose pointers are byte offsets in the file; the name (NUL-terminated, at
// offset 268); the data; 32 level palettes of n 16-bit values; the rgb palette (n x 3). All
// little-endian. Size: 269 + name length + data size + 67 n.
//
// The time the cache holds is in whole seconds, and a copy keeps it (cp -p, tar, rsync -t): it
// cannot tell two files apart. The cache's own modification time therefore holds the change time
// of the file it was made from, which no copy can set (any write, rename or new file gives a file
// the system's time of that moment), and a cache is used only while the two are equal.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/files/file_identity.h"
#include "formats/jbm/jbm_info.h"

constexpr int jbm_swap_version = 1;
constexpr std::size_t jbm_swap_header_size = 12;
constexpr std::size_t jbm_swap_record_size = 256;
constexpr std::size_t jbm_swap_name_offset = jbm_swap_header_size + jbm_swap_record_size;  // 268

// The files a cache is made from (the picture; for a .jbm its .clr as well), each as it lay when
// taken.
class jbm_swap_sources {
public:
    // Takes the file as it lies now; taken before it is read, it is the file whose bytes are read.
    // False (and nothing will be stamped for the sources) when it cannot be looked at.
    bool take(const std::string &path);
    // At least one file, each taken.
    bool usable() const { return !files_.empty() && !failed_; }
    // The latest change time among the files: what the cache's modification time holds.
    timespec stamp() const;
    // Whether every file still lies as it was taken.
    bool unchanged() const;

private:
    struct taken {
        std::string path;
        file_identity file;
    };
    std::vector<taken> files_;
    bool failed_ = false;
};

// The cache's path for a picture path: the path without extension + ".bmp_swap".
std::string jbm_swap_path(const std::string &picture_path);

// The bytes of the cache of an image (with a palette); false when the image is incomplete.
bool jbm_swap_build(const jbm_info *info, long long file_time, std::vector<unsigned char> &out);
// Writes the cache of the image to swap_path (temporary file, then rename). 0, or -1 when the file
// cannot be created ("write_jbm_swap_file: ...").
int write_jbm_swap_file(const jbm_info *info, long long file_time, const char *swap_path);
// Writes the cache's bytes to swap_path (a temporary file, its modification time set to the
// sources' stamp, then renamed in). A cache whose sources changed while it was made, or within the
// very tick of the file system's clock in which it is written (a file changed again in that tick
// would get the same change time), is dated so that it stands for no file. 0; -1 when nothing was
// put in place (reported, but for a name held by something not a plain file, which is passed by).
int jbm_swap_write_for(const std::string &swap_path, const std::vector<unsigned char> &bytes,
                       const jbm_swap_sources &sources);
// Loads the cache at swap_path when its modification time stands for the sources as they lie now;
// false (bytes empty) otherwise.
bool jbm_swap_load_for(const std::string &swap_path, const jbm_swap_sources &sources,
                       std::vector<unsigned char> &bytes);
// Takes a cache from bytes: 0 and *info filled (name as stored, upper-cased) when it is version 1,
// holds the given file time (low 32 bits) and transparent index, and every offset, size and value
// checks out; else -1 and *info empty. No report: a stale or bad cache is not an error.
int jbm_swap_from_memory(jbm_info *info, const unsigned char *bytes, std::size_t size, long long file_time,
                         int transparent_index);
