// SPDX-License-Identifier: MIT
// What every file road of the program shares: system calls made again when
// a signal interrupts them, a path's folder and last name, where a path's
// links lead, the words for what stands at a path instead of a regular
// file, and the error that carries the system's reason.
#pragma once

#include <cerrno>
#include <QByteArray>
#include <stdexcept>
#include <string>
#include <sys/types.h>

namespace radixmill {

// A failure, with the system's reason as its text and its code.
class FileError : public std::runtime_error {
  public:
    explicit FileError(int error);
    FileError(int error, const std::string& reason) : std::runtime_error(reason), code(error) {}
    int code;
};

// Runs a system call again while a signal interrupts it.
template <class Call> auto Retried(Call call) {
    decltype(call()) result;
    do
        result = call();
    while (result < 0 && errno == EINTR);
    return result;
}

// The folder a path names its file in ("." for a bare name, "/" at the top).
QByteArray FolderOf(const QByteArray& path);
// The last part of a path.
QByteArray NameOf(const QByteArray& path);
// The path with its links followed, where they lead anywhere; the path as
// given otherwise.
QByteArray ResolvedPath(const QByteArray& path);
// What stands at a path in place of a regular file, as a message says it
// ("a named pipe, not a regular file").
const char* NotARegularFile(mode_t mode);

} // namespace radixmill
