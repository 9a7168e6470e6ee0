// SPDX-License-Identifier: MIT
#include "files/write_rights.h"

#include "files/file_primitives.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace radixmill {

namespace {

// Another user's entry in a sticky folder that everyone may write.
bool plantedInSharedFolder(const QByteArray& folder, uid_t owner) {
    struct stat status {};
    if (owner == ::geteuid() || ::stat(folder.constData(), &status) != 0)
        return false;
    return (status.st_mode & S_ISVTX) && (status.st_mode & S_IWOTH) && status.st_uid != owner;
}

} // namespace

int WriteRefusal(const QByteArray& path) {
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0)
        return errno == ENOENT ? 0 : errno;
    if (S_ISLNK(status.st_mode) && plantedInSharedFolder(FolderOf(path), status.st_uid))
        return EACCES;
    if (::stat(path.constData(), &status) != 0)
        return errno == ENOENT ? 0 : errno;
    if (S_ISFIFO(status.st_mode) || S_ISREG(status.st_mode)) {
        // The folder the file itself is in, wherever links led.
        if (plantedInSharedFolder(FolderOf(ResolvedPath(path)), status.st_uid))
            return EACCES;
    }
    return ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

} // namespace radixmill
