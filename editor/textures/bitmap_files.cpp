/*
 * Builds the picture filter, runs the open dialog and packs several chosen paths into one string,
 * which SplitOpenedBitmapFiles takes apart again.
 */
#include "textures/bitmap_files.h"

#include "files/files_ui.h"
#include "locale/locale_resources.h"

namespace braxel {

std::string BitmapFileFilter() {
    return message(1) + "|*.bmp;*.jpg|Bitmaps *.bmp |*.bmp|JPEG Images *.jpg|*.jpg";
}

std::string GetOpenedBitmapFile(FilesUi &dialogs, bool MultipleSelect) {
    try {
        if (!MultipleSelect) return dialogs.open_dialog(BitmapFileFilter());
        std::string joined;
        for (const std::string &path : dialogs.open_dialog_multiple(BitmapFileFilter())) {
            if (path.empty()) continue;
            // NUL cannot occur in a file path, so it parts the names without any escaping.
            if (!joined.empty()) joined.push_back('\0');
            joined += path;
        }
        return joined;
    } catch (...) {
        // An error from the dialog ends here and looks to the caller like a cancel.
        return {};
    }
}

std::vector<std::string> SplitOpenedBitmapFiles(const std::string &result) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < result.size()) {
        std::size_t end = result.find('\0', start);
        if (end == std::string::npos) end = result.size();
        // Empty pieces are dropped, so doubled or trailing NULs add no path.
        if (end > start) out.push_back(result.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

}  // namespace braxel
