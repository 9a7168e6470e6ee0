// SPDX-License-Identifier: MIT
// "Save Results As Excel File": copies the results table, cell by cell, into
// a new, visible, unsaved workbook of the spreadsheet application, which the
// user then looks at and saves there.
#pragma once

#include "core/form.h"
#include "output/spreadsheet.h"

#include <chrono>

namespace radixmill {

inline const QString SpreadsheetMissingText = QStringLiteral(
    "Excel is not installed on this computer. You need to have it installed to use this feature.");

// Lets the window's events run at each header column, each row and each
// cell, at most once in `pumpEvery` (at each when zero).
void PushButton13_Click(Form& form, SpreadsheetAutomation& automation,
                        std::chrono::milliseconds pumpEvery = std::chrono::milliseconds(10));

// The button's clicks as the window takes them: one that comes while an
// export runs (its events run in the middle of it) waits its turn, and
// starts a new workbook of its own once that export has ended.
class SpreadsheetExports {
  public:
    void click(Form& form, SpreadsheetAutomation& automation);

  private:
    bool running_ = false;
    int waiting_ = 0;
};

} // namespace radixmill
