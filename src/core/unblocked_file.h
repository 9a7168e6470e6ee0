// SPDX-License-Identifier: MIT
// Files the window reads and writes without ever blocking on them. Every
// file is opened with O_NONBLOCK (a regular file, which never makes anyone
// wait, then loses it again); a pipe or a device is waited on in short
// polls with the window's events running between them, so the window
// answers and can be closed meanwhile. When the other end of a pipe or a
// device does nothing for the pump's partnerWait(), the wait ends with a
// report.
#pragma once

#include "core/platform.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <QByteArrayView>
#include <QString>

namespace radixmill {

class UnblockedFile {
  public:
    // Opens `path` for reading; throws std::runtime_error with the system's
    // reason. A pipe without a writer opens at once (the reads wait).
    static UnblockedFile forReading(const QString& path);
    // Opens an existing pipe or device for writing into it; none when the
    // path is not one (a regular file is replaced, not written into). One
    // the user may not write is refused before it is opened (see
    // WriteRefusal: another user's pipe in /tmp, too). A pipe
    // with no reader yet is waited for, up to the pump's partnerWait();
    // then, or for any other failure, throws with the reason.
    static std::optional<UnblockedFile> streamForWriting(const QString& path, EventPump& events);

    UnblockedFile(UnblockedFile&& other) noexcept;
    UnblockedFile& operator=(UnblockedFile&&) = delete;
    ~UnblockedFile();

    bool regular() const { return regular_; }
    // A regular file's size when it was opened; 0 for anything else.
    qint64 size() const { return size_; }

    // Up to `size` bytes; 0 at the end. On a pipe or a device it waits for
    // bytes with the events running, and throws after the pump's
    // partnerWait() without any.
    std::size_t read(char* into, std::size_t size, EventPump& events);
    // All of `bytes`, waiting likewise for room. A reader that went away is
    // a failure ("Broken pipe"), never the end of the program.
    void write(QByteArrayView bytes, EventPump& events);

  private:
    UnblockedFile(int fd, bool regular, qint64 size) : fd_(fd), regular_(regular), size_(size) {}

    int fd_ = -1;
    bool regular_ = false;
    qint64 size_ = 0;
};

} // namespace radixmill
