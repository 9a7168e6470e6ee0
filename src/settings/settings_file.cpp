// SPDX-License-Identifier: MIT
#include "settings/settings_file.h"

#include "files/replacement_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace radixmill {

namespace {

[[noreturn]] void fail(int error) {
    throw SettingsFileError(std::strerror(error));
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
        target.path = ResolvedPath(target.path);
        if (::stat(target.path.constData(), &status) != 0)
            fail(errno);
    }
    if (!S_ISREG(status.st_mode))
        throw SettingsFileError(NotARegularFile(status.st_mode));
    target.status = status;
    return target;
}

} // namespace

std::optional<QByteArray> ReadSettingsFile(const QString& path) {
    const Target target = targetOf(path);
    if (!target.status)
        return std::nullopt;
    // Not waiting, even if a pipe took the file's place since it was looked at.
    const int fd = Retried([&] {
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
        throw SettingsFileError(NotARegularFile(status.st_mode));
    QByteArray bytes(qMax<qsizetype>(status.st_size + 1, 4096), Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        if (got == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t read = Retried(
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
    if (!target.status) // a first save; the open names any failure
        QDir().mkpath(QFileInfo(QFile::decodeName(target.path)).absolutePath());
    try {
        ReplacementFile file(target.path, 0600);
        for (const QByteArrayView piece : pieces)
            file.write(piece);
        file.commit();
    } catch (const FileError& error) {
        throw SettingsFileError(error.what());
    }
}

} // namespace radixmill
