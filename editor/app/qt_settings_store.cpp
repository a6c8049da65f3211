#include "app/qt_settings_store.h"

#include <vxplatform/file_write.h>
#include <vxplatform/folders.h>
#include <vxplatform/kept_files.h>

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "errors/run_error.h"

namespace braxel {
namespace {

// The stored spelling of a key that equals `key` without regard to case, or `key` itself.
QString stored_key(QSettings &s, const QString &key) {
    for (const QString &k : s.childKeys())
        if (k.compare(key, Qt::CaseInsensitive) == 0) return k;
    return key;
}

QString stored_group(QSettings &s, const QString &section) {
    for (const QString &g : s.childGroups())
        if (g.compare(section, Qt::CaseInsensitive) == 0) return g;
    return section;
}

// The whole of a file ("" for a missing one); false, with the reason, when it cannot be read.
bool read_whole(const QString &path, QByteArray &bytes, QString &why) {
    QFile file(path);
    bytes.clear();
    if (!file.exists()) return true;
    if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString();
        return false;
    }
    bytes = file.readAll();
    why = file.errorString();
    return file.error() == QFileDevice::NoError;
}

// Writes a new file of the scratch folder, every byte and the close looked at; false, with the
// system's reason, when it cannot.
bool write_whole(const QString &path, const QByteArray &bytes, QString &why) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    int error = fd < 0 ? errno : 0;
    for (qsizetype done = 0; !error && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
        if (n > 0) done += n;
        else if (errno != EINTR) error = errno;
    }
    if (fd >= 0 && ::close(fd) != 0 && !error) error = errno;
    why = QString::fromLocal8Bit(std::strerror(error));
    return error == 0;
}

// Whether two readings of settings hold the same keys with the same values.
bool same_settings(QSettings &a, QSettings &b) {
    const QStringList keys = a.allKeys();
    if (keys != b.allKeys()) return false;
    for (const QString &key : keys)
        if (a.value(key) != b.value(key)) return false;
    return true;
}

long long milliseconds_of(const struct stat &st) {
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

// QSettings keeps what it read of a file and reads it again only when the file's size or its time
// of change, in milliseconds, is not what it read; a file's time moves by the system's clock
// ticks, several milliseconds, so a version of the same size put in place within one tick would
// be taken for the one before. Each version is given a time later than the one it replaced.
void make_later_than(const std::string &file, const struct stat &replaced) {
    struct stat now;
    if (::stat(file.c_str(), &now) != 0 || milliseconds_of(now) > milliseconds_of(replaced)) return;
    const long long later = milliseconds_of(replaced) + 1;
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(later / 1000), static_cast<long>(later % 1000) * 1000000}};
    ::utimensat(AT_FDCWD, file.c_str(), times, 0);
}

// The lock of the settings file, which another process's change waits for: the locks of a save of
// the file (vxplatform/save_locks.h), taken waiting at most vxp::save_lock_wait and given to the
// settle and to the writer of the change, so that the file has one lock whoever writes it. Locks
// that cannot be had raise error 75 with the reason; those taken for a read only (`for_change`
// false) let the read go on unlocked instead, as do any where the file system takes no lock.
class SettingsLock {
public:
    explicit SettingsLock(const std::string &settings, bool for_change = true) : locks_(settings, {}) {
        vxp::file_replace::failure why;
        if (locks_.take(why) == 0 || !for_change || refused_by_file_system(why.error)) return;
        raise_error(75, "Path/File access error: " + vxp::file_replace::failure_text(why));
    }
    // The locks for the writer and the settle: null when none are held.
    const vxp::save_locks *held() const { return locks_.held() ? &locks_ : nullptr; }

private:
    static bool refused_by_file_system(int error) { return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS; }
    vxp::save_locks locks_;
};

}  // namespace

void QtSettingsStore::settle_once(const vxp::save_locks *held) {
    if (settled_) return;
    settled_ = true;
    vxp::settle_kept_file(file_, held);
}

std::string QtSettingsStore::get(const std::string &section, const std::string &key, const std::string &fallback) {
    if (!settled_) {
        // A read where no lock can be had (a folder this process may not write) goes on without it.
        SettingsLock lock(file_, false);
        settle_once(lock.held());
    }
    QSettings s(QString::fromStdString(file_), QSettings::IniFormat);
    s.beginGroup(stored_group(s, QString::fromStdString(section)));
    QString k = stored_key(s, QString::fromStdString(key));
    if (!s.contains(k)) return fallback;
    QVariant v = s.value(k);
    // A hand-edited value with commas reads back as a list: it is still one text.
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(", ").toStdString();
    return v.toString().toStdString();
}

void QtSettingsStore::set(const std::string &section, const std::string &key, const std::string &value) {
    // QSettings writes through a safe-save file whose last flush it does not look at: with too
    // little room it puts a cut file in place of the old one and reports no error. So it makes
    // the change in a copy in a scratch folder of its own; the bytes it wrote are read again
    // under another name (under the same one QSettings would answer from what it holds) and
    // compared with what it meant to write, and those bytes go in place of the file through the
    // platform's checked writer. A failure leaves the file as it was.
    const QString path = QString::fromStdString(file_);
    auto cannot = [&](const std::string &why) { raise_error(75, "Path/File access error: " + file_ + ": " + why); };
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(file_).parent_path(), ec);
    // Another process's change of the file waits for this one, as QSettings's own did.
    SettingsLock lock(file_);
    settle_once(lock.held());
    const QTemporaryDir scratch;
    if (!scratch.isValid()) cannot(scratch.errorString().toStdString());
    const QString copy = scratch.filePath("settings.ini"), read_again = scratch.filePath("read again.ini");
    QByteArray bytes;
    QString why;
    if (!read_whole(path, bytes, why) || !write_whole(copy, bytes, why)) cannot(why.toStdString());
    {
        QSettings changed(copy, QSettings::IniFormat);
        changed.beginGroup(stored_group(changed, QString::fromStdString(section)));
        changed.setValue(stored_key(changed, QString::fromStdString(key)), QString::fromStdString(value));
        changed.endGroup();
        changed.sync();
        if (changed.status() != QSettings::NoError) cannot("the settings cannot be written");
        if (!read_whole(copy, bytes, why) || !write_whole(read_again, bytes, why)) cannot(why.toStdString());
        QSettings written(read_again, QSettings::IniFormat);
        if (!same_settings(changed, written)) cannot("the settings cannot be written whole");
    }
    struct stat replaced {};
    const bool had_file = ::stat(file_.c_str(), &replaced) == 0;
    vxp::file_replace::failure failed;
    const std::string_view written(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (!(lock.held() ? vxp::replace_file_with(file_, written, *lock.held(), failed)
                      : vxp::replace_file_with(file_, written, failed)))
        raise_error(75, "Path/File access error: " + vxp::file_replace::failure_text(failed));
    if (had_file) make_later_than(file_, replaced);
}

std::string default_settings_file() {
    const char *config = std::getenv("XDG_CONFIG_HOME");
    std::string home = vxp::home_folder();
    std::string base = (config && *config) ? config : (home.empty() ? std::string(".") : home) + "/.config";
    return base + "/braxel/Braxel 2.0.ini";
}

}  // namespace braxel
