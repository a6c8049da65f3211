#pragma once
// The file-system steps of a save, behind an interface so tests can make any step fail or stop
// the process there. Each returns 0 or an errno value.
#include <string>
#include <vector>

namespace braxel {

struct FolderEntry {
    std::string name;
    bool is_folder = false;       // a folder itself, not a link to one
    bool links_to_folder = false; // a symbolic link whose target is a folder
};

class FileSteps {
public:
    virtual ~FileSteps() = default;
    // `pattern` ends in XXXXXX, which is replaced by a unique text (mkdtemp).
    virtual int make_temp_folder(std::string &pattern) = 0;
    virtual int make_folder(const std::string &path) = 0;
    virtual int rename(const std::string &from, const std::string &to) = 0;
    // Makes a file's or a folder's content durable (fsync).
    virtual int sync(const std::string &path) = 0;
    // Removes a file or an empty folder.
    virtual int remove(const std::string &path) = 0;
    // The entries of a folder without "." and "..".
    virtual int list(const std::string &folder, std::vector<FolderEntry> &entries) = 0;
    // The path with its links and dots resolved, or "" when it cannot be resolved.
    virtual std::string real_path(const std::string &path) { return path; }
};

// The process's real file system.
FileSteps &posix_file_steps();

// The C-locale text of an errno value.
std::string error_text(int error);

}  // namespace braxel
