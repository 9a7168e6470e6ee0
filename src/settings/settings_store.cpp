// SPDX-License-Identifier: MIT
#include "settings/settings_store.h"

#include "settings/settings_file.h"
#include "settings/settings_ini.h"

#include <array>
#include <QStandardPaths>
#include <utility>

namespace radixmill {

// Holds the whole value once: the value read with an empty fallback is cut into pieces at
// `boundary` by TextPieces, and an absent key or an empty value gives no pieces at all.
std::unique_ptr<ValuePieces> SettingsStore::readPieces(const QString& application,
                                                       const QString& section, const QString& key,
                                                       char16_t boundary) const {
    return std::make_unique<TextPieces>(read(application, section, key, QString()), boundary);
}

// Gathers every piece into one string and stores it with a single write(), so a store that cannot
// stream still keeps a long value; the events callback is never called here.
void SettingsStore::writePieces(const QString& application, const QString& section,
                                const QString& key, ini::ValueEncoder::Form form,
                                const NextPieces& next, const std::function<void()>&) {
    QString value;
    std::array<ListText, 64> room;
    // `next` fills at most the 64 entries of `room` and returns how many it filled; zero or less
    // ends the value.
    for (qsizetype n; (n = next(room)) > 0;) {
        for (const ListText piece : std::span(room).first(std::size_t(n))) {
            piece.visit([&value](auto text) { value += text; });
            // With this form each piece gets its own semicolon, so pieces "1" and "2" are stored
            // as "1;2;".
            if (form.semicolonAfterEachPiece)
                value += u';';
        }
    }
    write(application, section, key, value);
}

QString FileSettingsStore::fileOf(const QString& application) {
    // For application "Quillmere" this gives Quillmere.conf in the generic configuration folder,
    // such as ~/.config/Quillmere.conf.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + application + QStringLiteral(".conf");
}

QString FileSettingsStore::read(const QString& application, const QString& section,
                                const QString& key, const QString& fallback) const {
    const QString path = fileOf(application);
    try {
        const std::optional<SettingsFileReader> file = SettingsFileReader::open(path);
        // A missing file is not a problem: the fallback is returned and nothing is noted.
        if (!file)
            return fallback;
        const ini::KeyScan scan = ScanSettingsFile(*file, section, key);
        // A file with nothing readable as settings is noted, but the key is still looked for.
        if (HoldsNoSettings(scan))
            noteReadProblem(path, QString::fromLatin1(NoSettingsReason));
        if (!scan.valueBegin)
            return fallback;
        QByteArray raw;
        file->readRange(*scan.valueBegin, scan.valueEnd, [&](QByteArrayView b) { raw += b; });
        // The raw bytes are decoded as one value; when they decode to no text, the fallback is
        // returned.
        return ini::DecodeValue(raw).text.value_or(fallback);
    } catch (const SettingsFileError& error) {
        noteReadProblem(path, QString::fromLocal8Bit(error.what()));
    }
    return fallback;
}

void FileSettingsStore::noteReadProblem(const QString& path, const QString& problem) const {
    // Only the first problem is kept, and later ones are dropped. The member is mutable so that
    // const reads can note a problem.
    if (readProblem_.isEmpty())
        readProblem_ = QStringLiteral("The settings could not be read from %1: %2")
                           .arg(QuotedName(path), problem);
}

QString FileSettingsStore::takeReadProblem() {
    // A problem is handed out once; while none has been noted, the flag stays false, so a later
    // problem can still be reported.
    if (readProblemTold_)
        return {};
    readProblemTold_ = !readProblem_.isEmpty();
    return readProblem_;
}

std::unique_ptr<ValuePieces> FileSettingsStore::readPieces(const QString& application,
                                                           const QString& section,
                                                           const QString& key,
                                                           char16_t boundary) const {
    const QString path = fileOf(application);
    // The callback captures `this`, so the pieces must not outlive the store; `path` is captured
    // by copy.
    return FileValuePieces(path, section, key, boundary, [this, path](const QString& problem) {
        noteReadProblem(path, problem);
    });
}

void FileSettingsStore::write(const QString& application, const QString& section,
                              const QString& key, const QString& value) {
    bool given = false;
    writePieces(application, section, key, ini::ValueEncoder::formOf(value),
                [&](std::span<ListText> room) -> qsizetype {
                    // The first call hands out the whole value as one piece, and the second call
                    // returns 0 to end it.
                    if (std::exchange(given, true))
                        return 0;
                    room.front() = QStringView(value);
                    return 1;
                },
                {});
}

void FileSettingsStore::writePieces(const QString& application, const QString& section,
                                    const QString& key, ini::ValueEncoder::Form form,
                                    const NextPieces& next,
                                    const std::function<void()>& letEventsIn) {
    const QString path = fileOf(application);
    try {
        // Only SettingsFileError is turned into a SettingsWriteError that names the file; other
        // exceptions, such as ini::UnannouncedNull, pass through unchanged.
        WriteFileValue(path, section, key, form, next, letEventsIn);
    } catch (const SettingsFileError& error) {
        throw SettingsWriteError(path, QString::fromLocal8Bit(error.what()));
    }
}

namespace {
// The three parts are joined with newlines, so ("A", "S", "k") becomes "A\nS\nk".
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
    // insert replaces any earlier value under the same key.
    values_.insert(memoryKey(application, section, key), value);
}

QString ReadSetting(const SettingsStore& store, const QString& key, const QString& fallback) {
    // Every setting goes through the program's fixed application and section.
    return store.read(SettingsApplication, SettingsSection, key, fallback);
}

void WriteSetting(SettingsStore& store, const QString& key, const QString& value) {
    store.write(SettingsApplication, SettingsSection, key, value);
}

} // namespace radixmill
