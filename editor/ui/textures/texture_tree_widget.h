#pragma once
// The textures tree's widget (trwTextures): clicks select and show a node, the right button
// opens the menu, collapsing and expanding change the folders' pictures; labels are not edited.
#include <functional>

#include "ui/groups/keyed_tree_widget.h"

namespace braxel {

class TextureTree;

class TextureTreeWidget : public KeyedTreeWidget {
    Q_OBJECT
public:
    TextureTreeWidget(QWidget *parent, std::function<TextureTree *()> logic);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void clicked(QTreeWidgetItem *item);
    std::function<TextureTree *()> logic_;
};

}  // namespace braxel
