// SPDX-License-Identifier: MIT
#include "app/settings_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <sys/stat.h>
#include <unistd.h>

namespace radixmill {

namespace {

[[noreturn]] void fail(int error) {
    throw SettingsFileError(std::strerror(error));
}

// Runs a system call again while a signal interrupts it.
template <class Call> auto retried(Call call) {
    decltype(call()) result;
    do
        result = call();
    while (result < 0 && errno == EINTR);
    return result;
}

const char* kindOf(mode_t mode) {
    if (S_ISFIFO(mode))
        return "a named pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device, not a regular file";
    if (S_ISDIR(mode))
        return "a folder, not a regular file";
    if (S_ISSOCK(mode))
        return "a socket, not a regular file";
    return "not a regular file";
}

// The regular file a path names: the path itself, or where its links lead.
// No status when nothing is at the path.
struct Target {
    QByteArray path;
    std::optional<struct stat> status;
};

Target targetOf(const QString& path) {
    Target target{QFile::encodeName(path), std::nullopt};
    struct stat status {};
    if (::lstat(target.path.constData(), &status) != 0) {
        if (errno == ENOENT)
            return target;
        fail(errno);
    }
    if (S_ISLNK(status.st_mode)) {
        char* real = ::realpath(target.path.constData(), nullptr);
        if (!real)
            fail(errno);
        target.path = real;
        std::free(real);
        if (::stat(target.path.constData(), &status) != 0)
            fail(errno);
    }
    if (!S_ISREG(status.st_mode))
        throw SettingsFileError(kindOf(status.st_mode));
    target.status = status;
    return target;
}

// A temporary file that goes again unless it was renamed into place.
class TemporaryFile {
  public:
    TemporaryFile(const QByteArray& folder, const QByteArray& name) {
        for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
            path_ = folder + "/." + name + '.' +
                    QByteArray::number(QRandomGenerator::global()->generate(), 36);
            fd_ = retried([&] {
                return ::open(path_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            });
            if (fd_ < 0 && errno != EEXIST)
                fail(errno);
        }
        if (fd_ < 0)
            fail(EEXIST);
    }
    ~TemporaryFile() {
        if (fd_ >= 0)
            ::close(fd_);
        if (!path_.isEmpty())
            ::unlink(path_.constData());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    void write(QByteArrayView bytes) {
        const char* data = bytes.data();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t put = retried([&] { return ::write(fd_, data, std::size_t(left)); });
            if (put <= 0)
                fail(put < 0 ? errno : ENOSPC);
            data += put;
            left -= put;
        }
    }
    // Synced and closed: every byte is on the disk, or the reason is known.
    void finish() {
        if (retried([&] { return ::fsync(fd_); }) != 0)
            fail(errno);
        const int closed = ::close(fd_);
        fd_ = -1;
        // Linux has let go of the descriptor even when interrupted.
        if (closed != 0 && errno != EINTR)
            fail(errno);
    }
    void renameTo(const QByteArray& path) {
        if (retried([&] { return ::rename(path_.constData(), path.constData()); }) != 0)
            fail(errno);
        path_.clear();
    }
    int fd() const { return fd_; }

  private:
    QByteArray path_;
    int fd_ = -1;
};

// Makes the rename itself last; the file is in place whatever this says.
void syncFolder(const QByteArray& folder) {
    const int fd =
        retried([&] { return ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0)
        return;
    retried([&] { return ::fsync(fd); });
    ::close(fd);
}

} // namespace

std::optional<QByteArray> ReadSettingsFile(const QString& path) {
    const Target target = targetOf(path);
    if (!target.status)
        return std::nullopt;
    // Not waiting, even if a pipe took the file's place since it was looked at.
    const int fd = retried([&] {
        return ::open(target.path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    });
    if (fd < 0)
        fail(errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        fail(errno);
    if (!S_ISREG(status.st_mode))
        throw SettingsFileError(kindOf(status.st_mode));
    QByteArray bytes(qMax<qsizetype>(status.st_size + 1, 4096), Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        if (got == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t read = retried(
            [&] { return ::read(fd, bytes.data() + got, std::size_t(bytes.size() - got)); });
        if (read < 0)
            fail(errno);
        if (read == 0)
            break;
        got += read;
    }
    bytes.truncate(got);
    return bytes;
}

void ReplaceSettingsFile(const QString& path, const std::vector<QByteArrayView>& pieces) {
    const Target target = targetOf(path);
    const qsizetype slash = target.path.lastIndexOf('/');
    const QByteArray folder =
        slash > 0 ? target.path.first(slash) : QByteArray(slash == 0 ? "/" : ".");
    const QByteArray name = target.path.sliced(slash + 1);
    if (!target.status)
        QDir().mkpath(QFile::decodeName(folder)); // a first save; the open names any failure
    TemporaryFile temporary(folder, name);
    // The replacement keeps the former file's permissions.
    if (target.status)
        ::fchmod(temporary.fd(), target.status->st_mode & 07777);
    for (const QByteArrayView piece : pieces)
        temporary.write(piece);
    temporary.finish();
    temporary.renameTo(target.path);
    syncFolder(folder);
}

} // namespace radixmill
