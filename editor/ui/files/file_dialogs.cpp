#include "ui/files/file_dialogs.h"

#include <QFileDialog>
#include <QPixmapCache>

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

}  // namespace

QString open_file_dialog(QWidget *parent, const QString &start, const QString &filter) {
    PixmapCacheOff off;
    return QFileDialog::getOpenFileName(parent, QString(), start, filter);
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
