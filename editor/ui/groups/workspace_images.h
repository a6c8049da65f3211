#pragma once
// The workspace's image list (imgLstWorkSpace): the small pictures the workspace trees give their
// nodes, by key. The pictures are drawn here, 16 by 16 pixels.
#include <QIcon>
#include <QImage>

#include <string>
#include <vector>

namespace braxel {

// Every key of the list, in its order: the named pictures, then the list's further entries.
const std::vector<std::string> &workspace_image_keys();
// The picture of a key; an unknown key gives an empty icon.
QIcon workspace_image(const std::string &key);
QImage draw_workspace_image(const std::string &key);

}  // namespace braxel
