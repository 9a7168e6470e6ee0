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
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace radixmill {

namespace {

// Turns an errno value into a SettingsFileError that carries the system's own wording from
// strerror; it never returns.
[[noreturn]] void fail(int error) {
    throw SettingsFileError(std::strerror(error));
}

// The regular file a path names: the path itself, or where its links lead.
// No status when nothing is at the path.
struct Target {
    QByteArray path;
    std::optional<struct stat> status;
};

// Uses lstat first so that a symbolic link is seen as a link. ENOENT means a first save, so the
// path comes back with no status; any other failure throws. A link is resolved and its target is
// checked with stat. Anything that is not a regular file is refused by its mode before anything is
// opened.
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

std::optional<SettingsFileReader> SettingsFileReader::open(const QString& path) {
    const Target target = targetOf(path);
    // No status means nothing is at the path, so there is no reader rather than an error.
    if (!target.status)
        return std::nullopt;
    // Not waiting, even if a pipe took the file's place since it was looked at.
    const int fd = Retried([&] {
        // O_CLOEXEC keeps the descriptor out of child processes. O_NOCTTY stops a terminal from
        // becoming the controlling one.
        return ::open(target.path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    });
    if (fd < 0)
        fail(errno);
    // Wrapped before the checks below, so a throw from fstat or from the type test closes the
    // descriptor through the destructor.
    SettingsFileReader reader(fd);
    struct stat status {};
    // Checks what was actually opened, since the path may have changed between targetOf and open.
    if (::fstat(fd, &status) != 0)
        fail(errno);
    if (!S_ISREG(status.st_mode))
        throw SettingsFileError(NotARegularFile(status.st_mode));
    return reader;
}

// The moved-from reader is left at -1, so only one destructor closes the descriptor.
SettingsFileReader::SettingsFileReader(SettingsFileReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

SettingsFileReader::~SettingsFileReader() {
    if (fd_ >= 0)
        ::close(fd_);
}

void SettingsFileReader::closeReplaced() && {
    // Cleared first, so the destructor does not close the descriptor a second time.
    const int fd = std::exchange(fd_, -1);
    if (fd < 0)
        return;
    try {
        std::thread([fd] { ::close(fd); }).detach();
    } catch (const std::system_error&) {
        ::close(fd); // no thread to be had: here, then
    }
}

qsizetype SettingsFileReader::readAt(qsizetype offset, char* into, qsizetype size) const {
    qsizetype got = 0;
    // pread may return fewer bytes than asked, so it loops. It reads at offset + got and leaves
    // the shared file position alone, which lets this method be const.
    while (got < size) {
        const ssize_t read = Retried([&] {
            return ::pread(fd_, into + got, static_cast<std::size_t>(size - got), offset + got);
        });
        if (read < 0)
            fail(errno);
        // Zero bytes means the end of the file; only then is got below size.
        if (read == 0)
            break;
        got += read;
    }
    return got;
}

void SettingsFileReader::readRange(qsizetype from, qsizetype to,
                                   const std::function<void(QByteArrayView)>& take) const {
    // One 1 MiB buffer is reused for every block. For example, reading from 0 to 2.5 MiB takes
    // blocks of 1 MiB, 1 MiB and 0.5 MiB.
    constexpr qsizetype Block = 1 << 20;
    QByteArray block(Block, Qt::Uninitialized);
    for (qsizetype at = from; to < 0 || at < to;) {
        const qsizetype want = to < 0 ? Block : std::min(Block, to - at);
        const qsizetype got = readAt(at, block.data(), want);
        // Stops early when the file ends before `to`.
        if (got == 0)
            return;
        take(QByteArrayView(block.constData(), got));
        at += got;
    }
}

QByteArray SettingsFileReader::readAll() const {
    QByteArray bytes;
    readRange(0, -1, [&](QByteArrayView block) { bytes += block; });
    return bytes;
}

std::optional<QByteArray> ReadSettingsFile(const QString& path) {
    const std::optional<SettingsFileReader> reader = SettingsFileReader::open(path);
    if (!reader)
        return std::nullopt;
    return reader->readAll();
}

void ReplaceSettingsFile(const QString& path, const std::vector<QByteArrayView>& pieces) {
    ReplaceSettingsFile(path, [&](const SettingsPut& put) {
        for (const QByteArrayView piece : pieces)
            put(piece);
        // Always true, so the listed pieces always replace the file.
        return true;
    });
}

void ReplaceSettingsFile(const QString& path,
                         const std::function<bool(const SettingsPut&)>& write) {
    // Writes through to a link's target rather than over the link itself.
    const Target target = targetOf(path);
    if (!target.status) // a first save; the open names any failure
        QDir().mkpath(QFileInfo(QFile::decodeName(target.path)).absolutePath());
    try {
        ReplacementFile file(target.path, 0600);
        // Commits only when `write` agrees; a FileError from any step becomes a SettingsFileError.
        if (write([&file](QByteArrayView piece) { file.write(piece); }))
            file.commit();
    } catch (const FileError& error) {
        throw SettingsFileError(error.what());
    }
}

} // namespace radixmill
