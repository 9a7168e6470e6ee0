// SPDX-License-Identifier: MIT
#include "app/settings_store.h"

#include <cstdio>
#include <QSettings>

namespace radixmill {

namespace {
QString keyPath(const QString& section, const QString& key) {
    return section + QLatin1Char('/') + key;
}
} // namespace

QString QtSettingsStore::read(const QString& application, const QString& section,
                              const QString& key, const QString& fallback) const {
    const QSettings settings(QSettings::UserScope, application);
    const QVariant value = settings.value(keyPath(section, key));
    if (!value.isValid())
        return fallback;
    // A value written by hand as a bare list ("a, b") comes back as one;
    // join it back into the text it was.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

namespace {
// Stores one value and says how the store's file fared.
QSettings::Status store(const QString& application, const QString& section, const QString& key,
                        const QString& value, QString& fileName) {
    QSettings settings(QSettings::UserScope, application);
    settings.setValue(keyPath(section, key), value);
    settings.sync();
    fileName = settings.fileName();
    return settings.status();
}
} // namespace

namespace {
// True when the file, read cleanly, holds the value already as this text.
bool holds(const QString& application, const QString& section, const QString& key,
           const QString& value) {
    const QSettings settings(QSettings::UserScope, application);
    if (settings.status() != QSettings::NoError)
        return false;
    const QVariant stored = settings.value(keyPath(section, key));
    return stored.typeId() == QMetaType::QString && stored.toString() == value;
}
} // namespace

void QtSettingsStore::write(const QString& application, const QString& section, const QString& key,
                            const QString& value) {
    // Rewriting a file with what it holds changes nothing, and Qt's writer
    // encodes every character on its own: a number list of a million
    // entries, restored at start-up and saved unchanged at the close, would
    // take it almost half a second.
    if (holds(application, section, key, value))
        return;
    QString fileName;
    QSettings::Status status = store(application, section, key, value, fileName);
    if (status == QSettings::FormatError) {
        // The file held lines that are not settings. That is no failure of
        // this write, but the status that says so hides whether the value
        // reached the file; the file is clean once it has been rewritten, so
        // a second write tells.
        if (!toldOfUnreadableLines_) {
            toldOfUnreadableLines_ = true;
            std::fprintf(stderr,
                         "Radixmill: the settings file %s has lines that are not settings; "
                         "they are left out when it is saved.\n",
                         qPrintable(fileName));
        }
        status = store(application, section, key, value, fileName);
    }
    if (status != QSettings::NoError)
        throw SettingsWriteError();
}

namespace {
QString memoryKey(const QString& application, const QString& section, const QString& key) {
    return application + QLatin1Char('\n') + section + QLatin1Char('\n') + key;
}
} // namespace

QString MemorySettingsStore::read(const QString& application, const QString& section,
                                  const QString& key, const QString& fallback) const {
    return values_.value(memoryKey(application, section, key), fallback);
}

void MemorySettingsStore::write(const QString& application, const QString& section,
                                const QString& key, const QString& value) {
    values_.insert(memoryKey(application, section, key), value);
}

QString ReadSetting(const SettingsStore& store, const QString& key, const QString& fallback) {
    return store.read(SettingsApplication, SettingsSection, key, fallback);
}

void WriteSetting(SettingsStore& store, const QString& key, const QString& value) {
    store.write(SettingsApplication, SettingsSection, key, value);
}

} // namespace radixmill
