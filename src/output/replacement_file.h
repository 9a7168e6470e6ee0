// SPDX-License-Identifier: MIT
// A regular file replaced all or nothing: the new content goes to a
// temporary file beside the one it replaces (beside a link's target, so the
// link stays), every byte checked, synced, then renamed over it. Until
// commit() the former file is untouched; without it the temporary file
// goes. Interrupted calls are made again, never reported.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <stdexcept>
#include <sys/types.h>

namespace radixmill {

// A failure, with the system's reason as its text and its code.
class FileError : public std::runtime_error {
  public:
    explicit FileError(int code);
    FileError(int code, const char* reason) : std::runtime_error(reason), code(code) {}
    int code;
};

class ReplacementFile {
  public:
    // `path` must name a regular file, a link to one, or nothing (then a
    // new file is made, with `newFileMode` less the umask). Throws FileError.
    ReplacementFile(const QString& path, mode_t newFileMode);
    // The same for a path given as the system's bytes.
    ReplacementFile(const QByteArray& nativePath, mode_t newFileMode);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    void write(QByteArrayView bytes);
    // Synced, closed and renamed into place; throws FileError.
    void commit();

  private:
    QByteArray target_, temporary_;
    int fd_ = -1;
};

} // namespace radixmill
