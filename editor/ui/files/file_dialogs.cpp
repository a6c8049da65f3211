#include "ui/files/file_dialogs.h"

#include <QFileDialog>
#include <QPixmapCache>

#include <string>

#include <vxplatform/messages.h>

namespace braxel {

namespace {

// Turning the cache off empties it: what the rest of the window kept there is drawn again at its
// next paint.
class PixmapCacheOff {
public:
    PixmapCacheOff() : limit_(QPixmapCache::cacheLimit()) { QPixmapCache::setCacheLimit(0); }
    ~PixmapCacheOff() { QPixmapCache::setCacheLimit(limit_); }
    PixmapCacheOff(const PixmapCacheOff &) = delete;
    PixmapCacheOff &operator=(const PixmapCacheOff &) = delete;

private:
    int limit_;
};

// The dialog of a command that reads one file. Its name box takes several quoted names (the list
// then selects each of them) although the command reads only the first: more than one is refused
// with a word, and the dialog stays up for the choice.
class OneFileDialog : public QFileDialog {
public:
    OneFileDialog(QWidget *parent, const QString &start, const QString &filter)
        : QFileDialog(parent, QString(), start, filter) {
        setFileMode(QFileDialog::ExistingFile);
    }

    void accept() override {
        const QStringList chosen = selectedFiles();
        if (chosen.size() > 1) {
            vxp::box_request box;
            box.text = std::to_string(chosen.size()) + " files are chosen; this command reads one file. Choose one.";
            box.icon = vxp::box_icon::information;
            vxp::show_box(box);
            return;
        }
        QFileDialog::accept();
    }
};

}  // namespace

QString open_file_dialog(QWidget *parent, const QString &start, const QString &filter) {
    PixmapCacheOff off;
    OneFileDialog dialog(parent, start, filter);
    if (dialog.exec() != QDialog::Accepted) return QString();
    return dialog.selectedFiles().value(0);
}

QStringList open_files_dialog(QWidget *parent, const QString &start, const QString &filter) {
    PixmapCacheOff off;
    return QFileDialog::getOpenFileNames(parent, QString(), start, filter);
}

QString save_file_dialog(QWidget *parent, const QString &start, const QString &filter) {
    PixmapCacheOff off;
    return QFileDialog::getSaveFileName(parent, QString(), start, filter, nullptr, QFileDialog::DontConfirmOverwrite);
}

}  // namespace braxel
