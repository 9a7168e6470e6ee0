// SPDX-License-Identifier: MIT
// Temporary files that do not outlive the program. Each is made without a
// name (O_TMPFILE) where the file system allows, so that even kill -9
// leaves nothing behind, and takes a name only when its content is
// complete. Elsewhere it gets a fresh hidden name, which the command line
// removes when SIGINT, SIGTERM or SIGHUP ends it (RemovePendingOnSignals).
#pragma once

#include "files/file_primitives.h"

#include <QByteArray>
#include <sys/types.h>

namespace radixmill {

// A new file without a name in `folder`, open for `access` (O_WRONLY or
// O_RDWR), with `mode` less the umask; -1 with errno otherwise.
int OpenNameless(const QByteArray& folder, int access, mode_t mode);
// OpenNameless failed only because the file system cannot make such files.
bool NoNamelessFiles(int error);
// A new file under a fresh name ".STEM.XXXXXX" in `folder`, its path in
// `name`; -1 with errno otherwise.
int OpenFreshlyNamed(const QByteArray& folder, const QByteArray& stem, int access, mode_t mode,
                     QByteArray& name);
// Gives the nameless file open on `fd` the name `path`, which must not
// exist; false with errno otherwise.
bool NameNamelessFile(int fd, const QByteArray& path);
// A fresh name ".STEM.XXXXXX" in `folder` (nothing is made).
QByteArray FreshName(const QByteArray& folder, const QByteArray& stem);
// A file open for reading and writing that no name reaches, in `folder`:
// nameless, or named and removed at once; -1 with errno otherwise.
int OpenUnreachable(const QByteArray& folder);

// While one lives, a signal that ends the command line removes the file at
// `path` first. One at a time: a second one made meanwhile does nothing.
class PendingTemporary {
  public:
    explicit PendingTemporary(const QByteArray& path);
    ~PendingTemporary();
    PendingTemporary(const PendingTemporary&) = delete;
    PendingTemporary& operator=(const PendingTemporary&) = delete;

  private:
    bool registered_ = false;
};

// From now on SIGINT, SIGTERM and SIGHUP (each unless it was ignored)
// remove the pending temporary file, then end the program by the signal.
void RemovePendingOnSignals();

} // namespace radixmill
