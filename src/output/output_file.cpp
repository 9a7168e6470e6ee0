// SPDX-License-Identifier: MIT
#include "output/output_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace radixmill {

namespace {

// A name of one of the process's own open files (/dev/stdout, /dev/fd/1,
// /proc/self/fd/1) stands for that stream, whatever it is open on.
bool namesAnOpenStream(const QFileInfo& info) {
    const QString prefix = QStringLiteral("/proc/");
    return (info.isSymLink() && info.symLinkTarget().startsWith(prefix)) ||
           QFileInfo(info.absolutePath()).canonicalFilePath().startsWith(prefix);
}

} // namespace

std::optional<FileIdentity> RegularFileOn(int fd) {
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

OutputFile::OutputFile(const QString& path) {
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    const QFileInfo info(path);
    if (namesAnOpenStream(info) || (info.exists() && !info.isFile() && !info.isDir())) {
        file_ = std::make_unique<QFile>(path);
        mode |= QIODevice::ExistingOnly;
        // A stream open on a regular file keeps what a shell's ">>" put
        // there; a device or a pipe has nothing to keep.
        if (info.isFile())
            mode |= QIODevice::Append;
        errno = 0;
        if (!file_->open(mode))
            fail(errno);
        inPlace_ = RegularFileOn(file_->handle());
        return;
    }
    file_ = std::make_unique<QSaveFile>(path);
    errno = 0;
    if (file_->open(mode))
        return;
    const int error = errno;
    // Where the folder cannot take a temporary file, an existing file is
    // written in place rather than not at all.
    if (error == EACCES && file_->error() == QFileDevice::OpenError && openInPlace(path))
        return;
    fail(error);
}

// Opens an existing regular file for writing without emptying it yet;
// false when there is none to open.
bool OutputFile::openInPlace(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    auto file = std::make_unique<QFile>();
    const auto identity = RegularFileOn(fd);
    if (!identity || !file->open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                                 QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    file_ = std::move(file);
    inPlace_ = identity;
    emptyPending_ = true;
    return true;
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

OutputFile::~OutputFile() {
    if (auto* save = dynamic_cast<QSaveFile*>(file_.get()); save && save->isOpen())
        save->cancelWriting();
}

void OutputFile::write(QByteArrayView bytes) {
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
    errno = 0;
    if (auto* save = dynamic_cast<QSaveFile*>(file_.get())) {
        if (!save->commit())
            fail(errno);
        return;
    }
    emptyOnce();
    file_->close();
    if (file_->error() != QFileDevice::NoError)
        fail(errno);
}

void OutputFile::fail(int error) const {
    // The toolkit's reason where it kept one, the system's otherwise.
    QString reason = file_->errorString();
    if ((reason.isEmpty() || reason == QLatin1String("Unknown error")) && error != 0)
        reason = QString::fromLocal8Bit(std::strerror(error));
    throw std::runtime_error(reason.toStdString());
}

} // namespace radixmill
