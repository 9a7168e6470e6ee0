// SPDX-License-Identifier: MIT
// Reading one number list file: every line becomes one entry, unchanged.
#pragma once

#include "core/list_model.h"
#include "core/platform.h"

#include <chrono>
#include <functional>
#include <QString>
#include <QStringView>
#include <vector>

namespace radixmill {

// The entries of a list file's text. A line ends at CR, at CR LF, or at a
// lone LF; a CR or CR LF at the very end adds nothing, while text ending in a
// lone LF is followed by one more, empty entry. `onLineFeed` runs at every
// lone LF, before the entry in front of it is handed on.
void SplitListText(QStringView text, const std::function<void(QStringView)>& entry,
                   const std::function<void()>& onLineFeed = {});

// Appends the lines of the file at `path` to `list`, in order. A path whose
// modification time cannot be read shows "File not found" and leaves the
// list alone. Waiting window events run while it reads, so the window stays
// responsive. A regular file is read a block at a time straight into the
// list; a pipe or a device is read whole first. A file that cannot be
// opened, or holds more than ListFileLimit, throws before any entry is
// appended; a read that fails midway throws too, and the entries read
// before stay in the list.
//
// Events run at a lone LF (before the entry in front of it lands) once
// `pumpEvery` has passed since they last ran, and likewise every so many
// lines of a file without lone LFs; zero runs them at every lone LF.
void LoadListFile(ListModel& list, const QString& path, EventPump& events, MessageBoxes& messages,
                  std::chrono::milliseconds pumpEvery = std::chrono::milliseconds(25));

// The most a list file may hold: 2 GiB. A list holds a short entry in about
// its bytes and five more, so a file of short lines takes up to three times
// its size in the list; a real list, even of ten million 100-digit numbers,
// stays far below it. Past it an endless source (/dev/zero, a program that
// never stops writing) stops with a report instead of filling the memory.
inline constexpr qint64 ListFileLimit = qint64{1} << 31;

// The bytes of a list file: a regular file is read as it is; a pipe or a
// device is read as its bytes come, with the window answering meanwhile (see
// UnblockedFile). More than `limit` bytes, or a failure, throw with the
// reason.
QByteArray ReadListFile(const QString& path, EventPump& events);

// The bytes that `read` hands over a block at a time (0 at their end), cut
// into entries as they come: the road of a regular file.
void AppendListBlocks(ListModel& list, const std::function<std::size_t(char*, std::size_t)>& read,
                      EventPump& events,
                      std::chrono::milliseconds pumpEvery = std::chrono::milliseconds(25));

// The same for bytes already read (standard input, for one): decoded in the
// system's encoding and appended by the same rules.
void AppendListText(ListModel& list, const QByteArray& bytes, EventPump& events,
                    std::chrono::milliseconds pumpEvery = std::chrono::milliseconds(25));

// The same for text (the clipboard's, a dropped one): its lines appended by
// the same rules, in batches with waiting events run in between. The text
// must stay unchanged until it returns.
void AppendListLines(ListModel& list, QStringView text, EventPump& events,
                     std::chrono::milliseconds pumpEvery = std::chrono::milliseconds(25));

} // namespace radixmill
