// SPDX-License-Identifier: MIT
// The inputs of "convert": files named on the command line and standard
// input, read a block at a time with the system's own reads, which hand
// over what a pipe or a terminal has ready instead of waiting for a full
// block. A spool keeps bytes for later in a nameless temporary file.
#pragma once

#include "output/output_file.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <string>

namespace radixmill {

// Which standard streams were already closed when the program started.
struct StandardStreams {
    bool inputClosed = false;
    bool outputClosed = false;
};

// Must run before anything else opens a file: notes the closed standard
// streams and holds their numbers with the null device, so no file opened
// later is mistaken for one of them.
StandardStreams HoldStandardStreams();

// The regular file an input argument reads ("-": the one standard input is
// open on); none for a device, a pipe or a file that cannot be found.
std::optional<FileIdentity> RegularFileOf(const QByteArray& argument,
                                          const StandardStreams& streams);

class BlockSource {
  public:
    virtual ~BlockSource() = default;
    // Up to `size` bytes into `into`; 0 at the end. Throws with the reason.
    virtual std::size_t read(char* into, std::size_t size) = 0;
};

class InputStream : public BlockSource {
  public:
    // "-" is standard input; a path is taken as the bytes it is. Throws
    // with the system's reason ("No such file or directory", ...).
    InputStream(const QByteArray& argument, const StandardStreams& streams);
    ~InputStream() override;
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;

    std::size_t read(char* into, std::size_t size) override;

  private:
    int fd_ = -1;
    bool ownsFd_ = false;
};

// A temporary file could not be written or read back: the job cannot go on.
class SpoolError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A temporary file that no name reaches (in $TMPDIR, else /tmp) and that
// takes bytes as they come, then hands them back from the start.
class Spool {
  public:
    // `what` it keeps, for messages ("the rows of the first pass").
    explicit Spool(const char* what);
    ~Spool();
    Spool(const Spool&) = delete;
    Spool& operator=(const Spool&) = delete;
    void append(const char* data, std::size_t size);
    std::unique_ptr<BlockSource> replay();

  private:
    std::string what_;
    int fd_ = -1;
};

} // namespace radixmill
