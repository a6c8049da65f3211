// The plug-ins' items in the File menu's Import and Export submenus.
#include <QAction>

#include "app/main_window.h"

namespace braxel {

void MainWindow::add_plugin_item(const std::string &menu_name, const std::string &caption, int plugin) {
    QMenu *submenu = menu(menu_name);
    if (!submenu) return;
    QAction *item = submenu->addAction(QString::fromStdString(caption));
    item->setObjectName(QString("%1(%2)").arg(QString::fromStdString(menu_name)).arg(submenu->actions().size() - 1));
    item->setData(QString::number(plugin));  // the tag: the plug-in's index
    bool import = menu_name == "mnuImportFile";
    MainForm *form = form_.get();
    QObject::connect(item, &QAction::triggered, item, [form, import, plugin] {
        if (import) form->mnuImport_Click(plugin);
        else form->mnuExport_Click(plugin);
    });
}

}  // namespace braxel
