#pragma once
// The pictures of the editor's buttons and workspace tabs, drawn here (as the tool cursors are):
// each shows the tool or command of its key ("Move", "Grid Snap", "Zoom Extents", "Light", ...).
// A key without a picture of its own gets an empty icon, so its button shows its text.
#include <QIcon>

#include <string>

namespace braxel {

QIcon tool_picture(const std::string &key);
// Whether a key has a picture of its own.
bool has_tool_picture(const std::string &key);

}  // namespace braxel
