// SPDX-License-Identifier: MIT
// Numbers taken from the clipboard (Ctrl+V, Shift+Insert, the list's
// "Paste") or dropped as text on the number list: the text's lines, split
// as a list file's lines are, appended after the last entry.
#pragma once

#include "core/form.h"

namespace radixmill {

void ListView1_Paste(Form& form);
void ListView1_OLEDragDrop(Form& form, const QString& text);

} // namespace radixmill
