// SPDX-License-Identifier: MIT
// The settings file on disk, read and replaced without ever waiting on it:
// only a regular file (or a symbolic link to one) is opened; a pipe, a
// device or anything else at the path is refused before it is opened. A
// replacement is all or nothing and goes through ReplacementFile: a file
// the user may not write (mode 444) is refused and kept, one with other
// hard links is written in place, a link's target takes the new text. No
// lock file: of two closes at once the last one wins.
#pragma once

#include <optional>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <stdexcept>
#include <vector>

namespace radixmill {

// The reason, as the system words it ("No space left on device"), or ours
// ("not a regular file").
class SettingsFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The file's bytes; none when nothing is at the path. Throws
// SettingsFileError when something is there that cannot be read.
std::optional<QByteArray> ReadSettingsFile(const QString& path);

// Replaces the file (or a link's target) with the pieces, in order. On any
// failure the former file stays as it was and SettingsFileError says why.
void ReplaceSettingsFile(const QString& path, const std::vector<QByteArrayView>& pieces);

} // namespace radixmill
