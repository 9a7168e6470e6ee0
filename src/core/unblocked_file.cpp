// SPDX-License-Identifier: MIT
#include "core/unblocked_file.h"

#include "files/file_primitives.h"
#include "files/write_rights.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <QElapsedTimer>
#include <QFile>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace radixmill {

namespace {

// How long one poll may hold the window before its events run again.
constexpr int PollSliceMs = 50;

[[noreturn]] void failWith(int error) {
    throw std::runtime_error(QString::fromLocal8Bit(std::strerror(error)).toStdString());
}

QString seconds(std::chrono::milliseconds wait) {
    return QString::number(std::chrono::duration_cast<std::chrono::seconds>(wait).count());
}

// Polls `fd` for `what` until it is ready (or reports a hang-up or an error,
// which the next read or write names); the events run between polls. False
// when `wait` passed without.
bool waitUntilReady(int fd, short what, EventPump& events, std::chrono::milliseconds wait) {
    QElapsedTimer waited;
    waited.start();
    for (int timeout = 0;; timeout = PollSliceMs) {
        pollfd watched{fd, what, 0};
        const int ready = ::poll(&watched, 1, timeout);
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR && errno != EAGAIN)
            failWith(errno);
        if (waited.elapsed() >= wait.count())
            return false;
        events.processEvents();
    }
}

// A write into a pipe whose reader left raises SIGPIPE, which would end the
// program: held back on this thread for the call, and taken if it came.
ssize_t writeWithoutSigpipe(int fd, const char* data, std::size_t size) {
    sigset_t pipeSignal, former;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &former);
    const ssize_t written = ::write(fd, data, size);
    const int error = errno;
    if (written < 0 && error == EPIPE && !alreadyPending) {
        const timespec none{0, 0};
        while (sigtimedwait(&pipeSignal, nullptr, &none) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &former, nullptr);
    errno = error;
    return written;
}

} // namespace

UnblockedFile UnblockedFile::forReading(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const int fd = Retried(
        [&] { return ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); });
    if (fd < 0)
        failWith(errno);
    UnblockedFile file(fd, false, 0);
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        failWith(errno);
    if (S_ISDIR(status.st_mode))
        failWith(EISDIR);
    if (S_ISREG(status.st_mode)) {
        if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
            failWith(errno);
        file.regular_ = true;
        file.size_ = status.st_size;
    }
    return file;
}

std::optional<UnblockedFile> UnblockedFile::streamForWriting(const QString& path,
                                                             EventPump& events) {
    const std::chrono::milliseconds wait = events.partnerWait();
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    if (::stat(native.constData(), &status) != 0 || S_ISREG(status.st_mode) ||
        S_ISDIR(status.st_mode))
        return std::nullopt;
    // Another user's pipe in /tmp is not where the user's results go.
    if (const int refusal = WriteRefusal(native))
        failWith(refusal);
    QElapsedTimer waited;
    waited.start();
    int fd;
    for (;;) {
        fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0)
            break;
        if (errno == EINTR)
            continue;
        // A pipe nobody reads yet: the user may be starting its reader.
        if (errno != ENXIO)
            failWith(errno);
        if (waited.elapsed() >= wait.count())
            throw std::runtime_error(
                QStringLiteral("No program opened the pipe to read from it in %1 seconds")
                    .arg(seconds(wait))
                    .toStdString());
        events.processEvents();
        ::poll(nullptr, 0, PollSliceMs);
    }
    UnblockedFile file(fd, false, 0);
    // Replaced by a regular file since the look: that is replaced instead.
    if (::fstat(fd, &status) != 0)
        failWith(errno);
    if (S_ISREG(status.st_mode))
        return std::nullopt;
    return file;
}

UnblockedFile::UnblockedFile(UnblockedFile&& other) noexcept
    : fd_(other.fd_), regular_(other.regular_), size_(other.size_) {
    other.fd_ = -1;
}

UnblockedFile::~UnblockedFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

std::size_t UnblockedFile::read(char* into, std::size_t size, EventPump& events) {
    const std::chrono::milliseconds wait = events.partnerWait();
    for (;;) {
        // A pipe that never had a writer reads as ended: only a poll tells
        // the wait for one from the end.
        if (!regular_ && !waitUntilReady(fd_, POLLIN, events, wait))
            throw std::runtime_error(
                QStringLiteral("Nothing arrived from the pipe or device in %1 seconds")
                    .arg(seconds(wait))
                    .toStdString());
        const ssize_t got = ::read(fd_, into, size);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR && errno != EAGAIN)
            failWith(errno);
    }
}

void UnblockedFile::write(QByteArrayView bytes, EventPump& events) {
    const std::chrono::milliseconds wait = events.partnerWait();
    const char* data = bytes.data();
    std::size_t left = static_cast<std::size_t>(bytes.size());
    while (left > 0) {
        const ssize_t written = writeWithoutSigpipe(fd_, data, left);
        if (written > 0) {
            data += written;
            left -= static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno != EAGAIN)
            failWith(errno);
        if (!waitUntilReady(fd_, POLLOUT, events, wait))
            throw std::runtime_error(
                QStringLiteral("No program read from the pipe or device in %1 seconds")
                    .arg(seconds(wait))
                    .toStdString());
    }
}

} // namespace radixmill
