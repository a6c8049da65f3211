#pragma once
// The template dialog of a new world: the list of templates with OK and Cancel. Enter or a double
// click chooses the selected entry, Esc or the close box cancels.
#include <QDialog>
#include <QListWidget>
#include <QPushButton>

#include <functional>
#include <vector>

#include "files/templates.h"

namespace braxel {

class TemplateDialog : public QDialog {
    Q_OBJECT
public:
    TemplateDialog(const std::string &folder, WorldLifeCycle &life, QWidget *parent = nullptr);

    QListWidget *list() const { return list_; }
    const std::vector<TemplateEntry> &entries() const { return entries_; }
    void choose();  // the OK button
    // All viewports zoomed to the extents once the choice is made (none: no zoom).
    std::function<void()> ZoomAll;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    WorldLifeCycle &life_;
    std::vector<TemplateEntry> entries_;
    QListWidget *list_ = nullptr;
};

}  // namespace braxel
