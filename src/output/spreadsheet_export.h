// SPDX-License-Identifier: MIT
// "Save Results As Excel File": copies the results table, cell by cell, into
// a new, visible, unsaved workbook of the spreadsheet application, which the
// user then looks at and saves there.
#pragma once

#include "core/form.h"
#include "output/spreadsheet.h"

namespace radixmill {

inline const QString SpreadsheetMissingText = QStringLiteral(
    "Excel is not installed on this computer. You need to have it installed to use this feature.");

void PushButton13_Click(Form& form, SpreadsheetAutomation& automation);

} // namespace radixmill
