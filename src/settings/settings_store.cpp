// SPDX-License-Identifier: MIT
#include "settings/settings_store.h"

#include "settings/settings_file.h"
#include "settings/settings_ini.h"

#include <QStandardPaths>

namespace radixmill {

namespace {

const QString NoSettings =
    QStringLiteral("nothing in it can be read as settings; it is kept as it is");

bool holdsNoSettings(const ini::KeyScan& scan) {
    return !scan.anySettings && scan.strayBesidesMark;
}

} // namespace

QString FileSettingsStore::fileOf(const QString& application) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + application + QStringLiteral(".conf");
}

QString FileSettingsStore::read(const QString& application, const QString& section,
                                const QString& key, const QString& fallback) const {
    const QString path = fileOf(application);
    QString problem;
    try {
        const std::optional<QByteArray> file = ReadSettingsFile(path);
        if (!file)
            return fallback;
        const ini::KeyScan scan = ini::ScanForKey(*file, section, key);
        if (holdsNoSettings(scan))
            problem = NoSettings;
        if (scan.valueBegin)
            return ini::DecodeValue(QByteArrayView(*file).sliced(*scan.valueBegin,
                                                                 scan.valueEnd - *scan.valueBegin))
                .text.value_or(fallback);
    } catch (const SettingsFileError& error) {
        problem = QString::fromLocal8Bit(error.what());
    }
    if (!problem.isEmpty() && readProblem_.isEmpty())
        readProblem_ = QStringLiteral("The settings could not be read from %1: %2")
                           .arg(QuotedName(path), problem);
    return fallback;
}

QString FileSettingsStore::takeReadProblem() {
    if (readProblemTold_)
        return {};
    readProblemTold_ = !readProblem_.isEmpty();
    return readProblem_;
}

void FileSettingsStore::write(const QString& application, const QString& section,
                              const QString& key, const QString& value) {
    const QString path = fileOf(application);
    try {
        const QByteArray file = ReadSettingsFile(path).value_or(QByteArray());
        const ini::KeyScan scan = ini::ScanForKey(file, section, key);
        if (holdsNoSettings(scan))
            throw SettingsWriteError(path, NoSettings);
        QByteArray encoded;
        ini::AppendEncodedValue(encoded, value);
        // Rewriting a file with what it holds changes nothing.
        if (scan.valueBegin && QByteArrayView(file).sliced(
                                   *scan.valueBegin, scan.valueEnd - *scan.valueBegin) == encoded)
            return;
        const ini::EditedFile edited = ini::WithValue(file, scan, key, std::move(encoded));
        ReplaceSettingsFile(path, {edited.before, edited.middle, edited.after});
    } catch (const SettingsFileError& error) {
        throw SettingsWriteError(path, QString::fromLocal8Bit(error.what()));
    }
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
