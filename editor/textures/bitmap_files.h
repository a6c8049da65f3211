#pragma once
// The open dialog for bitmap files (BMP and JPEG), as the texture commands, the camera
// backgrounds and the displace deformer ask for a picture.
#include <string>
#include <vector>

namespace braxel {

class FilesUi;

// The filter of the dialog: every supported picture, then BMP, then JPEG.
std::string BitmapFileFilter();

// The chosen file's full path; "" when the user cancelled or anything failed (never an error).
// With `MultipleSelect` several files may be chosen: the paths come back joined by NUL
// characters, the one path alone when one file is chosen.
std::string GetOpenedBitmapFile(FilesUi &dialogs, bool MultipleSelect);

// The paths of a result of GetOpenedBitmapFile, one per chosen file.
std::vector<std::string> SplitOpenedBitmapFiles(const std::string &result);

}  // namespace braxel
