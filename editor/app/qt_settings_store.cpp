#include "app/qt_settings_store.h"

#include <vxplatform/folders.h>

#include <QSettings>
#include <QStringList>

#include <cstdlib>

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

}  // namespace

std::string QtSettingsStore::get(const std::string &section, const std::string &key, const std::string &fallback) {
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
    QSettings s(QString::fromStdString(file_), QSettings::IniFormat);
    s.beginGroup(stored_group(s, QString::fromStdString(section)));
    s.setValue(stored_key(s, QString::fromStdString(key)), QString::fromStdString(value));
    s.endGroup();
    s.sync();
    if (s.status() != QSettings::NoError) raise_error(75, "Path/File access error: " + file_);
}

std::string default_settings_file() {
    const char *config = std::getenv("XDG_CONFIG_HOME");
    std::string home = vxp::home_folder();
    std::string base = (config && *config) ? config : (home.empty() ? std::string(".") : home) + "/.config";
    return base + "/braxel/Braxel 2.0.ini";
}

}  // namespace braxel
