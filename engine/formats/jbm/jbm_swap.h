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
// the system's time of that moment), and a cache is used only while the two are equal. A file
// system that keeps no change time of its own (file_identity.h) gives the cache none either: its
// change time is its modification time. A cache is used only where its change time is later than
// the time it holds, so that there a cache never stands for any file.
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
// taken: opened, and looked at through its descriptor.
class jbm_swap_sources {
public:
    // Takes the file as it lies now and, given `bytes`, reads it whole through the same descriptor
    // (`uncached` as opened_file::read_all says): what is taken is the file whose bytes are read.
    // False when it cannot be opened or read. One that cannot, or that changed while it was read,
    // leaves the sources unusable: nothing will be stamped for them.
    bool take(const std::string &path, std::vector<unsigned char> *bytes = nullptr, bool uncached = false);
    // At least one file, each taken.
    bool usable() const { return !files_.empty() && !failed_; }
    // The latest change time among the files: what the cache's modification time holds.
    timespec stamp() const;
    // Whether every file still lies as it was taken.
    bool unchanged() const;
    // The first file taken (the picture) and that file as it lay; empty and unknown when none was.
    std::string first_path() const { return files_.empty() ? std::string() : files_.front().path; }
    file_identity first_file() const { return files_.empty() || failed_ ? file_identity{} : files_.front().file; }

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
// Writes the cache of the image made from `sources` to swap_path (a temporary file, its times set to
// the sources' stamp, then renamed in). A cache whose sources changed while it was made, or within
// the very tick of the file system's clock in which it is written (a file changed again in that
// tick would get the same change time), or whose file system did not keep the time set or keeps no
// change time of its own, is dated so that it stands for no file. 0; -1 when nothing was put in place
// ("write_jbm_swap_file: got an incomplete image\n" for an image without its palettes; a failed
// write is reported by the writer; a name held by something not a plain file is passed by).
int write_jbm_swap_file(const jbm_info *info, long long file_time, const char *swap_path,
                        const jbm_swap_sources &sources);
// Loads the cache at swap_path when its modification time stands for the sources as they lie now
// and its change time is later (it was dated where change times are kept); false (bytes empty)
// otherwise.
bool jbm_swap_load_for(const std::string &swap_path, const jbm_swap_sources &sources,
                       std::vector<unsigned char> &bytes);
// Takes a cache from bytes: 0 and *info filled (name as stored, upper-cased) when it is version 1,
// holds the given file time (low 32 bits) and transparent index, and every offset, size and value
// checks out; else -1 and *info empty. No report: a stale or bad cache is not an error.
int jbm_swap_from_memory(jbm_info *info, const unsigned char *bytes, std::size_t size, long long file_time,
                         int transparent_index);
