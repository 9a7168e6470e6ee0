#include "app/settings_store.h"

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

void QtSettingsStore::write(const QString& application, const QString& section, const QString& key,
                            const QString& value) {
    QSettings settings(QSettings::UserScope, application);
    settings.setValue(keyPath(section, key), value);
    settings.sync();
    if (settings.status() != QSettings::NoError)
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
