// SPDX-License-Identifier: MIT
#include "output/replacement_file.h"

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

// Runs a system call again while a signal interrupts it.
template <class Call> auto retried(Call call) {
    // The result takes the call's own type, such as int or ssize_t. The call is repeated only
    // while it fails with EINTR.
    decltype(call()) result;
    do
        result = call();
    while (result < 0 && errno == EINTR);
    return result;
}

// Makes the rename itself last; the file is in place whatever this says.
void syncFolder(const QByteArray& folder) {
    // A folder that cannot be opened is skipped, because the rename has already happened.
    const int fd =
        retried([&] { return ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0)
        return;
    retried([&] { return ::fsync(fd); });
    ::close(fd);
}

} // namespace

FileError::FileError(int code) : std::runtime_error(std::strerror(code)), code(code) {}

ReplacementFile::ReplacementFile(const QString& path, mode_t newFileMode)
    : ReplacementFile(QFile::encodeName(path), newFileMode) {}

ReplacementFile::ReplacementFile(const QByteArray& nativePath, mode_t newFileMode)
    : target_(nativePath) {
    struct stat status {};
    // stat follows links. Any failure other than a missing file throws, for example EACCES on a
    // folder in the path.
    bool exists = ::stat(target_.constData(), &status) == 0;
    if (!exists && errno != ENOENT)
        throw FileError(errno);
    if (exists && S_ISDIR(status.st_mode))
        throw FileError(EISDIR);
    if (exists && !S_ISREG(status.st_mode))
        throw FileError(EINVAL, "not a regular file");
    // A link is followed: its target is what gets replaced, in its folder.
    if (char* real = ::realpath(target_.constData(), nullptr)) {
        target_ = real;
        std::free(real);
    }
    // For "/a/b.txt" the folder is "/a" and the name is "b.txt". For "/b.txt" the slash is at 0,
    // so the folder is "/". For "b.txt" there is no slash (-1), so the folder is "." and the name
    // is the whole path.
    const qsizetype slash = target_.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? target_.first(slash) : QByteArray(slash == 0 ? "/" : ".");
    const QByteArray name = target_.sliced(slash + 1);
    // O_EXCL never opens a file that already exists. On EEXIST another random name is tried, up to
    // 100 times, and any other error throws.
    for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
        temporary_ = folder + "/." + name + '.' +
                     QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd_ = retried([&] {
            return ::open(temporary_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          exists ? 0600 : newFileMode);
        });
        if (fd_ < 0 && errno != EEXIST) {
            // Clearing the name keeps the destructor from unlinking a file this object did not
            // create.
            temporary_.clear();
            throw FileError(errno);
        }
    }
    if (fd_ < 0) {
        temporary_.clear();
        throw FileError(EEXIST);
    }
    // The replacement keeps the former file's permissions.
    if (exists)
        ::fchmod(fd_, status.st_mode & 07777);
}

// Without commit(), the temporary file is closed and unlinked. After commit(), fd_ is -1 and the
// name is empty, so nothing is touched.
ReplacementFile::~ReplacementFile() {
    if (fd_ >= 0)
        ::close(fd_);
    if (!temporary_.isEmpty())
        ::unlink(temporary_.constData());
}

void ReplacementFile::write(QByteArrayView bytes) {
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        // A short write leaves the rest for the next pass. A write of zero bytes is reported as
        // ENOSPC.
        const ssize_t put = retried([&] { return ::write(fd_, data, std::size_t(left)); });
        if (put <= 0)
            throw FileError(put < 0 ? errno : ENOSPC);
        data += put;
        left -= put;
    }
}

void ReplacementFile::commit() {
    // The data is synced before the rename, so the name never points at content that is not yet on
    // disk.
    if (retried([&] { return ::fsync(fd_); }) != 0)
        throw FileError(errno);
    const int closed = ::close(fd_);
    // fd_ is set to -1 before the check, so the destructor never closes the descriptor a second
    // time.
    fd_ = -1;
    // Linux has let go of the descriptor even when interrupted.
    if (closed != 0 && errno != EINTR)
        throw FileError(errno);
    if (retried([&] { return ::rename(temporary_.constData(), target_.constData()); }) != 0)
        throw FileError(errno);
    // After the rename the temporary name is gone, and clearing it keeps the destructor from
    // unlinking anything.
    temporary_.clear();
    const qsizetype slash = target_.lastIndexOf('/');
    // The folder is found by the same rule as in the constructor.
    syncFolder(slash > 0 ? target_.first(slash) : QByteArray(slash == 0 ? "/" : "."));
}

} // namespace radixmill
