// SPDX-License-Identifier: MIT
// The per-user settings store: string values under (application, section,
// key). The program always uses application "Quillmere" and section
// "Radixmill".
#pragma once

#include "core/quoting.h"
#include "settings/settings_stream.h"

#include <QMap>
#include <QString>
#include <stdexcept>

namespace radixmill {

inline const QString SettingsApplication = QStringLiteral("Quillmere");
inline const QString SettingsSection = QStringLiteral("Radixmill");

class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    // The stored string, or `fallback` when the key (or its section or
    // application) does not exist. Never creates anything.
    virtual QString read(const QString& application, const QString& section, const QString& key,
                         const QString& fallback) const = 0;
    // Stores the string, replacing any earlier value; throws
    // SettingsWriteError when it cannot be kept.
    virtual void write(const QString& application, const QString& section, const QString& key,
                       const QString& value) = 0;
    // Why reads fell back to their defaults (which file, the system's
    // reason), once: the empty text when they did not, or were told already.
    virtual QString takeReadProblem() { return {}; }

    // For a value too long to hold twice (the number list): the stored
    // string a piece at a time, each piece ending just after a `boundary`
    // character or at the value's end; no pieces when the key has no value.
    // A problem found meanwhile is told by takeReadProblem() afterwards.
    virtual std::unique_ptr<ValuePieces> readPieces(const QString& application,
                                                    const QString& section, const QString& key,
                                                    char16_t boundary) const;
    // Stores a string handed out in pieces by `next`, of the form `form`;
    // `letEventsIn` runs every so often while a long one is written. Throws
    // SettingsWriteError, and ini::UnannouncedNull for a NUL the form did
    // not announce (nothing written then).
    virtual void writePieces(const QString& application, const QString& section, const QString& key,
                             ini::ValueEncoder::Form form, const NextPieces& next,
                             const std::function<void()>& letEventsIn);
};

class SettingsWriteError : public std::runtime_error {
  public:
    SettingsWriteError(const QString& path, const QString& reason)
        : std::runtime_error(QStringLiteral("The settings could not be saved to %1: %2")
                                 .arg(QuotedName(path), reason)
                                 .toStdString()) {}
};

// One INI file per application name in the user's configuration folder
// (~/.config/Quillmere.conf), one group per section, in the form QSettings
// reads and writes. A write changes only its own value: other groups, keys
// and lines, even lines that are not settings, stay as they are. A file in
// which nothing can be read as settings is never overwritten.
class FileSettingsStore : public SettingsStore {
  public:
    QString read(const QString& application, const QString& section, const QString& key,
                 const QString& fallback) const override;
    void write(const QString& application, const QString& section, const QString& key,
               const QString& value) override;
    QString takeReadProblem() override;
    std::unique_ptr<ValuePieces> readPieces(const QString& application, const QString& section,
                                            const QString& key, char16_t boundary) const override;
    void writePieces(const QString& application, const QString& section, const QString& key,
                     ini::ValueEncoder::Form form, const NextPieces& next,
                     const std::function<void()>& letEventsIn) override;

    static QString fileOf(const QString& application);

  private:
    void noteReadProblem(const QString& path, const QString& problem) const;

    mutable QString readProblem_;
    bool readProblemTold_ = false;
};

// Settings that live only as long as the process (screenshots, tests).
class MemorySettingsStore : public SettingsStore {
  public:
    QString read(const QString& application, const QString& section, const QString& key,
                 const QString& fallback) const override;
    void write(const QString& application, const QString& section, const QString& key,
               const QString& value) override;

  private:
    QMap<QString, QString> values_;
};

QString ReadSetting(const SettingsStore& store, const QString& key, const QString& fallback);
void WriteSetting(SettingsStore& store, const QString& key, const QString& value);

} // namespace radixmill
