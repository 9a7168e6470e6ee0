// SPDX-License-Identifier: MIT
// Long values of the settings file (the number list: a gigabyte is
// possible), read and written a piece at a time. The file is looked through
// a block at a time for the key; a value written as QSettings writes a
// string with nothing to escape (every number list) is then read straight
// from the file, and a new value is escaped into the replacement file as it
// comes. Neither way is the value, or the file, ever held whole.
#pragma once

#include "core/text_store.h"
#include "settings/settings_file.h"
#include "settings/settings_ini.h"

#include <functional>
#include <memory>
#include <QString>
#include <span>

namespace radixmill {

// A stored value's text a piece at a time.
class ValuePieces {
  public:
    virtual ~ValuePieces() = default;
    // The next piece, valid until the next call: it ends just after a
    // boundary character, or where the value ends, so no text between two
    // boundaries is ever cut. A piece may be empty while the file is still
    // being looked through. False once the value is all given (or there is
    // none).
    virtual bool next(ListText& piece) = 0;
};

// The pieces of a text held whole.
class TextPieces : public ValuePieces {
  public:
    TextPieces(QString text, char16_t boundary) : text_(std::move(text)), boundary_(boundary) {}
    bool next(ListText& piece) override;

  private:
    QString text_;
    char16_t boundary_;
    qsizetype at_ = 0;
};

// What reading the file found wrong, in the system's words or ours.
using SettingsProblem = std::function<void(const QString& reason)>;

// A file in which nothing at all can be read as settings.
bool HoldsNoSettings(const ini::KeyScan& scan);
extern const char* const NoSettingsReason;

// The key looked for in an open file: a block at a time, or where a file
// needs it (see KeyScanStream), in the whole file.
ini::KeyScan ScanSettingsFile(const SettingsFileReader& file, QStringView section, QStringView key);

// The pieces of the key's value in the settings file at `path`, read as they
// are asked for (nothing is read before the first). A problem is told to
// `problem`; the pieces then end.
std::unique_ptr<ValuePieces> FileValuePieces(const QString& path, const QString& section,
                                             const QString& key, char16_t boundary,
                                             SettingsProblem problem);

// Hands out a value's next pieces: fills `room` from its start and says
// how many it filled, 0 after the last. Many at a time: a list of ten
// million entries costs ten million calls otherwise.
using NextPieces = std::function<qsizetype(std::span<ListText> room)>;

// Gives the key the value whose pieces `next` hands out, of the form
// `form`, in the settings file at `path`, keeping every other byte of the
// file. `letEventsIn` runs every so often. A file that already holds that
// value is left alone. Throws SettingsFileError, and ini::UnannouncedNull
// (the file unchanged) for a NUL the form did not announce.
void WriteFileValue(const QString& path, QStringView section, QStringView key,
                    ini::ValueEncoder::Form form, const NextPieces& next,
                    const std::function<void()>& letEventsIn);

} // namespace radixmill
