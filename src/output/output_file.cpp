// SPDX-License-Identifier: MIT
#include "output/output_file.h"

#include "output/replacement_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <QFile>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace radixmill {

namespace {

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

// A name of one of the process's own open files (/dev/stdout, /dev/fd/1,
// /proc/self/fd/1) stands for that stream, whatever it is open on.
bool namesAnOpenStream(const QByteArray& path) {
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.constData(), target, sizeof target);
    if (length > 0 && QByteArrayView(target, length).startsWith("/proc/"))
        return true;
    char* folder = ::realpath(folderOf(path).constData(), nullptr);
    const bool proc = folder && QByteArrayView(folder).startsWith("/proc/");
    std::free(folder);
    return proc;
}

} // namespace

std::optional<FileIdentity> RegularFileOn(int fd) {
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

OutputFile::OutputFile(const QString& path) : OutputFile(QFile::encodeName(path)) {}

OutputFile::OutputFile(const QByteArray& nativePath) {
    if (nativePath.isEmpty())
        fail(ENOENT);
    struct stat status {};
    const bool exists = ::stat(nativePath.constData(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode))
        fail(EISDIR);
    if (namesAnOpenStream(nativePath) || (exists && !S_ISREG(status.st_mode)))
        openStream(nativePath, exists && S_ISREG(status.st_mode));
    else
        openReplacement(nativePath);
}

// A device, a pipe or a stream of this process: written into as it is. A
// stream open on a regular file keeps what a shell's ">>" put there; a
// device or a pipe has nothing to keep.
void OutputFile::openStream(const QByteArray& path, bool regular) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC | (regular ? O_APPEND : 0));
    if (fd < 0)
        fail(errno);
    adopt(fd);
    inPlace_ = RegularFileOn(fd);
}

// A new file beside the old one (beside a link's target, so the link stays),
// which takes the old one's name and permissions only on commit().
void OutputFile::openReplacement(const QByteArray& path) {
    try {
        replacement_ = std::make_unique<ReplacementFile>(path, 0666);
    } catch (const FileError& error) {
        // Where the folder cannot take a temporary file, an existing file
        // is written in place rather than not at all.
        if (error.code == EACCES && openInPlace(path))
            return;
        throw std::runtime_error(error.what());
    }
}

// Opens an existing regular file for writing without emptying it yet;
// false when there is none to open.
bool OutputFile::openInPlace(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const auto identity = RegularFileOn(fd);
    if (!identity) {
        ::close(fd);
        return false;
    }
    adopt(fd);
    inPlace_ = identity;
    emptyPending_ = true;
    return true;
}

void OutputFile::adopt(int fd) {
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                    QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fail(EBADF);
    }
    file_ = std::move(file);
}

// A file written in place loses its former content only when the new one
// starts.
void OutputFile::emptyOnce() {
    if (!emptyPending_)
        return;
    emptyPending_ = false;
    if (::ftruncate(file_->handle(), 0) != 0)
        fail(errno);
}

OutputFile::~OutputFile() = default;

void OutputFile::write(QByteArrayView bytes) {
    if (replacement_) {
        try {
            replacement_->write(bytes);
        } catch (const FileError& error) {
            throw std::runtime_error(error.what());
        }
        return;
    }
    const char* data = bytes.data();
    qint64 left = bytes.size();
    if (left > 0)
        emptyOnce();
    while (left > 0) {
        // A short write is tried again: the next attempt names the reason.
        errno = 0;
        const qint64 written = file_->write(data, left);
        if (written <= 0)
            fail(errno);
        data += written;
        left -= written;
    }
}

void OutputFile::commit() {
    if (replacement_) {
        try {
            replacement_->commit();
        } catch (const FileError& error) {
            throw std::runtime_error(error.what());
        }
        return;
    }
    emptyOnce();
    errno = 0;
    file_->close();
    if (file_->error() != QFileDevice::NoError)
        fail(errno);
}

void OutputFile::fail(int error) const {
    // The toolkit's reason where it kept one, the system's otherwise.
    QString reason = file_ ? file_->errorString() : QString();
    if ((reason.isEmpty() || reason == QLatin1String("Unknown error")) && error != 0)
        reason = QString::fromLocal8Bit(std::strerror(error));
    throw std::runtime_error(reason.toStdString());
}

} // namespace radixmill
