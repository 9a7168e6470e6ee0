// SPDX-License-Identifier: MIT
// The per-user settings store: string values under (application, section,
// key). The program always uses application "Quillmere" and section
// "Radixmill".
#pragma once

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
};

class SettingsWriteError : public std::runtime_error {
  public:
    SettingsWriteError() : std::runtime_error("The settings could not be saved") {}
};

// Backed by QSettings in the user's scope: one store per application name
// (on Linux ~/.config/Quillmere.conf), one group per section. Lines of the
// file that are not settings (edited by hand, or left by another program)
// are no failure: they are dropped when the file is next written, and
// standard error says so once.
class QtSettingsStore : public SettingsStore {
  public:
    QString read(const QString& application, const QString& section, const QString& key,
                 const QString& fallback) const override;
    void write(const QString& application, const QString& section, const QString& key,
               const QString& value) override;

  private:
    bool toldOfUnreadableLines_ = false;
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
