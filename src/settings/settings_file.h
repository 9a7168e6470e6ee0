// SPDX-License-Identifier: MIT
// The settings file on disk, read and replaced without ever waiting on it:
// only a regular file (or a symbolic link to one) is opened; a pipe, a
// device or anything else at the path is refused before it is opened. A
// replacement is all or nothing and goes through ReplacementFile: a file
// the user may not write (mode 444) is refused and kept, one with other
// hard links is written in place, a link's target takes the new text. No
// lock file: of two closes at once the last one wins.
#pragma once

#include <functional>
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

// A settings file opened once for reading and read a block at a time, from
// any offset: a file of a gigabyte is never held whole, and a file put in
// its place meanwhile is not mixed in.
class SettingsFileReader {
  public:
    // None when nothing is at the path. Throws SettingsFileError when
    // something is there that cannot be read.
    static std::optional<SettingsFileReader> open(const QString& path);
    SettingsFileReader(SettingsFileReader&& other) noexcept;
    SettingsFileReader& operator=(SettingsFileReader&&) = delete;
    ~SettingsFileReader();

    // Up to `size` bytes from `offset`: fewer only at the end of the file.
    qsizetype readAt(qsizetype offset, char* into, qsizetype size) const;
    // The bytes from `from` up to `to` (-1: the end of the file), handed to
    // `take` a block at a time.
    void readRange(qsizetype from, qsizetype to,
                   const std::function<void(QByteArrayView)>& take) const;
    QByteArray readAll() const;
    // Lets go of a file that has just been replaced on a thread of its own:
    // its last close frees its blocks, and the file system may wait for the
    // disk to discard them (a tenth of a second for a list of ten million
    // entries), while the program can go on to its end. The process ends
    // only once that close is done.
    void closeReplaced() &&;

  private:
    explicit SettingsFileReader(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// The file's bytes; none when nothing is at the path. Throws
// SettingsFileError when something is there that cannot be read.
std::optional<QByteArray> ReadSettingsFile(const QString& path);

// Replaces the file (or a link's target) with the pieces, in order. On any
// failure the former file stays as it was and SettingsFileError says why.
void ReplaceSettingsFile(const QString& path, const std::vector<QByteArrayView>& pieces);

// The same for content written a piece at a time: `write` hands each piece
// to `put`, and answers whether the new content is to take the file's place
// at all (false: the file stays as it was).
using SettingsPut = std::function<void(QByteArrayView)>;
void ReplaceSettingsFile(const QString& path, const std::function<bool(const SettingsPut&)>& write);

} // namespace radixmill
