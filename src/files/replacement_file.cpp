// SPDX-License-Identifier: MIT
#include "files/replacement_file.h"

#include "files/write_rights.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <unistd.h>
#include <vector>

namespace radixmill {

namespace {

void writeAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t put = Retried([&] { return ::write(fd, data, std::size_t(size)); });
        if (put <= 0)
            throw FileError(put < 0 ? errno : ENOSPC);
        data += put;
        size -= put;
    }
}

// Closes the descriptor, which Linux lets go of even when the call fails
// or is interrupted; a failure means the content may not have reached the
// disk.
void closeChecked(int& fd) {
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0 && errno != EINTR)
        throw FileError(errno);
}

// Makes a rename or a new name itself last; the file is in place whatever
// this says.
void syncFolder(const QByteArray& folder) {
    const int fd =
        Retried([&] { return ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0)
        return;
    Retried([&] { return ::fsync(fd); });
    ::close(fd);
}

} // namespace

ReplacementFile::ReplacementFile(const QString& path, mode_t newFileMode)
    : ReplacementFile(QFile::encodeName(path), newFileMode) {}

ReplacementFile::ReplacementFile(const QByteArray& nativePath, mode_t newFileMode) {
    try {
        open(nativePath, newFileMode);
    } catch (...) {
        discard();
        throw;
    }
}

void ReplacementFile::open(const QByteArray& nativePath, mode_t newFileMode) {
    if (const int refusal = WriteRefusal(nativePath))
        throw FileError(refusal);
    target_ = nativePath;
    struct stat former {};
    existed_ = ::stat(target_.constData(), &former) == 0;
    if (!existed_ && errno != ENOENT)
        throw FileError(errno);
    if (existed_ && S_ISDIR(former.st_mode))
        throw FileError(EISDIR);
    if (existed_ && !S_ISREG(former.st_mode))
        throw FileError(EINVAL, NotARegularFile(former.st_mode));
    // A link is followed: its target is what gets new content, in its folder.
    target_ = ResolvedPath(target_);
    folder_ = FolderOf(target_);
    // A rename would hand another user's file to this one, or cut its links.
    const bool keepIdentity = existed_ && (former.st_uid != ::geteuid() || former.st_nlink > 1);
    if (keepIdentity || !openBeside(existed_ ? &former : nullptr, newFileMode))
        openInPlace();
}

// False when the file is to be written in place after all.
bool ReplacementFile::openBeside(const struct stat* former, mode_t newFileMode) {
    const mode_t mode = former ? 0600 : newFileMode;
    fd_ = OpenNameless(folder_, O_WRONLY, mode);
    if (fd_ < 0 && NoNamelessFiles(errno)) {
        fd_ = OpenFreshlyNamed(folder_, NameOf(target_), O_WRONLY, mode, named_);
        if (fd_ >= 0)
            pending_.emplace(named_);
    }
    // A folder that takes no new file: an existing one is written in place.
    if (fd_ < 0 && errno == EACCES && former)
        return false;
    if (fd_ < 0)
        throw FileError(errno);
    if (!former)
        return true;
    struct stat made {};
    if (::fstat(fd_, &made) != 0)
        throw FileError(errno);
    // The group first: a change of group drops the set-id bits.
    if (made.st_gid != former->st_gid && ::fchown(fd_, uid_t(-1), former->st_gid) != 0) {
        discard();
        return false;
    }
    if (::fchmod(fd_, former->st_mode & 07777) != 0)
        throw FileError(errno);
    return true;
}

void ReplacementFile::openInPlace() {
    // Not waiting, even if a pipe took the file's place since it was looked at.
    formerFd_ = Retried(
        [&] { return ::open(target_.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); });
    if (formerFd_ < 0)
        throw FileError(errno);
    struct stat opened {};
    if (::fstat(formerFd_, &opened) != 0)
        throw FileError(errno);
    if (!S_ISREG(opened.st_mode))
        throw FileError(EINVAL, NotARegularFile(opened.st_mode));
    formerSize_ = opened.st_size;
    spoolFolder_ = QFile::encodeName(QDir::tempPath());
    fd_ = OpenUnreachable(spoolFolder_);
    if (fd_ < 0)
        throw FileError(errno, std::string(std::strerror(errno)) + " (in " +
                                   spoolFolder_.toStdString() + ")");
}

ReplacementFile::~ReplacementFile() {
    discard();
}

void ReplacementFile::discard() {
    for (int* fd : {&fd_, &formerFd_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    if (!named_.isEmpty())
        ::unlink(named_.constData());
    if (linkedAsTarget_)
        ::unlink(target_.constData());
    named_.clear();
    linkedAsTarget_ = false;
    pending_.reset();
}

void ReplacementFile::write(QByteArrayView bytes) {
    try {
        writeAll(fd_, bytes.data(), bytes.size());
    } catch (const FileError& error) {
        if (spoolFolder_.isEmpty())
            throw;
        // The new content waits elsewhere than the file: say where it failed.
        throw FileError(error.code,
                        std::string(error.what()) + " (in " + spoolFolder_.toStdString() + ")");
    }
    size_ += bytes.size();
    startWriteBack();
}

// A large file goes to the disk while the rest is still being made, so the
// commit's sync waits only for the last stretch instead of the whole file
// (a third of a second for 640 MB here). Only a hint: a failure shows in
// the sync.
void ReplacementFile::startWriteBack() {
    constexpr off_t Stretch = 8 << 20;
    if (!spoolFolder_.isEmpty() || size_ - writtenBack_ < Stretch)
        return;
    ::sync_file_range(fd_, writtenBack_, size_ - writtenBack_, SYNC_FILE_RANGE_WRITE);
    writtenBack_ = size_;
}

void ReplacementFile::commit() {
    if (formerFd_ >= 0)
        commitInPlace();
    else
        commitBeside();
}

// A nameless file takes a name: a new file its own at once, a replacement
// a fresh one for the moment before it is renamed over the former file.
void ReplacementFile::nameBeside() {
    if (!existed_) {
        linkedAsTarget_ = NameNamelessFile(fd_, target_);
        if (linkedAsTarget_)
            return;
        if (errno != EEXIST)
            throw FileError(errno);
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = FreshName(folder_, NameOf(target_));
        if (NameNamelessFile(fd_, name)) {
            named_ = name;
            pending_.emplace(named_);
            return;
        }
        if (errno != EEXIST)
            throw FileError(errno);
    }
    throw FileError(EEXIST);
}

void ReplacementFile::commitBeside() {
    if (Retried([&] { return ::fsync(fd_); }) != 0)
        throw FileError(errno);
    if (named_.isEmpty())
        nameBeside();
    closeChecked(fd_);
    if (!named_.isEmpty() &&
        Retried([&] { return ::rename(named_.constData(), target_.constData()); }) != 0)
        throw FileError(errno);
    named_.clear();
    linkedAsTarget_ = false;
    pending_.reset();
    syncFolder(folder_);
}

void ReplacementFile::commitInPlace() {
    // Room for every new byte before the first former one goes.
    if (size_ > 0) {
        int refused;
        do
            refused = ::posix_fallocate(formerFd_, 0, size_);
        while (refused == EINTR);
        if (refused != 0) {
            // What was reserved past the former end goes again.
            Retried([&] { return ::ftruncate(formerFd_, formerSize_); });
            throw FileError(refused);
        }
    }
    std::vector<char> block(std::size_t(std::min<off_t>(size_, 1 << 20)));
    for (off_t at = 0; at < size_;) {
        const ssize_t got = Retried(
            [&] { return ::pread(fd_, block.data(), std::min<off_t>(size_ - at, 1 << 20), at); });
        if (got <= 0)
            throw FileError(got < 0 ? errno : EIO);
        writeAll(formerFd_, block.data(), got);
        at += got;
    }
    if (Retried([&] { return ::ftruncate(formerFd_, size_); }) != 0 ||
        Retried([&] { return ::fsync(formerFd_); }) != 0)
        throw FileError(errno);
    closeChecked(formerFd_);
}

} // namespace radixmill
