// SPDX-License-Identifier: MIT
#include "cli/input_stream.h"

#include "files/temporary_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace radixmill {

namespace {

[[noreturn]] void failWith(int error) {
    throw std::runtime_error(std::strerror(error));
}

// Reads a spool back from its start through its own descriptor. What has
// been read is given back to the system at once: the program's output is
// written meanwhile, and takes the pages just freed instead of fresh ones,
// which cost several times as much to hand out on some machines. A file
// system that cannot free a range just keeps it until the end.
class SpoolReader : public BlockSource {
  public:
    explicit SpoolReader(int fd) : fd_(fd) {}
    std::size_t read(char* into, std::size_t size) override {
        const ssize_t got = ::pread(fd_, into, size, offset_);
        if (got < 0)
            failWith(errno);
        if (got > 0)
            ::fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, offset_, got);
        offset_ += got;
        return static_cast<std::size_t>(got);
    }

  private:
    int fd_;
    off_t offset_ = 0;
};

} // namespace

StandardStreams HoldStandardStreams() {
    StandardStreams streams;
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        if (fd == 0)
            streams.inputClosed = true;
        else if (fd == 1)
            streams.outputClosed = true;
        // open() takes the lowest free number, which is this one.
        if (::open("/dev/null", O_RDWR) != fd)
            break;
    }
    return streams;
}

std::optional<FileIdentity> RegularFileOf(const QByteArray& argument,
                                          const StandardStreams& streams) {
    if (argument == "-")
        return streams.inputClosed ? std::nullopt : RegularFileOn(STDIN_FILENO);
    struct stat status {};
    if (argument.isEmpty() || ::stat(argument.constData(), &status) != 0 ||
        !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

InputStream::InputStream(const QByteArray& argument, const StandardStreams& streams) {
    if (argument == "-") {
        if (streams.inputClosed)
            throw std::runtime_error("standard input is closed");
        fd_ = 0;
    } else {
        // An empty name names no file, as for any other program.
        fd_ = argument.isEmpty() ? (errno = ENOENT, -1)
                                 : ::open(argument.constData(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0)
            failWith(errno);
        ownsFd_ = true;
    }
    struct stat status {};
    if (fstat(fd_, &status) == 0 && S_ISDIR(status.st_mode)) {
        if (ownsFd_)
            ::close(fd_);
        failWith(EISDIR);
    }
}

InputStream::~InputStream() {
    if (ownsFd_)
        ::close(fd_);
}

std::size_t InputStream::read(char* into, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd_, into, size);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            failWith(errno);
    }
}

Spool::Spool(const char* what) : what_(what) {
    // Nameless: the copy goes with the program however it ends.
    fd_ = OpenUnreachable(QFile::encodeName(QDir::tempPath()));
    if (fd_ < 0)
        throw SpoolError("cannot keep " + what_ + ": " + std::strerror(errno));
}

Spool::~Spool() {
    ::close(fd_);
}

void Spool::append(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd_, data, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            throw SpoolError("cannot keep " + what_ + ": " +
                             std::strerror(put < 0 ? errno : ENOSPC));
        data += put;
        size -= static_cast<std::size_t>(put);
    }
}

std::unique_ptr<BlockSource> Spool::replay() {
    return std::make_unique<SpoolReader>(fd_);
}

} // namespace radixmill
