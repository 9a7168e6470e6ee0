// SPDX-License-Identifier: MIT
// Where "convert" writes: standard output, or a file through OutputFile.
// Bytes gather in a large buffer and go out a block at a time.
#pragma once

#include "cli/input_stream.h"
#include "output/output_file.h"

#include <memory>
#include <optional>
#include <QString>
#include <stdexcept>
#include <string>

namespace radixmill {

// Standard output's reader has gone: nothing more can be delivered.
class BrokenPipe : public std::exception {};

class OutputStream {
  public:
    // An empty path or "-" is standard output; a path is taken as the bytes
    // it is. Throws with the reason.
    OutputStream(const QByteArray& path, const StandardStreams& streams);

    // The buffer to append to; call flushIfFull() after each row.
    std::string& buffer() { return buffer_; }
    void flushIfFull() {
        if (buffer_.size() >= Block)
            flush();
    }
    // Writes out what is gathered. Throws BrokenPipe or with the reason.
    void flush();
    // Everything written: a replaced file takes its new content now.
    void finish();

    // The name to give in messages.
    QByteArray name() const { return name_; }
    // The regular file written straight into (standard output open on one,
    // or a file written in place); none when a file is replaced
    // all-or-nothing or the output is a device or a pipe.
    std::optional<FileIdentity> writtenInPlace() const;

  private:
    static constexpr std::size_t Block = 1 << 20;
    void writeStandardOutput(const char* data, std::size_t size);

    QByteArray name_;
    std::unique_ptr<OutputFile> file_;
    bool outputClosed_ = false;
    std::string buffer_;
};

} // namespace radixmill
