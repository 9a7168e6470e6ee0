// SPDX-License-Identifier: MIT
#include "files/file_primitives.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace radixmill {

FileError::FileError(int error) : std::runtime_error(std::strerror(error)), code(error) {}

QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    // A slash at index 0, as in "/a", gives "/"; no slash (-1) gives "."; "x/y/z" gives "x/y".
    return slash > 0 ? path.first(slash) : QByteArray(slash == 0 ? "/" : ".");
}

QByteArray NameOf(const QByteArray& path) {
    // With no slash lastIndexOf returns -1, so slicing from 0 returns the whole path.
    return path.sliced(path.lastIndexOf('/') + 1);
}

QByteArray ResolvedPath(const QByteArray& path) {
    // With a null buffer realpath allocates its result with malloc, hence the copy and std::free;
    // a path that cannot be resolved comes back unchanged.
    char* real = ::realpath(path.constData(), nullptr);
    if (!real)
        return path;
    QByteArray resolved(real);
    std::free(real);
    return resolved;
}

const char* NotARegularFile(mode_t mode) {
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

} // namespace radixmill
