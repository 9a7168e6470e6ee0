// SPDX-License-Identifier: MIT
#include "output/output_file.h"

#include "files/replacement_file.h"
#include "files/write_rights.h"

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

// A name of one of the process's own open files (/dev/stdout, /dev/fd/1,
// /proc/self/fd/1) stands for that stream, whatever it is open on.
bool namesAnOpenStream(const QByteArray& path) {
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.constData(), target, sizeof target);
    if (length > 0 && QByteArrayView(target, length).startsWith("/proc/"))
        return true;
    return ResolvedPath(FolderOf(path)).startsWith("/proc/");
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
    if (namesAnOpenStream(nativePath) || (exists && !S_ISREG(status.st_mode))) {
        openStream(nativePath, exists && S_ISREG(status.st_mode));
        return;
    }
    try {
        replacement_ = std::make_unique<ReplacementFile>(nativePath, 0666);
    } catch (const FileError& error) {
        throw std::runtime_error(error.what());
    }
}

// A device, a pipe or a stream of this process: written into as it is. A
// stream open on a regular file keeps what a shell's ">>" put there; a
// device or a pipe has nothing to keep.
void OutputFile::openStream(const QByteArray& path, bool regular) {
    if (!namesAnOpenStream(path))
        if (const int refusal = WriteRefusal(path))
            fail(refusal);
    const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC | (regular ? O_APPEND : 0));
    if (fd < 0)
        fail(errno);
    adopt(fd);
    inPlace_ = RegularFileOn(fd);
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
