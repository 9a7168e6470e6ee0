// SPDX-License-Identifier: MIT
// Writing a file the way a save should: a regular file is replaced only
// once the new content is completely written (all or nothing); an existing
// file in a folder that cannot take a temporary file beside it is written
// in place, and emptied only when the first bytes go (so a save that never
// writes leaves it as it was); a device or a pipe (/dev/null, a named pipe,
// a terminal, one of the process's own streams) is written into and never
// replaced by a file. Every failure throws with the system's reason ("No
// space left on device", "Permission denied", ...).
#pragma once

#include <memory>
#include <optional>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QFileDevice;

namespace radixmill {
class ReplacementFile;
}

namespace radixmill {

// A file as the system knows it, whatever name reaches it.
struct FileIdentity {
    unsigned long long device = 0, inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The regular file open on `fd`; none for a device, a pipe or a socket.
std::optional<FileIdentity> RegularFileOn(int fd);

class OutputFile {
  public:
    // Opens `path` for writing; throws std::runtime_error with the reason.
    explicit OutputFile(const QString& path);
    // The same for a path given as the system's bytes, which need not be
    // text in any encoding (a name from the command line).
    explicit OutputFile(const QByteArray& nativePath);
    // Without commit(), a file being replaced is dropped and the former one
    // stays as it was.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(QByteArrayView bytes);
    // Finishes the file: a replaced file takes its new content now.
    void commit();

    // The regular file this writes straight into, when it does (in place,
    // or through a name of a stream open on one): reading that file while
    // writing would read what is being overwritten. None when the file is
    // replaced all-or-nothing or is a device or a pipe.
    std::optional<FileIdentity> writtenInPlace() const { return inPlace_; }

  private:
    void openStream(const QByteArray& path, bool regular);
    void openReplacement(const QByteArray& path);
    bool openInPlace(const QByteArray& path);
    void adopt(int fd);
    void emptyOnce();
    [[noreturn]] void fail(int error) const;

    std::unique_ptr<QFileDevice> file_;            // written into: a device, a pipe, in place
    std::unique_ptr<ReplacementFile> replacement_; // or replaced all or nothing
    std::optional<FileIdentity> inPlace_;
    bool emptyPending_ = false;
};

} // namespace radixmill
