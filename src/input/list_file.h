// SPDX-License-Identifier: MIT
// Reading one number list file: every line becomes one entry, unchanged.
#pragma once

#include "core/list_view.h"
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
// responsive. A file that cannot be opened or read throws (entries already
// appended stay).
//
// Events run at a lone LF (before the entry in front of it lands) once
// `pumpEvery` has passed since they last ran, and likewise every so many
// lines of a file without lone LFs; zero runs them at every lone LF.
void LoadListFile(ListView& list, const QString& path, EventPump& events, MessageBoxes& messages,
                  std::chrono::milliseconds pumpEvery = std::chrono::milliseconds(25));

// The same for bytes already read (standard input, for one): decoded in the
// system's encoding and appended by the same rules.
void AppendListText(ListView& list, const QByteArray& bytes, EventPump& events,
                    std::chrono::milliseconds pumpEvery = std::chrono::milliseconds(25));

} // namespace radixmill
