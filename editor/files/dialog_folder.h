#pragma once
// The folder the editor's file dialogs open in. They share it, as the one dialog control they
// stand for kept what its last use left: the user's home at first, then the folder of the last
// file chosen. A file name given to a dialog opens in its own folder when it has one.
#include <string>

namespace braxel {

class DialogFolder {
public:
    explicit DialogFolder(std::string home) : folder_(std::move(home)) {}

    // What a dialog starts with: the shared folder, or the given file in it; a file with a folder
    // of its own (an absolute path) as it is.
    std::string start(const std::string &file_name = "") const;
    // A file was chosen (an empty path, a cancelled dialog, changes nothing).
    void chosen(const std::string &path);
    const std::string &folder() const { return folder_; }

private:
    std::string folder_;
};

}  // namespace braxel
