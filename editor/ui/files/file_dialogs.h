#pragma once
// The toolkit's file dialogs, shown with its pixmap cache turned off. A dialog makes its icons anew
// at every use and its header a new picture at every paint; the cache keeps a copy of each under a
// key made of the picture's own number, which no later paint asks for again, and its table of keys
// keeps every key even once the picture is gone: the memory the editor held grew by some 20 to 45
// KB at every File > Open. Without the cache the dialog draws its few small pictures at each paint.
#include <QString>
#include <QStringList>

class QWidget;

namespace braxel {

// Each starts in `start` (a folder, or a file chosen in its folder), offers the filters of `filter`
// ("description (patterns)" lines joined by ";;") and gives what was chosen: nothing when the
// dialog is cancelled. The dialog of one file takes one: several chosen at once are refused there.
QString open_file_dialog(QWidget *parent, const QString &start, const QString &filter);
QStringList open_files_dialog(QWidget *parent, const QString &start, const QString &filter);
// Asks nothing when the file chosen exists: the caller does.
QString save_file_dialog(QWidget *parent, const QString &start, const QString &filter);

}  // namespace braxel
