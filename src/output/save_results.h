// SPDX-License-Identifier: MIT
// "Save Results As Text File": asks for a path and writes the results table
// there in the file form, in the system's 8-bit encoding.
#pragma once

#include "core/form.h"

#include <chrono>

namespace radixmill {

inline const QString ResultsFileFilter =
    QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*|");

// Writes text in the system's 8-bit encoding (no byte-order mark) through
// OutputFile: a regular file is replaced only once everything is written,
// a device or a pipe is written into without blocking the window (events
// run while it waits for its reader); throws with the reason.
void WriteTextFile(const QString& path, const QString& text, EventPump& events);

// Renders first, then writes: an overflow while rendering leaves the file
// untouched.
void SaveResultsTextFile(const ListModel& list, const QString& path, EventPump& events,
                         std::chrono::milliseconds pumpEvery = std::chrono::milliseconds(25));

void PushButton4_Click(Form& form);

} // namespace radixmill
