// Writing a file the way a save should: a regular file is replaced only
// once the new content is completely written (all or nothing); an existing
// file in a folder that cannot take a temporary file beside it is written
// in place; a device or a pipe (/dev/null, a named pipe, a terminal, one of
// the process's own streams) is written into and never replaced by a file.
// Every failure throws with the system's reason ("No space left on
// device", "Permission denied", ...).
#pragma once

#include <memory>
#include <QByteArrayView>
#include <QString>

class QFileDevice;

namespace radixmill {

class OutputFile {
  public:
    // Opens `path` for writing; throws std::runtime_error with the reason.
    explicit OutputFile(const QString& path);
    // Without commit(), a file being replaced is dropped and the former one
    // stays as it was.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(QByteArrayView bytes);
    // Finishes the file: a replaced file takes its new content now.
    void commit();

  private:
    [[noreturn]] void fail(int error) const;

    std::unique_ptr<QFileDevice> file_;
};

} // namespace radixmill
