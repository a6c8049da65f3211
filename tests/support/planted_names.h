#pragma once
// What another account that may write in a log's folder can put where a log file is opened: a
// link to one of the designer's files, a link to where no file is yet, a fifo, a folder, a file of
// its own, a second name of the designer's file. Tests plant one and check afterwards that what
// it points at is as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace vxtest {

enum class planted { link, dangling_link, fifo, unread_fifo, folder, other_owner, hard_link };

struct planted_kind {
    planted kind;
    const char *label;
    bool may_hang;  // a program that waits on it never returns: only for a child that a timer ends
};

inline const std::vector<planted_kind> &planted_kinds() {
    static const std::vector<planted_kind> kinds = {
        {planted::link, "a link to the designer's file", false},
        {planted::dangling_link, "a link to where no file is", false},
        {planted::fifo, "a fifo that another program reads", false},
        {planted::unread_fifo, "a fifo that nobody reads", true},
        {planted::folder, "a folder", false},
        {planted::other_owner, "a file of another owner", false},
        {planted::hard_link, "a second name of the designer's file", false},
    };
    return kinds;
}

// A file of another owner can only be made by root.
inline bool can_plant(planted kind) { return kind != planted::other_owner || geteuid() == 0; }

// One name planted at `path`; `victim` is the designer's file it may point at (made here, holding
// its own name), `missing` where a dangling link points.
class planted_name {
public:
    planted_name(planted kind, const std::string &path, const std::string &victim)
        : kind_(kind), path_(path), victim_(victim), missing_(victim + ".missing") {
        namespace fs = std::filesystem;
        write_file(victim_, victim_text());
        switch (kind) {
        case planted::link: fs::create_symlink(victim_, path_); break;
        case planted::dangling_link: fs::create_symlink(missing_, path_); break;
        case planted::fifo:
            mkfifo(path_.c_str(), 0666);
            reader_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
            break;
        case planted::unread_fifo: mkfifo(path_.c_str(), 0666); break;
        case planted::folder: fs::create_directory(path_); break;
        case planted::other_owner:
            write_file(path_, victim_text());
            if (chown(path_.c_str(), 65534, 65534) != 0) fs::remove(path_);
            break;
        case planted::hard_link: fs::create_hard_link(victim_, path_); break;
        }
    }

    ~planted_name() {
        if (reader_ >= 0) ::close(reader_);
    }
    planted_name(const planted_name &) = delete;
    planted_name &operator=(const planted_name &) = delete;

    // "" while everything is as it was planted, else what changed.
    std::string changed() const {
        namespace fs = std::filesystem;
        std::error_code ec;
        if (read_file(victim_) != victim_text()) return "the designer's file was written";
        if (fs::exists(missing_, ec)) return "a file was made where the dangling link points";
        const fs::file_status st = fs::symlink_status(path_, ec);
        switch (kind_) {
        case planted::link:
        case planted::dangling_link: return fs::is_symlink(st) ? "" : "the link is gone";
        case planted::fifo: {
            char byte;
            if (::read(reader_, &byte, 1) > 0) return "the fifo was written";
            return fs::is_fifo(st) ? "" : "the fifo is gone";
        }
        case planted::unread_fifo: return fs::is_fifo(st) ? "" : "the fifo is gone";
        case planted::folder: return fs::is_directory(st) && fs::is_empty(path_, ec) ? "" : "the folder changed";
        case planted::other_owner: return read_file(path_) == victim_text() ? "" : "the other owner's file was written";
        case planted::hard_link: return "";
        }
        return "";
    }

private:
    std::string victim_text() const { return "the designer's own " + victim_ + "\n"; }
    static void write_file(const std::string &path, const std::string &text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    planted kind_;
    std::string path_, victim_, missing_;
    int reader_ = -1;
};

}  // namespace vxtest
