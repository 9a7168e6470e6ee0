// SPDX-License-Identifier: MIT
// A regular file given new content all or nothing, and only where the user
// may write it: a file the user may not write is refused ("Permission
// denied") and never touched. Until commit() the former file is as it was;
// without commit() it stays so and nothing is left behind. Two roads:
// - Replaced: the new content goes to a temporary file beside the one it
//   replaces (beside a link's target, so the link stays), nameless where
//   the file system allows and named only at commit(), then synced and
//   renamed over it. A new file takes `newFileMode` less the umask; a
//   replaced one (always the user's own) keeps its mode and group.
// - In place, where a rename would change the file beyond its content
//   (another user's file, one with more than one hard link, a group the
//   user cannot give a file) or where its folder takes no temporary file:
//   the new content waits in a nameless file in $TMPDIR, and commit()
//   first reserves room for all of it in the file, so that a full disk
//   leaves the former content whole, then overwrites it, cuts it to the
//   new length and syncs it. Owner, mode and links stay.
// Every call is checked; interrupted calls are made again, never reported.
#pragma once

#include "files/temporary_file.h"

#include <optional>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/types.h>

namespace radixmill {

class ReplacementFile {
  public:
    // `path` must name a regular file, a link to one, or nothing (then a
    // new file is made). Throws FileError.
    ReplacementFile(const QString& path, mode_t newFileMode);
    // The same for a path given as the system's bytes.
    ReplacementFile(const QByteArray& nativePath, mode_t newFileMode);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    void write(QByteArrayView bytes);
    // The new content takes its place; throws FileError.
    void commit();

  private:
    void open(const QByteArray& nativePath, mode_t newFileMode);
    bool openBeside(const struct stat* former, mode_t newFileMode);
    void openInPlace();
    void nameBeside();
    void commitBeside();
    void commitInPlace();
    void discard();
    void startWriteBack();

    QByteArray target_, folder_;
    QByteArray named_; // the temporary file's name, once it has one
    bool linkedAsTarget_ = false;
    int fd_ = -1;            // the new content: beside the target, or in $TMPDIR
    int formerFd_ = -1;      // in place: the file itself, untouched until commit()
    QByteArray spoolFolder_; // in place: where the new content waits
    bool existed_ = false;
    off_t size_ = 0, formerSize_ = 0;
    off_t writtenBack_ = 0; // handed to the disk ahead of the commit
    std::optional<PendingTemporary> pending_;
};

} // namespace radixmill
