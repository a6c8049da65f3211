/*
 * Works out where a file dialog opens and remembers the folder of the last chosen file.
 */
#include "files/dialog_folder.h"

#include <filesystem>

namespace braxel {

std::string DialogFolder::start(const std::string &file_name) const {
    if (file_name.empty()) return folder_;
    std::filesystem::path file(file_name);
    if (file.is_absolute()) return file_name;
    return (std::filesystem::path(folder_) / file).string();
}

void DialogFolder::chosen(const std::string &path) {
    if (path.empty()) return;
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has no parent folder, so the remembered one stays.
    if (!folder.empty()) folder_ = folder.string();
}

}  // namespace braxel
