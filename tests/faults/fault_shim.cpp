// SPDX-License-Identifier: MIT
// Loaded with LD_PRELOAD, fails one chosen call of a program's file writing:
// the N-th open, write, fsync, close, rename (or link) or fallocate (the
// families below) that touches a path under RADIXMILL_FAULT_DIR. Set by
// the environment:
//   RADIXMILL_FAULT_DIR     the folder whose files count
//   RADIXMILL_FAULT_CALL    open | write | fsync | close | rename | fallocate
//   RADIXMILL_FAULT_N       which call of that family fails (1 = the first;
//                           0 or unset: none, only counted)
//   RADIXMILL_FAULT_ERRNO   ENOSPC | EIO | EINTR
//   RADIXMILL_FAULT_COUNTS  a file that takes the calls counted per family
//   RADIXMILL_NO_TMPFILE    set: no file system makes nameless files
// A failed call does nothing, except fsync and close, whose failure (but
// EINTR's) loses the data: the file is cut to nothing; close closes (as
// Linux does even when it reports an error).
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

extern "C" {

enum { Open, Write, Fsync, Close, Rename, Fallocate, Families };
static const char* const familyNames[Families] = {"open",  "write",  "fsync",
                                                  "close", "rename", "fallocate"};
static long counts[Families];

static const char* folder(void) {
    const char* dir = getenv("RADIXMILL_FAULT_DIR");
    return dir && *dir ? dir : NULL;
}

static int under(const char* path) {
    const char* dir = folder();
    return dir && path && strncmp(path, dir, strlen(dir)) == 0;
}

static int fdUnder(int fd) {
    if (!folder())
        return 0;
    char link[64], target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t size = readlink(link, target, sizeof target - 1);
    if (size <= 0)
        return 0;
    target[size] = '\0';
    return under(target);
}

// Counts a call of the family; true when this one is to fail (errno set).
static int failsNow(int family) {
    const long n = ++counts[family];
    const char* call = getenv("RADIXMILL_FAULT_CALL");
    const char* which = getenv("RADIXMILL_FAULT_N");
    if (!call || !which || strcmp(call, familyNames[family]) != 0 || atol(which) != n)
        return 0;
    const char* name = getenv("RADIXMILL_FAULT_ERRNO");
    errno = name && strcmp(name, "EIO") == 0     ? EIO
            : name && strcmp(name, "EINTR") == 0 ? EINTR
                                                 : ENOSPC;
    return 1;
}

__attribute__((destructor)) static void writeCounts(void) {
    const char* path = getenv("RADIXMILL_FAULT_COUNTS");
    FILE* file = path ? fopen(path, "w") : NULL;
    if (!file)
        return;
    for (int f = 0; f < Families; ++f)
        fprintf(file, "%s %ld\n", familyNames[f], counts[f]);
    fclose(file);
}

#define REAL(name) (reinterpret_cast<decltype(&name)>(dlsym(RTLD_NEXT, #name)))

static mode_t modeOf(int flags, va_list args) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(args, int)) : 0;
}

static int noTmpfile(int flags) {
    const int no = (flags & O_TMPFILE) == O_TMPFILE && getenv("RADIXMILL_NO_TMPFILE");
    errno = no ? EOPNOTSUPP : errno;
    return no;
}

#define OPEN_SHIM(name)                                                                            \
    int name(const char* path, int flags, ...) {                                                   \
        va_list args;                                                                              \
        va_start(args, flags);                                                                     \
        const mode_t mode = modeOf(flags, args);                                                   \
        va_end(args);                                                                              \
        if (noTmpfile(flags) || (under(path) && failsNow(Open)))                                   \
            return -1;                                                                             \
        return REAL(name)(path, flags, mode);                                                      \
    }
OPEN_SHIM(open)
OPEN_SHIM(open64)

#define OPENAT_SHIM(name)                                                                          \
    int name(int dir, const char* path, int flags, ...) {                                          \
        va_list args;                                                                              \
        va_start(args, flags);                                                                     \
        const mode_t mode = modeOf(flags, args);                                                   \
        va_end(args);                                                                              \
        if (noTmpfile(flags) ||                                                                    \
            ((under(path) || (path[0] != '/' && fdUnder(dir))) && failsNow(Open)))                 \
            return -1;                                                                             \
        return REAL(name)(dir, path, flags, mode);                                                 \
    }
OPENAT_SHIM(openat)
OPENAT_SHIM(openat64)

ssize_t write(int fd, const void* data, size_t size) {
    if (fdUnder(fd) && failsNow(Write))
        return -1;
    return REAL(write)(fd, data, size);
}

static int dropData(int fd) {
    const int error = errno;
    if (error != EINTR)
        static_cast<void>(!REAL(ftruncate)(fd, 0)); // the data is lost either way
    errno = error;
    return -1;
}

int fsync(int fd) {
    if (fdUnder(fd) && failsNow(Fsync))
        return dropData(fd);
    return REAL(fsync)(fd);
}

int fdatasync(int fd) {
    if (fdUnder(fd) && failsNow(Fsync))
        return dropData(fd);
    return REAL(fdatasync)(fd);
}

int close(int fd) {
    if (fdUnder(fd) && failsNow(Close)) {
        dropData(fd);
        const int error = errno;
        REAL(close)(fd);
        errno = error;
        return -1;
    }
    return REAL(close)(fd);
}

int posix_fallocate(int fd, off_t offset, off_t length) { // the error is its result
    return fdUnder(fd) && failsNow(Fallocate) ? errno : REAL(posix_fallocate)(fd, offset, length);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    if ((under(to) || fdUnder(toDir)) && failsNow(Rename))
        return -1;
    return REAL(linkat)(fromDir, from, toDir, to, flags);
}

int rename(const char* from, const char* to) {
    if ((under(from) || under(to)) && failsNow(Rename))
        return -1;
    return REAL(rename)(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    if ((under(from) || under(to) || fdUnder(fromDir) || fdUnder(toDir)) && failsNow(Rename))
        return -1;
    return REAL(renameat)(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    if ((under(from) || under(to) || fdUnder(fromDir) || fdUnder(toDir)) && failsNow(Rename))
        return -1;
    return REAL(renameat2)(fromDir, from, toDir, to, flags);
}

} // extern "C"
