// SPDX-License-Identifier: MIT
// "Copy Results To Clipboard": the results table on the clipboard in the
// clipboard form, and a note on how to paste it.
#pragma once

#include "core/form.h"

#include <chrono>

namespace radixmill {

// Does nothing for a table without rows; otherwise renders first, then
// clears the clipboard and puts the text on it.
void CopyResultsText(const ListModel& list, Clipboard& clipboard, EventPump& events,
                     std::chrono::milliseconds pumpEvery = std::chrono::milliseconds(25));

void PushButton5_Click(Form& form);

} // namespace radixmill
