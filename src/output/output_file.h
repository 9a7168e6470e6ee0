// SPDX-License-Identifier: MIT
// Writing a file the way a save should, and only where the user may: a
// regular file goes through ReplacementFile (replaced all or nothing, or,
// where a rename would change it beyond its content, written in place once
// room for all of it is reserved; refused when the user may not write it);
// a device or a pipe (/dev/null, a named pipe, a terminal, one of the
// process's own streams) is written into and never replaced by a file,
// unless another user placed it in a sticky shared folder. Every failure
// throws with the system's reason ("No space left on device", "Permission
// denied", ...).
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

    // The regular file this writes straight into, when it does (through a
    // name of a stream open on one): reading that file while writing would
    // read what is being overwritten. None when the file gets its new
    // content only at commit() or is a device or a pipe.
    std::optional<FileIdentity> writtenInPlace() const { return inPlace_; }

  private:
    void openStream(const QByteArray& path, bool regular);
    void adopt(int fd);
    [[noreturn]] void fail(int error) const;

    std::unique_ptr<QFileDevice> file_;            // written into: a device, a pipe
    std::unique_ptr<ReplacementFile> replacement_; // or given new content at commit()
    std::optional<FileIdentity> inPlace_;
};

} // namespace radixmill
