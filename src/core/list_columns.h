// SPDX-License-Identifier: MIT
// The columns the two lists of the main window start with: the number list's
// one column and the results table's three, their titles and widths.
#pragma once

#include "core/list_model.h"

#include <array>
#include <QStringView>

namespace radixmill {

// The results table's column titles, first to last; the number list's one
// column carries the first.
inline constexpr std::array<QStringView, 3> ResultsColumnTitles = {u"Number(s)", u"Conversion",
                                                                   u"Result"};
inline constexpr int NumberListColumnTwips = 7000;
inline constexpr int ResultsColumnTwips = 2300;

// Adds the columns, titled and sized, to lists that have none yet.
void AddListColumns(ListModel& numberList, ListModel& resultsTable);

} // namespace radixmill
